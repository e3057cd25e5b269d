/*
 * Keeps one process-wide record of borrowed service pointers and run requests, and hands out a
 * default wherever a pointer is null. Getters look the pointer up on every call, so an install or
 * a Reset counts from the next call, while a reference fetched earlier still names the old
 * service. The quit flag sits in the same record: a request or the level count raises it, and only
 * Reset lowers it.
 */
#include "engine/platform/Services.h"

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
    // The flag is kept so that Enabled answers what was last set, though no sound is made.
    void SetEnabled(bool enabled) override { _enabled = enabled; }
    bool Enabled() const override { return _enabled; }
    void SetPaused(bool) override {}
    void OnUserGesture() override {}

private:
    bool _enabled = true;
};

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
};

// Built on first use, so it is ready even for a call made during static initialisation.
Installed& State() {
    static Installed state;
    return state;
}

// A closed store never opens by itself, so the default reads every key's default and keeps no write.
PrefsStore& ClosedPrefs() {
    static PrefsStore prefs;
    return prefs;
}

}  // namespace

PrefsStore& Services::Prefs() {
    PrefsStore* p = State().prefs;
    return p ? *p : ClosedPrefs();
}

Analytics& Services::Analytics() {
    static NullAnalytics none;
    // The engine:: prefix is needed because inside this class the plain name means the member
    // function.
    engine::Analytics* a = State().analytics;
    return a ? *a : none;
}

Haptics& Services::Haptics() {
    static NullHaptics none;
    engine::Haptics* h = State().haptics;
    return h ? *h : none;
}

Audio& Services::Audio() {
    static NullAudio none;
    engine::Audio* a = State().audio;
    return a ? *a : none;
}

Attribution& Services::Attribution() {
    engine::Attribution* a = State().attribution;
    return a ? *a : engine::Attribution::Instance();
}

SocialSdk& Services::Social() {
    SocialSdk* s = State().social;
    // An installed layer is returned without touching the current context.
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
    // With a limit of 3 the third call raises the flag. The test runs only here, so a limit set at
    // or below the present count takes effect when the next level ends.
    if (s.levelLimit && s.levelsEnded >= *s.levelLimit) s.quitRequested = true;
}
int Services::LevelsEnded() {
    return State().levelsEnded;
}
void Services::SetLevelLimit(std::optional<int> levels) {
    State().levelLimit = levels;
}

void Services::Reset() {
    // Forgets the pointers without destroying the services, which belong to whoever set them.
    State() = Installed{};
}

}  // namespace engine
