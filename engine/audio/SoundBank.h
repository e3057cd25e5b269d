#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/data/ErrorSink.h"

namespace engine {

/// How one named sound plays: the designer's knobs, so a sound is changed or muted in data alone.
struct SoundEntry {
    std::string file;           ///< the .wav file, relative to the bank's folder
    float volume = 1.0f;        ///< 0 mutes the sound (it is still traced as asked for, never heard)
    float pitchLow = 1.0f;      ///< playback rate of a lone play
    float pitchHigh = 1.0f;     ///< the highest rate quick repeats climb to
    float rise = 0.0f;          ///< semitones each quick repeat plays above the one before
    float repeatWindow = 0.0f;  ///< a play this soon (seconds) after the last one counts as a quick repeat
    float cooldown = 0.0f;      ///< a play sooner than this after the last one heard is dropped
    bool duck = false;          ///< a big moment: the music dips under it
};

/// The looping music track and how far it dips under big moments.
struct MusicSpec {
    std::string file;          ///< empty: no music
    float volume = 0.5f;       ///< its level while nothing ducks it
    float duckLevel = 0.3f;    ///< factor on that level while ducked
    float duckSeconds = 1.0f;  ///< how long a big moment holds the dip
};

/// The sound bank: every sound the game plays by name, the music, and the voice cap.
struct SoundBank {
    std::map<std::string, SoundEntry> sounds;  ///< by the name components play them with
    MusicSpec music;                          ///< the loop under the game
    int maxVoices = 12;                       ///< effects heard at once; the oldest gives way to a new one

    /// Reads a bank file; every error (naming the file, the sound and the field) goes to `errors`.
    static std::optional<SoundBank> Load(const std::string& path, ErrorSink& errors);
    /// The same from text already read; `path` only names it in messages.
    static std::optional<SoundBank> Parse(const std::string& text, const std::string& path,
                                          ErrorSink& errors);
};

}  // namespace engine
