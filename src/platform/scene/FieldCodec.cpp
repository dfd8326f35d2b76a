/*
 * Turns JSON into numbers, colours, layer masks, object references and templates, reporting each
 * refusal through the DecodeContext, which adds the file and pointer. References are decoded
 * before the objects need to exist: DecodeRefIndex yields a description index, and ResolveObject
 * later turns it into an object through the ApplyContext.
 */
#include "platform/scene/FieldCodec.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/scene/Template.h"
#include "platform/scene/TemplateLibrary.h"

namespace tk::scene {

// Only JSON integers pass; 3.0 is parsed as a floating-point number and refused.
bool DecodeInt(const Json& j, int& out, DecodeContext& ctx)
{
    if (!j.is_number_integer()) {
        ctx.Error("expected an integer");
        return false;
    }
    // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would become
    // -1 and seem to fit.
    bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                                       : j.get<int64_t>() >= INT_MIN && j.get<int64_t>() <= INT_MAX;
    if (!fits) {
        ctx.Error("expected an integer from " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX));
        return false;
    }
    out = static_cast<int>(j.get<int64_t>());
    return true;
}

bool DecodeFloat(const Json& j, float& out, DecodeContext& ctx)
{
    if (!j.is_number()) {
        ctx.Error("expected a number");
        return false;
    }
    // Checked as a double before narrowing, since a value such as 1e39 has no finite float.
    double value = j.get<double>();
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(FLT_MAX)) {
        ctx.Error("expected a number within single-precision range");
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

bool DecodeFloats(const Json& j, float* out, size_t count, DecodeContext& ctx)
{
    if (!j.is_array() || j.size() != count) {
        ctx.Error("expected an array of " + std::to_string(count) + " numbers");
        return false;
    }
    // Stops at the first bad element, leaving earlier ones already written to the output.
    for (size_t i = 0; i < count; ++i) {
        DecodeContext::Scope scope(ctx, i);
        if (!DecodeFloat(j[i], out[i], ctx))
            return false;
    }
    return true;
}

namespace {
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool FieldCodec<Color>::Decode(const Json& j, Stored& out, DecodeContext& ctx)
{
    if (j.is_string()) {
        const std::string& text = j.get_ref<const std::string&>();
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
            float channels[4] = { 1, 1, 1, 1 };
            bool ok = true;
            // Each pair of digits is one channel: "#ff8000" gives 1, 128 / 255 (about 0.502) and
            // 0, and alpha keeps its 1. A bad digit clears `ok` for good, so the channels computed
            // from it are never used.
            for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
                int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
                ok = ok && hi >= 0 && lo >= 0;
                channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = { channels[0], channels[1], channels[2], channels[3] };
                return true;
            }
        }
        ctx.Error("expected a colour as \"#rrggbb\" or \"#rrggbbaa\"");
        return false;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float channels[4] = { 1, 1, 1, 1 };
        // Decodes into a local array so that `out` stays untouched on failure. Hex colours need no
        // range check, as two digits cannot leave 0 to 1.
        if (!DecodeFloats(j, channels, j.size(), ctx) || !CheckRange(channels, j.size(), limits::CHANNEL, ctx))
            return false;
        out = { channels[0], channels[1], channels[2], channels[3] };
        return true;
    }
    ctx.Error("expected a colour as \"#rrggbb\" or [r, g, b, a]");
    return false;
}

// Takes either the raw mask as an integer or a list of layer names. An empty list gives mask 0.
bool FieldCodec<LayerMask>::Decode(const Json& j, Stored& out, DecodeContext& ctx)
{
    if (j.is_number_integer()) {
        bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= UINT32_MAX
                                           : j.get<int64_t>() >= 0 && j.get<int64_t>() <= UINT32_MAX;
        if (!fits) {
            ctx.Error("expected a bit mask from 0 to " + std::to_string(UINT32_MAX));
            return false;
        }
        out.value = static_cast<uint32_t>(j.get<uint64_t>());
        return true;
    }
    if (!j.is_array()) {
        ctx.Error("expected a list of layer names");
        return false;
    }
    out.value = 0;
    bool ok = true;
    // Goes on after an unknown name, so one load reports every bad entry at its own index.
    for (size_t i = 0; i < j.size(); ++i) {
        DecodeContext::Scope scope(ctx, i);
        int layer = j[i].is_string() ? ProjectSettings::Get().LayerFromName(j[i].get<std::string>()) : -1;
        if (layer < 0) {
            ctx.Error("unknown layer");
            ok = false;
        } else {
            // Layers 1 and 3 give 2 | 8 = 10; a repeated name changes nothing.
            out.value |= 1u << layer;
        }
    }
    return ok;
}

// Returns the description's index, or -1 after reporting an error, in which case `target` is not
// written. The ids of the file must be in the context before this runs.
int DecodeRefIndex(const Json& j, DecodeContext& ctx, const ObjectDesc** target)
{
    // The order matters: `contains` guards the lookup of "ref" on a const value. The size test
    // refuses extra keys beside it.
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string() || j.size() != 1) {
        ctx.Error("expected a reference {\"ref\": \"id\"}");
        return -1;
    }
    const std::string& id = j["ref"].get_ref<const std::string&>();
    auto it = ctx.ids.find(id);
    if (it == ctx.ids.end()) {
        ctx.Error("dangling reference: no object with id \"" + id + "\"");
        return -1;
    }
    *target = it->second;
    return it->second->index;
}

// Asks the prototype of each component type, so a reference can be checked against a description
// alone. Components without a type are skipped.
bool DescHasComponent(const ObjectDesc& desc, bool (*matches)(const Component&))
{
    for (auto& component : desc.components)
        if (component.type && matches(component.type->Prototype()))
            return true;
    return false;
}

// An index of -1, a missing object list or an index past its end all resolve to null.
SceneObject* ResolveObject(int index, const ApplyContext& ctx)
{
    if (index < 0 || !ctx.objects || static_cast<size_t>(index) >= ctx.objects->size())
        return nullptr;
    return (*ctx.objects)[index];
}

const Template* DecodeTemplate(const Json& j, DecodeContext& ctx)
{
    if (!j.is_object() || !j.contains("template") || !j["template"].is_string() || j.size() != 1) {
        ctx.Error("expected a template {\"template\": \"name\"}");
        return nullptr;
    }
    if (!ctx.templates()) {
        ctx.Error("templates cannot be named here");
        return nullptr;
    }
    const std::string& name = j["template"].get_ref<const std::string&>();
    // The error count tells two failures apart: if loading added no error the name is reported as
    // unknown, otherwise a further error marks the place that named the template.
    size_t before = ctx.errors().size();
    const Template* found = ctx.templates()->LoadTemplate(name, ctx.errors());
    if (!found && ctx.errors().size() == before)
        ctx.Error("unknown template \"" + name + "\"");
    else if (!found)
        ctx.Error("template \"" + name + "\" does not load");
    else
        ctx.namedTemplates.push_back(found);
    return found;
}

} // namespace tk::scene
