#pragma once

#include <optional>
#include <string>
#include <vector>

/// What the command line asked for. Options exist only to run and test the game.
struct Options {
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::optional<double> fixedDt;
    std::optional<unsigned> seed;
    std::optional<int> levels;
    int windowWidth = 540;
    int windowHeight = 960;
    std::string assetsDir;
    std::string dataDir;
    std::string inputFile;
    std::string traceFile;
    /// The 3D scene's share of the window's size; none: it follows the frame time (visible windows without
    /// fixed steps), full otherwise.
    std::optional<float> renderScale;
    /// Where each drawn frame's timing is written, one line each; empty: nowhere.
    std::string frameTimesFile;
    bool autoplay = false;
    struct Shot {
        long frame;
        std::string file;
    };
    std::vector<Shot> screenshots;
    bool checkData = false;
    bool bakeData = false;
    bool help = false;
};

/// Parses argv; on a usage error returns nothing and fills `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

/// The usage text.
const char* UsageText();
