#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"

namespace engine {

/// Draws a built-in shape or a mesh from data at its node, in one flat-colour material.
class MeshRenderer : public Component {
public:
    /// Registers the editor-set fields.
    static void Describe(Fields<MeshRenderer>& f);

    /// The mesh drawn: the data mesh when one is set, else the built-in shape.
    std::shared_ptr<const MeshData> Mesh() const;
    /// The material drawn with.
    Material GetMaterial() const;
    /// Sets the base colour (alpha included).
    void SetColor(Color color) { _color = color; }
    /// Draws a built-in shape.
    void SetMesh(MeshKind kind);
    /// Draws a mesh from data.
    void SetMesh(std::shared_ptr<const MeshData> mesh) { _meshData = std::move(mesh); }

    /// Built-in shape drawn when no data mesh is set.
    MeshKind _mesh = MeshKind::Box;
    /// A mesh from data (an asset path in scene files), drawn instead of the shape.
    std::shared_ptr<const MeshData> _meshData;
    /// Base colour and alpha.
    Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Light the surface gives off on its own.
    Color _emissive{0.0f, 0.0f, 0.0f, 1.0f};
    /// Ignores light and shadow (effects).
    bool _unlit = false;
    /// Blends over what is behind it even at full alpha.
    bool _transparent = false;
    /// Throws a shadow.
    bool _castShadows = true;
    /// Receives shadows.
    bool _receiveShadows = true;
};

}  // namespace engine
