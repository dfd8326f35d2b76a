/*
 * Keeps colours in a list searched from the front by exact, case-sensitive name; SetColor
 * overwrites a match before it would append, so a name occurs at most once.
 */
#include "platform/render/Material.h"

namespace tk {

void Material::SetColor(std::string_view name, Color value)
{
    for (auto& p : colors_)
        if (p.name == name) {
            p.value = value;
            return;
        }
    colors_.push_back({ std::string(name), value });
}

Color Material::GetColor(std::string_view name) const
{
    for (auto& p : colors_)
        if (p.name == name)
            return p.value;
    return {};
}

bool Material::HasColor(std::string_view name) const
{
    for (auto& p : colors_)
        if (p.name == name)
            return true;
    return false;
}

} // namespace tk
