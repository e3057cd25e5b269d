/*
 * Applies application-wide settings on creation, then on start brings up the services and
 * schedules the scene change, which waits on the timer alone and so goes ahead whether or not the
 * social layer has initialised.
 */
#include "game/AppManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Services.h"

namespace {
const engine::RefOrigin kInstanceOrigin{"AppManager", "Instance"};
}  // namespace

engine::ContextRef<AppManager> AppManager::Instance{kInstanceOrigin};

void AppManager::Describe(engine::Fields<AppManager>& f) {
    f.Field("_targetFramerate", &AppManager::_targetFramerate);
    f.Field("_gameEntrySceneName", &AppManager::_gameEntrySceneName);
    f.Field("_loadingScreenTime", &AppManager::_loadingScreenTime);
}

void AppManager::OnCreate() {
    Instance = this;
    engine::Time::SetTargetFrameRate(_targetFramerate);
    engine::Services::SetOrientation(engine::ScreenOrientation::Portrait);
    // The social callback captures this component, so its object has to outlive the boot scene
    // that the later load replaces.
    Owner().SetPersistent(true);
}

void AppManager::OnStart() {
    engine::Services::Analytics().Initialize();
    // Only whether the build has an identifier matters here; the layer judges its content itself.
    if (!engine::Services::Social().AppId().empty())
        engine::Services::Social().Init([this] { InitCallback(); });
    StartRoutine(DealyLoadGameScene(_loadingScreenTime));
}

engine::Routine AppManager::DealyLoadGameScene(float time) {
    co_await engine::WaitSeconds{time};
    GetScene().LoadScene(_gameEntrySceneName);
}

void AppManager::InitCallback() {
    engine::SocialSdk& social = engine::Services::Social();
    // The callback is handed no result, so success is read back from the layer, and a failure ends
    // here without activation.
    if (!social.IsInitialized()) {
        engine::Log::Debug("social layer: initialisation failed");
        return;
    }
    social.ActivateApp();
}
