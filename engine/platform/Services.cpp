#include "engine/platform/Services.h"

#include "engine/core/Context.h"

namespace engine {
namespace {

class NullAnalytics final : public Analytics {
public:
    void Initialize() override {}
    void ProgressionEvent(ProgressionStatus, std::string_view) override {}
};

class NullHaptics final : public Haptics {
public:
    void Play(HapticKind) override {}
};

class NullAudio final : public Audio {
public:
    void Play(std::string_view) override {}
    void PlayMusic() override {}
    void SetEnabled(bool enabled) override { _enabled = enabled; }
    bool Enabled() const override { return _enabled; }
    void SetPaused(bool) override {}
    void OnUserGesture() override {}

private:
    bool _enabled = true;
};

// The current context's services. A closed store never opens by itself, so the default reads every key's
// default and keeps no write.
struct Installed {
    PrefsStore* prefs = nullptr;
    Analytics* analytics = nullptr;
    Haptics* haptics = nullptr;
    Audio* audio = nullptr;
    Attribution* attribution = nullptr;
    SocialSdk* social = nullptr;
    ScreenOrientation orientation = ScreenOrientation::Unspecified;
    bool quitRequested = false;
    int levelsEnded = 0;
    std::optional<int> levelLimit;
    PrefsStore closedPrefs;
    NullAnalytics noAnalytics;
    NullHaptics noHaptics;
    NullAudio noAudio;
};

Installed& State() {
    return Context::Current().Subsystem<Installed>();
}

}  // namespace

PrefsStore& Services::Prefs() {
    Installed& s = State();
    return s.prefs ? *s.prefs : s.closedPrefs;
}

Analytics& Services::Analytics() {
    Installed& s = State();
    return s.analytics ? *s.analytics : s.noAnalytics;
}

Haptics& Services::Haptics() {
    Installed& s = State();
    return s.haptics ? *s.haptics : s.noHaptics;
}

Audio& Services::Audio() {
    Installed& s = State();
    return s.audio ? *s.audio : s.noAudio;
}

Attribution& Services::Attribution() {
    engine::Attribution* a = State().attribution;
    return a ? *a : engine::Attribution::Instance();
}

SocialSdk& Services::Social() {
    SocialSdk* s = State().social;
    return s ? *s : SocialSdk::Instance();
}

void Services::SetPrefs(PrefsStore* prefs) {
    State().prefs = prefs;
}
void Services::SetAnalytics(engine::Analytics* analytics) {
    State().analytics = analytics;
}
void Services::SetHaptics(engine::Haptics* haptics) {
    State().haptics = haptics;
}
void Services::SetAudio(engine::Audio* audio) {
    State().audio = audio;
}
void Services::SetAttribution(engine::Attribution* attribution) {
    State().attribution = attribution;
}
void Services::SetSocial(SocialSdk* social) {
    State().social = social;
}

ScreenOrientation Services::Orientation() {
    return State().orientation;
}
void Services::SetOrientation(ScreenOrientation orientation) {
    State().orientation = orientation;
}

void Services::RequestQuit() {
    State().quitRequested = true;
}
bool Services::QuitRequested() {
    return State().quitRequested;
}

void Services::NoteLevelEnded() {
    Installed& s = State();
    ++s.levelsEnded;
    if (s.levelLimit && s.levelsEnded >= *s.levelLimit) s.quitRequested = true;
}
int Services::LevelsEnded() {
    return State().levelsEnded;
}
void Services::SetLevelLimit(std::optional<int> levels) {
    State().levelLimit = levels;
}

}  // namespace engine
