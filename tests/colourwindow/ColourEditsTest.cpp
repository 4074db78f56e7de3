// The save question after every edit of the project in the colour program: its grey boxes and
// seven colours beside what every program edits, without the parking arrows.

#include "editions/colour/editionRgb.h"
#include "projectEdits.h"

namespace glimora::test {
namespace {

using ColourEdits = ProjectEditsFixture;

TEST_F(ColourEdits, EveryFieldAsksOnExitAndKeepsItsValue) { ExpectEditsAskedAndKept(kEditionRgb); }

}  // namespace
}  // namespace glimora::test
