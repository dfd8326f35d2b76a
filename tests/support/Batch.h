#pragma once
// Building components the way a scene load or a clone does: the components
// added inside `build` get their OnCreate and OnEnable together once it
// returns, with the fields it set.

#include <utility>

#include "platform/core/Engine.h"

namespace tk::test {

template<typename Build>
decltype(auto) InBatch(Engine& engine, Build&& build)
{
    engine.BeginBatch();
    struct EndAtExit {
        Engine& engine;
        ~EndAtExit() { engine.EndBatch(); }
    } end { engine };
    return std::forward<Build>(build)();
}

// One component of type T on `object`, set up by `setUp` before its hooks run.
template<typename T, typename SetUp>
T& AddInBatch(SceneObject& object, SetUp&& setUp)
{
    return InBatch(object.engine(), [&]() -> T& {
        T& component = object.AddComponent<T>();
        setUp(component);
        return component;
    });
}

} // namespace tk::test
