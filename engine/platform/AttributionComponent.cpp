/*
 * Makes its owner persistent and keeps the layer's component count balanced: creation adds one,
 * destruction takes one away.
 */
#include "engine/platform/AttributionComponent.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Attribution.h"

namespace engine {

void AttributionComponent::OnCreate() {
    Owner().SetPersistent(true);
    Attribution::Instance().AttachComponent(true);
}

void AttributionComponent::OnDestroy() {
    Attribution::Instance().AttachComponent(false);
}

}  // namespace engine
