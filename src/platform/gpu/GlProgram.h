#pragma once
// A linked GLSL 330 program (platform code only). Compilation errors are
// programming errors: they print the log and abort.

#include <string>

#include <epoxy/gl.h>

#include "platform/math/MathTypes.h"

namespace tk {

class GlProgram {
public:
    GlProgram(const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Makes the program current and hands it every global shader vector.
    void Use() const;
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};

} // namespace tk
