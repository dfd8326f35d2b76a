#pragma once
// Draws one generated primitive mesh with this renderer's own material.
//
// Scene fields: `mesh` (a PrimitiveMesh name), `color` (the material's
// "_Color"), `emission` ("_EmissionColor", added to the lit colour) and
// `unlit` (no lighting or fog).

#include <cstddef>

#include "platform/core/Component.h"
#include "platform/core/EnabledSet.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace tk {

class MeshRenderer : public Component {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Color color { 1, 1, 1, 1 };
    Color emission { 0, 0, 0, 1 };
    bool unlit = false;

    ~MeshRenderer() override;

    // This renderer's own material, made from the fields above on first use.
    Material& material();
    const Material& material() const { return const_cast<MeshRenderer*>(this)->material(); }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    // Every enabled renderer on an active object.
    static const std::vector<MeshRenderer*>& enabledRenderers() { return enabled_.members(); }

private:
    Material material_;
    bool materialMade_ = false;
    size_t slot_ = EnabledSet<MeshRenderer>::NONE;
    static inline EnabledSet<MeshRenderer> enabled_;
};

} // namespace tk
