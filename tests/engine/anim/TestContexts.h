/*
 * Lets a ValueTraits Read or Write run on bare JSON, without a scene file around it. The reading
 * side keeps a stack of path segments through Push and Pop, and Error puts the joined stack in
 * front of its message. Both sides use a table keyed "kind:path": the reader goes from key to
 * asset, the writer from asset back to path.
 */
#pragma once

// Reading and writing contexts for values outside a scene file: errors are collected with their paths, and
// assets come from a table the test fills.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"

namespace engine::test {

class CollectingReadContext : public ReadContext {
public:
    void Error(const std::string& message) override {
        // Segments are joined with dots except before an index, so "a", "[1]", "b" gives "a[1].b".
        // Segments after the first must not be empty, because front() reads them.
        std::string path;
        for (const auto& s : _path)
            path += (path.empty() || s.front() == '[' ? "" : ".") + s;
        errors.push_back(path.empty() ? message : path + ": " + message);
    }
    void Push(const std::string& segment) override { _path.push_back(segment); }
    void Pop() override { _path.pop_back(); }
    void ReadRef(RefBase&, const Json&, const RefTarget&) override { Error("no references here"); }
    std::shared_ptr<void> LoadAsset(const std::string& kind, const std::string& path) override {
        // Logged before the lookup, so requests that fail are listed too.
        requested.push_back(kind + ":" + path);
        auto it = assets.find(kind + ":" + path);
        if (it == assets.end()) {
            Error("no " + kind + " '" + path + "'");
            return nullptr;
        }
        return it->second;
    }

    std::vector<std::string> errors;
    std::vector<std::string> requested;
    std::map<std::string, std::shared_ptr<void>> assets;  // "kind:path"

private:
    std::vector<std::string> _path;
};

class PathWriteContext : public WriteContext {
public:
    Json WriteRef(const RefBase&, const RefTarget&) override { return nullptr; }
    Json WriteAsset(const std::string& kind, const std::shared_ptr<void>& asset) override {
        // Matches by pointer identity and by kind, then cuts the prefix off: "sprite:a.png" is
        // written as "a.png".
        for (const auto& [key, a] : assets)
            if (a == asset && key.rfind(kind + ":", 0) == 0) return key.substr(kind.size() + 1);
        return nullptr;
    }
    std::map<std::string, std::shared_ptr<void>> assets;
};

}  // namespace engine::test
