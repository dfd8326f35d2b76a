#pragma once
// The registry of component types the scene description can name.
//
// Each component type registers itself once, in its .cpp file:
//
//     TK_COMPONENT(GameManager)
//     {
//         type.Field("playerSpeed", &GameManager::playerSpeed).Range(0, 1000);
//         type.Field("lCenter", &GameManager::lCenter).Required();
//         type.Operation("StartGame", &GameManager::StartGame);
//         type.Needs<ScoreManager>();
//     }
//
// Defaults are what a freshly constructed component holds. A field may
// declare what the component can work with (FieldDeclaration below); the
// loader refuses any other value with its file and JSON pointer. Needs<M>()
// says that a scene using the component must hold an M (Needs("M") where
// the class of M is out of reach). Operations are the
// methods that the scene's buttons may call by name.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

#include "platform/scene/FieldCodec.h"
#include "platform/scene/FieldRules.h"

namespace tk::scene {

// A field value decoded from JSON, ready to apply to any number of components.
using DecodedValue = std::shared_ptr<const void>;

struct FieldInfo {
    std::string name;
    std::function<DecodedValue(const Json&, DecodeContext&)> decode; // null result on error
    std::function<void(Component&, const void*, const ApplyContext&)> apply;
    // Declared limits of a decoded value; reports and returns false outside them.
    std::vector<std::function<bool(const void* stored, DecodeContext&)>> checks;
    // The component cannot work without a value: the field must be given.
    bool required = false;

    // Decodes and checks the declared limits; null result on error.
    DecodedValue Decode(const Json& j, DecodeContext& ctx) const;
};

struct OperationInfo {
    std::string name;
    size_t arity = 0;
    // Decodes the call's arguments (a JSON array); null result on error.
    std::function<DecodedValue(const Json&, DecodeContext&)> decodeArgs;
    std::function<void(Component&, const void* args, const ApplyContext&)> invoke;
    // Calls with values the caller supplies (a scroll view's position): the
    // arguments as a std::tuple of their plain types, which `payload` names.
    std::type_index payload = typeid(void);
    std::function<void(Component&, const void* values)> invokeWith;
};

struct ComponentTypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::map<std::string, OperationInfo, std::less<>> operations;
    // Component types a scene must hold for this one to work (its managers).
    // Needed types in declaration order: by type, or by registered name
    // (empty `type`) where the class sits in a layer above the component's.
    struct Need {
        std::optional<std::type_index> type;
        std::string name;
    };
    std::vector<Need> needs;
    // One instance made on first use, to test what a type derives from.
    const Component& Prototype() const;

    const FieldInfo* FindField(std::string_view field) const;
    const OperationInfo* FindOperation(std::string_view operation) const;

private:
    mutable std::unique_ptr<Component> prototype_;
};

class Registry {
public:
    static Registry& Get();
    const ComponentTypeInfo* Find(std::string_view name) const;
    const ComponentTypeInfo* Find(std::type_index type) const;
    ComponentTypeInfo& Add(std::string name);
    const std::map<std::string, ComponentTypeInfo, std::less<>>& types() const { return types_; }

private:
    std::map<std::string, ComponentTypeInfo, std::less<>> types_;
};

// What a field declares about the values its component can work with.
// Every rule is checked when the file is loaded.
template<typename Member>
class FieldDeclaration {
public:
    using Stored = typename FieldCodec<Member>::Stored;
    FieldDeclaration(ComponentTypeInfo& type, size_t index) : type_(type), index_(index) { }

    // Every number of the value (each of a vector, each of a list) lies in [min, max].
    FieldDeclaration& Range(double min, double max)
    {
        return Check([min, max](const Stored& value, DecodeContext& ctx) {
            bool ok = true;
            rules::ForEachNumber(value, [&](auto x) { ok = ok && rules::Within(x, min, max); });
            if (!ok)
                ctx.Error("expected " + rules::Describe(min, max));
            return ok;
        });
    }
    // A list or text holds from min to max entries or bytes.
    FieldDeclaration& Size(size_t min, size_t max)
    {
        return Check([min, max](const Stored& value, DecodeContext& ctx) {
            bool ok = value.size() >= min && value.size() <= max;
            if (!ok)
                ctx.Error("expected from " + std::to_string(min) + " to " + std::to_string(max) + " entries");
            return ok;
        });
    }
    // The field must be given and not null; a list must have entries, none null.
    FieldDeclaration& Required()
    {
        type_.fields[index_].required = true;
        return Check([](const Stored& value, DecodeContext& ctx) {
            bool ok = !rules::IsAbsent<Member>(value);
            if (!ok)
                ctx.Error("required: the component cannot work without it");
            return ok;
        });
    }

private:
    template<typename F>
    FieldDeclaration& Check(F check)
    {
        type_.fields[index_].checks.push_back([check](const void* stored, DecodeContext& ctx) {
            return check(*static_cast<const Stored*>(stored), ctx);
        });
        return *this;
    }

    ComponentTypeInfo& type_;
    size_t index_;
};

template<typename T>
class ComponentType {
public:
    explicit ComponentType(ComponentTypeInfo& info) : info_(info) { }

    // A scene holding this component must also hold a component of type M.
    template<typename M>
    ComponentType& Needs()
    {
        info_.needs.push_back({ std::type_index(typeid(M)), {} });
        return *this;
    }
    // The same for a type known only by its registered name.
    ComponentType& Needs(std::string typeName)
    {
        info_.needs.push_back({ std::nullopt, std::move(typeName) });
        return *this;
    }

    // `member` may belong to a base class of T, so that fields a base
    // declares are registered by one helper of that base.
    template<typename Member, typename Owner>
        requires std::derived_from<T, Owner>
    FieldDeclaration<Member> Field(std::string name, Member Owner::*member)
    {
        using Codec = FieldCodec<Member>;
        using Stored = typename Codec::Stored;
        FieldInfo field;
        field.name = std::move(name);
        field.decode = [](const Json& j, DecodeContext& ctx) -> DecodedValue {
            auto value = std::make_shared<Stored>();
            if (!Codec::Decode(j, *value, ctx))
                return nullptr;
            return value;
        };
        field.apply = [member](Component& c, const void* value, const ApplyContext& ctx) {
            Codec::Apply(static_cast<T&>(c).*member, *static_cast<const Stored*>(value), ctx);
        };
        info_.fields.push_back(std::move(field));
        return FieldDeclaration<Member>(info_, info_.fields.size() - 1);
    }

    template<typename... Args>
    ComponentType& Operation(std::string name, void (T::*method)(Args...))
    {
        using Stored = std::tuple<typename FieldCodec<std::decay_t<Args>>::Stored...>;
        OperationInfo op;
        op.name = name;
        op.arity = sizeof...(Args);
        op.decodeArgs = [](const Json& j, DecodeContext& ctx) -> DecodedValue {
            const Json& args = j.is_null() ? Json::array() : j;
            if (!args.is_array() || args.size() != sizeof...(Args)) {
                ctx.Error("expected " + std::to_string(sizeof...(Args)) + " argument(s)");
                return nullptr;
            }
            auto stored = std::make_shared<Stored>();
            bool ok = DecodeEach<Args...>(args, *stored, ctx, std::index_sequence_for<Args...> {});
            return ok ? stored : nullptr;
        };
        op.invoke = [method](Component& c, const void* args, const ApplyContext& ctx) {
            const auto& stored = *static_cast<const Stored*>(args);
            InvokeWith<Args...>(static_cast<T&>(c), method, stored, ctx, std::index_sequence_for<Args...> {});
        };
        op.payload = typeid(std::tuple<std::decay_t<Args>...>);
        op.invokeWith = [method](Component& c, const void* values) {
            std::apply([&](const auto&... v) { (static_cast<T&>(c).*method)(v...); },
                *static_cast<const std::tuple<std::decay_t<Args>...>*>(values));
        };
        info_.operations.emplace(std::move(name), std::move(op));
        return *this;
    }

private:
    template<typename... Args, typename Stored, size_t... I>
    static bool DecodeEach(const Json& args, Stored& stored, DecodeContext& ctx, std::index_sequence<I...>)
    {
        bool ok = true;
        ((ok = DecodeOne<std::decay_t<Args>>(args[I], std::get<I>(stored), ctx, I) && ok), ...);
        return ok;
    }
    template<typename A, typename S>
    static bool DecodeOne(const Json& j, S& out, DecodeContext& ctx, size_t index)
    {
        DecodeContext::Scope scope(ctx, index);
        return FieldCodec<A>::Decode(j, out, ctx);
    }
    template<typename... Args, typename Stored, size_t... I>
    static void InvokeWith(T& target, void (T::*method)(Args...), const Stored& stored, const ApplyContext& ctx,
        std::index_sequence<I...>)
    {
        std::tuple<std::decay_t<Args>...> values;
        (FieldCodec<std::decay_t<Args>>::Apply(std::get<I>(values), std::get<I>(stored), ctx), ...);
        (target.*method)(std::get<I>(values)...);
    }

    ComponentTypeInfo& info_;
};

template<typename T>
bool RegisterComponent(const char* name, void (*describe)(ComponentType<T>&))
{
    ComponentTypeInfo& info = Registry::Get().Add(name);
    info.create = [] { return std::make_unique<T>(); };
    ComponentType<T> type(info);
    describe(type);
    return true;
}

} // namespace tk::scene

#define TK_COMPONENT(Type)                                                                                   \
    static void tkDescribe##Type(::tk::scene::ComponentType<Type>& type);                                    \
    [[maybe_unused]] static const bool tkRegistered##Type = ::tk::scene::RegisterComponent<Type>(#Type, &tkDescribe##Type); \
    static void tkDescribe##Type([[maybe_unused]] ::tk::scene::ComponentType<Type>& type)
