#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/ContextRef.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"

/// Starts the application from the boot scene: frame rate, portrait screen, analytics and the social
/// layer, then the game scene after the loading delay. Stays alive for the whole run.
class AppManager : public engine::Component {
public:
    /// The start-up component, set on creation.
    static engine::ContextRef<AppManager> Instance;

    /// Waits `time` seconds, then loads the game scene in place of the boot scene.
    engine::Routine DealyLoadGameScene(float time);
    /// Completion of the social layer's initialisation: records the app activation, or logs the failure.
    void InitCallback();

    /// Frame rate, orientation, kept alive.
    void OnCreate() override;
    /// Analytics, the social layer, then the wait for the game scene.
    void OnStart() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<AppManager>& f);

private:
    int _targetFramerate = 0;
    std::string _gameEntrySceneName;
    float _loadingScreenTime = 0;
};
