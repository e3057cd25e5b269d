/*
 * Feeds small coverage bitmaps to MakeDistanceField and checks the returned bytes, where 128 marks
 * the edge, higher values lie inside and lower ones outside.
 */
#include "engine/ui/DistanceField.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(DistanceFieldTest, SolidBlockRisesInsideAndFallsToZeroOneSpreadOutside) {
    const std::vector<std::uint8_t> block(6 * 6, 255);
    const int spread = 4;
    const std::vector<std::uint8_t> field = MakeDistanceField(block.data(), {6, 6}, 6, spread);
    ASSERT_EQ(field.size(), 14u * 14u) << "a border of one spread on each side";
    // The output row is 6 + 2 * 4 = 14 texels wide, so block texel (0, 0) lands at (4, 4).
    const auto at = [&](int x, int y) { return static_cast<int>(field[static_cast<size_t>(y) * 14 + x]); };
    // The block covers texels 4..9; 32 steps per texel.
    EXPECT_EQ(at(7, 7), 128 + 3 * 32) << "three texels from the nearest empty one";
    EXPECT_EQ(at(4, 7), 128 + 32) << "border texel of the block";
    EXPECT_EQ(at(3, 7), 128 - 32) << "first texel outside";
    EXPECT_EQ(at(0, 7), 0) << "a full spread outside";
    EXPECT_EQ(at(7, 7), at(6, 6)) << "symmetric";
    EXPECT_LT(at(2, 2), at(3, 3)) << "falls off towards the corner";
}

TEST(DistanceFieldTest, PartialCoveragePutsTheEdgeInsideTheTexel) {
    // Edge texels sit (coverage - 0.5) texels inside the edge; a lone full texel is one texel inside it.
    const struct {
        std::uint8_t coverage;
        int expected;
    } cases[] = {{128, 128}, {32, 116}, {224, 140}, {255, 160}, {0, 0}};
    // With spread 4 a texel is worth 128 / 4 = 32 steps: coverage 32 gives 128 + (32 / 255 - 0.5)
    // * 32, about 116. The single texel sits at (4, 4) of a 9x9 field.
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> field = MakeDistanceField(&c.coverage, {1, 1}, 1, 4);
        EXPECT_EQ(field[4 * 9 + 4], c.expected) << "coverage " << int(c.coverage);
    }
}

}  // namespace
}  // namespace engine
