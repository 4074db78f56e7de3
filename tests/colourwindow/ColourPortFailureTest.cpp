// A port that cannot be opened or set up, as the colour window shows it from Send and Time.

#include <gtest/gtest.h>

#include "editions/colour/editionRgb.h"
#include "portFailureChecks.h"

namespace glimora::test {
namespace {

class ColourPortFailure : public PortFailureFixture {};

TEST_F(ColourPortFailure, SendAndTimeNameThePortAndTheReason) {
    CheckPortFailures(kEditionRgb, fakesign::Edition::Colour48);
}

}  // namespace
}  // namespace glimora::test
