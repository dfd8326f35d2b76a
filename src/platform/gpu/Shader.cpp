/*
 * Stores the global vectors as name and value pairs in one process-wide list, searched linearly by
 * name; GlProgram::Use reads it through globalVectors.
 */
#include "platform/gpu/Shader.h"

namespace tk {

namespace {
std::vector<std::pair<std::string, Vec4>>& Globals()
{
    static std::vector<std::pair<std::string, Vec4>> globals;
    return globals;
}
} // namespace

void Shader::SetGlobalVector(std::string_view name, Vec4 value)
{
    for (auto& [key, v] : Globals())
        if (key == name) {
            // Overwriting in place keeps each name in the list once.
            v = value;
            return;
        }
    Globals().emplace_back(std::string(name), value);
}

Vec4 Shader::GetGlobalVector(std::string_view name)
{
    for (auto& [key, v] : Globals())
        if (key == name)
            return v;
    return Vec4(0);
}

const std::vector<std::pair<std::string, Vec4>>& Shader::globalVectors() { return Globals(); }

void Shader::ClearGlobals() { Globals().clear(); }

} // namespace tk
