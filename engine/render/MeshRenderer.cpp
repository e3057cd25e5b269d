/*
 * Holds the editor-set look of a drawn mesh and turns it, on request, into the mesh and the
 * Material to draw with.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderTraits.h"

namespace engine {

void MeshRenderer::Describe(Fields<MeshRenderer>& f) {
    f.Field("_mesh", &MeshRenderer::_mesh);
    f.Field("_meshData", &MeshRenderer::_meshData);
    f.Field("_color", &MeshRenderer::_color);
    f.Field("_emissive", &MeshRenderer::_emissive);
    f.Field("_unlit", &MeshRenderer::_unlit);
    f.Field("_transparent", &MeshRenderer::_transparent);
    f.Field("_castShadows", &MeshRenderer::_castShadows);
    f.Field("_receiveShadows", &MeshRenderer::_receiveShadows);
}

std::shared_ptr<const MeshData> MeshRenderer::Mesh() const {
    return _meshData ? _meshData : MeshData::BuiltIn(_mesh);
}

// Built anew from the fields on each call, so edits need no syncing. _castShadows is not part of
// it.
Material MeshRenderer::GetMaterial() const {
    Material m;
    m.color = ToVec4(_color);
    m.emissive = ToVec3(_emissive);
    m.unlit = _unlit;
    m.transparent = _transparent;
    m.receiveShadows = _receiveShadows;
    return m;
}

void MeshRenderer::SetMesh(MeshKind kind) {
    _mesh = kind;
    // Mesh() prefers the data mesh, so one left here would hide the new shape.
    _meshData.reset();
}

}  // namespace engine
