#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/data/ErrorSink.h"
#include "engine/data/JsonPrefetch.h"
#include "engine/data/LoadedFile.h"
#include "engine/data/ProjectSettings.h"

namespace engine {

/// A template looked up in the store.
struct TemplateLookup {
    /// The loaded template; nullptr when it could not be loaded (its errors were reported when it was tried).
    const LoadedFile* file = nullptr;
    /// True while the template is still being loaded (it refers to itself, directly or through others).
    bool loading = false;
};

/// The assets folder as the loaders see it: its files, the project settings they are checked against, the
/// template store (a scene that never runs, holding every template loaded so far as an unborn tree) and the
/// assets loaded by kind. Templates and assets are loaded once and live as long as this object.
class Assets {
public:
    /// The folder (without a trailing slash; "" for paths taken as they are) and the settings to check
    /// against.
    explicit Assets(std::string dir, ProjectSettings project = ProjectSettings::Current());
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    /// The folder.
    const std::string& Dir() const { return _dir; }
    /// The settings files are checked against.
    const ProjectSettings& Project() const { return _project; }
    /// The file system path of a path relative to the folder.
    std::string FullPath(const std::string& path) const;
    /// How messages name a file of the folder.
    std::string DisplayName(const std::string& path) const { return FullPath(path); }

    /// The template at `path` (relative to the folder), loaded into the store on first use. Problems of the
    /// file itself are reported once, the first time it is asked for.
    TemplateLookup Template(const std::string& path, ErrorSink& errors);
    /// Loads the next template under templates/ that has not been tried yet, ahead of its first use, so a
    /// scene loaded later (the game scene after the loading screen) finds it in the store. Nothing a caller
    /// sees changes: what loading it reported is held back and handed to the first caller of Template for
    /// it, together with what the templates it refers to reported, in the order loading it then would have
    /// given. False when every template has been tried.
    bool PreloadTemplate();
    /// The path of a template whose root is `root`, or nullptr when it is not a template root.
    const std::string* TemplatePathOf(const SceneObject* root) const;
    /// Every template loaded (successfully) so far, by path.
    std::vector<const LoadedFile*> Templates() const;
    /// The scene that holds the templates; it never runs.
    Scene& TemplateStore() { return *_store; }
    /// Called on every template right after it loaded, before anything copies it (the bake pass edits
    /// templates here).
    void SetTemplateHook(std::function<void(LoadedFile&)> hook) { _hook = std::move(hook); }
    /// Whether every file read through this store must also pass the data rules (required references and
    /// the registered rules) to load: the game's own loads do, so data --check-data refuses never plays.
    void SetCheckRules(bool check) { _checkRules = check; }
    /// True when loads apply the data rules (see SetCheckRules).
    bool ChecksRules() const { return _checkRules; }

    /// The asset of a kind at `path`, loaded on first use through the kind's registered loader; nullptr
    /// with the reason in `error`.
    std::shared_ptr<void> Asset(const std::string& kind, const std::string& path, std::string& error);
    /// The kind and path an asset was loaded from, or nothing.
    std::optional<std::pair<std::string, std::string>> AssetSource(const void* asset) const;

    /// Starts parsing every data file under scenes/ and templates/ on a worker thread, so the scenes loaded
    /// later find their files parsed. Nothing else changes: files are still read, checked and reported the
    /// same way, in the same order.
    void PrefetchDataFiles();
    /// ParseJson for the text of the file at `path` (relative to the folder), using a parse made ahead of
    /// time for that same text when there is one.
    std::optional<Json> ParseFile(const std::string& path, std::string_view content,
                                  const std::string& displayName, ErrorSink& errors);
    /// The parses made ahead of time, if started.
    JsonPrefetch* Prefetch() { return _prefetch.get(); }

    /// Paths must stay inside the folder: no absolute paths, no "..", no empty parts. The reason, or "".
    static std::string CheckPath(const std::string& path);

private:
    enum class State { Loading, Loaded, Failed };
    // What a preloaded template reported, held back for its first caller: its own messages, and the
    // templates it asked for, each at the place among the messages where it asked.
    struct HeldReport {
        std::vector<std::string> messages;
        std::vector<std::pair<size_t, std::string>> asked;  // (messages before the request, path)
    };
    struct TemplateEntry {
        State state = State::Loading;
        std::shared_ptr<LoadedFile> file;
        std::optional<HeldReport> held;  // set while a preload's report waits for a caller
    };

    std::filesystem::path Base() const;
    // Reads the template into the store, reporting to `errors`.
    TemplateLookup Load(const std::string& path, TemplateEntry& entry, ErrorSink& errors);
    // Load, with what it reports held back in the entry.
    TemplateLookup Preload(const std::string& path, TemplateEntry& entry);
    // Gives a held report to `errors`, with those of the templates it asked for that are still held.
    void HandOver(TemplateEntry& entry, ErrorSink& errors);
    struct CachedAsset {
        std::shared_ptr<void> asset;
        std::string error;
    };

    std::string _dir;
    ProjectSettings _project;
    std::unique_ptr<Scene> _store;
    std::map<std::string, TemplateEntry> _templates;
    std::map<const SceneObject*, std::string> _rootPaths;
    std::map<std::pair<std::string, std::string>, CachedAsset> _assets;
    std::map<const void*, std::pair<std::string, std::string>> _assetSources;
    std::function<void(LoadedFile&)> _hook;
    bool _checkRules = false;
    // Preloading: the templates under templates/ in the order they are preloaded (listed on first use), how
    // far it got, and the entries being preloaded now, outermost first, with the sinks their reads report to.
    std::optional<std::vector<std::string>> _preloadList;
    size_t _preloadNext = 0;
    std::vector<std::pair<TemplateEntry*, ErrorSink*>> _preloading;
    std::vector<std::string> _preloadTried;  // the templates first tried by the preload in hand
    bool _preloadMetCycle = false;           // whether it met a template containing itself
    std::unique_ptr<JsonPrefetch> _prefetch;  // last: its worker stops first
};

}  // namespace engine
