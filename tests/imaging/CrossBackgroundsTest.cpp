// The backgrounds clock and text items stand on, chosen by a project's crosses word: the one
// rule the display, the previews and the upload share.

#include "editions/edition48.h"
#include "imaging/crossPictures.h"

#include <gtest/gtest.h>

namespace glimora {
namespace {

// Whether the picture is the filled or the outline cross of `colour`: the middle of the bar is
// lit only in a filled cross, its top edge in both.
struct Seen {
    bool filled;
    gfx::Color colour;
};
Seen Look(const gfx::Bitmap& picture) { return {picture.pixel(24, 24) != gfx::clBlack, picture.pixel(24, 0)}; }

TEST(CrossBackgrounds, TheCrossesWordChoosesPictureAndColour) {
    const CrossBackgrounds backgrounds(kCross48, kColours48);
    struct Case {
        int32_t show;
        int32_t colours;
        bool filled;
        gfx::Color expected;  // black: the black picture
    };
    const gfx::Color red = kColours48[0], green = kColours48[1], yellow = kColours48[2];
    for (const Case& c : {
             Case{0, 0x21, true, green},
             Case{0, 0x21, false, yellow},
             Case{0, 0x10, true, red},
             Case{0, 0x10, false, green},
             Case{5, 0x02, true, yellow},        // only 1 hides the crosses
             Case{1, 0x21, true, gfx::clBlack},  // hidden: black for both
             Case{1, 0x21, false, gfx::clBlack},
             Case{0, 0x7F, true, yellow},  // past the colours: the nearest, as a load brings it
             Case{0, 0x7F, false, yellow},
         }) {
        SCOPED_TRACE(testing::Message() << c.show << " " << c.colours << " " << c.filled);
        const gfx::Bitmap& picture = backgrounds.Background(c.show, c.colours, c.filled);
        ASSERT_EQ(picture.width(), 48);
        const Seen seen = Look(picture);
        EXPECT_EQ(seen.colour, c.expected);
        if (c.expected != gfx::clBlack)
            EXPECT_EQ(seen.filled, c.filled);
        else
            EXPECT_FALSE(seen.filled);
    }
}

}  // namespace
}  // namespace glimora
