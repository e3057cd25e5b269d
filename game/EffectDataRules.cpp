#include "game/EffectDataRules.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/data/DataRules.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraMath.h"
#include "game/CameraMovement.h"
#include "game/Core/CameraSettings.h"
#include "game/DataReport.h"
#include "game/Gameplay/Scooter.h"
#include "game/Level.h"
#include "game/Mechanics/SpeedController.h"

namespace {

using Custom::Scripts::Core::CameraSettings;
using Custom::Scripts::Core::UIStateToPosition;

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// A speed step widens the view by _fovStep along _fovCurve; with no keys the curve reads 0 throughout.
void CheckFovCurve(const engine::FileObject& at, const Custom::Scripts::Mechanics::SpeedController& speed,
                   DataReport& r) {
    const float step = DescribedValue<float>(speed, "_fovStep");
    if (step == 0.0f || !DescribedValue<engine::Curve>(speed, "_fovCurve").Empty()) return;
    r.Field(at, speed, "_fovCurve",
            "no keys while _fovStep is " + Number(step) + ", so the view never widens on a speed step");
}

// How far along the track the scooter stands when the level is won, from where it starts: past the finish
// line. The rig's framings are offsets from the scooter, so they travel with it.
float WinDistance(const std::vector<engine::FileObject>& objects) {
    float finish = 0.0f, start = 0.0f;
    for (const engine::FileObject& at : objects) {
        if (const auto* level = at.object->GetComponent<Level>())
            if (const engine::Node* line =
                    DescribedValue<engine::Ref<engine::Node>>(*level, "_finishLine").Get())
                finish = line->Position().z;
        if (at.object->GetComponent<Game::Scripts::Gameplay::Scooter>())
            start = at.object->GetNode().Position().z;
    }
    return finish - start;
}

// The confetti shows once the glide into the win framing has ended. It is seen if it stands in that
// framing's view on the widest phone screen the lens is framed for (taller ones see more, not less).
void CheckConfetti(const engine::FileObject& at, const CameraMovement& rig, float winDistance,
                   DataReport& r) {
    const engine::SceneObject* confetti =
        DescribedValue<engine::Ref<engine::SceneObject>>(rig, "_confettiVfx").Get();
    const CameraSettings* settings =
        DescribedValue<engine::Ref<CameraSettings>>(rig, "_cameraSettings").Get();
    if (!confetti || !settings) return;
    const UIStateToPosition* framing = nullptr;
    for (const UIStateToPosition& f : settings->CameraPositions())
        if (f.UIState == UIState::Finish && f.Transform) {
            framing = &f;
            break;
        }
    // A missing framing is the camera settings' own fault, reported there.
    if (!framing) return;

    engine::CameraMath lens;
    lens.position = framing->Transform->Position() + engine::Vec3(0.0f, 0.0f, winDistance);
    lens.rotation = framing->Transform->Rotation();
    lens.screenSize = {540.0f, 960.0f};
    if (const auto* camera = at.object->GetComponent<engine::Camera>()) {
        lens.fieldOfView = camera->FieldOfView();
        lens.fitAspect = camera->FitAspect();
        lens.nearPlane = camera->NearClip();
        lens.farPlane = camera->FarClip();
    }
    // Riding with the camera it keeps its place in the picture; anything else stays where the level put it.
    const engine::Node& camera = at.object->GetNode();
    const engine::Node& node = confetti->GetNode();
    engine::Vec3 where = node.Position();
    if (node.IsChildOf(&camera)) {
        const engine::Vec3 local = glm::inverse(camera.LocalToWorld()) * glm::vec4(node.Position(), 1.0f);
        where = lens.position + lens.rotation * local;
    }
    const engine::Vec3 s = lens.WorldToScreen(where);
    const bool seen = s.z > lens.nearPlane && s.z < lens.farPlane && s.x >= 0 && s.x <= lens.screenSize.x &&
                      s.y >= 0 && s.y <= lens.screenSize.y;
    if (seen) return;
    r.Field(at, rig, "_confettiVfx",
            "the confetti stands " + Number(std::round(glm::length(where - lens.position))) +
                " units from the Finish framing's camera and outside its view, so the win never shows it");
}

}  // namespace

void CheckEffectData(const engine::LoadedFile& file, engine::ErrorSink& errors) {
    const std::vector<engine::FileObject> objects = engine::FileObjects(file);
    DataReport r(file, errors);
    const float winDistance = WinDistance(objects);
    for (const engine::FileObject& at : objects) {
        for (const auto* c : at.object->GetComponents<Custom::Scripts::Mechanics::SpeedController>())
            CheckFovCurve(at, *c, r);
        for (const auto* c : at.object->GetComponents<CameraMovement>())
            CheckConfetti(at, *c, winDistance, r);
    }
}

void RegisterEffectDataRules() {
    static const bool registered = [] {
        engine::DataRules::Add(CheckEffectData);
        return true;
    }();
    (void)registered;
}
