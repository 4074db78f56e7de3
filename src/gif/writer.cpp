// Writing frames through the encoders, and the frame optimiser.

#include <algorithm>

#include "gif/GIFImage.h"

namespace glimora {

// When set, WriteData optimises the image in place before saving it.
bool OptimizeWhenStreamed = false;

void TGIFSubImage::EncodeData(ByteStream& stream) {
    int bitsPerPixel = 0;
    int colorCount = 0;
    // A frame's own colour map decides the depth. Without one, the image's bits per pixel gives
    // 2^bpp colours; with no Image that is 0 bits and 1 colour.
    if (ColorMap.Count > 0) {
        colorCount = ColorMap.Count;
        bitsPerPixel = ColorMap.BitsPerPixel();
    } else {
        bitsPerPixel = Image ? Image->BitsPerPixel() : 0;
        colorCount = 1 << bitsPerPixel;
    }
    std::unique_ptr<TGIFEncoder> encoder;
    // A FrameEncoding of 1 selects run-length encoding; any other value selects LZW.
    if (Image && Image->FrameEncoding == 1)
        encoder = std::make_unique<TRLEEncoder>();
    else
        encoder = std::make_unique<TLZWEncoder>();
    // The image pointer is captured by value, so warnings reach the image and not this frame; with
    // no image they are dropped.
    TGIFImage* image = Image;
    encoder->OnWarning = [image](GIFPersistent* sender, int severity, const std::string& message) {
        if (image) image->ReportWarning(sender, severity, message);
    };
    // The pixel span is limited to the smaller of DataSize and the vector's size, so the encoder
    // never reads past the buffer.
    encoder->Encode(stream, static_cast<uint8_t>(bitsPerPixel), Width(), Height(), Interlaced(),
                    std::span<const uint8_t>(Data.data(), std::min(DataSize, Data.size())), colorCount);
}

void TGIFImage::WriteData(ByteStream& stream) {
    if (OptimizeWhenStreamed) OptimizeFrames(0x1F, 0, 0, 8);
    SaveToStream(stream);
}

namespace {

uint8_t DisposalOf(const TGIFSubImage& frame) {
    // A frame without a graphic control extension counts as disposal 0.
    return frame.GraphicControlExtension ? frame.GraphicControlExtension->Disposal() : 0;
}

bool HasLoopExtension(const TGIFSubImage& frame) {
    for (int i = 0; i < frame.Extensions.Count(); ++i)
        if (dynamic_cast<const TGIFAppExtNSLoop*>(&frame.Extensions.ItemAt(i))) return true;
    return false;
}

// Assumes DataSize does not exceed Data.size(). A frame with no pixels counts as fully
// transparent.
bool FullyTransparent(const TGIFSubImage& frame) {
    const uint8_t t = frame.TransparentIndex();
    return std::all_of(frame.Data.begin(), frame.Data.begin() + static_cast<ptrdiff_t>(frame.DataSize),
                       [t](uint8_t p) { return p == t; });
}

// A frame that shows nothing can go when the frame before stays on screen unchanged through its
// delay: that frame then takes the delay over.
bool DropInvisibleFrame(TGIFImageList& frames, int index) {
    // The first frame has no frame before it to take its delay.
    if (index == 0) return false;
    TGIFSubImage& frame = frames.Items(index);
    TGIFSubImage& before = frames.Items(index - 1);
    TGIFGraphicControlExtension* gce = frame.GraphicControlExtension;
    TGIFGraphicControlExtension* beforeGce = before.GraphicControlExtension;
    if (!gce || !beforeGce || before.IsEmpty() || HasLoopExtension(frame)) return false;
    // A delay of 0 means a player's default, which a sum would not keep.
    if (beforeGce->Disposal() > 1 || gce->Delay() == 0 || beforeGce->Delay() == 0) return false;
    const int sum = beforeGce->Delay() + gce->Delay();
    // The sum must fit the 16-bit delay: 40000 + 30000 = 70000 keeps both frames.
    if (sum > 0xFFFF) return false;
    beforeGce->SetDelay(static_cast<uint16_t>(sum));
    // Deleting shifts only later frames down, so a caller walking backward stays valid.
    frames.Delete(index);
    return true;
}

}  // namespace

// Passes run in a fixed order, each chosen by a bit of options: colour-map sorting, transparency
// and disposal cleanup, merging, cropping, then extension cleanup. Painters are halted and the
// lock is held because frames are changed and deleted. The last two parameters are unused.
void TGIFImage::OptimizeFrames(uint8_t options, uint8_t reductionMethod, uint8_t, int32_t) {
    if (Images.Count() == 0) return;
    HaltPainters();
    std::lock_guard lock(PaintersLock);

    // The step total is fixed from the starting count even though frames may be deleted, and min
    // caps the percentage at 100. With 4 frames the total is 24, so 6 steps report 25%.
    const int total = Images.Count() * 6;
    int done = 0;
    auto stepDone = [&] {
        ++done;
        Progress(this, TProgressStage::psRunning, std::min(100, done * 100 / total), false, "Optimizing...");
    };
    Progress(this, TProgressStage::psStarting, 0, false, "Optimizing...");
    // Any exception reports psEnding with 0 and is rethrown, so progress listeners always see an
    // end.
    try {
        if (options & TGIFOptimizeOption::OptimizeColorMaps) {
            if (Header.ColorMap.Count > 0) Header.ColorMap.SortByUse();
            for (int i = 0; i < Images.Count(); ++i) {
                TGIFSubImage& frame = Images.Items(i);
                if (frame.ColorMap.Count > 0) frame.ColorMap.SortByUse();
                stepDone();
            }
        }

        if (options & TGIFOptimizeOption::Cleanup) {
            // Players restore a frame whose disposal restores the background to transparency when
            // the frame has it and to the background colour when not: such a frame keeps its
            // transparency as it is, here and when merging.
            for (int i = 0; i < Images.Count(); ++i) {
                TGIFSubImage& frame = Images.Items(i);
                // Transparency is dropped when no pixel uses the transparent index.
                if (frame.Transparent && frame.GraphicControlExtension && DisposalOf(frame) != 2 &&
                    !ContainsByte(frame.Data.data(), frame.TransparentIndex(), static_cast<int64_t>(frame.DataSize)))
                    frame.GraphicControlExtension->SetTransparent(false);
                stepDone();
            }
            // A frame's disposal does nothing when the next frame covers all of it opaquely; but
            // a next frame that restores to previous brings back what this disposal left.
            for (int i = 0; i + 1 < Images.Count(); ++i) {
                TGIFSubImage& frame = Images.Items(i);
                TGIFSubImage& next = Images.Items(i + 1);
                const uint8_t disposal = DisposalOf(frame);
                // When the next frame is opaque and covers this frame's whole rectangle, the
                // disposal is reset to 0. The intersection equals a only when a lies inside b: a =
                // (10,10,20,20) within b = (0,0,50,50). A disposal of 2 or 3 implies the extension
                // exists.
                if ((disposal == 2 || disposal == 3) && !next.Transparent && !next.IsEmpty() && DisposalOf(next) != 3) {
                    const gfx::Rect a = frame.BoundsRect(), b = next.BoundsRect();
                    const gfx::Rect inter{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                                          std::min(a.bottom, b.bottom)};
                    if (!inter.isEmpty() && inter == a) frame.GraphicControlExtension->SetDisposal(0);
                }
                stepDone();
            }
        }

        if (options & TGIFOptimizeOption::MergeFrames) {
            for (int i = Images.Count() - 1; i >= 1; --i) {
                // b is the nearest earlier frame whose disposal is not 3, stopping at frame 0;
                // frames that restore to previous leave the screen as it was before them. Opaque
                // frames that restore the background are not merged.
                int b = i - 1;
                while (b > 0 && DisposalOf(Images.Items(b)) == 3) --b;
                TGIFSubImage& frame = Images.Items(i);
                if (DisposalOf(frame) != 2 || frame.Transparent) frame.HideUnchangedPixels(&Images.Items(b));
                stepDone();
            }
        }

        if (options & TGIFOptimizeOption::CropFrames) {
            // The walk goes backward because DropInvisibleFrame deletes frame i. stepDone runs
            // before the skips so that every frame counts.
            for (int i = Images.Count() - 1; i >= 0; --i) {
                TGIFSubImage& frame = Images.Items(i);
                stepDone();
                // Restoring to the background clears the whole rectangle: it must keep its size.
                if (frame.IsEmpty() || !frame.Transparent || DisposalOf(frame) == 2) continue;
                // A fully transparent frame is either dropped or left uncropped, never cropped to
                // nothing.
                if (FullyTransparent(frame)) {
                    DropInvisibleFrame(Images, i);
                    continue;
                }
                frame.CropToOpaque();
            }
        }

        if (options & TGIFOptimizeOption::Cleanup) {
            for (int i = Images.Count() - 1; i >= 0; --i) {
                TGIFSubImage& frame = Images.Items(i);
                // Extensions are deleted backward so the indices still to visit stay valid.
                // Comments, text and unknown application extensions always go; a loop extension
                // stays only on the first frame of a multi-frame image.
                for (int e = frame.Extensions.Count() - 1; e >= 0; --e) {
                    TGIFExtension& extension = frame.Extensions.ItemAt(e);
                    const bool loop = dynamic_cast<TGIFAppExtNSLoop*>(&extension) != nullptr;
                    if (dynamic_cast<TGIFCommentExtension*>(&extension) ||
                        dynamic_cast<TGIFTextExtension*>(&extension) ||
                        dynamic_cast<TGIFUnknownAppExtension*>(&extension) || (loop && !(i == 0 && Images.Count() > 1)))
                        frame.Extensions.Delete(e);
                }
                // This is counted per frame, after any later frames have been deleted.
                const bool single = Images.Count() == 1;
                if (TGIFGraphicControlExtension* gce = frame.GraphicControlExtension) {
                    // The control extension is removed when it holds nothing a player uses: no
                    // delay (or a single frame), no transparency, no user input, and a disposal
                    // below 2 (any disposal for a single frame).
                    if ((gce->Delay() == 0 || single) && !gce->Transparent() && !gce->UserInput() &&
                        (gce->Disposal() < 2 || single))
                        frame.Extensions.Delete(frame.Extensions.IndexOf(gce));
                }
                // A frame left with no pixels and no extensions is deleted.
                if (frame.IsEmpty() && frame.Extensions.Count() == 0) Images.Delete(i);
                stepDone();
            }
        }

        // ReduceColors without Cleanup and reduction method 9 is refused; the catch above reports
        // the end and rethrows.
        if ((options & TGIFOptimizeOption::ReduceColors) && !(options & TGIFOptimizeOption::Cleanup) &&
            reductionMethod == 9)
            RaiseGIFError("Invalid reduction method");
    } catch (...) {
        Progress(this, TProgressStage::psEnding, 0, false, "Optimizing...");
        throw;
    }
    // Only a completed run reports 100.
    Progress(this, TProgressStage::psEnding, 100, false, "Optimizing...");
}

}  // namespace glimora
