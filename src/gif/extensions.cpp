// Extension blocks: graphic control, plain text, comment and application extensions, and the
// registries that pick the class reading each.

#include <algorithm>
#include <cstring>

#include "gif/GIFImage.h"

namespace glimora {
namespace {

// Answering with itself tells FindExtensionClass that the class is final.
const TGIFExtensionClass* AnswerSelf(const TGIFExtensionClass& self, ByteStream&) { return &self; }

template <class T>
std::unique_ptr<TGIFExtension> Make(TGIFSubImage& frame) {
    // The factory each class descriptor stores to make an instance bound to a frame.
    return std::make_unique<T>(frame);
}

// Skips data sub-blocks up to and including the terminator, or to the end of the stream.
void SkipSubBlocks(ByteStream& stream) {
    // A zero length byte is the terminator; any other length is skipped as that many data bytes.
    uint8_t length = 0;
    while (stream.Read(&length, 1) == 1 && length != 0) stream.Skip(length);
}

void PutWord(ByteStream& stream, uint16_t value) {
    // Low byte first: 0x1234 is written as 0x34, then 0x12.
    PutByte(stream, static_cast<uint8_t>(value & 0xFF));
    PutByte(stream, static_cast<uint8_t>(value >> 8));
}

// Reads the low-byte-first order PutWord writes.
uint16_t WordAt(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

std::array<uint8_t, 11> IdentOf(const char* text) {
    std::array<uint8_t, 11> ident{};
    // Copies exactly 11 bytes, so an 11-character text gives its characters without the
    // terminating zero.
    std::memcpy(ident.data(), text, 11);
    return ident;
}

}  // namespace

// The application class is never made itself: a block it would read is read as unknown data.
const TGIFExtensionClass TGIFGraphicControlExtension::Class{"TGIFGraphicControlExtension", 0xF9,
                                                            &Make<TGIFGraphicControlExtension>, &AnswerSelf};
// The labels are those the GIF format assigns: 0x01 plain text, 0xF9 graphic control, 0xFE
// comment, 0xFF application.
const TGIFExtensionClass TGIFTextExtension::Class{"TGIFTextExtension", 0x01, &Make<TGIFTextExtension>, &AnswerSelf};
const TGIFExtensionClass TGIFCommentExtension::Class{"TGIFCommentExtension", 0xFE, &Make<TGIFCommentExtension>,
                                                     &AnswerSelf};
const TGIFExtensionClass TGIFApplicationExtension::Class{
    "TGIFApplicationExtension", 0xFF, &Make<TGIFUnknownAppExtension>, &TGIFApplicationExtension::ResolveClass};
const TGIFExtensionClass TGIFUnknownAppExtension::Class{"TGIFUnknownAppExtension", 0xFF, &Make<TGIFUnknownAppExtension>,
                                                        &AnswerSelf};
// Chosen by the application registry's identifiers, not by a label of its own.
const TGIFExtensionClass TGIFAppExtNSLoop::Class{"TGIFAppExtNSLoop", 0xFF, &Make<TGIFAppExtNSLoop>, &AnswerSelf};

// ----- Registries

TExtensionList& TExtensionList::Instance() {
    // Only these four labels are known; any other label gets no class, and the list loader skips
    // its block.
    static TExtensionList list{{{&TGIFTextExtension::Class, 0x01},
                                {&TGIFGraphicControlExtension::Class, 0xF9},
                                {&TGIFCommentExtension::Class, 0xFE},
                                {&TGIFApplicationExtension::Class, 0xFF}}};
    return list;
}

const TGIFExtensionClass* TExtensionList::Find(uint8_t label) const {
    // The search runs from the last entry, so an entry added later for the same label takes the
    // place of an earlier one.
    for (auto it = Entries.rbegin(); it != Entries.rend(); ++it)
        if (it->Label == label) return it->Class;
    return nullptr;
}

TAppExtensionList& TAppExtensionList::Instance() {
    // Both identifiers select the loop extension; a match compares all 11 bytes.
    static TAppExtensionList list{
        {{&TGIFAppExtNSLoop::Class, IdentOf("NETSCAPE2.0")}, {&TGIFAppExtNSLoop::Class, IdentOf("ANIMEXTS1.0")}}};
    return list;
}

// Same last-entry-first order as TExtensionList::Find.
const TGIFExtensionClass* TAppExtensionList::Find(const std::array<uint8_t, 11>& ident) const {
    for (auto it = Entries.rbegin(); it != Entries.rend(); ++it)
        if (it->Ident == ident) return it->Class;
    return nullptr;
}

const TGIFExtensionClass* FindExtensionClass(ByteStream& stream) {
    // The stream is expected at the label byte, just after the introducer, and is put back there
    // whatever happens, so the caller reads the block again from that point.
    const int64_t position = stream.Position();
    uint8_t label = 0;
    const TGIFExtensionClass* cls = nullptr;
    if (stream.Read(&label, 1) == 1) {
        cls = TExtensionList::Instance().Find(label);
        // A class may pass the choice to another by reading ahead; the loop ends at a class
        // answering with itself, or at nullptr. Example: 0xFF gives the application class, whose
        // resolver reads the identifier and answers TGIFAppExtNSLoop::Class, which answers itself.
        while (cls) {
            const TGIFExtensionClass* answer = cls->ResolveClass(*cls, stream);
            if (answer == cls) break;
            cls = answer;
        }
    }
    stream.Seek(position);
    return cls;
}

// ----- Extension base and list

TGIFExtension::TGIFExtension(TGIFSubImage& frame) : TGIFItem(frame.Image), Frame(&frame) {}

void TGIFExtension::SaveToStream(ByteStream& stream) {
    // Introducer and label; each subclass's SaveToStream then appends its own body.
    PutByte(stream, 0x21);
    PutByte(stream, ExtensionLabel());
}

void TGIFExtension::LoadFromStream(ByteStream& stream) {
    uint8_t bytes[2];
    ReadExact(stream, bytes, 2);
    // Reading starts at the introducer, so the list loader rewinds to it before calling.
    if (bytes[0] != 0x21) RaiseGIFError("Invalid extension introducer");
    if (bytes[1] != ExtensionLabel())
        RaiseGIFError("Internal error: Extension Instance does not match Extension Label");
}

void TGIFExtensionList::LoadFromStream(ByteStream& stream, TGIFSubImage& frame) {
    // Each pass starts with a byte already read: 0x21 opens an extension, while 0x2C (image
    // descriptor) and 0x3B (trailer) end the list.
    uint8_t b = 0;
    if (stream.Read(&b, 1) != 1) return;
    while (b != 0x2C && b != 0x3B) {
        if (b != 0x21) {
            ReportWarning(1, "Invalid extension introducer");
            break;
        }
        const TGIFExtensionClass* cls = FindExtensionClass(stream);
        if (!cls) {
            // An extension nobody reads is passed over, so the frames after it still load.
            ReportWarning(1, "Unknown extension type");
            // The label is still unread after FindExtensionClass, so it is skipped before the
            // sub-blocks.
            stream.Skip(1);
            SkipSubBlocks(stream);
        } else {
            // Back to the introducer, which the extension's own LoadFromStream checks.
            stream.Seek(stream.Position() - 1);
            std::unique_ptr<TGIFExtension> extension = cls->Create(frame);
            extension->LoadFromStream(stream);
            Add(std::move(extension));
        }
        // Running out of data ends the list without rewinding.
        if (stream.Read(&b, 1) != 1) return;
    }
    // The byte that ended the list is put back for the caller to read.
    stream.Seek(stream.Position() - 1);
}

// ----- Graphic control

TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage& frame) : TGIFExtension(frame) {
    // The first graphic control made for a frame becomes the frame's; later ones do not replace
    // it.
    if (!frame.GraphicControlExtension) frame.GraphicControlExtension = this;
}

// A destroyed control turns off the frame's transparency if its own flag is set, and unlinks
// itself only while it is still the frame's control.
TGIFGraphicControlExtension::~TGIFGraphicControlExtension() {
    if (!Frame) return;
    if (Transparent()) Frame->Transparent = false;
    if (Frame->GraphicControlExtension == this) Frame->GraphicControlExtension = nullptr;
}

void TGIFGraphicControlExtension::SetTransparent(bool value) {
    // Bit 0 of the packed fields is the transparency flag, and the frame's flag is kept equal to
    // it.
    GCExtension.PackedFields =
        static_cast<uint8_t>(value ? (GCExtension.PackedFields | 1) : (GCExtension.PackedFields & ~1));
    if (Frame) Frame->Transparent = value;
}

void TGIFGraphicControlExtension::SetTransparentIndex(uint8_t index) {
    // Without a frame or with an empty colour map any index is accepted; otherwise an index past
    // the map is replaced by 0 with a warning.
    const int count = Frame ? Frame->ActiveColorMap().Count : 0;
    if (index >= count && count > 0) {
        ReportWarning(1, "Invalid color index");
        index = 0;
    }
    GCExtension.TransparentColorIndex = index;
}

void TGIFGraphicControlExtension::SetDisposal(uint8_t disposal) {
    // Disposal lives in bits 2-4 (mask 0x1C) and 0xE3 keeps the rest: disposal 2 sets 0x08, and a
    // value above 7 loses its high bits, so 9 gives 36 & 0x1C = 4, stored as disposal 1.
    GCExtension.PackedFields = static_cast<uint8_t>((GCExtension.PackedFields & 0xE3) | ((disposal << 2) & 0x1C));
}

void TGIFGraphicControlExtension::SaveToStream(ByteStream& stream) {
    TGIFExtension::SaveToStream(stream);
    // Fields go out in the order the block holds them, the delay low byte first.
    PutByte(stream, GCExtension.BlockSize);
    PutByte(stream, GCExtension.PackedFields);
    PutWord(stream, GCExtension.DelayTime);
    PutByte(stream, GCExtension.TransparentColorIndex);
    PutByte(stream, GCExtension.Terminator);
}

void TGIFGraphicControlExtension::LoadFromStream(ByteStream& stream) {
    TGIFExtension::LoadFromStream(stream);
    std::array<uint8_t, 6> bytes{};
    if (stream.Read(bytes.data(), 1) != 1) {
        ReportWarning(1, "Premature end of data");
        return;
    }
    const uint8_t blockSize = bytes[0];
    // Block size 4 is the standard layout: packed fields, a 2-byte delay, the transparent index
    // and the terminator follow.
    if (blockSize == 4) {
        const size_t got = stream.Read(bytes.data() + 1, 5);
        // Assigned before the short-read check, so a cut-off block keeps what was read and zeros
        // for the rest.
        GCExtension = {bytes[0], bytes[1], WordAt(&bytes[2]), bytes[4], bytes[5]};
        if (got < 5) {
            ReportWarning(1, "Premature end of data");
            return;
        }
    } else {
        // Another block size: take the fields it holds, then pass over the rest up to the
        // terminator, so the next block is read where it starts. Stored as a standard block.
        std::vector<uint8_t> block(blockSize, 0);
        const size_t got = stream.Read(block.data(), block.size());
        // A smaller block fills only the fields it has and the rest stay 0: size 2 gives the
        // packed fields and the delay's low byte, with the high byte and the index 0. A larger
        // block supplies its first four bytes.
        std::copy_n(block.begin(), std::min<size_t>(got, 4), bytes.begin() + 1);
        GCExtension = {4, bytes[1], WordAt(&bytes[2]), bytes[4], 0};
        if (got < block.size()) {
            ReportWarning(1, "Premature end of data");
            return;
        }
        SkipSubBlocks(stream);
    }
    // The frame's transparency follows the flag loaded here.
    if (Transparent() && Frame) Frame->Transparent = true;
}

// ----- Plain text and comment

void TGIFTextExtension::SaveToStream(ByteStream& stream) {
    TGIFExtension::SaveToStream(stream);
    const TPlainTextBlock& p = PlainTextExtension;
    // Loading sets BlockSize to 12, so a header read at another size is written back at 12 bytes.
    PutByte(stream, p.BlockSize);
    PutWord(stream, p.Left);
    PutWord(stream, p.Top);
    PutWord(stream, p.Width);
    PutWord(stream, p.Height);
    PutByte(stream, p.CellWidth);
    PutByte(stream, p.CellHeight);
    PutByte(stream, p.TextFGColorIndex);
    PutByte(stream, p.TextBGColorIndex);
    WriteTextBlocks(stream, Text);
}

void TGIFTextExtension::LoadFromStream(ByteStream& stream) {
    TGIFExtension::LoadFromStream(stream);
    uint8_t blockSize = 0;
    ReadExact(stream, &blockSize, 1);
    // A header of another size is read by its size; the fields it lacks stay 0.
    std::vector<uint8_t> block(std::max<size_t>(blockSize, 12), 0);
    ReadExact(stream, block.data(), blockSize);
    // Header words are little-endian at fixed offsets; bytes past the twelfth in a larger header
    // are read and dropped.
    PlainTextExtension = {12,       WordAt(&block[0]), WordAt(&block[2]), WordAt(&block[4]), WordAt(&block[6]),
                          block[8], block[9],          block[10],         block[11]};
    ReadTextBlocks(stream, Text);
}

void TGIFCommentExtension::SaveToStream(ByteStream& stream) {
    TGIFExtension::SaveToStream(stream);
    WriteTextBlocks(stream, Text);
}

void TGIFCommentExtension::LoadFromStream(ByteStream& stream) {
    TGIFExtension::LoadFromStream(stream);
    // A comment's body is only text sub-blocks, with no header.
    ReadTextBlocks(stream, Text);
}

// ----- Application extensions

const TGIFExtensionClass* TGIFApplicationExtension::ResolveClass(const TGIFExtensionClass& self, ByteStream& stream) {
    // Entered with the stream after the 0xFF label, at the identifier's size byte.
    const int64_t position = stream.Position();
    uint8_t size = 0;
    if (stream.Read(&size, 1) != 1) return nullptr;
    if (size == 11) {
        std::array<uint8_t, 11> ident{};
        if (stream.Read(ident.data(), 11) != 11) {
            stream.Seek(position);
            // A cut-off 11-byte identifier answers the application class itself, which
            // FindExtensionClass takes as final; its factory then makes an unknown-data extension.
            return &self;
        }
        const TGIFExtensionClass* cls = TAppExtensionList::Instance().Find(ident);
        return cls ? cls : &TGIFUnknownAppExtension::Class;
    }
    if (size == 10) {
        std::array<uint8_t, 10> ident{};
        // A cut-off 10-byte identifier answers nullptr, so the block is passed over; a complete
        // one is read and then ignored.
        if (stream.Read(ident.data(), 10) != 10) return nullptr;
    }
    // Any other identifier size is kept as unknown application data.
    return &TGIFUnknownAppExtension::Class;
}

void TGIFApplicationExtension::SaveToStream(ByteStream& stream) {
    TGIFExtension::SaveToStream(stream);
    // The identifier is written at 11 bytes, whatever size it was read with.
    PutByte(stream, 11);
    stream.Write(Ident.data(), Ident.size());
    WritePayload(stream);
}

void TGIFApplicationExtension::LoadFromStream(ByteStream& stream) {
    TGIFExtension::LoadFromStream(stream);
    uint8_t size = 0;
    ReadExact(stream, &size, 1);
    Ident.fill(0);
    // Up to 11 identifier bytes are kept and any beyond them are skipped; a shorter identifier
    // leaves the rest 0, so size 10 fills Ident[0..9] and Ident[10] stays 0.
    const int identBytes = std::min<int>(size, 11);
    ReadExact(stream, Ident.data(), identBytes);
    stream.Skip(size - identBytes);
    ReadPayload(stream);
}

void TGIFBlock::SaveToStream(ByteStream& stream) const {
    PutByte(stream, Size);
    stream.Write(Data.data(), Size);
}

void TGIFUnknownAppExtension::WritePayload(ByteStream& stream) {
    for (const TGIFBlock& block : Blocks) block.SaveToStream(stream);
    PutByte(stream, 0);
}

void TGIFUnknownAppExtension::ReadPayload(ByteStream& stream) {
    Blocks.clear();
    uint8_t length = 0;
    // Each length byte opens a block of that many bytes; a zero length or the end of data ends the
    // list, and WritePayload writes the blocks back in order followed by a zero.
    while (stream.Read(&length, 1) == 1 && length != 0) {
        TGIFBlock block(length);
        block.LoadFromStream(stream);
        Blocks.push_back(std::move(block));
    }
}

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage& frame) : TGIFApplicationExtension(frame) {
    Ident = IdentOf("NETSCAPE2.0");
}

void TGIFAppExtNSLoop::WritePayload(ByteStream& stream) {
    // A 3-byte sub-block: kind 1, then the loop count, low byte first.
    PutByte(stream, 3);
    PutByte(stream, 1);
    PutWord(stream, Loops);
    // The buffer-size sub-block is written only when nonzero: length 5, kind 2, then four bytes,
    // low byte first.
    if (BufferSize != 0) {
        PutByte(stream, 5);
        PutByte(stream, 2);
        for (int shift = 0; shift < 32; shift += 8) PutByte(stream, static_cast<uint8_t>(BufferSize >> shift));
    }
    PutByte(stream, 0);
}

void TGIFAppExtNSLoop::ReadPayload(ByteStream& stream) {
    for (;;) {
        const uint8_t length = GetByte(stream);
        // A file cut off here ends the data.
        if (stream.EndReached() || length == 0) return;
        const uint8_t kind = GetByte(stream);
        if (stream.EndReached()) return;
        // Only the low three bits of the kind byte select; the length counts the kind byte too, so
        // length - 3 or length - 5 bytes remain after the fields, and an unrecognised kind skips
        // length - 1.
        switch (kind & 7) {
            case 1: {
                // A loop sub-block too short to hold its count raises an error rather than a
                // warning.
                if (length < 3) RaiseGIFError("Invalid GIF data");
                uint8_t bytes[2];
                ReadExact(stream, bytes, 2);
                Loops = WordAt(bytes);
                stream.Skip(length - 3);
                break;
            }
            case 2: {
                if (length < 5) RaiseGIFError("Invalid GIF data");
                uint8_t bytes[4];
                ReadExact(stream, bytes, 4);
                BufferSize = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                             (uint32_t(bytes[3]) << 24);
                stream.Skip(length - 5);
                break;
            }
            default:
                stream.Skip(length - 1);
                break;
        }
    }
}

}  // namespace glimora
