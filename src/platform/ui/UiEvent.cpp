/*
 * Turns a JSON list of calls into checked descriptions, then into calls bound to the components of
 * a live scene. Decoding settles target, operation and arguments and reports mistakes through the
 * DecodeContext; applying only has to find the matching component on the resolved object. Null
 * args in the result tell UiEvent::Invoke to pass the notification's own values.
 */
#include "platform/ui/UiEvent.h"

#include <typeinfo>

#include "platform/core/SceneObject.h"
#include "platform/scene/Template.h"

namespace tk::scene {

namespace {

bool DecodeOne(const Json& j, UiCallDesc& out, DecodeContext& ctx, std::type_index payload, const char* payloadText)
{
    if (!j.is_object() || !j.contains("target") || !j.contains("call") || !j["call"].is_string()) {
        ctx.Error("expected {\"target\": {\"ref\": \"id\"}, \"call\": \"Operation\"}");
        return false;
    }
    for (auto& [key, _] : j.items())
        if (key != "target" && key != "call" && key != "args") {
            DecodeContext::Scope scope(ctx, key);
            ctx.Error("unknown key (target, call, args)");
            return false;
        }
    const ObjectDesc* target = nullptr;
    {
        DecodeContext::Scope scope(ctx, "target");
        out.target = DecodeRefIndex(j["target"], ctx, &target);
        if (out.target < 0)
            return false;
    }
    const std::string& call = j["call"].get_ref<const std::string&>();
    // The first component in the target's order that has the operation wins, so a later one
    // offering the same name is not reached.
    for (auto& component : target->components)
        if (component.type)
            if (const OperationInfo* op = component.type->FindOperation(call)) {
                out.type = component.type;
                out.operation = op;
                break;
            }
    if (!out.operation) {
        DecodeContext::Scope scope(ctx, "call");
        ctx.Error("no component of the target has an operation \"" + call + "\"");
        return false;
    }
    if (j.contains("args")) {
        DecodeContext::Scope scope(ctx, "args");
        out.args = out.operation->decodeArgs(j["args"], ctx);
        return out.args != nullptr;
    }
    DecodeContext::Scope scope(ctx, "call");
    // An operation without parameters gets its arguments decoded from a null Json, so it fits any
    // notification, even one that carries a value it ignores.
    if (out.operation->arity == 0) {
        out.args = out.operation->decodeArgs(Json(), ctx);
        return out.args != nullptr;
    }
    // The whole tuple type must match: a notification carrying a Vec2 suits only an operation
    // whose payload is that same one-element tuple.
    if (out.operation->payload != payload) {
        ctx.Error(out.type->name + "." + call + " takes " + std::to_string(out.operation->arity)
            + " argument(s) that this notification does not carry (it carries " + payloadText + "); give \"args\"");
        return false;
    }
    // Here args stays null on purpose, which selects invokeWith when the event fires.
    return true;
}

} // namespace

bool DecodeUiCalls(const Json& j, std::vector<UiCallDesc>& out, DecodeContext& ctx, std::type_index payload,
    const char* payloadText)
{
    if (!j.is_array()) {
        ctx.Error("expected an array of calls");
        return false;
    }
    bool ok = true;
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        DecodeContext::Scope scope(ctx, i);
        // DecodeOne stands left of && so that later entries are still decoded, and their errors
        // reported, after one has failed.
        ok = DecodeOne(j[i], out[i], ctx, payload, payloadText) && ok;
    }
    return ok;
}

void ApplyUiCalls(std::vector<UiCall>& calls, const std::vector<UiCallDesc>& descs, const ApplyContext& ctx)
{
    calls.clear();
    for (const UiCallDesc& desc : descs) {
        UiCall call;
        call.operation = desc.operation;
        call.args = desc.args;
        // A call whose object or component is not found is still added, with a null target that
        // Invoke skips. The typeid test wants the exact type, so a class derived from desc.type
        // does not match.
        if (SceneObject* object = ResolveObject(desc.target, ctx))
            for (auto& component : object->components())
                if (typeid(*component) == typeid(desc.type->Prototype())) {
                    call.target = component.get();
                    break;
                }
        calls.push_back(std::move(call));
    }
}

} // namespace tk::scene
