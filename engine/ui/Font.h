#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

/// One rasterised glyph: its place in the atlas and its metrics, in pixels at the font's raster size.
struct Glyph {
    glm::ivec2 atlasPos{0};   ///< Top-left texel of the glyph's distance field in the atlas.
    glm::ivec2 atlasSize{0};  ///< Size of the distance field in texels (0 for blank glyphs such as space).
    glm::vec2 bearing{0.0f};  ///< From the pen on the baseline to the field's top-left corner, y down.
    float advance = 0.0f;     ///< How far the pen moves after this glyph.
    std::uint32_t index = 0;  ///< Glyph index inside its face.
    int face = 0;             ///< Which of the font's faces supplied it.
};

/// A UI font: FreeType faces rasterised on demand into one single-channel atlas of signed distance fields,
/// so one raster size serves every text size and outlines cost nothing extra. Needs no GL context; the
/// renderer uploads the atlas whenever its version changes.
class Font {
public:
    /// Opens the faces in order; later faces supply glyphs the earlier ones lack. Throws std::runtime_error
    /// naming the files when none opens.
    explicit Font(const std::vector<std::string>& paths, int rasterSize = 64, int spread = 12);
    /// Opens the UI fonts found by FindUIFontPaths(). Throws std::runtime_error when none is installed.
    static std::unique_ptr<Font> LoadDefault();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The glyph for a code point, rasterised the first time it is asked for; a code point no face has
    /// gives the primary face's missing-glyph box.
    const Glyph& GetGlyph(char32_t codePoint);
    /// Pen adjustment between two glyphs from the face's kerning table, in raster pixels (0 across faces).
    float Kerning(const Glyph& left, const Glyph& right) const;

    /// Pixel size glyphs are rasterised at.
    int RasterSize() const { return _rasterSize; }
    /// Distance in raster pixels that a full step of the distance field (0 to 255) spans either side of 128.
    float Spread() const { return static_cast<float>(_spread); }
    /// Height above the baseline reserved for a line, in raster pixels.
    float Ascender() const { return _ascender; }
    /// Depth below the baseline reserved for a line, negative, in raster pixels.
    float Descender() const { return _descender; }
    /// Baseline-to-baseline distance, in raster pixels.
    float LineHeight() const { return _lineHeight; }
    /// Height of capital letters above the baseline, in raster pixels.
    float CapHeight() const { return _capHeight; }

    /// The atlas texels, row by row, one byte each (128 is the glyph edge, more is inside).
    const std::vector<std::uint8_t>& AtlasPixels() const { return _atlas; }
    /// Atlas width and height in texels; the height grows as glyphs are added.
    glm::ivec2 AtlasSize() const { return _atlasSize; }
    /// Changes whenever atlas texels change.
    std::uint64_t AtlasVersion() const { return _atlasVersion; }
    /// Path of the primary face.
    const std::string& PrimaryPath() const { return _primaryPath; }

private:
    struct FreeType;

    bool Reserve(glm::ivec2 size, glm::ivec2& pos);
    Glyph Rasterise(int face, std::uint32_t index);

    std::unique_ptr<FreeType> _ft;
    int _rasterSize;
    int _spread;
    float _ascender = 0.0f;
    float _descender = 0.0f;
    float _lineHeight = 0.0f;
    float _capHeight = 0.0f;
    std::string _primaryPath;
    std::unordered_map<char32_t, Glyph> _glyphs;
    std::vector<std::uint8_t> _atlas;
    glm::ivec2 _atlasSize{1024, 256};
    std::uint64_t _atlasVersion = 1;
    // Shelf packing: glyphs fill a row left to right; a new row starts under the tallest glyph of the last.
    glm::ivec2 _shelfPen{1, 1};
    int _shelfHeight = 0;
};

}  // namespace engine
