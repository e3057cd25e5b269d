#pragma once

#include <string>
#include <vector>

namespace engine {

/// The UI font files found on this system, best first: Comfortaa Bold, Quicksand Bold, DejaVu Sans Bold.
/// The first is the face the UI is drawn in; the others supply glyphs it lacks. Empty when none is installed.
std::vector<std::string> FindUIFontPaths();

/// The same search below another font folder (the layout of /usr/share/fonts/truetype).
std::vector<std::string> FindUIFontPaths(const std::string& fontRoot);

}  // namespace engine
