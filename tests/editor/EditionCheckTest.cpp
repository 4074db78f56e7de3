// An edition's values are checked as its window is built: a value the window cannot honour
// stops the build with an error that names it, instead of being cut down or passed over.

#include "editions/edition48.h"
#include "mainWindowFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace glimora::test {
namespace {

using EditionCheck = MainWindowFixture;

// Only the second place names a control the window lacks, so the first case's error must name
// "NoSuchControl".
constexpr ControlPlace kUnknownPlace[] = {{"Label1", 230, 400}, {"NoSuchControl", 10, 10}};
// Only the count of this array matters: eight is one past the 1..7 the colour check allows.
constexpr gfx::Color kEightColours[8] = {};

TEST_F(EditionCheck, AValueTheWindowCannotHonourStopsTheBuildAndIsNamed) {
    struct Case {
        const char* name;
        std::function<void(EditionTraits&)> edit;
        const char* error;
    };
    // Each case changes one value of kEdition48. For tagged controls the expected entry is the
    // base plus the tag: 105 + 10 gives 115, and -2 + 1 gives -1.
    const Case cases[] = {
        {"a place naming no control", [](EditionTraits& e) { e.Panel.Places = kUnknownPlace; },
         "Edition value Panel.Places names \"NoSuchControl\", and the window has no control of that name"},
        {"more play-list rows than the form holds", [](EditionTraits& e) { e.Panel.VisiblePlayRows = 11; },
         "Edition value Panel.VisiblePlayRows is 11, outside 1..10"},
        {"no play-list rows", [](EditionTraits& e) { e.Panel.VisiblePlayRows = 0; },
         "Edition value Panel.VisiblePlayRows is 0, outside 1..10"},
        {"more animation lines than select boxes", [](EditionTraits& e) { e.Panel.AnimationGrid.Lines = 16; },
         "Edition value Panel.AnimationGrid.Lines is 16, outside 1..15"},
        {"more colours than cross pictures", [](EditionTraits& e) { e.Colours = kEightColours; },
         "Edition value Colours (their number) is 8, outside 1..7"},
        {"no colours", [](EditionTraits& e) { e.Colours = {}; },
         "Edition value Colours (their number) is 0, outside 1..7"},
        {"a control table past its room", [](EditionTraits& e) { e.Window.Controls.Entries = 124; },
         "Edition value Window.Controls.Entries is 124, outside 1..123"},
        {"a tagged control past the table", [](EditionTraits& e) { e.Window.Controls.Thumbnails = 105; },
         "(Tag 10) at entry 115, outside the table's 0..114"},
        {"a tagged control before the table", [](EditionTraits& e) { e.Window.Controls.RowButtons = -2; },
         "Edition value Window.Controls puts Disptranbtn1 (Tag 1) at entry -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps one case's edit out of the next.
        EditionTraits edition = kEdition48;
        c.edit(edition);
        try {
            // The build must throw; an exception other than EditionError escapes the catch and
            // fails the test.
            Start(edition);
            ADD_FAILURE() << "the window was built";
        } catch (const EditionError& error) {
            // A substring match lets the message carry more text, as the last two cases leave out
            // its opening words.
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.error));
        }
        // Resetting the forms clears whatever the failed build left before the next case starts.
        forms.reset();
    }
    // The edition as it is builds its window.
    Start(kEdition48);
    // The unedited edition must build and show, so each failure above comes from its edit alone.
    EXPECT_TRUE(Main().isVisible());
}

}  // namespace
}  // namespace glimora::test
