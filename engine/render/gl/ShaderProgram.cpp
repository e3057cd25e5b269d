/*
 * Builds a GL program from two shader bodies and sets its uniforms by name. The constructor
 * compiles the vertex stage, then the fragment stage, and links them; on failure it throws after
 * deleting what it made. Each Set finds its uniform through Location's cache and writes to the
 * program in use, so Use() must come first.
 */
#include "engine/render/gl/ShaderProgram.h"

#include "engine/render/gl/GL.h"

#include <stdexcept>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl/ShaderHeader.h"

namespace engine::gl {

namespace {

GLuint Compile(const std::string& name, GLenum stage, const char* body) {
    const GLuint shader = glCreateShader(stage);
    // GL joins the two strings, and null lengths mean each ends at its terminating zero. The
    // header goes first because the version line must precede the code.
    const char* parts[] = {kShaderHeader, body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // A length of 0 still gives one zeroed char, so the message below reads an empty string.
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error("shader '" + name + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             ") does not compile: " + log.data());
}

}  // namespace

ShaderProgram::ShaderProgram(const std::string& name, const char* vertexBody, const char* fragmentBody) {
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexBody);
    GLuint fs = 0;
    try {
        fs = Compile(name, GL_FRAGMENT_SHADER, fragmentBody);
    } catch (...) {
        // Only this local holds the vertex shader, which would leak if the fragment stage threw.
        glDeleteShader(vs);
        throw;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    // An attached shader is merely flagged here and is freed once the program goes, so both link
    // outcomes are covered.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return;
    GLint length = 0;
    glGetProgramiv(_program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
    glGetProgramInfoLog(_program, length, nullptr, log.data());
    // A constructor that throws never reaches the destructor, so the program is deleted here,
    // after its log is read.
    glDeleteProgram(_program);
    throw std::runtime_error("shader '" + name + "' does not link: " + log.data());
}

ShaderProgram::~ShaderProgram() {
    glDeleteProgram(_program);
}

void ShaderProgram::Use() const {
    glUseProgram(_program);
}

int ShaderProgram::Location(const char* uniform) {
    auto it = _locations.find(uniform);
    if (it != _locations.end()) return it->second;
    const int location = glGetUniformLocation(_program, uniform);
    // A missing uniform's -1 is cached too; glUniform calls silently ignore that location.
    _locations.emplace(uniform, location);
    return location;
}

void ShaderProgram::Set(const char* uniform, float value) {
    glUniform1f(Location(uniform), value);
}
void ShaderProgram::Set(const char* uniform, int value) {
    glUniform1i(Location(uniform), value);
}
void ShaderProgram::Set(const char* uniform, const glm::vec2& value) {
    glUniform2fv(Location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* uniform, const glm::vec3& value) {
    glUniform3fv(Location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* uniform, const glm::vec4& value) {
    glUniform4fv(Location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* uniform, const glm::mat4& value) {
    // GL_FALSE means no transpose: glm already stores matrices by column, as GL expects.
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace engine::gl
