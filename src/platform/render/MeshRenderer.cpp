/*
 * Registers a renderer's scene fields, turns the colour ones into its material once, and keeps it
 * in the shared enabled_ set from OnEnable until OnDisable or destruction.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/scene/ComponentRegistry.h"

namespace tk {

TK_COMPONENT(MeshRenderer)
{
    type.Field("mesh", &MeshRenderer::mesh);
    type.Field("color", &MeshRenderer::color);
    type.Field("emission", &MeshRenderer::emission);
    type.Field("unlit", &MeshRenderer::unlit);
}

MeshRenderer::~MeshRenderer() { enabled_.Remove(slot_, &MeshRenderer::slot_); }

Material& MeshRenderer::material()
{
    // The fields are copied once: later writes to color, emission or unlit do not reach the
    // material, and changes made to the material are not overwritten.
    if (!materialMade_) {
        material_.SetColor(Material::COLOR, color);
        material_.SetColor(Material::EMISSION, emission);
        material_.unlit = unlit;
        materialMade_ = true;
    }
    return material_;
}

void MeshRenderer::OnCreate() { material(); }

void MeshRenderer::OnEnable() { enabled_.Add(*this, slot_); }

void MeshRenderer::OnDisable() { enabled_.Remove(slot_, &MeshRenderer::slot_); }

} // namespace tk
