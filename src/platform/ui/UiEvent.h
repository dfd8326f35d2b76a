#pragma once
// A widget's notification (a button's click, a field's submit, a scroll
// view's position): a list of calls set in the scene file, then the handlers
// that code subscribed, in that order.
//
//     "onClick": [{"target": {"ref": "menu"}, "call": "OnPlayClicked"},
//                 {"target": {"ref": "sound"}, "call": "PlayEffect", "args": ["tap"]}]
//
// A call names an operation that a component of the target registered. With
// "args" the operation receives those values; without, an operation that
// takes what the notification carries (a scroll view's Vec2) receives that,
// and one that takes nothing is called plainly. The loader checks all of it.

#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk {

struct UiCall {
    Ref<Component> target;
    const scene::OperationInfo* operation = nullptr;
    scene::DecodedValue args; // null: call with the notification's values
};

template<typename... Payload>
class UiEvent {
public:
    std::vector<UiCall> calls;

    EventToken Subscribe(typename Event<Payload...>::Handler handler) { return handlers_.Subscribe(std::move(handler)); }
    void Unsubscribe(EventToken& token) { handlers_.Unsubscribe(token); }
    bool HasSubscribers() const { return handlers_.HasHandlers(); }

    void Invoke(Payload... values)
    {
        const std::tuple<Payload...> carried { values... };
        for (size_t i = 0; i < calls.size(); ++i) {
            const UiCall& call = calls[i];
            if (!call.target)
                continue; // its object is gone
            if (call.args)
                call.operation->invoke(*call.target, call.args.get(), {});
            else
                call.operation->invokeWith(*call.target, &carried);
        }
        if (handlers_.HasHandlers())
            handlers_.Raise(values...);
    }

private:
    Event<Payload...> handlers_;
};

} // namespace tk

namespace tk::scene {

struct UiCallDesc {
    int target = -1;
    const ComponentTypeInfo* type = nullptr;
    const OperationInfo* operation = nullptr;
    DecodedValue args;
};

// Decodes a list of calls for a notification carrying `payload` (a
// std::tuple of its types) and `payloadText` (how an error names it).
bool DecodeUiCalls(const Json& j, std::vector<UiCallDesc>& out, DecodeContext& ctx, std::type_index payload,
    const char* payloadText);
void ApplyUiCalls(std::vector<UiCall>& calls, const std::vector<UiCallDesc>& descs, const ApplyContext& ctx);

template<typename... Payload>
struct FieldCodec<UiEvent<Payload...>> {
    using Stored = std::vector<UiCallDesc>;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx)
    {
        const char* text = sizeof...(Payload) == 0 ? "nothing" : sizeof...(Payload) == 1 ? "one value" : "values";
        return DecodeUiCalls(j, out, ctx, typeid(std::tuple<Payload...>), text);
    }
    static void Apply(UiEvent<Payload...>& member, const Stored& value, const ApplyContext& ctx)
    {
        ApplyUiCalls(member.calls, value, ctx);
    }
};

} // namespace tk::scene
