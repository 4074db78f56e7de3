// Decoding animation files into the frame cache: GIF composition, still pictures, names, errors
// and the main window's four decoders.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

#include "editions/edition48.h"
#include "imaging/animationDecoder.h"
#include "imaging/animationTestFiles.h"
#include "imaging/decodingPool.h"
#include "imaging/listUnit.h"
#include "platform/codePage.h"
#include "platform/gfx/geometry.h"
#include "platform/media/mediaError.h"
#include "platform/media/pictureFile.h"
#include "project/playProjectModel.h"
#include "support/fileHelpers.h"
#include "support/gifWriter.h"

namespace glimora {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Copies the byte vector from test::ColourlessGif into a QByteArray so that Write can store it.
// The file is the "colourless.gif" case, whose expected error is that no global or local colour
// table is defined.
QByteArray ColourlessGifBytes() {
    const std::vector<uint8_t> bytes = test::ColourlessGif();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// A 48 x 48 bitmap of 24 bits holding 12 bytes of its pixels: 66 bytes in all.
QByteArray CutBmpBytes() {
    // The header still describes the whole 48 x 48 picture while almost none of its pixels remain.
    // A decoder must therefore report the cut rather than fill in the missing rows.
    QImage picture(48, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return test::EncodeImage(picture, "bmp").left(66);
}

// A 2 x 2 frame whose pixel indices reach 3. Used with DistinctColours(4), every index stays
// inside the map.
test::GifFrame TinyFrame() {
    test::GifFrame frame;
    frame.width = frame.height = 2;
    frame.pixels = {1, 2, 3, 1};
    return frame;
}

// Each test gets a fresh temporary folder and an empty Tgifinfo. Write stores a file in that
// folder under the bare name the decoders are later given.
class AnimationDecoding : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Folder() const { return dir.path(); }
    void Write(const QString& name, const QByteArray& bytes) { test::WriteAnimationFile(Folder(), name, bytes); }
    // Fills a slot with one frame, so that a test sees whether the decoding emptied it.
    void Prefill(int slot) {
        // Slot and WorkBitmap are set first because AddFrame takes no arguments and works on them.
        // Afterwards the slot holds one 3 x 3 frame, which a correct decode or error must remove.
        cache.Slot = slot;
        cache.WorkBitmap = gfx::Bitmap(3, 3);
        cache.AddFrame();
    }
    // The text of the MediaError that decoding `name` into `slot` raises.
    std::string DecodeError(const QString& name, int slot = 5) {
        // Returns the MediaError text. When decoding succeeds, it records a non-fatal failure and
        // returns an empty string, so a caller comparing texts fails too.
        try {
            DecodeAnimationFile(cache, slot, Folder(), name, 48, kUpload48.MaxFrames);
        } catch (const MediaError& error) {
            return error.what();
        }
        ADD_FAILURE() << "no error for " << name.toStdString();
        return {};
    }

    QTemporaryDir dir;
    Tgifinfo cache;
};

// Each seed yields a five-frame animation. ComposedFrames composes it independently of the
// decoder, and every decoded frame in slot 7 must match it pixel for pixel and carry its index as
// Number.
TEST_F(AnimationDecoding, GifFramesAreTheComposedPictures) {
    // Every disposal method follows every other, with and without transparency; the last two
    // have a frame 0 smaller than the screen, which must not squeeze the others.
    const struct {
        unsigned seed;
        bool smallFirstFrame;
    } animations[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, false}, {5, true}, {6, true}};
    for (const auto& a : animations) {
        SCOPED_TRACE("seed " + std::to_string(a.seed));
        const test::GifAnimation animation = test::MixedAnimation(a.seed, 5, a.smallFirstFrame);
        const QByteArray gif = test::GifBytes(animation);
        const std::vector<QImage> expected = test::ComposedFrames(animation);
        ASSERT_EQ(expected.size(), 5u);
        Write("anim.gif", gif);
        DecodeAnimationFile(cache, 7, Folder(), "anim.gif", 48, kUpload48.MaxFrames);
        ASSERT_EQ(cache.FrameCount(7), 5);
        for (int i = 0; i < 5; ++i) {
            // Current reads the frame chosen by SelectFrame, so the selection must come first.
            cache.SelectFrame(7, i);
            EXPECT_EQ(cache.Current().Number, i);
            EXPECT_TRUE(test::SamePixels(cache.Current().Bitmap, expected[size_t(i)])) << "frame " << i;
        }
    }
}

// The same bytes are stored under names differing only in extension and case. The last frame is
// checked because it depends on the composition of all four.
TEST_F(AnimationDecoding, GifContentDecodesUnderEveryGifExtension) {
    const test::GifAnimation animation = test::MixedAnimation(9, 4);
    const QByteArray gif = test::GifBytes(animation);
    const std::vector<QImage> expected = test::ComposedFrames(animation);
    for (const char* name : {"a.GIF", "b.gif", "c.CRS", "d.Crs", "e.gIf"}) {
        Write(name, gif);
        DecodeAnimationFile(cache, 3, Folder(), name, 48, kUpload48.MaxFrames);
        ASSERT_EQ(cache.FrameCount(3), 4) << name;
        cache.SelectFrame(3, 3);
        EXPECT_TRUE(test::SamePixels(cache.Current().Bitmap, expected[3])) << name;
    }
}

// The comment block after the last picture must neither count as a frame nor abort decoding, so
// the count stays at the animation's 3.
TEST_F(AnimationDecoding, TrailingBlockWithoutPictureAddsNoFrame) {
    test::GifAnimation animation = test::MixedAnimation(2, 3);
    animation.trailingComment = "made by a test";
    Write("comment.gif", test::GifBytes(animation));
    DecodeAnimationFile(cache, 0, Folder(), "comment.gif", 48, kUpload48.MaxFrames);
    EXPECT_EQ(cache.FrameCount(0), 3);
}

// Decoding the same file twice gives 4 frames, not 8, so a decode replaces the slot rather than
// appending. The two-frame file then shows that no stale frames survive.
TEST_F(AnimationDecoding, DecodingAgainReplacesTheFrames) {
    Write("four.gif", test::GifBytes(test::MixedAnimation(1, 4)));
    Write("two.gif", test::GifBytes(test::MixedAnimation(1, 2)));
    DecodeAnimationFile(cache, 8, Folder(), "four.gif", 48, kUpload48.MaxFrames);
    DecodeAnimationFile(cache, 8, Folder(), "four.gif", 48, kUpload48.MaxFrames);
    EXPECT_EQ(cache.FrameCount(8), 4);
    DecodeAnimationFile(cache, 8, Folder(), "two.gif", 48, kUpload48.MaxFrames);
    EXPECT_EQ(cache.FrameCount(8), 2);
    // The work bitmap is left at the frame size, not at the last GIF's screen.
    EXPECT_EQ(cache.WorkBitmap.width(), 48);
    EXPECT_EQ(cache.WorkBitmap.height(), 48);
}

// Each file, in both name cases and at both frame sizes, must give exactly one frame. Prefill puts
// a 3 x 3 frame in the slot first, so a count of 1 also proves the slot was emptied.
TEST_F(AnimationDecoding, StillPicturesGiveOneFrameStretchedToTheFrameSize) {
    const QImage source = test::StillPicture();
    Write("still.bmp", test::EncodeImage(source, "bmp"));
    Write("still.jpg", test::EncodeImage(source, "jpg"));
    // The JPEG's own pixels, as an independent reader gives them, are what gets sampled.
    const QImage jpeg = ReadJpegFile(QDir(Folder()).filePath("still.jpg"));
    const struct {
        const char* name;
        QImage decoded;
    } files[] = {{"still.bmp", source}, {"STILL.BMP", source}, {"still.jpg", jpeg}, {"still.JPG", jpeg}};
    for (int size : {48, 96}) {
        for (const auto& f : files) {
            SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(size));
            Prefill(4);
            DecodeAnimationFile(cache, 4, Folder(), f.name, size, kUpload48.MaxFrames);
            ASSERT_EQ(cache.FrameCount(4), 1);
            cache.SelectFrame(4, 0);
            EXPECT_EQ(cache.Current().Number, 0);
            EXPECT_TRUE(cache.Current().Bitmap == test::CanvasStretch(f.decoded, size));
        }
    }
}

// StretchToSquare is compared with the CanvasStretch reference. For example, 1 x 300 to 48
// enlarges one axis while shrinking the other, and 97 x 13 divides neither way.
TEST(StretchToSquare, SamplesAsTheCanvasStretches) {
    // Sizes that divide, do not divide, enlarge and are one pixel thin.
    const QSize sizes[] = {{320, 240}, {97, 13}, {5, 7}, {1, 300}, {48, 48}};
    for (const QSize& size : sizes) {
        QImage picture(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, (x ^ y) % 256));
        for (int target : {48, 96}) {
            EXPECT_TRUE(StretchToSquare(picture, target) == test::CanvasStretch(picture, target))
                << size.width() << "x" << size.height() << " to " << target;
        }
    }
    // Other formats are converted first.
    QImage indexed = test::StillPicture().convertToFormat(QImage::Format_Indexed8);
    // The reference receives the indexed picture already converted to RGB32, so any difference
    // lies in the stretch, not the conversion.
    EXPECT_TRUE(StretchToSquare(indexed, 48) == test::CanvasStretch(indexed.convertToFormat(QImage::Format_RGB32), 48));
}

// None of these names is of a decodable kind, including ".jpeg" and the empty name. Prefill comes
// first, so a count of 0 shows the slot is emptied even when nothing is decoded.
TEST_F(AnimationDecoding, OtherExtensionsGiveAnEmptySlotAndNoError) {
    const QByteArray jpeg = test::EncodeImage(test::StillPicture(), "jpg");
    const QByteArray png = test::EncodeImage(test::StillPicture(), "png");
    Write("photo.jpeg", jpeg);
    Write("photo.png", png);
    Write("notes.txt", "hello");
    Write("gif", test::GifBytes(test::MixedAnimation(0, 2)));
    // Names of no decodable kind are not even looked up, so a bad one raises nothing either.
    for (const char* name :
         {"photo.jpeg", "photo.png", "notes.txt", "gif", "", "missing.mp4", "../x.png", "a.gif.bak"}) {
        Prefill(6);
        EXPECT_NO_THROW(DecodeAnimationFile(cache, 6, Folder(), name, 48, kUpload48.MaxFrames)) << name;
        EXPECT_EQ(cache.FrameCount(6), 0) << name;
    }
}

// Only the text after the last dot counts, ignoring case. "x.gif.txt" is None, "gif" with no dot
// is None, "x." is None, and ".gif", all extension, is Gif.
TEST_F(AnimationDecoding, KindFollowsTheLastExtension) {
    const struct {
        const char* name;
        AnimationKind kind;
    } cases[] = {{"x.gif", AnimationKind::Gif},      {"X.CRS", AnimationKind::Gif},
                 {"a.b.Bmp", AnimationKind::Bitmap}, {"p.jpg", AnimationKind::Jpeg},
                 {"v.AVI", AnimationKind::Video},    {"p.jpeg", AnimationKind::None},
                 {"x.gif.txt", AnimationKind::None}, {"gif", AnimationKind::None},
                 {"x.", AnimationKind::None},        {".gif", AnimationKind::Gif}};
    for (const auto& c : cases) EXPECT_EQ(AnimationKindOf(c.name), c.kind) << c.name;
}

// The kind comes from the name, not the content: "gif.bmp" holds a valid GIF and still fails as a
// BMP. Every error must name the reason and the file's full path, and the prefilled slot must end
// empty.
TEST_F(AnimationDecoding, BrokenFilesLeaveTheSlotEmptyWithOneClearError) {
    const QByteArray gif = test::GifBytes(test::MixedAnimation(3, 3));
    const QByteArray bmp = test::EncodeImage(test::StillPicture(), "bmp");
    const QByteArray jpg = test::EncodeImage(test::StillPicture(), "jpg");
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty.gif", QByteArray(), "Cannot read GIF file"},
        {"cut.gif", gif.left(10), "Cannot read GIF file"},
        {"text.crs", "just some text", "Cannot read GIF file"},
        {"colourless.gif", ColourlessGifBytes(), "No global or local color table defined"},
        {"noise.bmp", "BM" + QByteArray(40, '\x7f'), "Cannot read BMP file"},
        {"gif.bmp", gif, "Cannot read BMP file"},
        {"cut.bmp", CutBmpBytes(), "The file is cut short: pixels are missing"},
        {"cut.jpg", jpg.left(20), "Cannot read JPEG file"},
        {"bmp.jpg", bmp, "Cannot read JPEG file"},
        {"noise.avi", QByteArray(2000, '\x5a'), "Cannot open video"},
        {"empty.avi", QByteArray(), "Cannot open video"},
    };
    for (const auto& c : cases) {
        Write(c.name, c.bytes);
        Prefill(5);
        const std::string text = DecodeError(c.name);
        EXPECT_THAT(text, HasSubstr(c.reason)) << c.name;
        // The path in the message uses native separators, so on Windows it holds backslashes.
        EXPECT_THAT(text, HasSubstr(QDir::toNativeSeparators(QDir(Folder()).filePath(c.name)).toStdString()));
        EXPECT_EQ(cache.FrameCount(5), 0) << c.name;
    }
}

// 8 x 16385 is refused for its height and 20000 x 8 for its width. 9000 x 9000 is refused although
// each side is under 16384, so the total area is bounded as well.
TEST_F(AnimationDecoding, GifScreenPastTheLimitsIsRefusedBeforeAnyBitmap) {
    // A tiny picture on a huge logical screen: the screen alone would need gigabytes.
    for (const QSize screen : {QSize(20000, 8), QSize(8, 16385), QSize(9000, 9000)}) {
        test::GifAnimation animation;
        animation.width = screen.width();
        animation.height = screen.height();
        animation.globalColors = test::DistinctColours(4);
        animation.frames.push_back(TinyFrame());
        Write("huge.gif", test::GifBytes(animation));
        Prefill(9);
        // The whole message is compared: the kind's prefix, the quoted path, then the reason.
        EXPECT_EQ(DecodeError("huge.gif", 9),
                  "Cannot read GIF file \"" + QDir(Folder()).filePath("huge.gif").toStdString() + "\": Image too large")
            << screen.width() << "x" << screen.height();
        EXPECT_EQ(cache.FrameCount(9), 0);
    }
    // At the limit it decodes, at the frame size across and its own size down.
    test::GifAnimation edge;
    // 16384 x 2 is accepted. The stored frame is stretched across to 48 but keeps its own height
    // of 2.
    edge.width = 16384;
    edge.height = 2;
    edge.globalColors = test::DistinctColours(4);
    edge.frames.push_back(TinyFrame());
    Write("wide.gif", test::GifBytes(edge));
    DecodeAnimationFile(cache, 9, Folder(), "wide.gif", 48, kUpload48.MaxFrames);
    ASSERT_EQ(cache.FrameCount(9), 1);
    cache.SelectFrame(9, 0);
    EXPECT_EQ(cache.Current().Bitmap.width(), 48);
    EXPECT_EQ(cache.Current().Bitmap.height(), 2);
}

// The frames use disposal 1 and overlap, so each stored frame is the screen after all frames up to
// it. The expected picture is rebuilt for every one of the 48 x 48 sampled points.
TEST_F(AnimationDecoding, ManyLargeGifFramesAreStoredAtTheFrameSize) {
    // Five frames of a 4096 × 4096 screen would hold 80 Mi pixels: each is stored stretched to
    // 48 × 48 instead, as the display and the encoder would stretch it.
    test::GifAnimation animation;
    animation.width = animation.height = 4096;
    animation.globalColors = test::DistinctColours(8);
    // Colour 0 is made black to agree with the rgb of 0 that the reference keeps where no block
    // covers the sampled point.
    animation.globalColors[0] = 0x000000;
    const gfx::Rect blocks[] = {{0, 0, 1000, 700},
                                {800, 500, 2900, 1900},
                                {2000, 0, 4096, 1200},
                                {100, 2500, 3500, 4096},
                                {1500, 1500, 2600, 2600}};
    for (int k = 0; k < 5; ++k) {
        test::GifFrame f;
        f.left = blocks[k].left;
        f.top = blocks[k].top;
        f.width = blocks[k].width();
        f.height = blocks[k].height();
        f.disposal = 1;
        // Every pixel of frame k holds index k + 1, so its colour identifies which frame last
        // covered a point.
        f.pixels.assign(static_cast<size_t>(f.width) * static_cast<size_t>(f.height), static_cast<uint8_t>(k + 1));
        animation.frames.push_back(f);
    }
    Write("large.gif", test::GifBytes(animation));
    DecodeAnimationFile(cache, 2, Folder(), "large.gif", 48, kUpload48.MaxFrames);
    ASSERT_EQ(cache.FrameCount(2), 5);
    for (int i = 0; i < 5; ++i) {
        // The screen after frame i, sampled where the stretch samples it.
        QImage expected(48, 48, QImage::Format_RGB32);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const int sx = gfx::NearestSource(x, 4096, 48), sy = gfx::NearestSource(y, 4096, 48);
                uint32_t rgb = 0;
                // Blocks are tested in frame order, so a later block overwrites an earlier one
                // where they overlap, as painting does. The right and bottom edges are exclusive.
                for (int k = 0; k <= i; ++k)
                    if (sx >= blocks[k].left && sx < blocks[k].right && sy >= blocks[k].top && sy < blocks[k].bottom)
                        rgb = animation.globalColors[static_cast<size_t>(k + 1)];
                // Format_RGB32 stores an opaque alpha byte, so the expected value needs it for the
                // comparison with SamePixels.
                expected.setPixel(x, y, 0xFF000000u | rgb);
            }
        cache.SelectFrame(2, i);
        EXPECT_EQ(cache.Current().Number, i);
        EXPECT_TRUE(test::SamePixels(cache.Current().Bitmap, expected)) << "frame " << i;
    }
}

TEST_F(AnimationDecoding, GifWithoutAnyPictureIsAnError) {
    // A header, a comment and the trailer.
    QByteArray bytes("GIF89a\x04\x00\x04\x00\x80\x00\x00", 13);
    bytes += QByteArray(6, '\0');
    bytes += QByteArray("\x21\xFE\x02hi\x00;", 7);
    Write("blank.gif", bytes);
    // A file that parses but holds no image descriptor is an error rather than an empty slot.
    EXPECT_THAT(DecodeError("blank.gif"), HasSubstr("No picture in it"));
}

TEST_F(AnimationDecoding, NamesAreBareAndFoundIgnoringCase) {
    // The file on disk is "Arrow-Left.GIF" while the lookup uses "arrow-left.gif", so the name is
    // matched ignoring case.
    Write("Arrow-Left.GIF", test::GifBytes(test::MixedAnimation(4, 2)));
    DecodeAnimationFile(cache, 1, Folder(), "arrow-left.gif", 48, kUpload48.MaxFrames);
    EXPECT_EQ(cache.FrameCount(1), 2);

    ASSERT_TRUE(QDir(Folder()).mkpath("sub"));
    Write("sub/inner.gif", test::GifBytes(test::MixedAnimation(4, 2)));
    // Every name with a separator, a parent reference or an absolute path is refused, even though
    // sub/inner.gif exists. "..gif" is refused as well, though it holds no separator.
    for (const char* name : {"sub/inner.gif", "sub\\inner.gif", "../inner.gif", "..gif", "/etc/x.gif"}) {
        Prefill(1);
        EXPECT_THAT(DecodeError(name, 1), HasSubstr("is refused")) << name;
        EXPECT_EQ(cache.FrameCount(1), 0) << name;
    }
    // The missing-file message quotes the bare name, not a path.
    EXPECT_THAT(DecodeError("missing.gif"), StartsWith("Animation file \"missing.gif\" not found"));
    // A folder with a decodable name is no file.
    ASSERT_TRUE(QDir(Folder()).mkpath("folder.gif"));
    EXPECT_THAT(DecodeError("folder.gif"), HasSubstr("is not a regular file"));
}

// The main window's decoders over a project's records.
class WindowDecoders : public AnimationDecoding {
protected:
    void SetUp() override {
        AnimationDecoding::SetUp();
        // Both record blocks start zeroed, so Count is 0 until SetAnimation or Play sets it.
        std::memset(&animations, 0, sizeof animations);
        std::memset(&playList, 0, sizeof playList);
    }
    void SetAnimation(int n, const char* name) {
        // Count grows to n + 1. SetAnimation(12) makes Count 13, so the records below 12 count
        // even though they hold no name.
        animations.Records[n].FileName.assign(name);
        animations.Count = std::max(animations.Count, n + 1);
    }
    void Play(std::initializer_list<int> codes) {
        // Each code is appended at playList.Count, which then grows by one.
        for (int code : codes) playList.Items[playList.Count++].Code = code;
    }
    AnimationSources Sources(CodePage page = CodePage::Western) {
        // Bundles the folder, the project's records, the code page for decoding names, the cache,
        // the frame size of 48 and the 48 edition's frame limit.
        return AnimationSources{Folder(), project, page, cache, 48, kUpload48.MaxFrames};
    }

    PlayProjectModel project;
    AnimationListRecord& animations = project.Records().AnimationList;
    PlayListRecord& playList = project.Records().PlayList;
};

// Codes 100, 101 and 104 are skipped. Record 4's file exists but is never decoded because the play
// list never names it. The two failures arrive in one error, one line each in play-list order,
// after the other slots have been filled.
TEST_F(WindowDecoders, PlayListDecodesEveryAnimationAndReportsTheFailuresTogether) {
    Write("one.gif", test::GifBytes(test::MixedAnimation(1, 3)));
    Write("three.bmp", test::EncodeImage(test::StillPicture(), "bmp"));
    Write("broken.jpg", "not a jpeg");
    SetAnimation(0, "one.gif");
    SetAnimation(1, "two.gif");  // missing
    SetAnimation(2, "three.bmp");
    SetAnimation(3, "broken.jpg");
    SetAnimation(4, "four.gif");  // not in the play list
    Write("four.gif", test::GifBytes(test::MixedAnimation(1, 3)));
    // Parking, clock and text entries are not animations.
    Play({0, 100, 1, 101, 2, 104, 3});
    // Slot 1 is prefilled so the test sees that the failing "two.gif" empties its slot rather than
    // keeping old frames.
    Prefill(1);
    try {
        LoadPlayListAnimations(Sources());
        FAIL() << "no error";
    } catch (const MediaError& error) {
        const QStringList lines = error.Text().split('\n');
        ASSERT_EQ(lines.size(), 2) << error.what();
        EXPECT_THAT(lines[0].toStdString(), StartsWith("Animation file \"two.gif\" not found"));
        EXPECT_THAT(lines[1].toStdString(), HasSubstr("broken.jpg"));
    }
    EXPECT_EQ(cache.FrameCount(0), 3);
    EXPECT_EQ(cache.FrameCount(1), 0);
    EXPECT_EQ(cache.FrameCount(2), 1);
    EXPECT_EQ(cache.FrameCount(3), 0);
    EXPECT_EQ(cache.FrameCount(4), 0);
    // The arrow and preview slots are left alone by the play-list decoder.
    for (int slot : {kRightArrowSlot, kLeftArrowSlot, kPreviewSlot}) EXPECT_EQ(cache.FrameCount(slot), 0);

    // With every file in place nothing is raised.
    Write("two.gif", test::GifBytes(test::MixedAnimation(1, 2)));
    Write("broken.jpg", test::EncodeImage(test::StillPicture(), "jpg"));
    EXPECT_NO_THROW(LoadPlayListAnimations(Sources()));
    EXPECT_EQ(cache.FrameCount(1), 2);
    EXPECT_EQ(cache.FrameCount(3), 1);
}

TEST_F(WindowDecoders, LoadAnimationFillsTheRecordsSlotOnly) {
    Write("a.gif", test::GifBytes(test::MixedAnimation(5, 3)));
    SetAnimation(12, "a.gif");
    // Record 12 fills slot 12 alone. Record numbers double as slot numbers here.
    LoadAnimation(Sources(), 12);
    EXPECT_EQ(cache.FrameCount(12), 3);
    // 100 and past are no animation records: nothing is decoded, whatever the spare record holds.
    animations.Records[100].FileName.assign("a.gif");
    // -1 and numbers from 100 are not animation records. They neither decode nor throw, even with
    // record 100 naming a valid file.
    for (int n : {100, 101, 102, -1}) EXPECT_NO_THROW(LoadAnimation(Sources(), n));
    for (int slot : {kRightArrowSlot, kLeftArrowSlot, kPreviewSlot}) EXPECT_EQ(cache.FrameCount(slot), 0);
}

TEST_F(WindowDecoders, ArrowsComeFromTheParkingRecord) {
    Write("Arrow-Right.gif", test::GifBytes(test::MixedAnimation(6, 4)));
    Write("arrow-left.GIF", test::GifBytes(test::MixedAnimation(6, 2)));
    animations.Parking.FileName.assign("arrow-right.gif");
    animations.LeftArrowName.assign("arrow-left.gif");
    // Code 100 decodes Parking.FileName into the right-arrow slot and 101 decodes LeftArrowName
    // into the left-arrow slot, both found ignoring case.
    LoadArrowAnimation(Sources(), 100);
    LoadArrowAnimation(Sources(), 101);
    EXPECT_EQ(cache.FrameCount(kRightArrowSlot), 4);
    EXPECT_EQ(cache.FrameCount(kLeftArrowSlot), 2);
    animations.LeftArrowName.assign("gone.gif");
    // A missing left-arrow file throws and empties only the left-arrow slot; the right arrow keeps
    // its 4 frames.
    EXPECT_THROW(LoadArrowAnimation(Sources(), 101), MediaError);
    EXPECT_EQ(cache.FrameCount(kLeftArrowSlot), 0);
    EXPECT_EQ(cache.FrameCount(kRightArrowSlot), 4);
}

TEST_F(WindowDecoders, NamesAreDecodedInTheLanguagesCodePage) {
    // "αβ.gif" in Greek is E1 E2 then ".gif"; read as Western it would be "áâ.gif".
    Write(QString::fromUtf8("αβ.gif"), test::GifBytes(test::MixedAnimation(7, 2)));
    // The stored name is raw code-page bytes. Only Sources(CodePage::Greek) turns them into the
    // Greek name on disk.
    animations.Records[0].FileName.assign("\xE1\xE2.gif");
    animations.Count = 1;
    LoadAnimation(Sources(CodePage::Greek), 0);
    EXPECT_EQ(cache.FrameCount(0), 2);
}

TEST_F(WindowDecoders, DoubleClickDecodesIntoThePreviewSlot) {
    Write("a.gif", test::GifBytes(test::MixedAnimation(8, 3)));
    Write("b.txt", "text");
    SetAnimation(0, "a.gif");
    SetAnimation(1, "b.txt");
    SetAnimation(2, "gone.avi");

    // Row r stands for record r - 1 here: row 1 decodes record 0's a.gif into the preview slot and
    // returns the row. Record slot 0 stays empty.
    EXPECT_EQ(DecodePreviewAnimation(Sources(), 1), std::optional<int32_t>(1));
    EXPECT_EQ(cache.FrameCount(kPreviewSlot), 3);
    EXPECT_EQ(cache.FrameCount(0), 0);
    // Another kind stops the preview and empties its slot.
    EXPECT_EQ(DecodePreviewAnimation(Sources(), 2), std::optional<int32_t>(0));
    EXPECT_EQ(cache.FrameCount(kPreviewSlot), 0);
    // Rows that hold no record do nothing at all.
    DecodePreviewAnimation(Sources(), 1);
    // Row 0 and row 4 (past Count, which is 3) and row 101 map to no record and return nullopt.
    for (int row : {4, 0, 101}) {
        EXPECT_EQ(DecodePreviewAnimation(Sources(), row), std::nullopt) << row;
        EXPECT_EQ(cache.FrameCount(kPreviewSlot), 3) << row;
    }
    // A missing file empties the slot and says so.
    EXPECT_THROW(DecodePreviewAnimation(Sources(), 3), MediaError);
    EXPECT_EQ(cache.FrameCount(kPreviewSlot), 0);
}

}  // namespace
}  // namespace glimora
