// Extensions: which class reads which block, what the odd blocks do, and writing them back.

#include <gtest/gtest.h>

#include <functional>

#include "gif/GIFImage.h"
#include "gif/gifTestSupport.h"

namespace glimora {
namespace {

using test::Bytes;
using test::GifBuilder;
using Warnings = std::vector<std::string>;

// Copies the characters up to the terminating NUL, so the NUL itself is never part of the bytes.
// This lets identifiers such as "NETSCAPE2.0" be spliced into raw blocks at their exact length.
Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text)); }

// Joins the parts in the order given. Most fixtures below are built as introducer, label and size
// bytes, then an identifier from Text, then the sub-blocks.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Two pixels with indexes 1 and 2. Several cases check that the frame's Data is still {1, 2} after
// odd blocks in front of it, which shows the frame itself was read correctly.
const test::FrameSpec kFrame{.width = 2, .height = 1, .pixels = {1, 2}, .lzw = {.minCodeSize = 2}};

// A file with the blocks in front of one frame, then the trailer.
Bytes FileWith(const Bytes& blocks, bool trailer = true) {
    // Four colours give a 12-byte global map after the 13 bytes of header and screen descriptor,
    // so the raw blocks start at byte 25. The stray-byte case relies on this offset.
    GifBuilder builder;
    builder.Header(2, 1, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}).Raw(blocks).Frame(kFrame);
    if (trailer) builder.Trailer();
    return builder.Build();
}

template <class T>
T& Ext(TGIFImage& image, int frame, int index) {
    // The dynamic_cast throws std::bad_cast if the extension has a different class. A fixture read
    // by the wrong class therefore fails the test instead of reading bad fields.
    return dynamic_cast<T&>(image.Images.Items(frame).Extensions.ItemAt(index));
}

// One load case: the expected warnings must match the whole log in order, and check runs on the
// loaded image.
struct ExtensionCase {
    const char* name;
    Bytes file;
    Warnings warnings;
    std::function<void(TGIFImage&)> check;
};

TEST(GifExtension, FixturesLoadAsExpected) {
    const Bytes gceTransparent{0x21, 0xF9, 4, 0x05, 10, 0, 1, 0};  // disposal 1, transparent index 1
    const Bytes gceRestore{0x21, 0xF9, 4, 0x08, 20, 0, 0, 0};      // disposal 2
    const ExtensionCase cases[] = {
        {"two graphic control extensions",
         FileWith(Cat({gceTransparent, gceRestore})),
         {},
         [](TGIFImage& image) {
             TGIFSubImage& frame = image.Images.Items(0);
             ASSERT_EQ(frame.Extensions.Count(), 2);
             // The frame's GraphicControlExtension points at the first of the two blocks, and the
             // delay and transparency checked below come from it. The test still expects
             // FrameDisposal to report 2, the disposal of the second block.
             EXPECT_EQ(frame.GraphicControlExtension, &frame.Extensions.ItemAt(0));
             EXPECT_TRUE(frame.Transparent);
             EXPECT_EQ(frame.TransparentIndex(), 1);
             EXPECT_EQ(frame.GraphicControlExtension->Delay(), 10);
             EXPECT_EQ(FrameDisposal(frame), 2);
         }},
        {"ANIMEXTS1.0",
         GifBuilder().Header(2, 1, {0, 0xFF}).Loop(3, "ANIMEXTS1.0").Frame(kFrame).Trailer().Build(),
         {},
         [](TGIFImage& image) { EXPECT_EQ(Ext<TGIFAppExtNSLoop>(image, 0, 0).Loops, 3); }},
        {"loop with a buffer-size block and an unknown block",
         FileWith(Cat({{0x21, 0xFF, 11}, Text("NETSCAPE2.0"), {5, 2, 0x10, 0x20, 0, 0, 2, 7, 9, 3, 1, 4, 0, 0}})),
         {},
         [](TGIFImage& image) {
             auto& loop = Ext<TGIFAppExtNSLoop>(image, 0, 0);
             // Sub-block {5, 2, 0x10, 0x20, 0, 0} has id 2, and its first two data bytes read
             // little-endian give 0x2010. The unknown sub-block {2, 7, 9} is skipped, then {3, 1,
             // 4, 0} sets the loop count to 4.
             EXPECT_EQ(loop.BufferSize, 0x2010u);
             EXPECT_EQ(loop.Loops, 4);
         }},
        {"application block size 10",
         FileWith(Cat({{0x21, 0xFF, 10}, Text("ABCDEFGHIJ"), {2, 0xAA, 0xBB, 0}})),
         {},
         [](TGIFImage& image) {
             auto& app = Ext<TGIFUnknownAppExtension>(image, 0, 0);
             EXPECT_EQ(Bytes(app.Ident.begin(), app.Ident.begin() + 10), Text("ABCDEFGHIJ"));
             // A 10-byte identifier is kept in an 11-byte Ident, and the byte it does not fill is
             // zero.
             EXPECT_EQ(app.Ident[10], 0);
             ASSERT_EQ(app.Blocks.size(), 1u);
             EXPECT_EQ(app.Blocks[0].Data, (Bytes{0xAA, 0xBB}));
         }},
        {"application block size 12",
         FileWith(Cat({{0x21, 0xFF, 12}, Text("NETSCAPE2.0X"), {3, 1, 5, 0, 0}})),
         {},
         [](TGIFImage& image) {
             auto& app = Ext<TGIFUnknownAppExtension>(image, 0, 0);
             // Only the first 11 identifier bytes are kept. The NETSCAPE identifier alone does not
             // make this a loop extension, and the frame after it still loads.
             EXPECT_EQ(Bytes(app.Ident.begin(), app.Ident.end()), Text("NETSCAPE2.0"));
             ASSERT_EQ(app.Blocks.size(), 1u);
             EXPECT_FALSE(image.Images.Items(0).IsEmpty());
         }},
        {"application block size 5",
         FileWith(Cat({{0x21, 0xFF, 5}, Text("ABCDE"), {1, 9, 0}})),
         {},
         [](TGIFImage& image) { EXPECT_EQ(Ext<TGIFUnknownAppExtension>(image, 0, 0).Blocks.size(), 1u); }},
        {"unknown label",
         FileWith({0x21, 0x42, 3, 1, 2, 3, 0}),
         {"Unknown extension type"},
         [](TGIFImage& image) {
             // The unknown block is skipped with a warning and not stored, and the frame after it
             // still decodes.
             EXPECT_EQ(image.Images.Items(0).Extensions.Count(), 0);
             EXPECT_EQ(image.Images.Items(0).Data, (Bytes{1, 2}));
         }},
        {"graphic control block size 5",
         FileWith({0x21, 0xF9, 5, 0x01, 7, 0, 2, 0x99, 0}),
         {},
         [](TGIFImage& image) {
             TGIFSubImage& frame = image.Images.Items(0);
             ASSERT_EQ(frame.Extensions.Count(), 1);
             EXPECT_TRUE(frame.Transparent);
             EXPECT_EQ(frame.TransparentIndex(), 2);
             EXPECT_EQ(frame.GraphicControlExtension->Delay(), 7);
             // The block declares 5 bytes where 4 are usual. The first four are read as usual and
             // the extra 0x99 is skipped, so the frame that follows starts in the right place.
             EXPECT_EQ(frame.Data, (Bytes{1, 2}));
         }},
        {"stray byte where an extension should start",
         [&] {
             Bytes file = FileWith(gceTransparent);
             // 13 header bytes plus 12 map bytes plus the 8-byte GCE gives offset 33, the first
             // byte after the extension. The loader is expected to warn and still load the frame.
             file[13 + 12 + gceTransparent.size()] = 0x55;  // the image separator
             return file;
         }(),
         {"Invalid extension introducer"},
         [](TGIFImage& image) {
             EXPECT_EQ(image.Images.Count(), 1);
             EXPECT_EQ(image.Images.Items(0).Data, (Bytes{1, 2}));
         }},
        {"loop extension cut at the end of the file",
         Cat({FileWith({}, false), {0x21, 0xFF, 11}, Text("NETSCAPE2.0"), {3, 1, 5, 0}}),
         {},
         [](TGIFImage& image) {
             ASSERT_EQ(image.Images.Count(), 2);
             EXPECT_TRUE(image.Images.Items(1).IsEmpty());
             EXPECT_EQ(Ext<TGIFAppExtNSLoop>(image, 1, 0).Loops, 5);
         }},
        {"plain text and comment",
         FileWith(Cat({{0x21, 0x01, 12, 1, 0, 2, 0, 3, 0, 4, 0, 5, 6, 7, 8, 2, 'h', 'i', 0}, {0x21, 0xFE, 1, 'c', 0}})),
         {},
         [](TGIFImage& image) {
             auto& text = Ext<TGIFTextExtension>(image, 0, 0);
             EXPECT_EQ(text.PlainTextExtension.Height, 4);
             EXPECT_EQ(text.PlainTextExtension.TextBGColorIndex, 8);
             EXPECT_EQ(text.Text, (std::vector<std::string>{"hi"}));
             EXPECT_EQ(Ext<TGIFCommentExtension>(image, 0, 1).Text, (std::vector<std::string>{"c"}));
         }},
    };
    // Every case must load without throwing. Warnings are compared as a whole list, so an extra or
    // missing warning fails the case.
    for (const ExtensionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TGIFImage image;
        test::LoadLog log;
        ASSERT_NO_THROW(test::LoadGif(image, c.file, &log));
        EXPECT_EQ(log.warnings, c.warnings);
        c.check(image);
    }
}

TEST(GifExtension, ErrorsEndTheLoadAndKeepTheFramesBefore) {
    // Each tail follows a complete first frame that has no trailer. The cases are a loop sub-block
    // cut before its terminator, a loop sub-block of length 2, a buffer-size sub-block of length
    // 4, a cut identifier, and a cut plain-text header.
    const std::pair<Bytes, const char*> cases[] = {
        {Cat({{0x21, 0xFF, 11}, Text("NETSCAPE2.0"), {3, 1, 5}}), "Premature end of data"},
        {Cat({{0x21, 0xFF, 11}, Text("NETSCAPE2.0"), {2, 1, 5, 0}}), "Invalid GIF data"},
        {Cat({{0x21, 0xFF, 11}, Text("NETSCAPE2.0"), {4, 2, 5, 0, 0, 0}}), "Invalid GIF data"},
        {Cat({{0x21, 0xFF, 11}, Text("NETSC")}), "Premature end of data"},
        {{0x21, 0x01, 12, 1, 0, 2}, "Premature end of data"},
    };
    for (const auto& [tail, message] : cases) {
        TGIFImage image;
        try {
            test::LoadGif(image, Cat({FileWith({}, false), tail}));
            ADD_FAILURE() << "no error for " << message;
        } catch (const GIFException& e) {
            EXPECT_STREQ(e.what(), message);
        }
        // Even though the load throws, the frame read before the bad tail stays in the image.
        EXPECT_EQ(image.Images.Count(), 1);
    }
}

TEST(GifExtension, WritesItsExactBytes) {
    const Bytes blocks[] = {
        {0x21, 0xF9, 4, 0x05, 10, 0, 1, 0},
        Cat({{0x21, 0xFF, 11}, Text("NETSCAPE2.0"), {3, 1, 0x34, 0x12, 0}}),
        Cat({{0x21, 0xFF, 11}, Text("NETSCAPE2.0"), {3, 1, 2, 0, 5, 2, 1, 2, 3, 4, 0}}),
        Cat({{0x21, 0xFF, 11}, Text("XMP DataXMP"), {2, 9, 8, 1, 7, 0}}),
        {0x21, 0x01, 12, 1, 0, 2, 0, 3, 0, 4, 0, 5, 6, 7, 8, 2, 'h', 'i', 0},
        {0x21, 0xFE, 3, 'a', 'b', 'c', 1, 'd', 0},
    };
    // Each block is loaded as the only extension of the frame and written back alone. The bytes
    // must match exactly, including multi-byte sub-blocks and the unknown XMP application block.
    for (const Bytes& block : blocks) {
        TGIFImage image;
        test::LoadGif(image, FileWith(block));
        MemoryStream out;
        image.Images.Items(0).Extensions.ItemAt(0).SaveToStream(out);
        EXPECT_EQ(out.Bytes(), block);
    }

    TGIFImage image;
    test::LoadGif(image, FileWith({}));
    TGIFAppExtNSLoop loop(image.Images.Items(0));
    // 0x0102 is written little-endian as 0x02, 0x01 after sub-block id 1.
    loop.Loops = 0x0102;
    MemoryStream out;
    loop.SaveToStream(out);
    EXPECT_EQ(out.Bytes(), Cat({{0x21, 0xFF, 0x0B}, Text("NETSCAPE2.0"), {3, 1, 0x02, 0x01, 0}}));
}

TEST(GifExtension, GraphicControlSettersAndLifetime) {
    TGIFImage image;
    test::LoadGif(image, FileWith({}));
    TGIFSubImage& frame = image.Images.Items(0);
    Warnings warnings;
    // Collects the messages of warnings raised while the setters run.
    image.WarningEvent = [&](GIFPersistent*, int, const std::string& m) { warnings.push_back(m); };

    // Adding the extension to the list is what sets frame.GraphicControlExtension.
    frame.Extensions.Add(std::make_unique<TGIFGraphicControlExtension>(frame));
    TGIFGraphicControlExtension* gce = frame.GraphicControlExtension;
    ASSERT_NE(gce, nullptr);
    gce->SetTransparent(true);
    EXPECT_TRUE(frame.Transparent);
    gce->SetTransparentIndex(3);
    EXPECT_EQ(gce->TransparentIndex(), 3);
    gce->SetTransparentIndex(4);  // the map has 4 entries
    // Index 4 is past the end of the 4-entry map, so it is refused with a warning and the index
    // reads 0.
    EXPECT_EQ(gce->TransparentIndex(), 0);
    EXPECT_EQ(warnings, (Warnings{"Invalid color index"}));
    gce->SetDisposal(3);
    EXPECT_EQ(gce->Disposal(), 3);
    // Disposal 3 shifted into bits 2 to 4 gives 0x0C, and the transparent flag in bit 0 adds 1,
    // which makes 0x0D.
    EXPECT_EQ(gce->GCExtension.PackedFields, 0x0D);

    frame.Extensions.Delete(0);
    // Deleting the extension clears the frame's pointer and its Transparent flag, so neither
    // refers to the freed object.
    EXPECT_EQ(frame.GraphicControlExtension, nullptr);
    EXPECT_FALSE(frame.Transparent);
}

TEST(GifExtension, FindExtensionClassLeavesTheStreamWhereItWas) {
    // The bytes start at the label, without the 0x21 introducer. 0xF9 is at offset 0, and an
    // application label with an 11-byte identifier is at offset 6.
    const Bytes bytes = Cat({{0xF9, 4, 0, 0, 0, 0, 0xFF, 11}, Text("ANIMEXTS1.0")});
    SpanStream gce(bytes);
    EXPECT_EQ(FindExtensionClass(gce), &TGIFGraphicControlExtension::Class);
    EXPECT_EQ(gce.Position(), 0);
    SpanStream app(bytes);
    app.Seek(6);
    // An application block is resolved to the loop class by its identifier, so the lookup reads
    // past the label and must then rewind.
    EXPECT_EQ(FindExtensionClass(app), &TGIFAppExtNSLoop::Class);
    EXPECT_EQ(app.Position(), 6);
    const Bytes unknown{0x42};
    SpanStream none(unknown);
    // An unknown label yields no class rather than an error.
    EXPECT_EQ(FindExtensionClass(none), nullptr);
}

}  // namespace
}  // namespace glimora
