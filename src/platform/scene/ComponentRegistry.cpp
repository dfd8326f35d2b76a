/*
 * Holds the table of component types and answers lookups by name or C++ type. Registration fills
 * an entry once, and decoding a field then runs its codec followed by its declared checks.
 */
#include "platform/scene/ComponentRegistry.h"

#include "platform/core/Assert.h"

namespace tk::scene {

Registry& Registry::Get()
{
    // Built on first call, because components register from static initialisers in other source
    // files, whose order is not fixed.
    static Registry registry;
    return registry;
}

const ComponentTypeInfo* Registry::Find(std::string_view name) const
{
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

const ComponentTypeInfo* Registry::Find(std::type_index type) const
{
    // Compares the dynamic type of each prototype, so a search may construct one instance of every
    // type it passes.
    for (auto& [name, info] : types_)
        if (std::type_index(typeid(info.Prototype())) == type)
            return &info;
    return nullptr;
}

DecodedValue FieldInfo::Decode(const Json& j, DecodeContext& ctx) const
{
    DecodedValue value = decode(j, ctx);
    if (!value)
        return nullptr;
    // Checks run in declaration order and the first failure ends them.
    for (auto& check : checks)
        if (!check(value.get(), ctx))
            return nullptr;
    return value;
}

ComponentTypeInfo& Registry::Add(std::string name)
{
    auto [it, inserted] = types_.try_emplace(name);
    TK_ASSERT(inserted, "component type registered twice");
    it->second.name = std::move(name);
    return it->second;
}

const Component& ComponentTypeInfo::Prototype() const
{
    if (!prototype_)
        prototype_ = create();
    return *prototype_;
}

const FieldInfo* ComponentTypeInfo::FindField(std::string_view field) const
{
    for (auto& f : fields)
        if (f.name == field)
            return &f;
    return nullptr;
}

const OperationInfo* ComponentTypeInfo::FindOperation(std::string_view operation) const
{
    auto it = operations.find(operation);
    return it == operations.end() ? nullptr : &it->second;
}

} // namespace tk::scene
