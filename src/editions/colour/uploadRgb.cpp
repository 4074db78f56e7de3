/*
 * Turns the colour project's play list into upload content. Render resets the buffer and fills one
 * entry per play-list item, appending that item's frames. TooBig, FrameCount, WireFrame,
 * EntryPackets and EndMark then read the filled buffer. The buffer's HeaderCount is the shared
 * cursor: RenderEntry fills the entry at that index, so each entry's FirstFrame is the frame count
 * before it was rendered.
 */
#include "editions/colour/uploadRgb.h"

#include <stdexcept>

#include "editions/colour/playItemRgb.h"
#include "editions/colour/projectModelRgb.h"
#include "imaging/crossPictures.h"
#include "imaging/frameEncoder.h"
#include "imaging/listUnit.h"
#include "link/signLink.h"

namespace glimora {
namespace {

// Keeps only the low 8 bits, so 300 becomes 44.
uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(value & 0xFF); }

// The colour byte of clock and text entries: the colour index + 1, 1..7; an index outside the
// table counts as its first colour.
int32_t ColourWord(int32_t colourIndex) { return IndexInList(colourIndex, kColoursRgb) + 1; }

}  // namespace

// The buffer is sized once, from the profile's frame and entry limits and the encoder's frame
// size, and each Render reuses it.
UploadContentRgb::UploadContentRgb(PlayProjectRgbModel& project, Tgifinfo& cache, FrameEncoder& encoder,
                                   const CrossBackgrounds& backgrounds, const UploadProfile& profile,
                                   const TextFonts& fonts, std::span<const gfx::Color> colours)
    : project_(project),
      cache_(cache),
      encoder_(encoder),
      backgrounds_(backgrounds),
      profile_(profile),
      fonts_(fonts),
      colours_(colours),
      buffer_(profile.MaxFrames, profile.MaxHeaders, encoder.FrameBytes()) {}

ReceiverSet UploadContentRgb::Receivers() { return SelectedInTable(project_.Records().ReceiverTable); }

void UploadContentRgb::Render(UploadHost& host) {
    const CodePage page = host.TextCodePage();
    // Without the reset, a second Render would append to the first instead of starting again at
    // frame 0 and entry 0.
    buffer_.Reset();
    const int entries = project_.PlayItems();
    for (int i = 0; i < entries; ++i) {
        RenderEntry(project_.Records().PlayList.Items[i], page);
        // This advances only after RenderEntry, which writes at the current count; an Invalid
        // entry still takes a slot.
        ++buffer_.HeaderCount;
    }
}

bool UploadContentRgb::TooBig() const {
    if (buffer_.FrameCount > profile_.MaxFrames) return true;
    // Only 16 bits of FirstFrame and FrameCount reach the line, so an entry starting at frame
    // 70000 would be sent as 4464.
    for (const AnimationHeaderRgb& entry : buffer_.Headers())
        if (entry.FirstFrame > kMaxEntryFrameRgb || entry.FrameCount > kMaxEntryFrameRgb) return true;
    return false;
}

void UploadContentRgb::WireFrame(int f, std::vector<uint8_t>& out) const { buffer_.WireFrame(encoder_, f, out); }

std::vector<std::vector<uint8_t>> UploadContentRgb::EntryPackets() const {
    return EntryTablePacketsRgb(buffer_.Headers());
}

std::vector<uint8_t> UploadContentRgb::EndMark() const {
    const auto mark = EndMarkPayloadRgb(buffer_.HeaderCount, project_.Records().DisplaySettings.EndByte);
    return {mark.begin(), mark.end()};
}

int UploadContentRgb::RenderBackgrounds() {
    return buffer_.AddBackgrounds(encoder_, backgrounds_, project_.ShowCrosses(), project_.CrossColours());
}

void UploadContentRgb::RenderEntry(const PlayItemRgb& entry, CodePage page) {
    AnimationHeaderRgb& header = buffer_.Header(buffer_.HeaderCount);
    // The entry is cleared first, so fields its kind leaves unset, such as TextWidth or Gray, go
    // out as 0.
    header = AnimationHeaderRgb{};
    const int32_t code = entry.Code;
    // Codes up to kParkingCode go out as 0, and larger codes keep only their low byte.
    header.Code = code > kParkingCode ? LowByte(code) : 0;
    header.Speed = LowByte(entry.Speed);
    header.Loops = LowByte(entry.Loop);
    header.FirstFrame = buffer_.FrameCount;
    const PlayProjectRgb& records = project_.Records();

    switch (EntryKindOf(code)) {
        case EntryKind::Animation: {
            // The record's values, not the entry's copies: the record is what the editor shows.
            const AnimationRecordRgb& record = records.AnimationList.Records[code];
            const bool grey = record.Gray != 0;
            header.Speed = LowByte(record.Speed);
            header.Loops = LowByte(record.Loop);
            header.Gray = grey ? 1 : 0;
            header.FrameCount = buffer_.AddSlot(encoder_, cache_, code, grey);
            break;
        }
        case EntryKind::Hour:
        case EntryKind::Date:
        case EntryKind::Temperature:
            // The clock record is chosen by the code's distance from kHourCode.
            header.Colour = ColourWord(records.DisplaySettings.Clock[code - kHourCode].ColourIndex);
            header.FrameCount = RenderBackgrounds();
            break;
        case EntryKind::Text: {
            header.Colour = ColourWord(entry.ColourIndex);
            header.FrameCount = RenderBackgrounds();
            const TextRecord text = TextOfEntry(entry);
            // The text is decoded in the host's code page and drawn in the entry's font, size and
            // colour. Its width in columns is cut to one byte, and its slices count after the
            // background frames.
            const auto stored = buffer_.AddText(encoder_, DecodeText(text.Text.view(), page),
                                                TextRecordFont(text, fonts_, colours_, gfx::Font{}), text.OffsetIndex);
            header.TextWidth = LowByte(stored.Columns);
            header.FrameCount += stored.Slices;
            break;
        }
        case EntryKind::Invalid:
            // No item of this edition: an entry without frames.
            break;
    }
}

}  // namespace glimora
