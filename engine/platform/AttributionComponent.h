#pragma once

#include "engine/core/Component.h"

namespace engine {

/// The attribution layer's own component, put on a scene object named Attribution::kName at start-up.
/// Like the layer it belongs to, it keeps its object alive across scene loads and lets the layer know
/// it is there.
class AttributionComponent : public Component {
public:
    /// Marks the object persistent and reports itself to Attribution::Instance().
    void OnCreate() override;
    /// Reports that it is gone.
    void OnDestroy() override;
};

}  // namespace engine
