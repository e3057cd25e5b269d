#include "game/ViewClearance.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

namespace game::test {
namespace {

using Box = ViewClearance::Box;

TEST(ViewClearance, ASegmentCrossesABoxOnlyWhereItPassesThroughIt) {
    const Box box{{-1, 0, 4}, {1, 2, 6}};
    struct Case {
        const char* what;
        engine::Vec3 from, to;
        bool crosses;
    };
    const Case cases[] = {
        {"straight through", {0, 1, 0}, {0, 1, 10}, true},
        {"down through the top at a slant", {0, 8, -4}, {0, 0.5f, 5}, true},
        {"passing beside it", {2, 1, 0}, {2, 1, 10}, false},
        {"stopping short of it", {0, 1, 0}, {0, 1, 3.9f}, false},
        {"starting beyond it", {0, 1, 6.1f}, {0, 1, 10}, false},
        {"ending inside it", {0, 8, -4}, {0, 1, 5}, true},
        {"grazing over the top", {0, 8, -4}, {0, 2.5f, 10}, false},
        {"along a face's plane, outside", {-1.5f, 1, 0}, {-1.5f, 1, 10}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewClearance::SegmentCrosses(box, c.from, c.to), c.crosses) << c.what;
}

TEST(ViewClearance, ABoxCoversTheTargetWhenItsOutlineOverlapsItAndItStandsNearer) {
    // The run camera high behind a long crowd.
    engine::CameraMath lens;
    lens.position = {0, 8.6f, -10};
    lens.rotation = glm::quat(glm::radians(engine::Vec3(36, 0, 0)));
    lens.fieldOfView = 70;
    lens.nearPlane = 0.1f;
    lens.screenSize = {540, 960};
    const Box crowd{{-1.3f, 0, -8}, {1.3f, 1.9f, 1.3f}};
    struct Case {
        const char* what;
        Box box;
        bool covers;
    };
    const Case cases[] = {
        {"a gate beam over the middle of the crowd", {{-3.1f, 2.8f, -3.1f}, {3.1f, 2.9f, -2.9f}}, true},
        {"a post beside the rear riders", {{1.5f, 0, -6.1f}, {1.7f, 2.8f, -5.9f}}, true},
        {"a gate well ahead of the crowd", {{-3.1f, 0, 20}, {3.1f, 2.9f, 20.2f}}, false},
        {"a building far beside the road", {{15, 0, -4}, {19, 11, 0}}, false},
        {"a post behind the camera", {{-0.2f, 0, -14}, {0.2f, 3, -13.8f}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewClearance::Covers(lens, c.box, crowd), c.covers) << c.what;
}

}  // namespace
}  // namespace game::test
