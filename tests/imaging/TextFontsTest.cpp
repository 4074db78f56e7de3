// The one rule that turns a text item's choices into the font the sign, the thumbnails, the
// preview and the upload draw it with.

#include <gtest/gtest.h>

#include "imaging/textFonts.h"

namespace glimora {
namespace {

constexpr const char* kNames[] = {"Serif A", "Sans B", "Narrow C"};
constexpr TextFonts kFonts{kNames, 10, 5};  // sizes 10..14
constexpr gfx::Color kColours[] = {gfx::Color(0x0000FF), gfx::Color(0x00FF00)};

// A font index outside its list takes the first font; a size index past the list the largest size
// (a file of an edition with more sizes), below it the first.
TEST(TextFonts, ChoicesOutsideTheirLists) {
    struct Case {
        int32_t font, size, style;
        const char* name;
        int height;
        unsigned styles;
    };
    // clang-format off
    const Case cases[] = {
        { 0,  0, 0, "Serif A",  -10, 0},
        { 2,  4, 1, "Narrow C", -14, gfx::fsBold},
        { 1,  2, 2, "Sans B",   -12, gfx::fsItalic},
        { 1,  2, 3, "Sans B",   -12, gfx::fsBold | gfx::fsItalic},
        { 3,  5, 4, "Serif A",  -14, 0},   // one past each list; an unknown style bit
        {-1, -1, 6, "Serif A",  -10, gfx::fsItalic},
    };
    // clang-format on
    gfx::Font base;
    base.name = "Base";
    base.color = gfx::Color(0x123456);
    base.style = gfx::fsUnderline;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.font << ',' << c.size << ',' << c.style);
        const gfx::Font font = TextChoiceFont(kFonts, c.font, c.size, c.style, base);
        EXPECT_EQ(font.name, c.name);
        EXPECT_EQ(font.height, c.height);
        EXPECT_EQ(font.style, c.styles) << "the base's styles do not stay";
        EXPECT_EQ(font.color, base.color);

        TextRecord record{};
        record.FontIndex = c.font;
        record.SizeIndex = c.size;
        record.StyleBits = c.style;
        const gfx::Font same = TextRecordFont(record, kFonts, {}, base);
        EXPECT_EQ(same.name, font.name);
        EXPECT_EQ(same.height, font.height);
        EXPECT_EQ(same.style, font.style);
        EXPECT_EQ(same.color, base.color) << "no colour list leaves the base's colour";
    }
}

TEST(TextFonts, RecordColourComesFromItsIndex) {
    TextRecord record{};
    for (const auto& [index, colour] : {std::pair{0, kColours[0]}, std::pair{1, kColours[1]}, std::pair{2, kColours[0]},
                                        std::pair{-3, kColours[0]}}) {
        record.ColourIndex = index;
        EXPECT_EQ(TextRecordFont(record, kFonts, kColours, gfx::Font{}).color, colour) << index;
    }
}

}  // namespace
}  // namespace glimora
