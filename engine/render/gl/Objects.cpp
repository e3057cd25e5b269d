/*
 * Creates and deletes GL object names through one template whose kind picks the matching GL call
 * at compile time, and sets a few pieces of context state. The free functions act on the current
 * context: a texture must be bound before its sampling is set, and the window functions leave
 * framebuffer 0 bound with a new viewport.
 */
#include "engine/render/gl/Objects.h"

#include "engine/render/gl/GL.h"

namespace engine::gl {

template <ObjectKind Kind>
Object<Kind> Object<Kind>::Create() {
    Object made;
    GLuint id = 0;
    if constexpr (Kind == ObjectKind::Buffer) glGenBuffers(1, &id);
    if constexpr (Kind == ObjectKind::VertexArray) glGenVertexArrays(1, &id);
    if constexpr (Kind == ObjectKind::Texture) glGenTextures(1, &id);
    if constexpr (Kind == ObjectKind::Framebuffer) glGenFramebuffers(1, &id);
    if constexpr (Kind == ObjectKind::Renderbuffer) glGenRenderbuffers(1, &id);
    made._id = id;
    return made;
}

template <ObjectKind Kind>
void Object<Kind>::Reset() {
    if (_id == 0) return;
    // The name is taken out before the delete, so a second Reset or the destructor finds 0 and
    // returns.
    const GLuint id = std::exchange(_id, 0u);
    if constexpr (Kind == ObjectKind::Buffer) glDeleteBuffers(1, &id);
    if constexpr (Kind == ObjectKind::VertexArray) glDeleteVertexArrays(1, &id);
    if constexpr (Kind == ObjectKind::Texture) glDeleteTextures(1, &id);
    if constexpr (Kind == ObjectKind::Framebuffer) glDeleteFramebuffers(1, &id);
    if constexpr (Kind == ObjectKind::Renderbuffer) glDeleteRenderbuffers(1, &id);
}

// The member bodies are in this source file, so other files can link only against the kinds
// instantiated here.
template class Object<ObjectKind::Buffer>;
template class Object<ObjectKind::VertexArray>;
template class Object<ObjectKind::Texture>;
template class Object<ObjectKind::Framebuffer>;
template class Object<ObjectKind::Renderbuffer>;

void SetClampedSampling(unsigned minFilter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void BindWindowFramebuffer(glm::ivec2 size) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
}

void ClearWindow(glm::ivec2 size, const glm::vec4& color) {
    BindWindowFramebuffer(size);
    // glClear obeys the scissor box, so one left enabled could keep part of the window unfilled.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(color.r, color.g, color.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace engine::gl
