/*
 * Runs the registration functions of the engine's parts, then those of the game and the asset
 * kinds.
 */
#include "app/Registration.h"

#include "app/AssetKinds.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UIComponents.h"
#include "game/GameComponents.h"

void RegisterAllTypes() {
    // A static local is initialised on the first call only, so later calls register nothing again.
    static const bool done = [] {
        engine::RegisterPhysicsComponents();
        engine::RegisterRenderComponents();
        engine::RegisterUIComponents();
        engine::RegisterAnimationComponents();
        RegisterGameComponents();
        RegisterAssetKinds();
        return true;
    }();
    (void)done;
}
