/*
 * Draws UI passes by walking their batches in order: each picks a shader, binds a texture, uploads
 * its own vertices and issues one indexed draw. Sprite and atlas textures are made the first time
 * a batch names their key and then reused, so most of the state here is a cache that lives until
 * Release or destruction. All batches share one vertex array, one vertex buffer that is refilled
 * for each draw, and one index buffer that only grows. Submission order is what layers the quads,
 * so batches must not be reordered.
 */
#include "engine/render/UIPainter.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/ShaderSources.h"
#include "engine/render/gl/GL.h"
#include "engine/render/gl/Objects.h"
#include "engine/render/gl/ShaderProgram.h"

namespace engine {

namespace {

// The GL copy of one font atlas, with the size and version it was last filled from. Comparing the
// two decides whether an upload can be skipped, done in place, or needs new storage.
struct AtlasTexture {
    gl::Texture texture;
    glm::ivec2 size{0};
    std::uint64_t version = 0;
};

// Enables or disables a capability.
void Set(GLenum capability, bool on) {
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

}  // namespace

// An odd side loses its last row or column: a width of 5 becomes 2, built from columns 0 to 3.
// Averaging each channel on its own is right only because colour is premultiplied; with straight
// alpha, the hidden colour of transparent texels would bleed into the edges.
UIPixels HalfSize(const UIPixels& from) {
    UIPixels to;
    to.size = {std::max(from.size.x / 2, 1), std::max(from.size.y / 2, 1)};
    to.rgba.resize(static_cast<size_t>(to.size.x) * to.size.y * 4);
    // The clamp matters only for a side of 1, where the second sample would fall outside and reads
    // the same texel again.
    auto at = [&from](int x, int y, int c) {
        x = std::min(x, from.size.x - 1);
        y = std::min(y, from.size.y - 1);
        return static_cast<unsigned>(from.rgba[(static_cast<size_t>(y) * from.size.x + x) * 4 + c]);
    };
    for (int y = 0; y < to.size.y; ++y)
        for (int x = 0; x < to.size.x; ++x)
            for (int c = 0; c < 4; ++c) {
                const unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                                     at(2 * x + 1, 2 * y + 1, c);
                // Adding 2 before dividing rounds to nearest instead of down: texels 1, 1, 2, 2
                // sum to 6 and give 2, not 1. Without it each level would come out slightly darker
                // than the last.
                to.rgba[(static_cast<size_t>(y) * to.size.x + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + 2) / 4);
            }
    return to;
}

namespace {

// The UI fragment shader with a define in front of it.
std::string UIFragment(const char* define) {
    return std::string("#define ") + define + "\n" + shader_sources::kUIFragment;
}

constexpr unsigned Bit(UIShape shape) {
    return 1u << static_cast<int>(shape);
}

}  // namespace

// The member initialisers already compile shaders and create GL objects before the constructor
// body runs, so the context must be current by then.
struct UIPainter::Impl {
    // Flat colours, colour times texel, glyphs, and every shape (see the fragment shader).
    gl::ShaderProgram colour{"ui colour", shader_sources::kUIVertex, UIFragment("UI_COLOUR").c_str()};
    gl::ShaderProgram plain{"ui plain", shader_sources::kUIVertex, UIFragment("UI_PLAIN").c_str()};
    gl::ShaderProgram text{"ui text", shader_sources::kUIVertex, UIFragment("UI_TEXT").c_str()};
    gl::ShaderProgram program{"ui", shader_sources::kUIVertex, shader_sources::kUIFragment};
    gl::VertexArray vao = gl::VertexArray::Create();
    gl::Buffer vbo = gl::Buffer::Create();
    gl::Buffer ibo = gl::Buffer::Create();
    gl::Texture white = gl::Texture::Create();
    std::size_t indexCapacity = 0;  // quads the index buffer covers
    // Both maps use the pointer purely as an identity and don't dereference it. If an address is
    // reused for a new sprite without a Release in between, the old pixels are still drawn.
    std::unordered_map<const void*, gl::Texture> sprites;
    std::unordered_map<const void*, AtlasTexture> atlases;

    Impl();
    // The cheapest program that draws every shape of `batch`.
    gl::ShaderProgram& ProgramFor(const UIBatch& batch);
    void BindTexture(const UITextureSource& source);
    GLuint SpriteTexture(const UITextureSource& source);
    GLuint AtlasTextureOf(const UITextureSource& source);
    void CoverIndices(std::size_t quads);
};

UIPainter::Impl::Impl() {
    // A sampler uniform belongs to its program, so each of the four is pointed at unit 0, the unit
    // BindTexture leaves the texture on.
    for (gl::ShaderProgram* each : {&colour, &plain, &text, &program}) {
        each->Use();
        each->Set("uTexture", 0);
    }
    glUseProgram(0);

    // The vertex array records the index buffer binding and, at each attribute pointer call, the
    // vertex buffer bound at that moment. Both buffers therefore have to be bound after it and
    // before the attributes are set up.
    glBindVertexArray(vao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, vbo.Id());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo.Id());
    const auto attribute = [](unsigned index, int components, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(UIVertex, position));
    attribute(1, 2, offsetof(UIVertex, uv));
    attribute(2, 2, offsetof(UIVertex, local));
    attribute(3, 4, offsetof(UIVertex, color));
    attribute(4, 4, offsetof(UIVertex, outline));
    attribute(5, 4, offsetof(UIVertex, shape));
    attribute(6, 1, offsetof(UIVertex, mode));
    glBindVertexArray(0);

    const std::uint8_t texel[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // The default minifying filter expects mipmaps, and this texture has a single level, so
    // without a plain filter it would be incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The mask must equal a single bit for a cheap program to serve. Plain is 1 and Text is 8, so a
// batch holding both has 9 and falls through to the full program, which branches on each quad's
// mode.
gl::ShaderProgram& UIPainter::Impl::ProgramFor(const UIBatch& batch) {
    const bool textured = batch.texture.key != nullptr;
    if (batch.shapes == Bit(UIShape::Plain)) return textured ? plain : colour;
    if (batch.shapes == Bit(UIShape::Text)) return text;
    return program;
}

GLuint UIPainter::Impl::SpriteTexture(const UITextureSource& source) {
    // Indexing the map inserts an empty handle for a new key, which the next line tells apart from
    // a finished upload. Later changes to a sprite's pixels are not picked up until its key is
    // released.
    gl::Texture& texture = sprites[source.key];
    if (texture) return texture.Id();
    texture = gl::Texture::Create();
    const UIPixels& pixels = *source.sprite;
    glBindTexture(GL_TEXTURE_2D, texture.Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.size.x, pixels.size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.rgba.data());
    // The smaller levels are averaged here, texels being premultiplied: a software GL draws each level of
    // glGenerateMipmap as a pass of its own, which cost more at start-up than the averaging.
    int level = 0;
    // Works on a copy, so the caller's pixels stay as they are. An 8x3 sprite yields 4x1, 2x1 and
    // 1x1, ending with level at 3; a 1x1 sprite skips the loop and keeps level 0.
    for (UIPixels smaller = pixels; smaller.size.x > 1 || smaller.size.y > 1;) {
        smaller = HalfSize(smaller);
        glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, smaller.size.x, smaller.size.y, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, smaller.rgba.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
    gl::SetClampedSampling(GL_LINEAR_MIPMAP_LINEAR);
    return texture.Id();
}

GLuint UIPainter::Impl::AtlasTextureOf(const UITextureSource& source) {
    AtlasTexture& texture = atlases[source.key];
    if (texture.texture && texture.version == source.atlasVersion) return texture.texture.Id();
    if (!texture.texture) {
        texture.texture = gl::Texture::Create();
        glBindTexture(GL_TEXTURE_2D, texture.texture.Id());
        gl::SetClampedSampling(GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, texture.texture.Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const glm::ivec2 size = source.atlasSize;
    // A new entry has size 0, so its first upload comes through here and allocates storage. Later
    // versions of the same size overwrite the texels in place.
    if (size != texture.size) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size.x, size.y, 0, GL_RED, GL_UNSIGNED_BYTE, source.atlas);
        texture.size = size;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_RED, GL_UNSIGNED_BYTE, source.atlas);
    }
    texture.version = source.atlasVersion;
    return texture.texture.Id();
}

// With neither an atlas nor a sprite the white texel stays chosen; if both are set, the sprite
// wins. The bind at the end is needed even after the helpers, since a cache hit returns the id
// without binding it.
void UIPainter::Impl::BindTexture(const UITextureSource& source) {
    GLuint id = white.Id();
    if (source.atlas) id = AtlasTextureOf(source);
    if (source.sprite) id = SpriteTexture(source);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, id);
}

// Must run with the vertex array bound, because the index buffer is reached through it. Growth at
// least doubles, so rebuilds stay rare: from 100, a request for 120 gives 200 and one for 500
// gives 500.
void UIPainter::Impl::CoverIndices(std::size_t quads) {
    if (quads <= indexCapacity) return;
    indexCapacity = std::max(quads, indexCapacity * 2);
    std::vector<std::uint32_t> indices;
    indices.reserve(indexCapacity * 6);
    for (std::uint32_t q = 0; q < indexCapacity; ++q) {
        const std::uint32_t v = q * 4;
        // Two triangles share the diagonal from corner 0 to corner 2, so a quad's vertices must go
        // round its outline in order. Quad 1 gets 4, 5, 6, 4, 6, 7.
        for (std::uint32_t offset : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(v + offset);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
}

UIPainter::UIPainter() : _impl(std::make_unique<Impl>()) {}

// Defined here rather than in the header because unique_ptr needs the complete Impl to delete it.
UIPainter::~UIPainter() = default;

int UIPainter::Draw(const UIPass& pass) {
    Impl& p = *_impl;
    const bool depthWasEnabled = glIsEnabled(GL_DEPTH_TEST);
    const bool blendWasEnabled = glIsEnabled(GL_BLEND);
    const bool cullWasEnabled = glIsEnabled(GL_CULL_FACE);
    // Any of the four may be picked by a batch below, and uniforms are kept per program, so all of
    // them get this pass's matrix.
    for (gl::ShaderProgram* each : {&p.colour, &p.plain, &p.text, &p.program}) {
        each->Use();
        each->Set("uDrawToClip", pass.drawToClip);
    }
    glEnable(GL_BLEND);
    // The shaders output colour already multiplied by alpha, so the source factor is one; using
    // source alpha would apply it twice and darken soft edges.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The y flip of draw units reverses the winding, and UI has no back to hide anyway.
    glDisable(GL_CULL_FACE);
    Set(GL_DEPTH_TEST, pass.depthTest);
    if (pass.depthTest) glDepthFunc(GL_LEQUAL);
    // Overlapping translucent UI must all show, so it never writes depth.
    glDepthMask(GL_FALSE);

    int drawCalls = 0;
    for (const UIBatch& batch : pass.batches) {
        if (batch.quads == 0) continue;
        p.ProgramFor(batch).Use();
        glBindVertexArray(p.vao.Id());
        p.CoverIndices(batch.quads);
        p.BindTexture(batch.texture);
        glBindBuffer(GL_ARRAY_BUFFER, p.vbo.Id());
        // Only this batch's vertices are sent, so the indices can start from 0 each time. A batch
        // with firstQuad 10 and 3 quads uploads vertices 40 to 51 and draws 18 indices.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.quads * 4 * sizeof(UIVertex)),
                     pass.vertices.data() + batch.firstQuad * 4, GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.quads * 6), GL_UNSIGNED_INT, nullptr);
        ++drawCalls;
    }

    glDepthMask(GL_TRUE);
    Set(GL_DEPTH_TEST, depthWasEnabled);
    Set(GL_BLEND, blendWasEnabled);
    Set(GL_CULL_FACE, cullWasEnabled);
    glBindVertexArray(0);
    glUseProgram(0);
    return drawCalls;
}

// The key does not say which kind of texture it names, so both maps are tried; erasing an absent
// key does nothing.
void UIPainter::Release(const void* key) {
    _impl->sprites.erase(key);
    _impl->atlases.erase(key);
}

}  // namespace engine
