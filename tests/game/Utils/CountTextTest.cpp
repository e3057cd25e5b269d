/*
 * Checks the short form of coin counts against a table, from zero to both ends of the integer
 * ranges.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/Utils/CountText.h"

namespace {

using Custom::Scripts::Utils::CountText;

// Abbreviated counts below 100 of their unit keep one decimal, cut and dropped when zero:
// 1'999'999 gives 1.9M, 1'099'999 gives 1M. The smallest 64-bit value matters because its positive
// counterpart does not fit the type.
TEST(CountTextTest, PlainUpToFiveDigitsThenTruncatedAbbreviations) {
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {0, "0"},
        {7, "7"},
        {1250, "1250"},
        {99'999, "99999"},
        // From six digits on the count is abbreviated, never rounded up.
        {100'000, "100K"},
        {123'456, "123K"},
        {999'999, "999K"},
        {1'000'000, "1M"},
        {1'234'567, "1.2M"},
        {1'099'999, "1M"},
        {1'999'999, "1.9M"},
        {12'345'678, "12.3M"},
        {99'999'999, "99.9M"},
        {123'456'789, "123M"},
        {999'999'999, "999M"},
        {1'000'000'000, "1B"},
        {std::numeric_limits<std::int32_t>::max(), "2.1B"},
        {-5, "-5"},
        {-1'234'567, "-1.2M"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036B"},
    };
    for (const auto& [count, shown] : cases)
        EXPECT_EQ(CountText(count), shown) << count;
}

}  // namespace
