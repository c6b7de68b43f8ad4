/*
 * Builds a GL program from two source strings and feeds its uniforms by name. Build runs Compile
 * for each stage and then links; after that, Use must make the program current before any Set,
 * because glUniform calls write to the program in use. The setters find their target through
 * Location, which asks the driver once per name.
 */
#include "platform/render/ShaderProgram.hpp"

#include <epoxy/gl.h>

#include <vector>

namespace mega {

namespace {

// Returns 0 on failure, with the shader already deleted, so the caller has nothing to free.
GLuint Compile(GLenum kind, const std::string& source, std::string* error) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The extra zeroed byte keeps the text terminated even when the driver reports a length of 0.
    std::vector<char> log(static_cast<size_t>(length) + 1);
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    if (error) *error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::Build(const std::string& vertexSource, const std::string& fragmentSource, std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok) return true;
    GLint length = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length) + 1);
    glGetProgramInfoLog(program_, length, nullptr, log.data());
    if (error) *error = std::string("link: ") + log.data();
    glDeleteProgram(program_);
    // Back to 0, so the destructor does not delete the name again.
    program_ = 0;
    return false;
}

void ShaderProgram::Use() const { glUseProgram(program_); }

int ShaderProgram::Location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    int location = glGetUniformLocation(program_, name);
    // A miss is cached as well: an unknown or optimised-out uniform gives -1, and GL ignores
    // writes to that location.
    locations_.emplace(name, location);
    return location;
}

void ShaderProgram::Set(const char* name, int v) { glUniform1i(Location(name), v); }
void ShaderProgram::Set(const char* name, float v) { glUniform1f(Location(name), v); }
void ShaderProgram::Set(const char* name, Vector2 v) { glUniform2f(Location(name), v.x, v.y); }
void ShaderProgram::Set(const char* name, Vector3 v) { glUniform3f(Location(name), v.x, v.y, v.z); }
void ShaderProgram::Set(const char* name, Color v) { glUniform4f(Location(name), v.r, v.g, v.b, v.a); }
// GL_FALSE means no transpose: the matrix is already stored column by column.
void ShaderProgram::Set(const char* name, const Matrix4x4& m) { glUniformMatrix4fv(Location(name), 1, GL_FALSE, m.m); }
// Passes all matrices from one pointer, so Matrix4x4 must hold nothing but its 16 floats.
void ShaderProgram::SetArray(const char* name, const Matrix4x4* m, int count) {
    glUniformMatrix4fv(Location(name), count, GL_FALSE, m[0].m);
}

}  // namespace mega
