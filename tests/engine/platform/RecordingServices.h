#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Analytics.h"
#include "engine/platform/Haptics.h"

namespace engine::test {

/// Analytics that remembers what it was told, for tests of the code that reports progression.
class RecordingAnalytics final : public Analytics {
public:
    /// One reported event.
    struct Event {
        ProgressionStatus status;
        std::string progression;
        bool operator==(const Event&) const = default;
    };

    void Initialize() override { ++initializeCalls; }
    void ProgressionEvent(ProgressionStatus status, std::string_view progression) override {
        events.push_back({status, std::string(progression)});
    }

    int initializeCalls = 0;    ///< how often Initialize ran
    std::vector<Event> events;  ///< every event, in order
};

/// Haptics that remembers the kinds it was asked to play.
class RecordingHaptics final : public Haptics {
public:
    void Play(HapticKind kind) override { played.push_back(kind); }

    std::vector<HapticKind> played;  ///< every request, in order
};

}  // namespace engine::test
