/*
 * Starts the real program with chosen options and checks how it ends: its exit code, its messages
 * and the files it writes. The tests expect 0 for a normal end, 1 for a wrong command line, and 2
 * for scripted input, assets or a data folder that cannot be used. Runs that end by themselves go
 * through RunGame, which returns their result; the signal test spawns the process itself because
 * it must act while the game is still running. Temporary folders keep saves and altered assets
 * apart from the shipped ones.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <chrono>
#include <thread>

#include "tests/e2e/RunGame.h"

using e2e::RunGame;
using e2e::TempDir;

TEST(CommandLine, HeadlessRunForAFixedNumberOfFramesEndsNormally) {
    TempDir data;
    const auto r = RunGame({"--headless", "--frames", "120", "--fixed-dt", "0.0166667", "--data-dir", data.Path()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "progress.db"));
}

TEST(CommandLine, UsageErrorsExitWithOneAndSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number"},
        {{"--fixed-dt", "0"}, "--fixed-dt needs a number in (0, 1]"},
        {{"--window", "540by960"}, "--window needs WxH"},
        {{"--screenshot", "12"}, "--screenshot needs FRAME:FILE"},
        {{"--levels", "0"}, "--levels needs a whole number >= 1"},
    };
    for (const Case& c : cases) {
        const auto r = RunGame(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args[0] << ": " << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST(CommandLine, UnreadableScriptedInputIsBadInputNamingFileAndLine) {
    TempDir dir;
    const std::string script = dir / "input.jsonl";
    e2e::WriteFile(script, "{\"frame\": 3, \"click\": \"StartButton\"}\n{\"frame\": 5, \"down\": [1]}\n");
    const auto r = RunGame({"--headless", "--frames", "10", "--data-dir", dir / "data", "--input", script});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("input.jsonl:2"), std::string::npos) << r.output;
}

TEST(CommandLine, DataFolderThatCannotBeCreatedIsOneClearError) {
    TempDir dir;
    e2e::WriteFile(dir / "file", "not a folder");
    // The parent of the requested folder is a regular file, so no directory can be created below
    // it.
    const auto r = RunGame({"--headless", "--frames", "5", "--data-dir", dir / "file/data"});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("file/data"), std::string::npos) << r.output;
    EXPECT_EQ(r.signal, 0);
}

// The level templates load while the loading screen shows, ahead of the game scene; a broken one is still
// reported once, naming the file, the object and the field, and the game stops with bad data as it loads.
TEST(CommandLine, BrokenLevelFileIsOneMessageNamingFileObjectAndField) {
    TempDir dir;
    const std::filesystem::path assets = dir / "assets";
    std::filesystem::copy(SCOOTER_ASSETS, assets, std::filesystem::copy_options::recursive);
    const std::string level = (assets / "templates/levels/level_04.json").string();
    const std::string text = e2e::ReadFile(level);
    const size_t at = text.find("\"_fogStart\": 55.0");
    ASSERT_NE(at, std::string::npos);
    // The matched text is 17 characters long, so the tail resumes right after 55.0. Only the type
    // of the value changes and the file is still valid JSON, which makes this a field error and
    // not a parse error.
    e2e::WriteFile(level, text.substr(0, at) + "\"_fogStart\": \"far\"" + text.substr(at + 17));
    const auto r = RunGame({"--headless", "--frames", "200", "--fixed-dt", "0.0166667", "--assets",
                            assets.string(), "--data-dir", dir / "data"});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    const std::string message =
        "templates/levels/level_04.json: object 1 \"Level04\": component RenderSettings: field _fogStart: "
        "expected a number, got \"far\"";
    const size_t first = r.output.find(message);
    ASSERT_NE(first, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(message, first + 1), std::string::npos) << "reported twice:\n" << r.output;
    EXPECT_NE(r.output.find("the scene \"Game\" could not be loaded"), std::string::npos) << r.output;
}

TEST(CommandLine, DamagedProgressIsSetAsideAndRecoveredFromTheBackup) {
    TempDir data;
    // The first run leaves both the database and its backup. Overwriting only the database then
    // gives the next start a damaged file with an intact copy beside it.
    ASSERT_EQ(RunGame({"--headless", "--frames", "2", "--data-dir", data.Path()}).exitCode, 0);
    ASSERT_TRUE(std::filesystem::exists(data.Path() / "progress.db.bak"));
    e2e::WriteFile(data / "progress.db", "this is not a database at all, just text that replaced it");
    const auto r = RunGame({"--headless", "--frames", "2", "--data-dir", data.Path()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("progress.db"), std::string::npos) << r.output;
    bool keptAside = false;
    for (const auto& e : std::filesystem::directory_iterator(data.Path()))
        if (e.path().filename().string().rfind("progress.db.damaged", 0) == 0) keptAside = true;
    EXPECT_TRUE(keptAside);
}

TEST(CommandLine, HeadlessRunAskedToStopEndsNormally) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        // Each signal gets a new folder, so a trace left by the previous pass cannot end the wait
        // early.
        TempDir dir;
        const std::string trace = dir / "trace.jsonl";
        const pid_t pid =
            e2e::SpawnProgram({SCOOTER_BIN, "--headless", "--data-dir", dir / "data", "--trace", trace});
        // Up and running: the first level is on the screen.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Polls every 5 ms for at most 30 s. The quotes are part of the search, so it matches the
        // whole JSON string and not a longer word containing it.
        while (e2e::ReadFile(trace).find("\"level\"") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kill(pid, sig);
        int exitCode = -1;
        // 1000 polls of 10 ms give the process about 10 s. WNOHANG keeps waitpid from blocking, so
        // a game that ignores the signal cannot hang the test.
        for (int waited = 0; waited < 1000; ++waited) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                // Death by a signal is stored as a negative number, SIGTERM as -15 for example, so
                // it cannot pass for exit code 0.
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (exitCode == -1) {
            kill(pid, SIGKILL);
            // A killed child must still be waited for, or it would remain as a zombie.
            e2e::Reap(pid);
        }
        EXPECT_EQ(exitCode, 0) << "still running 10 s after the signal, or ended by it";
    }
}

TEST(CommandLine, ScreenshotIsWrittenFromAHeadlessRun) {
    TempDir dir;
    const std::string shot = dir / "shot.png";
    const auto r = RunGame({"--headless", "--frames", "6", "--fixed-dt", "0.0166667", "--data-dir", dir / "data",
                            "--screenshot", "4:" + shot});
    // Comes before the exit code check, so a machine that cannot open a window skips the test
    // instead of failing it.
    if (r.output.find("cannot open a window") != std::string::npos) GTEST_SKIP() << "no OpenGL here: " << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string png = e2e::ReadFile(shot);
    ASSERT_GT(png.size(), 1000u);
    // A PNG file opens with the byte 0x89 followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}
