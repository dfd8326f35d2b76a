/*
 * Builds a program from two shader sources and loads the global vectors into it. The constructor
 * compiles, links and keeps only the program id. Use copies the globals as they are at that
 * moment, so a global set later reaches the program at the next Use.
 */
#include "platform/gpu/GlProgram.h"

#include <cstdio>
#include <cstdlib>

#include <glm/gtc/type_ptr.hpp>

#include "platform/gpu/Shader.h"

namespace tk {

namespace {

GLuint Compile(GLenum stage, const char* source)
{
    GLuint shader = glCreateShader(stage);
    // GLSL wants the version directive first, so the sources passed in carry neither it nor a
    // _CamPos declaration.
    const char* parts[] = { "#version 330 core\nuniform vec4 _CamPos;\n", source };
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader does not compile:\n%s\n", log);
        std::abort();
    }
    return shader;
}

} // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource)
{
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // GL keeps attached shaders until the program itself is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096];
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader program does not link:\n%s\n", log);
        std::abort();
    }
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

void GlProgram::Use() const
{
    glUseProgram(id_);
    // Runs after glUseProgram because glUniform4fv writes to the current program; names it has no
    // active uniform for return -1 and are skipped.
    for (auto& [name, value] : Shader::globalVectors())
        if (GLint at = glGetUniformLocation(id_, name.c_str()); at >= 0)
            glUniform4fv(at, 1, glm::value_ptr(value));
}

} // namespace tk
