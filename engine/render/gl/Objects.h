#pragma once

#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine::gl {

/// The kinds of GL object names the engine makes.
enum class ObjectKind { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer };

/// Owns one GL object name of a kind: made by Create(), deleted with the wrapper. An empty wrapper (Id() 0)
/// stands for no object, and for a framebuffer that is the window's. Needs a current GL context whenever it
/// holds a name.
template <ObjectKind Kind>
class Object {
public:
    /// No object.
    Object() = default;
    /// Deletes the object, if any.
    ~Object() { Reset(); }
    Object(Object&& other) noexcept : _id(std::exchange(other._id, 0u)) {}
    Object& operator=(Object&& other) noexcept {
        if (this != &other) {
            Reset();
            _id = std::exchange(other._id, 0u);
        }
        return *this;
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// A new object name.
    static Object Create();
    /// The GL name, 0 when empty.
    unsigned Id() const { return _id; }
    /// Whether it holds an object.
    explicit operator bool() const { return _id != 0; }
    /// Deletes the object now; the wrapper is empty after.
    void Reset();

private:
    unsigned _id = 0;
};

/// A buffer object (vertices, indices, instances).
using Buffer = Object<ObjectKind::Buffer>;
/// A vertex array object.
using VertexArray = Object<ObjectKind::VertexArray>;
/// A texture object.
using Texture = Object<ObjectKind::Texture>;
/// A framebuffer object.
using Framebuffer = Object<ObjectKind::Framebuffer>;
/// A renderbuffer object.
using Renderbuffer = Object<ObjectKind::Renderbuffer>;

/// Samples the bound 2D texture through `minFilter` when shrunk, linearly when enlarged, and clamps it to its
/// edges: how every texture of the game is read.
void SetClampedSampling(unsigned minFilter);

/// Binds the window's framebuffer with a viewport over `size` pixels, for drawing after the game's own passes
/// (the debug inspector).
void BindWindowFramebuffer(glm::ivec2 size);

/// Fills the window's back buffer of `size` pixels with one colour (straight alpha, drawn opaque): a frame to
/// show before anything else is ready to draw.
void ClearWindow(glm::ivec2 size, const glm::vec4& color);

}  // namespace engine::gl
