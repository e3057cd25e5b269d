#pragma once

#include <optional>

#include "engine/platform/Analytics.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/Social.h"

namespace engine {

/// How the screen is meant to be held.
enum class ScreenOrientation { Unspecified, Portrait, Landscape };

/// Where the game reaches the platform: saved progress, analytics, haptics and the start-up SDKs, plus
/// the few requests it makes of the run itself. The app installs the real services, tests install
/// doubles; until then every service has a harmless default (a closed store that reads defaults,
/// analytics, haptics and sound that do nothing), so no component crashes for want of one. Installed services
/// are borrowed, not owned: whoever sets one keeps it alive until it is replaced or Reset.
class Services {
public:
    /// The saved progress.
    static engine::PrefsStore& Prefs();
    /// The analytics service.
    static engine::Analytics& Analytics();
    /// The haptic feedback service.
    static engine::Haptics& Haptics();
    /// The sound service (default: silent, keeps nothing).
    static engine::Audio& Audio();
    /// The attribution layer (default: the process-wide one).
    static engine::Attribution& Attribution();
    /// The social layer (default: the process-wide one).
    static engine::SocialSdk& Social();

    /// Installs a service; nullptr puts the default back.
    static void SetPrefs(engine::PrefsStore* prefs);
    static void SetAnalytics(engine::Analytics* analytics);
    static void SetHaptics(engine::Haptics* haptics);
    static void SetAudio(engine::Audio* audio);
    static void SetAttribution(engine::Attribution* attribution);
    static void SetSocial(engine::SocialSdk* social);

    /// The orientation the game asked for; the desktop window is portrait whatever is asked.
    static ScreenOrientation Orientation();
    static void SetOrientation(ScreenOrientation orientation);

    /// Asks the run to end after the current frame.
    static void RequestQuit();
    /// True once RequestQuit was called.
    static bool QuitRequested();
    /// Counts one level ended (lost or finished); reaching the level limit requests a quit.
    static void NoteLevelEnded();
    /// Levels ended so far.
    static int LevelsEnded();
    /// Quit once this many levels have ended (`--levels N`); none: play on.
    static void SetLevelLimit(std::optional<int> levels);

    /// Defaults for every service, no quit request, no levels counted, no limit.
    static void Reset();
};

}  // namespace engine
