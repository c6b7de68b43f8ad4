#pragma once
// A linked GLSL program with cached uniform locations. Needs a current GL context.
#include <string>
#include <unordered_map>

#include "platform/core/Math.hpp"

namespace mega {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; on failure `error` gets the driver's log.
    bool Build(const std::string& vertexSource, const std::string& fragmentSource, std::string* error);
    void Use() const;
    unsigned id() const { return program_; }

    void Set(const char* name, int v);
    void Set(const char* name, float v);
    void Set(const char* name, Vector2 v);
    void Set(const char* name, Vector3 v);
    void Set(const char* name, Color v);
    void Set(const char* name, const Matrix4x4& m);
    void SetArray(const char* name, const Matrix4x4* m, int count);

private:
    int Location(const char* name);
    unsigned program_ = 0;
    std::unordered_map<std::string, int> locations_;
};

}  // namespace mega
