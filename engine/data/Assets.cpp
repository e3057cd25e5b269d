#include "engine/data/Assets.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "engine/data/AssetLoaders.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneReader.h"

namespace engine {

Assets::Assets(std::string dir, ProjectSettings project)
    : _dir(std::move(dir)), _project(std::move(project)), _store(std::make_unique<Scene>()) {
    while (_dir.size() > 1 && _dir.back() == '/')
        _dir.pop_back();
    _store->SetName("templates");
}

Assets::~Assets() {
    // The store's objects reference loaded assets; they go first.
    _store.reset();
}

namespace {

// The .json files under `folder` of the assets folder `base`, relative to it, sorted.
std::vector<std::string> JsonFilesUnder(const std::filesystem::path& base, const char* folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> paths;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(base / folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            paths.push_back(fs::relative(it->path(), base, ec).generic_string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

std::filesystem::path Assets::Base() const {
    return _dir.empty() ? "." : _dir;
}

void Assets::PrefetchDataFiles() {
    std::vector<JsonPrefetch::File> files;
    for (const char* folder : {"scenes", "templates"})
        for (std::string& p : JsonFilesUnder(Base(), folder))
            files.push_back({p, FullPath(p), DisplayName(p)});
    _prefetch = std::make_unique<JsonPrefetch>(std::move(files));
}

std::optional<Json> Assets::ParseFile(const std::string& path, std::string_view content,
                                      const std::string& displayName, ErrorSink& errors) {
    if (_prefetch) return _prefetch->Parse(path, content, displayName, errors);
    return ParseJson(content, displayName, errors);
}

std::string Assets::FullPath(const std::string& path) const {
    return _dir.empty() ? path : _dir + "/" + path;
}

std::string Assets::CheckPath(const std::string& path) {
    if (path.empty()) return "empty path";
    if (path[0] == '/') return "path \"" + path + "\" must be relative to the assets folder";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return "path \"" + path + "\" must name a file inside the assets folder";
        start = end + 1;
    }
    return "";
}

TemplateLookup Assets::Template(const std::string& path, ErrorSink& errors) {
    // A template asked for while another is preloaded belongs to that one's report, at this place in it.
    if (!_preloading.empty()) {
        const auto& [outer, sink] = _preloading.back();
        outer->held->asked.emplace_back(sink->Count(), path);
    }
    auto it = _templates.find(path);
    if (it != _templates.end()) {
        TemplateEntry& e = it->second;
        if (e.held && _preloading.empty()) HandOver(e, errors);
        if (e.state == State::Loading) {
            _preloadMetCycle = _preloadMetCycle || !_preloading.empty();
            return {e.file.get(), true};
        }
        return {e.state == State::Loaded ? e.file.get() : nullptr, false};
    }
    TemplateEntry& entry = _templates[path];
    if (_preloading.empty()) return Load(path, entry, errors);
    _preloadTried.push_back(path);
    return Preload(path, entry);
}

bool Assets::PreloadTemplate() {
    if (!_preloadList) _preloadList = JsonFilesUnder(Base(), "templates");
    while (_preloadNext < _preloadList->size()) {
        const std::string& path = (*_preloadList)[_preloadNext++];
        if (_templates.count(path) != 0) continue;  // tried already
        _preloadTried = {path};
        _preloadMetCycle = false;
        Preload(path, _templates[path]);
        // Of templates that contain each other, the one entered last reports the loop and the others fail
        // through it: which one that is depends on where loading starts. So those that failed here are
        // forgotten and left to be tried where a caller first asks for them.
        if (_preloadMetCycle)
            for (const std::string& tried : _preloadTried)
                if (_templates.at(tried).state == State::Failed) _templates.erase(tried);
        return true;
    }
    return false;
}

TemplateLookup Assets::Preload(const std::string& path, TemplateEntry& entry) {
    entry.held.emplace();
    ErrorSink own;
    _preloading.emplace_back(&entry, &own);
    struct Pop {
        std::vector<std::pair<TemplateEntry*, ErrorSink*>>& stack;
        ~Pop() { stack.pop_back(); }
    } pop{_preloading};
    const TemplateLookup look = Load(path, entry, own);
    entry.held->messages = own.Messages();
    return look;
}

void Assets::HandOver(TemplateEntry& entry, ErrorSink& errors) {
    const HeldReport report = std::move(*entry.held);
    entry.held.reset();
    size_t next = 0;
    // The templates asked for before the message `count`, handed over where a load on the spot reports them.
    const auto askedBefore = [&](size_t count) {
        for (; next < report.asked.size() && report.asked[next].first <= count; ++next) {
            auto it = _templates.find(report.asked[next].second);
            if (it != _templates.end() && it->second.held) HandOver(it->second, errors);
        }
    };
    for (size_t i = 0; i < report.messages.size(); ++i) {
        askedBefore(i);
        errors.Add(report.messages[i]);
    }
    askedBefore(report.messages.size());
}

TemplateLookup Assets::Load(const std::string& path, TemplateEntry& entry, ErrorSink& errors) {
    if (!CheckPath(path).empty()) {  // the caller reports a bad path where it was written
        entry.state = State::Failed;
        return {};
    }
    const FileText read = ReadFileText(FullPath(path));
    const auto& content = read.text;
    if (!content) {
        entry.state = State::Failed;
        errors.Add(DisplayName(path) + ": " + read.problem);
        return {};
    }
    auto file = std::make_shared<LoadedFile>();
    entry.file = file;
    ReadOptions options;
    options.isTemplate = true;
    options.birth = false;
    options.checkRules = _checkRules;
    // `entry` stays valid while the read loads other templates: map nodes never move.
    const bool ok = ReadSceneInto(*file, *_store, *content, path, *this, errors, options);
    if (!ok) {
        entry.state = State::Failed;
        entry.file.reset();
        return {};
    }
    entry.state = State::Loaded;
    _rootPaths[file->root.Get()] = path;
    if (_hook) _hook(*file);
    // The parsed text was only needed to build the tree; copies are made from the tree, so every template
    // would otherwise keep its whole document alive for the run (about as much as the trees themselves).
    file->source = Json();
    return {file.get(), false};
}

const std::string* Assets::TemplatePathOf(const SceneObject* root) const {
    auto it = _rootPaths.find(root);
    return it == _rootPaths.end() ? nullptr : &it->second;
}

std::vector<const LoadedFile*> Assets::Templates() const {
    std::vector<const LoadedFile*> out;
    for (const auto& [path, e] : _templates)
        if (e.state == State::Loaded) out.push_back(e.file.get());
    return out;
}

std::shared_ptr<void> Assets::Asset(const std::string& kind, const std::string& path, std::string& error) {
    const auto key = std::make_pair(kind, path);
    auto it = _assets.find(key);
    if (it == _assets.end()) {
        CachedAsset cached;
        const AssetLoader* loader = AssetLoaders::Find(kind);
        if (!loader) {
            cached.error = "unknown asset kind \"" + kind + "\"";
        } else if (const std::string bad = CheckPath(path); !bad.empty()) {
            cached.error = bad;
        } else {
            // Readers of files (images, meshes) throw on a missing or broken file; here, at the edge of
            // the data, that becomes the asset's error like any other, not the end of the game.
            try {
                cached.asset = (*loader)(*this, path, cached.error);
            } catch (const std::exception& e) {
                cached.asset.reset();
                cached.error = e.what();
            }
            if (!cached.asset && cached.error.empty())
                cached.error = "could not load " + kind + " \"" + path + "\"";
        }
        if (cached.asset) _assetSources[cached.asset.get()] = key;
        it = _assets.emplace(key, std::move(cached)).first;
    }
    error = it->second.error;
    return it->second.asset;
}

std::optional<std::pair<std::string, std::string>> Assets::AssetSource(const void* asset) const {
    auto it = _assetSources.find(asset);
    if (it == _assetSources.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine
