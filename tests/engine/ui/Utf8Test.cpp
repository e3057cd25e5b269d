/*
 * Checks DecodeUtf8 against a table of byte strings and the code points each must give. One
 * parameterized test body runs once per row, so a new case needs only a new row. The rows run from
 * valid sequences of one to four bytes and empty input to malformed bytes, where the decoder must
 * put in kReplacementChar and carry on with what follows.
 */
#include "engine/ui/Utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

struct Utf8Case {
    // Becomes part of the test's name, so it must be unique in the table and hold only ASCII
    // letters, digits and underscores.
    const char* name;
    // Filled from C string literals, so a row with a NUL byte would be cut short there.
    std::string bytes;
    std::vector<char32_t> expected;
};

// Names the case instead of dumping its bytes in test listings.
void PrintTo(const Utf8Case& c, std::ostream* out) {
    *out << c.name;
}

class Utf8DecodeTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8DecodeTest, DecodesCodePoints) {
    EXPECT_EQ(DecodeUtf8(GetParam().bytes), GetParam().expected);
}

// Literals are split before a hex digit because a \x escape swallows every hex digit after it. A
// valid pair joins its payload bits: C3 B7 gives (0x03 << 6) | 0x37 = 0xF7. A whole sequence with
// a forbidden value gives one replacement, not one per byte: ED A0 80 would be 0xD800, and F4 90
// 80 80 would be 0x110000, one past the last code point.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8DecodeTest,
                         ::testing::Values(Utf8Case{"Ascii", "x2", {U'x', U'2'}},
                                           Utf8Case{"DivisionSign",
                                                    "\xC3\xB7"
                                                    "2",
                                                    {0xF7, U'2'}},
                                           Utf8Case{"MultiplicationSign",
                                                    "\xC3\x97"
                                                    "5",
                                                    {0xD7, U'5'}},
                                           Utf8Case{"ThreeByte", "\xE2\x88\x92", {0x2212}},
                                           Utf8Case{"FourByte", "\xF0\x9F\x99\x82", {0x1F642}},
                                           Utf8Case{"Empty", "", {}},
                                           Utf8Case{"StrayContinuation",
                                                    "a\x80"
                                                    "b",
                                                    {U'a', kReplacementChar, U'b'}},
                                           // A lead byte cut short by an ASCII byte keeps that ASCII byte.
                                           Utf8Case{"TruncatedBeforeAscii",
                                                    "\xC3"
                                                    "A",
                                                    {kReplacementChar, U'A'}},
                                           Utf8Case{"TruncatedAtEnd", "A\xE2\x88", {U'A', kReplacementChar}},
                                           Utf8Case{"Overlong", "\xC0\xAF", {kReplacementChar}},
                                           Utf8Case{"Surrogate", "\xED\xA0\x80", {kReplacementChar}},
                                           Utf8Case{"AboveUnicode", "\xF4\x90\x80\x80", {kReplacementChar}},
                                           Utf8Case{"InvalidLead",
                                                    "\xFF"
                                                    "z",
                                                    {kReplacementChar, U'z'}}),
                         [](const ::testing::TestParamInfo<Utf8Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace engine
