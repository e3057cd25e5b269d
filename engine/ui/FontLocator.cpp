#include "engine/ui/FontLocator.h"

#include <filesystem>

namespace engine {

std::vector<std::string> FindUIFontPaths() {
    return FindUIFontPaths("/usr/share/fonts/truetype");
}

std::vector<std::string> FindUIFontPaths(const std::string& fontRoot) {
    // Rounded bold faces read well at small sizes on a phone and match the soft look of the buttons.
    static const char* const kCandidates[] = {
        "comfortaa/Comfortaa-Bold.ttf",
        "quicksand/Quicksand-Bold.ttf",
        "dejavu/DejaVuSans-Bold.ttf",
    };
    std::vector<std::string> found;
    for (const char* candidate : kCandidates) {
        const std::filesystem::path path = std::filesystem::path(fontRoot) / candidate;
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) found.push_back(path.string());
    }
    return found;
}

}  // namespace engine
