// The port of an upload through the colour window: the upload keeps the port it started with
// while the port box waits, and a port pulled out under it ends it at once with a message that
// says so.

#include <gtest/gtest.h>

#include <vector>

#include "editions/colour/editionRgb.h"
#include "editions/colour/playItemRgb.h"
#include "editions/colour/projectModelRgb.h"
#include "platform/gfx/gfx.h"
#include "portOwnershipChecks.h"

namespace glimora::test {
namespace {

class ColourPortOwnership : public PortOwnershipFixture {
protected:
    // A play list of one colour animation of `pictures` pictures.
    std::function<void()> Animation(int pictures) {
        return [this, pictures] {
            std::vector<gfx::Bitmap> frames;
            for (int i = 0; i < pictures; ++i) {
                gfx::Bitmap picture(48, 48);
                gfx::Canvas(picture).fillRect(gfx::Rect{0, 0, 48, 48}, i % 2 ? gfx::clBlue : gfx::clYellow);
                frames.push_back(picture);
            }
            AddFrames(0, frames);
            PlayProjectRgb& p = dynamic_cast<PlayProjectRgbModel&>(Document().Project()).Records();
            p.AnimationList.Count = 1;
            p.AnimationList.Records[0].FileName.assign("a.gif");
            p.PlayList.Count = 1;
            p.PlayList.Items[0] = NewAnimationEntry(0, p.AnimationList.Records[0]);
        };
    }
};

TEST_F(ColourPortOwnership, AnUploadKeepsItsPort) {
    CheckUploadKeepsItsPort(kEditionRgb, fakesign::Edition::Colour48, Animation(3));
}

// Pulled out at the third data packet, the message in Russian.
TEST_F(ColourPortOwnership, APortPulledOutEndsTheUploadAtOnce) {
    CheckPortRemovedDuringUpload(kEditionRgb, fakesign::Edition::Colour48, 18, "Russia1", 5, Animation(3));
}

}  // namespace
}  // namespace glimora::test
