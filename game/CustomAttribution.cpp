/*
 * Brings up attribution with a token compiled in by the build, which stops with an error when the
 * token is not defined. Control runs from OnStart to InitAttribution, which starts the service
 * last.
 */
#include "game/CustomAttribution.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/AttributionComponent.h"
#include "engine/platform/Services.h"

#ifndef SCOOTER_ATTRIBUTION_TOKEN
#error "SCOOTER_ATTRIBUTION_TOKEN must be defined by the build"
#endif

void CustomAttribution::OnStart() {
    InitAttribution(SCOOTER_ATTRIBUTION_TOKEN);
}

void CustomAttribution::InitAttribution(const std::string& appToken) {
    engine::AttributionConfig config(appToken, engine::AttributionEnvironment::Sandbox, true);
    config.SetLogLevel(engine::AttributionLogLevel::Info);
    config.SetSendInBackground(true);
    // Each call creates another holder object, so InitAttribution should run once.
    engine::SceneObject& holder = GetScene().CreateObject(std::string(engine::Attribution::kName));
    holder.AddComponent<engine::AttributionComponent>();
    engine::Services::Attribution().Start(config);
}
