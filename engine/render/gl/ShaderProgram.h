#pragma once

#include <string>
#include <unordered_map>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::gl {

/// A linked GL program, its shaders the common header (ShaderHeader.h) followed by their bodies; needs a
/// current GL context for its whole life.
class ShaderProgram {
public:
    /// Compiles and links; throws std::runtime_error with the compiler's log naming `name` on failure.
    ShaderProgram(const std::string& name, const char* vertexBody, const char* fragmentBody);
    /// Deletes the program.
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Makes the program current.
    void Use() const;
    /// Sets a uniform of the current program (missing uniforms are ignored, as the compiler may drop them).
    void Set(const char* uniform, float value);
    /// Sets an int or sampler uniform.
    void Set(const char* uniform, int value);
    /// Sets a vec2 uniform.
    void Set(const char* uniform, const glm::vec2& value);
    /// Sets a vec3 uniform.
    void Set(const char* uniform, const glm::vec3& value);
    /// Sets a vec4 uniform.
    void Set(const char* uniform, const glm::vec4& value);
    /// Sets a mat4 uniform.
    void Set(const char* uniform, const glm::mat4& value);

private:
    int Location(const char* uniform);

    unsigned int _program = 0;
    std::unordered_map<std::string, int> _locations;
};

}  // namespace engine::gl
