#include "engine/render/UIDrawList.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

UIPixels Image(int width, int height, const std::vector<std::uint8_t>& rgba) {
    UIPixels p;
    p.size = {width, height};
    p.rgba = rgba;
    return p;
}

TEST(UIPixelsTest, EachSmallerLevelAveragesTwoByTwoTexelsDownToOne) {
    // 4x2: a red half-transparent block on the left, an opaque white one on the right.
    const UIPixels top =
        Image(4, 2, {128, 0, 0, 128, 128, 0, 0, 128, 255, 255, 255, 255, 255, 255, 255, 255,
                     128, 0, 0, 128, 128, 0, 0, 128, 255, 255, 255, 255, 255, 255, 255, 255});
    const UIPixels half = HalfSize(top);
    ASSERT_EQ(half.size, glm::ivec2(2, 1));
    EXPECT_EQ(half.rgba, (std::vector<std::uint8_t>{128, 0, 0, 128, 255, 255, 255, 255}));
    const UIPixels last = HalfSize(half);
    ASSERT_EQ(last.size, glm::ivec2(1, 1));
    // Rounded to the nearest: (128 + 255) / 2 = 191.5.
    EXPECT_EQ(last.rgba, (std::vector<std::uint8_t>{192, 128, 128, 192}));
    EXPECT_EQ(HalfSize(last).size, glm::ivec2(1, 1));

    // A side of one texel is averaged along the other only.
    const UIPixels column = Image(1, 2, {0, 0, 0, 0, 200, 100, 50, 255});
    const UIPixels one = HalfSize(column);
    ASSERT_EQ(one.size, glm::ivec2(1, 1));
    EXPECT_EQ(one.rgba, (std::vector<std::uint8_t>{100, 50, 25, 128}));
}

}  // namespace
}  // namespace engine
