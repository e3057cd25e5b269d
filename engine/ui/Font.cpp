/*
 * Opens a chain of FreeType faces and turns glyphs into distance fields packed in a growing atlas.
 * GetGlyph picks a face and caches what Rasterise returns; Rasterise renders coverage, converts
 * it, asks Reserve for room and copies the field in. Line metrics come from the first face that
 * opened, while each glyph remembers its own face for kerning.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/ui/DistanceField.h"
#include "engine/ui/FontLocator.h"

namespace engine {

namespace {

// Reserve refuses to double the atlas past this height.
constexpr int kMaxAtlasHeight = 4096;
// Empty texels kept between neighbouring fields and along the atlas edges, so filtered sampling
// does not mix glyphs.
constexpr int kGlyphPadding = 1;

// FreeType's 26.6 fixed point counts 64ths of a pixel, so 96 becomes 1.5.
float FromFixed26(FT_Pos value) {
    return static_cast<float>(value) / 64.0f;
}

}  // namespace

// Owns the FreeType handles. Faces are released before the library, because FT_Done_FreeType
// destroys any that remain and their handles would then dangle. The null check covers a library
// that failed to start.
struct Font::FreeType {
    FT_Library library = nullptr;
    std::vector<FT_Face> faces;

    ~FreeType() {
        for (FT_Face face : faces)
            FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

Font::Font(const std::vector<std::string>& paths, int rasterSize, int spread)
    : _ft(std::make_unique<FreeType>()), _rasterSize(rasterSize), _spread(std::clamp(spread, 2, 32)) {
    if (FT_Init_FreeType(&_ft->library) != 0) throw std::runtime_error("FreeType failed to start");

    std::string tried;
    for (const std::string& path : paths) {
        FT_Face face = nullptr;
        // A font that does not open is only noted for the error message; construction fails when
        // none opens.
        if (FT_New_Face(_ft->library, path.c_str(), 0, &face) != 0) {
            tried += " " + path;
            continue;
        }
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(_rasterSize));
        if (_ft->faces.empty()) _primaryPath = path;
        _ft->faces.push_back(face);
    }
    if (_ft->faces.empty()) {
        throw std::runtime_error("no UI font could be opened:" +
                                 (tried.empty() ? std::string(" (none given)") : tried));
    }

    const FT_Face primary = _ft->faces.front();
    _ascender = FromFixed26(primary->size->metrics.ascender);
    _descender = FromFixed26(primary->size->metrics.descender);
    _lineHeight = FromFixed26(primary->size->metrics.height);
    // An estimate that stands unless the primary face has an "H" to measure.
    _capHeight = _ascender * 0.7f;
    if (const FT_UInt h = FT_Get_Char_Index(primary, 'H');
        h != 0 && FT_Load_Glyph(primary, h, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
        _capHeight = FromFixed26(primary->glyph->metrics.horiBearingY);
    }
    _atlas.assign(static_cast<size_t>(_atlasSize.x) * _atlasSize.y, 0);
}

std::unique_ptr<Font> Font::LoadDefault() {
    const std::vector<std::string> paths = FindUIFontPaths();
    if (paths.empty()) {
        throw std::runtime_error(
            "no UI font installed: expected Comfortaa, Quicksand or DejaVu Sans Bold under "
            "/usr/share/fonts/truetype");
    }
    return std::make_unique<Font>(paths);
}

// Defined here, where FreeType is a complete type that unique_ptr can delete.
Font::~Font() = default;

// The reference outlives later insertions, since unordered_map does not move its elements when it
// rehashes. Blank results are cached too, so a glyph that failed to load or found no room is not
// tried again.
const Glyph& Font::GetGlyph(char32_t codePoint) {
    if (const auto found = _glyphs.find(codePoint); found != _glyphs.end()) return found->second;
    int face = 0;
    FT_UInt index = 0;
    // Stops at the first face with a nonzero index. If none has one, face and index both end at 0,
    // the primary face's missing glyph.
    for (size_t i = 0; i < _ft->faces.size() && index == 0; ++i) {
        index = FT_Get_Char_Index(_ft->faces[i], codePoint);
        face = index != 0 ? static_cast<int>(i) : 0;
    }
    return _glyphs.emplace(codePoint, Rasterise(face, index)).first->second;
}

float Font::Kerning(const Glyph& left, const Glyph& right) const {
    // Glyph indices only have meaning within one face, so a mixed pair has no kerning entry to
    // look up.
    if (left.face != right.face) return 0.0f;
    const FT_Face face = _ft->faces[static_cast<size_t>(left.face)];
    if (!FT_HAS_KERNING(face)) return 0.0f;
    FT_Vector delta{};
    if (FT_Get_Kerning(face, left.index, right.index, FT_KERNING_UNFITTED, &delta) != 0) return 0.0f;
    return FromFixed26(delta.x);
}

// Early returns hand back a glyph with zero atlas size. Once loading succeeds the advance is set
// first, so a space, or a glyph the atlas cannot hold, still moves the pen.
Glyph Font::Rasterise(int faceIndex, std::uint32_t index) {
    Glyph glyph;
    glyph.index = index;
    glyph.face = faceIndex;
    const FT_Face face = _ft->faces[static_cast<size_t>(faceIndex)];
    // Hinting snaps outlines to the raster grid, which is wrong once the field is drawn at another size.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return glyph;
    const FT_GlyphSlot slot = face->glyph;
    // This advance is 16.16 fixed point and unhinted: 2359296 / 65536 = 36 pixels.
    glyph.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) return glyph;
    // FreeType's own distance renderer takes milliseconds a glyph; a coverage bitmap and an exact distance
    // transform take a fraction of that and look the same.
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
    const glm::ivec2 inkSize(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
    const std::uint8_t* firstRow =
        bitmap.pitch >= 0 ? bitmap.buffer
                          : bitmap.buffer - static_cast<std::ptrdiff_t>(inkSize.y - 1) * bitmap.pitch;
    const std::vector<std::uint8_t> field =
        MakeDistanceField(firstRow, inkSize, std::abs(bitmap.pitch), _spread);
    // Must equal the size MakeDistanceField produces: 40 by 50 ink with a spread of 12 becomes 64
    // by 74.
    const glm::ivec2 size = inkSize + 2 * _spread;
    glm::ivec2 pos;
    if (!Reserve(size, pos)) return glyph;
    for (int row = 0; row < size.y; ++row) {
        std::memcpy(&_atlas[static_cast<size_t>(pos.y + row) * _atlasSize.x + pos.x],
                    &field[static_cast<size_t>(row) * size.x], static_cast<size_t>(size.x));
    }
    ++_atlasVersion;
    glyph.atlasPos = pos;
    glyph.atlasSize = size;
    // The field starts one spread left of and above the ink. FreeType's bitmap_top points up,
    // hence the sign: left 3, top 46 and spread 12 give (-9, -58).
    glyph.bearing = {static_cast<float>(slot->bitmap_left - _spread),
                     -static_cast<float>(slot->bitmap_top + _spread)};
    return glyph;
}

// Returns false when the field is too wide or the height limit is reached; otherwise sets pos and
// advances the pen.
bool Font::Reserve(glm::ivec2 size, glm::ivec2& pos) {
    if (size.x + 2 * kGlyphPadding > _atlasSize.x) return false;
    // With a pen at 960 and a width of 64, 960 + 64 + 1 exceeds 1024, so a new row starts.
    if (_shelfPen.x + size.x + kGlyphPadding > _atlasSize.x) {
        _shelfPen = {kGlyphPadding, _shelfPen.y + _shelfHeight + kGlyphPadding};
        _shelfHeight = 0;
    }
    while (_shelfPen.y + size.y + kGlyphPadding > _atlasSize.y) {
        if (_atlasSize.y * 2 > kMaxAtlasHeight) return false;
        // Growing downwards keeps every placed glyph at its texel position, so laid-out text stays valid.
        _atlasSize.y *= 2;
        // The width is fixed, so row offsets hold and resize only appends zeroed rows.
        _atlas.resize(static_cast<size_t>(_atlasSize.x) * _atlasSize.y, 0);
    }
    pos = _shelfPen;
    _shelfPen.x += size.x + kGlyphPadding;
    _shelfHeight = std::max(_shelfHeight, size.y);
    return true;
}

}  // namespace engine
