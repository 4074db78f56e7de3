// The port of an upload through the red/green 48 × 48 and the green 96 × 96 windows: the upload
// keeps the port it started with while the port box waits, and a port pulled out under it ends
// it at once with a message that says so.

#include <gtest/gtest.h>

#include <vector>

#include "editions/edition48.h"
#include "editions/edition96.h"
#include "platform/gfx/gfx.h"
#include "portOwnershipChecks.h"
#include "support/displayPictures.h"

namespace glimora::test {
namespace {

class SignPortOwnership : public PortOwnershipFixture {
protected:
    // A play list of one animation of `pictures` pictures of `size` × `size` points.
    std::function<void()> Animation(int size, int pictures) {
        return [this, size, pictures] {
            std::vector<gfx::Bitmap> frames;
            for (int i = 0; i < pictures; ++i) frames.push_back(Filled(size, size, i % 2 ? gfx::clLime : gfx::clRed));
            AddFrames(0, frames);
            Project().AnimationList.Count = 1;
            Project().PlayList.Count = 1;
            Project().PlayList.Items[0] = {0, 0};
        };
    }
};

TEST_F(SignPortOwnership, AnUploadKeepsItsPort48) {
    CheckUploadKeepsItsPort(kEdition48, fakesign::Edition::RedGreen48, Animation(48, 4));
}

TEST_F(SignPortOwnership, AnUploadKeepsItsPort96) {
    CheckUploadKeepsItsPort(kEdition96, fakesign::Edition::Green96, Animation(96, 3));
}

// Pulled out at the third data packet; the message in English, and in Greek.
TEST_F(SignPortOwnership, APortPulledOutEndsTheUploadAtOnce48) {
    CheckPortRemovedDuringUpload(kEdition48, fakesign::Edition::RedGreen48, 12, "English1", 0, Animation(48, 4));
}

TEST_F(SignPortOwnership, APortPulledOutEndsTheUploadAtOnce96) {
    CheckPortRemovedDuringUpload(kEdition96, fakesign::Edition::Green96, 12, "Greece1", 4, Animation(96, 3));
}

}  // namespace
}  // namespace glimora::test
