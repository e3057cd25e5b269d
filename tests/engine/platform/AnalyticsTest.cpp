/*
 * Runs FileAnalytics against a temporary folder and reads analytics.jsonl back after the calls, so
 * the checks are made on the text on disk and not on the object's own state. The clock is a
 * callback passed to the constructor, which lets a test choose the time stamped on an event.
 * Initialize has to come before the events that are meant to be recorded.
 */
#include "engine/platform/Analytics.h"

#include <gtest/gtest.h>

#include "tests/engine/platform/ReadLines.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

using test::ReadLines;
using test::TempDir;

TEST(FileAnalytics, AppendsOneLinePerEventStampedWithGameTime) {
    TempDir dir;
    double now = 1.5;
    // The lambda holds now by reference, so assigning to now later changes the stamp of the events
    // that follow.
    FileAnalytics analytics(dir.Path(), [&now] { return now; });
    analytics.Initialize();
    ASSERT_TRUE(analytics.IsInitialized()) << analytics.Error();
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_1");
    // Each line is in the file before the next event, with no flush or close in between.
    EXPECT_EQ(ReadLines(dir / "analytics.jsonl").size(), 1u);
    now = 20.25;
    analytics.ProgressionEvent(ProgressionStatus::Complete, "level_1");
    analytics.ProgressionEvent(ProgressionStatus::Fail, "level_2");
    EXPECT_EQ(ReadLines(dir / "analytics.jsonl"),
              (std::vector<std::string>{
                  R"({"time":1.5,"status":"start","progression":"level_1"})",
                  R"({"time":20.25,"status":"complete","progression":"level_1"})",
                  R"({"time":20.25,"status":"fail","progression":"level_2"})",
              }));
}

TEST(FileAnalytics, LaterRunsAppendAndEventsBeforeInitializeAreNotRecorded) {
    TempDir dir;
    {
        FileAnalytics first(dir.Path(), [] { return 0.0; });
        // Sent before Initialize, so "early" must be absent from the lines compared at the end.
        first.ProgressionEvent(ProgressionStatus::Start, "early");
        first.Initialize();
        first.ProgressionEvent(ProgressionStatus::Start, "level_1");
    }
    // The first object is gone by now and its line is in the file, so this one has to append.
    FileAnalytics second(dir.Path(), [] { return 0.0; });
    second.Initialize();
    second.Initialize();  // a second call must not reopen or duplicate
    second.ProgressionEvent(ProgressionStatus::Fail, "level_1");
    EXPECT_EQ(ReadLines(dir / "analytics.jsonl"),
              (std::vector<std::string>{
                  R"({"time":0.0,"status":"start","progression":"level_1"})",
                  R"({"time":0.0,"status":"fail","progression":"level_1"})",
              }));
}

TEST(FileAnalytics, UnwritableFolderIsReportedAndEventsAreDropped) {
    TempDir dir;
    FileAnalytics analytics(dir / "no" / "such" / "folder");
    analytics.Initialize();
    EXPECT_FALSE(analytics.IsInitialized());
    EXPECT_NE(analytics.Error().find("analytics.jsonl"), std::string::npos) << analytics.Error();
    // Nothing is asserted afterwards: the call only has to return although initialization failed.
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_1");
}

}  // namespace
}  // namespace engine
