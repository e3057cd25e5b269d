#include "engine/ui/UIRenderer.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GLApi.h"
#include "engine/ui/Font.h"
#include "engine/ui/UITexture.h"

namespace engine {

namespace {

// Shared by desktop GL 3.3 and GLES 3.0: only the version line differs.
const char* const kVertexBody = R"(
uniform mat4 uDrawToClip;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aOutline;
layout(location = 5) in vec4 aShape;
layout(location = 6) in float aMode;
out vec2 vUV;
out vec2 vLocal;
out vec4 vColor;
out vec4 vOutline;
out vec4 vShape;
flat out int vMode;
void main() {
    vUV = aUV;
    vLocal = aLocal;
    vColor = aColor;
    vOutline = aOutline;
    vShape = aShape;
    vMode = int(aMode + 0.5);
    gl_Position = uDrawToClip * vec4(aPosition, 0.0, 1.0);
}
)";

const char* const kFragmentBody = R"(
uniform sampler2D uTexture;
in vec2 vUV;
in vec2 vLocal;
in vec4 vColor;
in vec4 vOutline;
in vec4 vShape;
flat in int vMode;
out vec4 fragColor;

float roundedBox(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

vec4 premultiply(vec4 c) { return vec4(c.rgb * c.a, c.a); }

void main() {
    vec4 texel = texture(uTexture, vUV / vec2(textureSize(uTexture, 0)));
    if (vMode == 0) {
        fragColor = premultiply(vColor) * texel;
    } else if (vMode == 1) {
        float d = roundedBox(vLocal, vShape.xy, vShape.z);
        // fwidth keeps the edge one pixel soft however the pass matrix scales the shape.
        float aa = max(fwidth(d), 1e-4);
        float outer = clamp(0.5 - d / aa, 0.0, 1.0);
        float inner = vShape.w > 0.0 ? clamp(0.5 - (d + vShape.w) / aa, 0.0, 1.0) : outer;
        fragColor = premultiply(vColor) * texel * inner + premultiply(vOutline) * (outer - inner);
    } else if (vMode == 2) {
        float d = roundedBox(vLocal, vShape.xy, vShape.z);
        float blur = max(vShape.w, 1e-4);
        fragColor = premultiply(vColor) * (1.0 - smoothstep(-blur, blur, d));
    } else {
        // The atlas stores 128 on the glyph edge and one spread of distance per 128 steps.
        float dist = (texel.r * 255.0 - 128.0) / 128.0 * vShape.x;
        float aa = max(fwidth(dist), 1e-4);
        float fill = clamp(dist / aa + 0.5, 0.0, 1.0);
        float outline = vShape.y > 0.0 ? clamp((dist + vShape.y) / aa + 0.5, 0.0, 1.0) : fill;
        fragColor = premultiply(vColor) * fill + premultiply(vOutline) * (outline - fill);
    }
}
)";

// Room around a shape for the outer half of its antialiased edge.
constexpr float kEdgeMargin = 2.0f;

unsigned Compile(GLenum type, const std::string& source) {
    const unsigned shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("UI shader failed to compile: ") + log);
    }
    return shader;
}

std::string VersionLine() {
    return gl::ShaderHeader();
}

}  // namespace

UIRenderer::UIRenderer() {
    const unsigned vs = Compile(GL_VERTEX_SHADER, VersionLine() + kVertexBody);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, VersionLine() + kFragmentBody);
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(_program, sizeof(log), nullptr, log);
        glDeleteProgram(_program);
        throw std::runtime_error(std::string("UI shader failed to link: ") + log);
    }
    _uniformMatrix = glGetUniformLocation(_program, "uDrawToClip");
    glUseProgram(_program);
    glUniform1i(glGetUniformLocation(_program, "uTexture"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    const auto attribute = [](unsigned index, int components, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(Vertex, position));
    attribute(1, 2, offsetof(Vertex, uv));
    attribute(2, 2, offsetof(Vertex, local));
    attribute(3, 4, offsetof(Vertex, color));
    attribute(4, 4, offsetof(Vertex, outline));
    attribute(5, 4, offsetof(Vertex, shape));
    attribute(6, 1, offsetof(Vertex, mode));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, _whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

UIRenderer::~UIRenderer() {
    for (const auto& [font, texture] : _fontTextures)
        glDeleteTextures(1, &texture.id);
    glDeleteTextures(1, &_whiteTexture);
    glDeleteBuffers(1, &_ibo);
    glDeleteBuffers(1, &_vbo);
    glDeleteVertexArrays(1, &_vao);
    glDeleteProgram(_program);
}

void UIRenderer::BeginScreen(glm::vec2 screenSize) {
    Begin(glm::ortho(0.0f, screenSize.x, screenSize.y, 0.0f, -1.0f, 1.0f), false);
}

void UIRenderer::Begin(const glm::mat4& drawToClip, bool depthTest) {
    if (_inPass) End();
    _inPass = true;
    _drawCalls = 0;
    _transform = glm::mat3(1.0f);
    _depthWasEnabled = glIsEnabled(GL_DEPTH_TEST);
    _blendWasEnabled = glIsEnabled(GL_BLEND);
    _cullWasEnabled = glIsEnabled(GL_CULL_FACE);
    glUseProgram(_program);
    glUniformMatrix4fv(_uniformMatrix, 1, GL_FALSE, glm::value_ptr(drawToClip));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The y flip of draw units reverses the winding, and UI has no back to hide anyway.
    glDisable(GL_CULL_FACE);
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // Overlapping translucent UI must all show, so it never writes depth.
    glDepthMask(GL_FALSE);
}

void UIRenderer::End() {
    if (!_inPass) return;
    Flush();
    _inPass = false;
    _drawCallsLastPass = _drawCalls;
    glDepthMask(GL_TRUE);
    if (_depthWasEnabled)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    if (_blendWasEnabled)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    if (_cullWasEnabled)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    glUseProgram(0);
}

void UIRenderer::DrawQuad(const Rect2D& rect, const glm::vec4& color) {
    Use(_whiteTexture, nullptr);
    PushQuad(rect, {{0.0f, 0.0f}, {1.0f, 1.0f}}, {}, color, glm::vec4(0.0f), glm::vec4(0.0f), kPlain);
}

void UIRenderer::DrawSprite(const Rect2D& rect, const UITexture& texture, const glm::vec4& tint,
                            const Rect2D& uv) {
    Use(texture.Id(), nullptr);
    const glm::vec2 size(texture.Size());
    PushQuad(rect, {uv.min * size, uv.max * size}, {}, tint, glm::vec4(0.0f), glm::vec4(0.0f), kPlain);
}

void UIRenderer::DrawRoundedRect(const Rect2D& rect, const ShapeStyle& style, const UITexture* sprite) {
    const glm::vec2 half = glm::abs(rect.Size()) * 0.5f;
    const float radius = std::clamp(style.radius, 0.0f, std::min(half.x, half.y));
    const glm::vec2 center = rect.Center();

    if (style.shadowBlur > 0.0f || style.shadowOffset != glm::vec2(0.0f)) {
        Use(_whiteTexture, nullptr);
        const float reach = style.shadowBlur + kEdgeMargin;
        const glm::vec2 shadowCenter = center + style.shadowOffset;
        PushQuad({shadowCenter - half - reach, shadowCenter + half + reach}, {{0.0f, 0.0f}, {1.0f, 1.0f}},
                 {-half - reach, half + reach}, style.shadowColor, glm::vec4(0.0f),
                 {half.x, half.y, radius, style.shadowBlur}, kShadow);
    }

    const glm::vec2 grown = half + kEdgeMargin;
    Rect2D uv{{0.0f, 0.0f}, {1.0f, 1.0f}};
    if (sprite) {
        // Stretch the sprite over the shape itself; the margin samples just past its edge.
        const glm::vec2 size(sprite->Size());
        const glm::vec2 spill = glm::vec2(kEdgeMargin) / glm::max(half * 2.0f, glm::vec2(1e-4f));
        uv = {(-spill) * size, (glm::vec2(1.0f) + spill) * size};
        Use(sprite->Id(), nullptr);
    } else {
        Use(_whiteTexture, nullptr);
    }
    PushQuad({center - grown, center + grown}, uv, {-grown, grown}, style.color, style.outlineColor,
             {half.x, half.y, radius, style.outlineWidth}, kRounded);
}

void UIRenderer::DrawCircle(glm::vec2 center, float radius, const ShapeStyle& style,
                            const UITexture* sprite) {
    ShapeStyle round = style;
    round.radius = radius;
    DrawRoundedRect({center - radius, center + radius}, round, sprite);
}

TextLayoutResult UIRenderer::DrawText(Font& font, std::string_view utf8, const Rect2D& box,
                                      const TextStyle& style) {
    TextLayoutResult layout = LayoutText(font, utf8, box, style.layout);
    const float scale = style.layout.size / static_cast<float>(font.RasterSize());
    if (scale <= 0.0f || layout.quads.empty()) return layout;
    // The outline cannot reach past the distance the atlas stores around each glyph.
    const float outline = std::min(style.outlineWidth / scale, font.Spread() - 1.0f);
    const glm::vec4 shape{font.Spread(), std::max(outline, 0.0f), 0.0f, 0.0f};
    Use(0, &font);
    if (style.shadowOffset != glm::vec2(0.0f)) {
        for (const GlyphQuad& quad : layout.quads) {
            const Rect2D moved{quad.rect.min + style.shadowOffset, quad.rect.max + style.shadowOffset};
            PushQuad(moved, quad.uv, {}, style.shadowColor, style.shadowColor, shape, kText);
        }
    }
    for (const GlyphQuad& quad : layout.quads) {
        PushQuad(quad.rect, quad.uv, {}, style.color, style.outlineColor, shape, kText);
    }
    return layout;
}

void UIRenderer::ReleaseFont(const Font& font) {
    const auto found = _fontTextures.find(&font);
    if (found == _fontTextures.end()) return;
    if (_textureFont == &font) {
        Flush();
        _textureFont = nullptr;
        _texture = 0;
    }
    glDeleteTextures(1, &found->second.id);
    _fontTextures.erase(found);
}

void UIRenderer::Use(unsigned texture, Font* font) {
    const bool same = font ? font == _textureFont : (texture == _texture && !_textureFont);
    if (same) return;
    Flush();
    _texture = texture;
    _textureFont = font;
}

void UIRenderer::PushQuad(const Rect2D& rect, const Rect2D& uv, const Rect2D& local, const glm::vec4& color,
                          const glm::vec4& outline, const glm::vec4& shape, Mode mode) {
    const glm::vec2 corners[4] = {rect.min, {rect.max.x, rect.min.y}, rect.max, {rect.min.x, rect.max.y}};
    const glm::vec2 uvs[4] = {uv.min, {uv.max.x, uv.min.y}, uv.max, {uv.min.x, uv.max.y}};
    const glm::vec2 locals[4] = {
        local.min, {local.max.x, local.min.y}, local.max, {local.min.x, local.max.y}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 placed = _transform * glm::vec3(corners[i], 1.0f);
        _vertices.push_back(
            {{placed.x, placed.y}, uvs[i], locals[i], color, outline, shape, static_cast<float>(mode)});
    }
}

void UIRenderer::SyncFont(Font& font) {
    FontTexture& texture = _fontTextures[&font];
    if (texture.id != 0 && texture.version == font.AtlasVersion()) return;
    if (texture.id == 0) {
        glGenTextures(1, &texture.id);
        glBindTexture(GL_TEXTURE_2D, texture.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const glm::ivec2 size = font.AtlasSize();
    if (size != texture.size) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size.x, size.y, 0, GL_RED, GL_UNSIGNED_BYTE,
                     font.AtlasPixels().data());
        texture.size = size;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_RED, GL_UNSIGNED_BYTE,
                        font.AtlasPixels().data());
    }
    texture.version = font.AtlasVersion();
}

void UIRenderer::Flush() {
    if (_vertices.empty()) return;
    const size_t quads = _vertices.size() / 4;
    glBindVertexArray(_vao);
    if (quads > _indexCapacity) {
        _indexCapacity = std::max(quads, _indexCapacity * 2);
        std::vector<std::uint32_t> indices;
        indices.reserve(_indexCapacity * 6);
        for (std::uint32_t q = 0; q < _indexCapacity; ++q) {
            const std::uint32_t v = q * 4;
            for (std::uint32_t offset : {0u, 1u, 2u, 0u, 2u, 3u})
                indices.push_back(v + offset);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
    glActiveTexture(GL_TEXTURE0);
    if (_textureFont) {
        SyncFont(*_textureFont);
        glBindTexture(GL_TEXTURE_2D, _fontTextures[_textureFont].id);
    } else {
        glBindTexture(GL_TEXTURE_2D, _texture);
    }
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)),
                 _vertices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++_drawCalls;
    _vertices.clear();
}

}  // namespace engine
