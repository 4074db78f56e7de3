// Whole files as this unit writes them, read by giflib; and the frame optimiser, whose output
// must show the same pictures for the same time as its input.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>

#include "gif/GIFImage.h"
#include "gif/gifTestSupport.h"
#include "gif/gifWriteSupport.h"

namespace glimora {
namespace {

using test::Bytes;
using test::Slurped;

std::string Text(const ExtensionBlock& block) {
    // The block's bytes are taken by count, not read as a C string.
    return std::string(reinterpret_cast<const char*>(block.Bytes), static_cast<size_t>(block.ByteCount));
}

TEST(GifFile, ColourMapsArePaddedToTheirPowerOfTwo) {
    // Five global colours, so the map must be padded to 8.
    auto image = test::NewImage(4, 2, {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0});
    // Uses index 4, the fifth colour, from the global map.
    test::AddFrame(*image, 0, 0, 4, 1, {0, 1, 2, 4});
    // Its own three colours, padded to a local map of 4.
    test::AddFrame(*image, 0, 1, 3, 1, {2, 1, 0}, {0x111111, 0x222222, 0x333333});
    const Bytes file = test::SaveGif(*image);
    Slurped gif(file);
    ASSERT_EQ(gif.Error(), 0);
    ASSERT_NE(gif->SColorMap, nullptr);
    EXPECT_EQ(gif->SColorMap->ColorCount, 8);
    // Byte 10 is the packed field of the screen descriptor, after the 6-byte signature and two
    // 16-bit sizes; 0x87 keeps the map flag 0x80 and the size field, so 0x82 means a global map
    // with size field 2.
    EXPECT_EQ(file[10] & 0x87, 0x82);  // a global map of 2^(2 + 1) entries
    EXPECT_EQ(gif->SColorMap->Colors[4].Red, 0xD0);
    // Padding entries are black.
    for (int i = 5; i < 8; ++i) {
        const GifColorType& c = gif->SColorMap->Colors[i];
        EXPECT_EQ(c.Red | c.Green | c.Blue, 0) << i;
    }
    ASSERT_EQ(gif->ImageCount, 2);
    // The first frame has no local map, so it uses the global one.
    EXPECT_EQ(gif->SavedImages[0].ImageDesc.ColorMap, nullptr);
    ASSERT_NE(gif->SavedImages[1].ImageDesc.ColorMap, nullptr);
    EXPECT_EQ(gif->SavedImages[1].ImageDesc.ColorMap->ColorCount, 4);
    EXPECT_EQ(gif->SavedImages[1].ImageDesc.ColorMap->Colors[2].Blue, 0x33);
    EXPECT_EQ(gif->SavedImages[1].ImageDesc.Top, 1);
    EXPECT_EQ(Bytes(gif->SavedImages[1].RasterBits, gif->SavedImages[1].RasterBits + 3), (Bytes{2, 1, 0}));
    // The file ends with the 0x3B trailer.
    EXPECT_EQ(file.back(), 0x3B);
}

TEST(GifFile, VersionIs87aUnlessAFrameNeeds89a) {
    struct Case {
        const char* name;
        std::function<void(TGIFImage&, TGIFSubImage&)> change;
        const char* version;
    };
    // Only the plain frame is written as GIF87a; each other case adds something for which the
    // writer chooses GIF89a.
    const std::vector<Case> cases{
        {"plain", [](TGIFImage&, TGIFSubImage&) {}, "GIF87a"},
        {"graphic control", [](TGIFImage&, TGIFSubImage& f) { test::SetControl(f, 0, 5); }, "GIF89a"},
        {"comment",
         [](TGIFImage&, TGIFSubImage& f) {
             // With text: giflib cannot read a comment without any sub-block.
             auto comment = std::make_unique<TGIFCommentExtension>(f);
             comment->Text = {"note"};
             f.Extensions.Add(std::move(comment));
         },
         "GIF89a"},
        {"sorted local map",
         [](TGIFImage&, TGIFSubImage& f) {
             f.ColorMap.Add(gfx::clRed);
             f.ColorMap.Add(gfx::clBlue);
             // The sort flag belongs to GIF89a's colour table fields, so setting it alone calls
             // for 89a.
             f.ColorMap.Sorted = true;
         },
         "GIF89a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = test::NewImage(2, 1, {0x000000, 0xFFFFFF});
        TGIFSubImage& frame = test::AddFrame(*image, 0, 0, 2, 1, {0, 1});
        c.change(*image, frame);
        const Bytes file = test::SaveGif(*image);
        // The first six bytes are the signature and version.
        EXPECT_EQ(std::string(file.begin(), file.begin() + 6), c.version);
        // giflib must read every version written without error.
        EXPECT_EQ(Slurped(file).Error(), 0);
    }
}

TEST(GifFile, ExtensionsAreReadBackByGiflib) {
    auto image = test::NewImage(3, 2, test::DistinctColours(4));
    TGIFSubImage& first = test::AddFrame(*image, 0, 0, 3, 2, {0, 1, 2, 3, 2, 1});
    auto loop = std::make_unique<TGIFAppExtNSLoop>(first);
    // Loop count 7, written as sub-block id 1 followed by 7 low byte first.
    loop->Loops = 7;
    first.Extensions.Add(std::move(loop));
    // Disposal 2, delay 25 and transparent index 3, as the read-back below shows.
    test::SetControl(first, 2, 25, 3);
    auto comment = std::make_unique<TGIFCommentExtension>(first);
    const std::string longText(300, 'c');
    comment->Text = {"made by a test", longText};
    first.Extensions.Add(std::move(comment));
    TGIFSubImage& second = test::AddFrame(*image, 1, 1, 2, 1, {3, 3});
    // No transparent index, so giflib reports none.
    test::SetControl(second, 3, 1000);

    const Bytes file = test::SaveGif(*image);
    Slurped gif(file);
    ASSERT_EQ(gif.Error(), 0);
    ASSERT_EQ(gif->ImageCount, 2);
    const SavedImage& a = gif->SavedImages[0];
    GraphicsControlBlock gcb{};
    // Decodes the graphic control block saved with image 0.
    ASSERT_EQ(DGifSavedExtensionToGCB(gif.operator->(), 0, &gcb), GIF_OK);
    EXPECT_EQ(gcb.DisposalMode, 2);
    EXPECT_EQ(gcb.DelayTime, 25);
    EXPECT_EQ(gcb.TransparentColor, 3);
    ASSERT_EQ(DGifSavedExtensionToGCB(gif.operator->(), 1, &gcb), GIF_OK);
    EXPECT_EQ(gcb.DisposalMode, 3);
    EXPECT_EQ(gcb.DelayTime, 1000);
    EXPECT_EQ(gcb.TransparentColor, NO_TRANSPARENT_COLOR);

    // The loop block, its sub-block, the graphic control, then the comment in sub-blocks of at
    // most 255 bytes, each string on its own.
    std::vector<std::pair<int, std::string>> blocks;
    // Lists image 0's extension blocks in file order, each with its function code and bytes.
    for (int i = 0; i < a.ExtensionBlockCount; ++i)
        blocks.emplace_back(a.ExtensionBlocks[i].Function, Text(a.ExtensionBlocks[i]));
    // Six blocks: giflib keeps each continuation sub-block as its own block, marked
    // CONTINUE_EXT_FUNC_CODE.
    ASSERT_EQ(blocks.size(), 6u);
    EXPECT_EQ(blocks[0], std::make_pair(APPLICATION_EXT_FUNC_CODE, std::string("NETSCAPE2.0")));
    EXPECT_EQ(blocks[1], std::make_pair(CONTINUE_EXT_FUNC_CODE, std::string("\x01\x07\x00", 3)));
    EXPECT_EQ(blocks[2].first, GRAPHICS_EXT_FUNC_CODE);
    EXPECT_EQ(blocks[3], std::make_pair(COMMENT_EXT_FUNC_CODE, std::string("made by a test")));
    // The 300-byte string is cut into 255 and 45 bytes; the shorter first string stays one
    // sub-block.
    EXPECT_EQ(blocks[4], std::make_pair(CONTINUE_EXT_FUNC_CODE, longText.substr(0, 255)));
    EXPECT_EQ(blocks[5], std::make_pair(CONTINUE_EXT_FUNC_CODE, longText.substr(255)));
    EXPECT_EQ(file.back(), 0x3B);
    // Only one trailer byte is written.
    EXPECT_NE(file[file.size() - 2], 0x3B);
}

// ----- Optimiser

constexpr int kW = 40, kH = 30;

// A 40 by 30 scene of 5 by 5 tiles using indices 1 to 6, under a 6 by 6 square of index 9, 10 or
// 11 at left 3 + 4 * step and top 4 + 2 * (step % 5); at step 7 it spans x 31 to 36 and y 8 to 13,
// inside the screen.
Bytes Scene(int step) {
    Bytes pixels(static_cast<size_t>(kW * kH));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            pixels[static_cast<size_t>(y * kW + x)] = static_cast<uint8_t>(1 + (x / 5 + y / 5) % 6);
    const int left = 3 + 4 * step, top = 4 + 2 * (step % 5);
    for (int y = top; y < top + 6; ++y)
        for (int x = left; x < left + 6; ++x)
            pixels[static_cast<size_t>(y * kW + x)] = static_cast<uint8_t>(9 + step % 3);
    return pixels;
}

Bytes Part(const Bytes& pixels, int left, int top, int width, int height) {
    // Copies a width by height rectangle out of a kW-wide scene, row by row.
    Bytes out;
    for (int y = top; y < top + height; ++y)
        out.insert(out.end(), pixels.begin() + y * kW + left, pixels.begin() + y * kW + left + width);
    return out;
}

// Full frames with a moving square over a still background, a repeated frame, a smaller frame
// restored to the background, one restored to the previous picture, a comment and a loop block.
std::unique_ptr<TGIFImage> StaticAreas(bool localMaps) {
    auto image = test::NewImage(kW, kH, test::DistinctColours(16));
    // The local map, when used, repeats the global colours, so the picture is the same either way.
    const std::vector<uint32_t> local = localMaps ? test::DistinctColours(16) : std::vector<uint32_t>{};
    for (int step = 0; step < 8; ++step) {
        // Step 4 repeats step 3's scene, giving the optimiser a duplicate frame to drop.
        const Bytes scene = Scene(step == 4 ? 3 : step);
        TGIFSubImage* frame = nullptr;
        // Qt restores to the background through the frame's own map: this one keeps the global.
        if (step == 5)
            frame = &test::AddFrame(*image, 8, 6, 20, 12, Part(scene, 8, 6, 20, 12));
        else if (step == 6)
            frame = &test::AddFrame(*image, 20, 10, 10, 8, Part(scene, 20, 10, 10, 8), local);
        else
            frame = &test::AddFrame(*image, 0, 0, kW, kH, scene, step % 2 ? local : std::vector<uint32_t>{});
        // Step 5 restores to the background, step 6 to the previous picture, the rest keep their
        // pixels; delays are 3 + step, so step 3 has 6 and step 4 has 7.
        test::SetControl(*frame, step == 5 ? 2 : step == 6 ? 3 : 1, 3 + step);
        if (step == 0) {
            // The loop block keeps its default count.
            auto loop = std::make_unique<TGIFAppExtNSLoop>(*frame);
            frame->Extensions.Add(std::move(loop));
        }
        if (step == 2) {
            auto comment = std::make_unique<TGIFCommentExtension>(*frame);
            comment->Text = {"a comment"};
            frame->Extensions.Add(std::move(comment));
        }
    }
    return image;
}

void ExpectSameTimeline(const Bytes& before, const Bytes& after) {
    // Both files are composed into timelines by the test support and compared picture by picture;
    // the first mismatch stops the test.
    const auto a = test::Timeline(before), b = test::Timeline(after);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(a[i] == b[i]) << "picture " << i;
}

// Qt's composed frames, each repeated for its delay.
std::vector<QImage> QtTimeline(const Bytes& file) {
    TGIFImage image;
    // Loaded here only to read each frame's delay.
    test::LoadGif(image, file);
    const std::vector<QImage> frames = test::QtFrames(file);
    std::vector<QImage> timeline;
    size_t next = 0;
    for (int i = 0; i < image.Images.Count(); ++i) {
        const TGIFSubImage& frame = image.Images.Items(i);
        // Empty frames are skipped without taking a Qt frame, so next stays put.
        if (frame.IsEmpty()) continue;
        const int delay = frame.GraphicControlExtension ? frame.GraphicControlExtension->Delay() : 0;
        // A frame shows for its delay, at least once: delay 6 adds six copies, delay 0 one.
        for (int k = 0; k < std::max(1, delay); ++k) timeline.push_back(frames.at(next));
        ++next;
    }
    return timeline;
}

TEST(GifOptimize, KeepsEveryComposedPictureWhileTheFileShrinks) {
    for (bool localMaps : {false, true}) {
        SCOPED_TRACE(localMaps);
        auto image = StaticAreas(localMaps);
        const Bytes before = test::SaveGif(*image);
        // 0x1F turns on the low five option bits, with reduction method 0.
        image->OptimizeFrames(0x1F, 0, 0, 8);
        const Bytes after = test::SaveGif(*image);
        // The optimised file must be under two thirds of the original.
        EXPECT_LT(after.size(), before.size() * 2 / 3);
        // The repeated frame went, its delay with the frame before.
        EXPECT_EQ(image->Images.Count(), 7);
        // Frame 3 (step 3, delay 6) took the repeated frame's 7.
        EXPECT_EQ(image->Images.Items(3).GraphicControlExtension->Delay(), 6 + 7);
        ExpectSameTimeline(before, after);
        // Qt's composed frames, repeated by delay, must also agree.
        const auto qtBefore = QtTimeline(before), qtAfter = QtTimeline(after);
        ASSERT_EQ(qtBefore.size(), qtAfter.size());
        for (size_t i = 0; i < qtBefore.size(); ++i) ASSERT_EQ(qtBefore[i], qtAfter[i]) << "picture " << i;
    }
}

TEST(GifOptimize, DisposalIsDroppedOnlyWhenTheNextFrameCoversTheFrame) {
    struct Case {
        const char* name;
        int left, top, width, height;  // of the frame after the restoring one
        int nextDisposal;
        int expected;
    };
    // Disposal 2 may drop to 0 only when the next frame paints over all of the restoring frame and
    // stays; a frame inside it leaves restored pixels showing, and one restoring to the previous
    // picture brings the restored background back.
    const std::vector<Case> cases{
        {"next covers it", 0, 0, 8, 6, 1, 0},
        {"next inside it", 2, 2, 3, 2, 1, 2},
        {"next restores to previous", 0, 0, 8, 6, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = test::NewImage(8, 6, test::DistinctColours(4));
        // A full frame below, kept in place.
        TGIFSubImage& first = test::AddFrame(*image, 0, 0, 8, 6, Bytes(48, 1));
        test::SetControl(first, 1, 4);
        // The frame under test: 5 by 4 at (1,1), restoring to the background.
        TGIFSubImage& restoring = test::AddFrame(*image, 1, 1, 5, 4, Bytes(20, 2));
        test::SetControl(restoring, 2, 4);
        TGIFSubImage& next =
            test::AddFrame(*image, c.left, c.top, c.width, c.height, Bytes(size_t(c.width * c.height), 3));
        test::SetControl(next, c.nextDisposal, 4);
        // A last frame, so the picture left after the next frame's disposal is also shown in the
        // timeline.
        test::SetControl(test::AddFrame(*image, 0, 0, 2, 1, {0, 0}), 1, 4);
        const Bytes before = test::SaveGif(*image);
        image->OptimizeFrames(TGIFOptimizeOption::Cleanup, 0, 0, 8);
        EXPECT_EQ(image->Images.Items(1).GraphicControlExtension->Disposal(), c.expected);
        ExpectSameTimeline(before, test::SaveGif(*image));
    }
}

TEST(GifOptimize, MergingNeverBorrowsATransparentIndexTheFrameShows) {
    // Frame 0 is transparent through index 2; frame 1 shows index 2 where frame 0 differs.
    auto image = test::NewImage(4, 1, test::DistinctColours(4));
    // Frame 0 keeps its pixels, waits 5 and is transparent through index 2, its third pixel.
    test::SetControl(test::AddFrame(*image, 0, 0, 4, 1, {1, 1, 2, 0}), 1, 5, 2);
    // Pixel 1 is unchanged and could become transparent; pixel 0 shows index 2, so index 2 cannot
    // be the new transparent index.
    TGIFSubImage& second = test::AddFrame(*image, 0, 0, 4, 1, {2, 1, 0, 0});
    test::SetControl(second, 1, 5);
    const Bytes before = test::SaveGif(*image);
    image->OptimizeFrames(TGIFOptimizeOption::MergeFrames, 0, 0, 8);
    ASSERT_TRUE(second.Transparent);
    EXPECT_NE(second.TransparentIndex(), 2);
    EXPECT_EQ(second.Data[0], 2);
    // The unchanged pixel is now the transparent index.
    EXPECT_EQ(second.Data[1], second.TransparentIndex());
    ExpectSameTimeline(before, test::SaveGif(*image));
}

TEST(GifOptimize, InvisibleFramesGoOnlyWhenNothingIsLost) {
    struct Case {
        const char* name;
        int beforeDisposal;  // of the frame before the invisible one
        int disposal;        // of the invisible one
        int frames;
        int firstDelay;
    };
    // The third frame draws nothing; it can go, its 7 added to the frame before's 5, only when
    // that frame keeps its pixels and the invisible frame does not clear to the background, since
    // otherwise the restore it would skip changes what shows for those 7.
    const std::vector<Case> cases{
        {"frame before stays", 1, 1, 2, 5 + 7},
        {"frame before restores the background", 2, 1, 3, 5},
        {"frame before restores the previous picture", 3, 1, 3, 5},
        {"invisible frame restores the background", 1, 2, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = test::NewImage(3, 2, test::DistinctColours(4));
        test::SetControl(test::AddFrame(*image, 0, 0, 3, 2, Bytes(6, 1)), 1, 3);
        test::SetControl(test::AddFrame(*image, 1, 0, 2, 2, Bytes(4, 2)), c.beforeDisposal, 5);
        // Invisible: every pixel is the transparent index 3.
        test::SetControl(test::AddFrame(*image, 0, 0, 3, 2, Bytes(6, 3)), c.disposal, 7, 3);
        const Bytes before = test::SaveGif(*image);
        image->OptimizeFrames(TGIFOptimizeOption::CropFrames, 0, 0, 8);
        EXPECT_EQ(image->Images.Count(), c.frames);
        EXPECT_EQ(image->Images.Items(1).GraphicControlExtension->Delay(), c.firstDelay);
        ExpectSameTimeline(before, test::SaveGif(*image));
    }
}

TEST(GifOptimize, SortingKeepsTheBackgroundOnItsColour) {
    // The background (index 1) is used least: the sort moves it.
    auto image = test::NewImage(5, 1, {0x000001, 0x000002, 0x000003});
    image->Header.LogicalScreenDescriptor.BackgroundColorIndex = 1;
    test::AddFrame(*image, 0, 0, 5, 1, {2, 2, 2, 0, 0});
    const gfx::Color background = image->BackgroundColor();
    image->OptimizeFrames(TGIFOptimizeOption::OptimizeColorMaps, 0, 0, 8);
    EXPECT_TRUE(image->GlobalColorMap().Sorted);
    // Sorting by use maps 2 to 0, 0 to 1 and 1 to 2.
    EXPECT_EQ(image->Images.Items(0).Data, (Bytes{0, 0, 0, 1, 1}));
    EXPECT_EQ(image->Header.LogicalScreenDescriptor.BackgroundColorIndex, 2);
    // The background index follows its colour, so the colour is unchanged.
    EXPECT_EQ(image->BackgroundColor(), background);
    // The unused background colour keeps its entry: the map still has three.
    EXPECT_EQ(image->GlobalColorMap().Count, 3);
}

TEST(GifOptimize, CleanupDropsWhatNothingNeeds) {
    auto image = test::NewImage(2, 1, test::DistinctColours(2));
    TGIFSubImage& first = test::AddFrame(*image, 0, 0, 2, 1, {0, 1});
    first.Extensions.Add(std::make_unique<TGIFAppExtNSLoop>(first));
    test::SetControl(first, 1, 0);  // no delay, nothing transparent: needless
    TGIFSubImage& second = test::AddFrame(*image, 0, 0, 2, 1, {1, 0});
    // A second loop block, on a frame that is not first.
    second.Extensions.Add(std::make_unique<TGIFAppExtNSLoop>(second));
    // A comment with no text.
    second.Extensions.Add(std::make_unique<TGIFCommentExtension>(second));
    test::SetControl(second, 1, 9);
    // A trailing comment frame without pixels.
    auto trailing = std::make_unique<TGIFSubImage>(image.get());
    trailing->Extensions.Add(std::make_unique<TGIFCommentExtension>(*trailing));
    image->Add(std::move(trailing));

    image->OptimizeFrames(TGIFOptimizeOption::Cleanup, 0, 0, 8);
    // The pixel-less trailing frame is gone.
    ASSERT_EQ(image->Images.Count(), 2);
    // The first frame keeps only its loop block; its needless control block went.
    ASSERT_EQ(first.Extensions.Count(), 1);
    EXPECT_NE(dynamic_cast<TGIFAppExtNSLoop*>(&first.Extensions.ItemAt(0)), nullptr);
    // The second frame loses its loop block and its empty comment and keeps the control block with
    // delay 9.
    ASSERT_EQ(second.Extensions.Count(), 1);
    EXPECT_EQ(second.GraphicControlExtension->Delay(), 9);

    // One frame: its loop block goes too.
    image->Images.Delete(1);
    image->OptimizeFrames(TGIFOptimizeOption::Cleanup, 0, 0, 8);
    EXPECT_EQ(first.Extensions.Count(), 0);
}

TEST(GifOptimize, ReportsProgressAndRefusesReductionMethodNine) {
    std::vector<std::pair<TProgressStage, int>> reports;
    auto image = test::NewImage(2, 1, test::DistinctColours(2));
    // Only reports carrying the optimiser's message are kept.
    image->OnProgress = [&](GIFPersistent*, TProgressStage stage, int percent, bool, const gfx::Rect&,
                            const std::string& message) {
        if (message == "Optimizing...") reports.emplace_back(stage, percent);
    };
    image->OptimizeFrames(0x1F, 0, 0, 8);
    EXPECT_TRUE(reports.empty());  // no frames: nothing happens

    test::AddFrame(*image, 0, 0, 2, 1, {0, 1});
    image->OptimizeFrames(0x1F, 9, 0, 8);  // with Cleanup the method is not checked
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front(), std::make_pair(TProgressStage::psStarting, 0));
    EXPECT_EQ(reports.back(), std::make_pair(TProgressStage::psEnding, 100));

    reports.clear();
    // Method 9 is refused when colours are to be reduced, with that message.
    EXPECT_EQ(test::ErrorOf([&] { image->OptimizeFrames(TGIFOptimizeOption::ReduceColors, 9, 0, 8); }),
              "Invalid reduction method");
    // The last report still comes, at psEnding with 0 percent.
    EXPECT_EQ(reports.back(), std::make_pair(TProgressStage::psEnding, 0));
    // Method 8 passes the same check.
    image->OptimizeFrames(TGIFOptimizeOption::ReduceColors, 8, 0, 8);
}

TEST(GifOptimize, WriteDataOptimisesWhenAsked) {
    auto image = StaticAreas(false);
    MemoryStream plain, optimised;
    image->WriteData(plain);
    // A global switch: WriteData optimises only while it is set, and it is turned off again at
    // once so later tests write plainly.
    OptimizeWhenStreamed = true;
    image->WriteData(optimised);
    OptimizeWhenStreamed = false;
    // Without the switch, WriteData writes the same bytes as saving a fresh copy of the same
    // image.
    EXPECT_EQ(plain.Bytes(), test::SaveGif(*StaticAreas(false)));
    // With it, the output is smaller.
    EXPECT_LT(optimised.Bytes().size(), plain.Bytes().size());
}

}  // namespace
}  // namespace glimora
