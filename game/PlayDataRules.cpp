#include "game/PlayDataRules.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/JsonLimits.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/data/DataRules.h"
#include "engine/data/ProjectSettings.h"
#include "engine/ui/Canvas.h"
#include "game/AppManager.h"
#include "game/DataReport.h"
#include "game/Gameplay/Scooter.h"
#include "game/Level.h"
#include "game/LevelsContainer.h"
#include "game/Player/ScooterMovement.h"
#include "game/UITrophyRoad.h"
#include "game/Utils/FloatRange.h"

namespace {

// Where riders knocked off are put; a minus gate looks for it by this tag and trusts it is there.
constexpr const char* kDropContainerTag = "DroppedPeopleContainer";

std::string Number(float v) {
    std::string s = std::to_string(v);
    // "2.300000" reads better as "2.3".
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

// Past the tutorials the game cycles through the level list; with none there it rides an empty road.
void CheckLevels(const engine::FileObject& at, const LevelsContainer& levels, DataReport& r) {
    if (DescribedValue<std::vector<engine::Ref<Level>>>(levels, "_listLevels").empty())
        r.Field(at, levels, "_listLevels", "empty, and the game plays these levels after the tutorials");
}

// The bonus stop is the trophy road's last one: the level list must count the same stops as the road shows,
// or the bonus would be played at a stop the road draws as an ordinary one.
void CheckBonusStop(const engine::FileObject& at, const LevelsContainer& levels, const UITrophyRoad* road,
                    DataReport& r) {
    if (!DescribedValue<engine::Ref<Level>>(levels, "_bonusLevel")) return;
    const int32_t stops = DescribedValue<int32_t>(levels, "_roadStops");
    if (stops < 1) {
        r.Field(at, levels, "_roadStops",
                "must be at least 1 with a bonus level, not " + std::to_string(stops));
        return;
    }
    if (!road) return;
    const size_t shown =
        DescribedValue<std::vector<UITrophyRoad::RoadLevelState>>(*road, "_listLevels").size();
    if (static_cast<size_t>(stops) != shown)
        r.Field(at, levels, "_roadStops",
                std::to_string(stops) + " stops before the bonus, but the trophy road shows " +
                    std::to_string(shown));
}

// A level pays its riders times the game's coins per rider times this; less than once pays nothing or takes.
void CheckAwardFactor(const engine::FileObject& at, const Level& level, DataReport& r) {
    const int32_t factor = DescribedValue<int32_t>(level, "_awardFactor");
    if (factor < 1) r.Field(at, level, "_awardFactor", "must be at least 1, not " + std::to_string(factor));
}

// A scooter of no size reaches nobody, so its level never ends.
void CheckScooterScale(const engine::FileObject& at, DataReport& r) {
    const engine::Vec3 s = at.object->GetNode().LossyScale();
    for (const float axis : {s.x, s.y, s.z})
        if (!std::isfinite(axis) || std::abs(axis) < 1e-4f) {
            r.Object(at, "the scooter's scale (" + Number(s.x) + ", " + Number(s.y) + ", " + Number(s.z) +
                             ") has an axis of no size, so it picks nobody up");
            return;
        }
}

// Steering clamps between the side limits, and a jump rides its curve for its time before landing.
void CheckMovement(const engine::FileObject& at, const Custom::Scripts::Player::ScooterMovement& movement,
                   DataReport& r) {
    const auto& limits = DescribedValue<Custom::Scripts::Utils::FloatRange>(movement, "_sideLimits");
    if (!(limits.From <= limits.To))
        r.Field(at, movement, "_sideLimits",
                "From (" + Number(limits.From) + ") must not be greater than To (" + Number(limits.To) +
                    "), or the scooter leaves the road");
    if (DescribedValue<engine::Curve>(movement, "_jumpCurve").Empty())
        r.Field(at, movement, "_jumpCurve", "no keys, so a jump never lands");
    const float jumpTime = DescribedValue<float>(movement, "_jumpTime");
    if (!(jumpTime > 0) || !std::isfinite(jumpTime))
        r.Field(at, movement, "_jumpTime", "must be more than 0 seconds, not " + Number(jumpTime));
}

// Reference sizes divide the screen size when the canvas scales.
void CheckCanvas(const engine::FileObject& at, const engine::Canvas& canvas, DataReport& r) {
    const engine::Vec2 size = DescribedValue<engine::Vec2>(canvas, "_referenceResolution");
    if (!(size.x > 0) || !(size.y > 0))
        r.Field(at, canvas, "_referenceResolution",
                "must be positive, not " + Number(size.x) + " by " + Number(size.y));
}

// The boot scene hands over to the scene named here once loading is done.
void CheckEntryScene(const engine::FileObject& at, const AppManager& app, DataReport& r) {
    const auto& name = DescribedValue<std::string>(app, "_gameEntrySceneName");
    if (!engine::ProjectSettings::Current().SceneFile(name))
        r.Field(at, app, "_gameEntrySceneName",
                "no scene named " + engine::ShownJson(engine::Json(name)) + " in the project's scenes");
}

}  // namespace

void CheckPlayData(const engine::LoadedFile& file, engine::ErrorSink& errors) {
    const std::vector<engine::FileObject> objects = engine::FileObjects(file);
    DataReport r(file, errors);
    const bool hasDropContainer =
        std::any_of(objects.begin(), objects.end(),
                    [](const engine::FileObject& at) { return at.object->Tag() == kDropContainerTag; });
    const UITrophyRoad* road = nullptr;
    for (const engine::FileObject& at : objects)
        if (const auto* c = at.object->GetComponent<UITrophyRoad>()) road = c;
    for (const engine::FileObject& at : objects) {
        for (const auto* c : at.object->GetComponents<LevelsContainer>()) {
            CheckLevels(at, *c, r);
            CheckBonusStop(at, *c, road, r);
        }
        for (const auto* c : at.object->GetComponents<Level>())
            CheckAwardFactor(at, *c, r);
        if (at.object->GetComponent<Game::Scripts::Gameplay::Scooter>()) CheckScooterScale(at, r);
        for (const auto* c : at.object->GetComponents<Custom::Scripts::Player::ScooterMovement>())
            CheckMovement(at, *c, r);
        for (const auto* c : at.object->GetComponents<engine::Canvas>())
            CheckCanvas(at, *c, r);
        for (const auto* c : at.object->GetComponents<AppManager>())
            CheckEntryScene(at, *c, r);
        if (at.object->GetComponent<Level>() && !hasDropContainer)
            r.Object(at, std::string("no object of this level is tagged \"") + kDropContainerTag +
                             "\", where riders knocked off go");
    }
}

void RegisterPlayDataRules() {
    static const bool registered = [] {
        engine::DataRules::Add(CheckPlayData);
        return true;
    }();
    (void)registered;
}
