// The save question after every edit of the project, in the red/green and green programs.

#include "projectEdits.h"

namespace glimora::test {
namespace {

class ProjectEdits : public ProjectEditsFixture, public ::testing::WithParamInterface<const EditionTraits*> {};
INSTANTIATE_TEST_SUITE_P(Editions, ProjectEdits, EditorEditions(), EditionName);

TEST_P(ProjectEdits, EveryFieldAsksOnExitAndKeepsItsValue) { ExpectEditsAskedAndKept(*GetParam()); }

}  // namespace
}  // namespace glimora::test
