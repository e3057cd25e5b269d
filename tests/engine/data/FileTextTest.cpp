#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/data/JsonText.h"
#include "engine/platform/InputScript.h"
#include "tests/engine/platform/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

// Every one of these was once reported as "file not found", which sent people looking in the wrong place.
TEST(FileText, SaysWhyAFileCannotBeRead) {
    test::TempDir dir;
    dir.Write("ok.json", "{}");
    fs::create_directory(dir / "folder.json");
    fs::create_symlink(dir / "loop.json", dir / "loop.json");
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    dir.Write("file", "x");
    struct Case {
        std::string name;
        std::string problem;
    };
    const Case cases[] = {
        {"absent.json", "file not found"},
        {"folder.json", "is a folder, not a file"},
        {"loop.json", "symbolic link loop"},
        // Opening a pipe with nobody writing would block the game for good.
        {"pipe.json", "not a regular file"},
        {"file/below.json", "file not found (a part of its path is not a folder)"},
    };
    for (const Case& c : cases) {
        const FileText read = ReadFileText((dir / c.name).string());
        EXPECT_FALSE(read.text) << c.name;
        EXPECT_EQ(read.problem, c.problem) << c.name;
        // The scripted input reports the same reason with its file.
        const InputScriptParse input = InputScript::Load(dir / c.name);
        ASSERT_EQ(input.errors.size(), 1u) << c.name;
        EXPECT_EQ(input.errors[0], (dir / c.name).string() + ": cannot read the input file: " + c.problem);
    }
    const FileText ok = ReadFileText((dir / "ok.json").string());
    EXPECT_EQ(ok.text, "{}");
    EXPECT_EQ(ok.problem, "");
}

TEST(FileText, PermissionDeniedIsNamed) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file whatever its mode";
    test::TempDir dir;
    dir.Write("locked.json", "{}");
    fs::permissions(dir / "locked.json", fs::perms::none);
    const FileText read = ReadFileText((dir / "locked.json").string());
    EXPECT_FALSE(read.text);
    EXPECT_EQ(read.problem, "permission denied");
}
