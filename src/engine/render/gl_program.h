#pragma once

#include <string>
#include <string_view>

namespace engine {

/// A linked GLSL program; compile and link errors are logged with the program's name.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource);
    unsigned Id() const { return id_; }
    int Uniform(const char* name) const;

private:
    unsigned id_ = 0;
};

} // namespace engine
