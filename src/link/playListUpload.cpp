/*
 * Builds the play-list upload. Render walks the project's play-list entries in order; for each one
 * StartHeader opens a header in the buffer at HeaderCount with FirstFrame set to the current frame
 * count, and RenderEntry fills that header and adds the entry's frames through the encoder:
 * animation frames from the cache, both arrow slots for parking, backgrounds for clock items, and
 * backgrounds plus text slices for texts. EntryPackets turns the finished headers into 9-byte wire
 * records cut into packets, and EndMark closes the upload with the header count.
 */
#include "link/playListUpload.h"

#include <algorithm>
#include <stdexcept>

#include "imaging/crossPictures.h"
#include "imaging/frameEncoder.h"
#include "imaging/listUnit.h"
#include "project/projectModel.h"

namespace glimora {
namespace {

uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(value & 0xFF); }

}  // namespace

std::array<uint8_t, kHeaderWireBytes> HeaderBytes(const AnimationHeader& header) {
    // Only Part's low byte goes on the line, while FirstFrame and FrameCount are split high byte
    // first: FirstFrame 300 (0x012C) is sent as 0x01, 0x2C. Bits above 16 are dropped.
    return {header.Code,
            header.Speed,
            header.Loops,
            LowByte(header.Part),
            header.TextWidth,
            static_cast<uint8_t>((header.FirstFrame >> 8) & 0xFF),
            LowByte(header.FirstFrame),
            static_cast<uint8_t>((header.FrameCount >> 8) & 0xFF),
            LowByte(header.FrameCount)};
}

// ---- Header packets and the end mark

std::vector<std::vector<uint8_t>> HeaderPackets(std::span<const AnimationHeader> headers,
                                                const UploadProfile& profile) {
    // The headers are laid back to back, so header k fills bytes 9k to 9k+8 of this table before
    // it is cut into packets of at most HeadersPerPacket records.
    std::vector<uint8_t> wire;
    wire.reserve(headers.size() * kHeaderWireBytes);
    for (const AnimationHeader& header : headers) {
        const auto bytes = HeaderBytes(header);
        wire.insert(wire.end(), bytes.begin(), bytes.end());
    }
    return TablePackets(wire, kHeaderWireBytes, profile.HeadersPerPacket);
}

std::vector<uint8_t> EndMarkPayload(const UploadProfile& profile, int headerCount) {
    // Only the count's low byte is sent, so 256 headers would be sent as 0.
    return {profile.EndMark, LowByte(headerCount)};
}

// ---- PlayListUpload

PlayListUpload::PlayListUpload(ProjectModel& project, Tgifinfo& cache, FrameEncoder& encoder,
                               const CrossBackgrounds& backgrounds, const UploadProfile& profile,
                               const TextFonts& fonts, std::span<const gfx::Color> colours, int visibleRows)
    : project_(project),
      cache_(cache),
      encoder_(encoder),
      backgrounds_(backgrounds),
      profile_(profile),
      fonts_(fonts),
      colours_(colours),
      visibleRows_(visibleRows),
      buffer_(profile.MaxFrames, profile.MaxHeaders, encoder.FrameBytes()) {}

ReceiverSet PlayListUpload::Receivers() { return SelectedInTable(project_.Receivers()); }

void PlayListUpload::Render(UploadHost& host) {
    // The thumbnails on screen start again from their first frame.
    const int top = host.PlayListTop();
    // The range is kept inside the list: it starts at 0 even for a negative top and stops at
    // kMaxPlayItems. For example, top 3 with 5 visible rows restarts counters 3 to 7.
    for (int i = std::max(top, 0); i < std::min(top + visibleRows_, kMaxPlayItems); ++i) project_.PlayCounter(i) = 0;

    const CodePage page = host.TextCodePage();
    const int entries = project_.PlayItems();
    host.ShowProgress(0, entries, true);
    // Each header is written at HeaderCount and takes FrameCount as its first frame, so both
    // counts must start afresh before the first entry of every render.
    buffer_.Reset();
    for (int i = 0; i < entries; ++i) {
        host.ShowProgress(i + 1, entries, true);
        RenderEntry(project_.PlayCode(i), page);
        // HeaderCount moves on only after the entry is complete. Parking has already moved it once
        // for its first arrow, so that entry ends up with two headers.
        ++buffer_.HeaderCount;
    }
}

void PlayListUpload::WireFrame(int f, std::vector<uint8_t>& out) const { buffer_.WireFrame(encoder_, f, out); }

std::vector<std::vector<uint8_t>> PlayListUpload::EntryPackets() const {
    return HeaderPackets(buffer_.Headers(), profile_);
}

std::vector<uint8_t> PlayListUpload::EndMark() const { return EndMarkPayload(profile_, buffer_.HeaderCount); }

AnimationHeader& PlayListUpload::StartHeader(int code) {
    AnimationHeader& header = buffer_.Header(buffer_.HeaderCount);
    header = AnimationHeader{};
    // Codes up to kParkingCode are written as 0; codes above it keep only their low byte.
    header.Code = code > kParkingCode ? LowByte(code) : 0;
    // Taken before the entry adds any frame, so the header points at the entry's own first frame.
    header.FirstFrame = buffer_.FrameCount;
    return header;
}

void PlayListUpload::RenderEntry(int code, CodePage page) {
    AnimationHeader& header = StartHeader(code);
    if (code >= kFirstAnimationCode && code <= kLastAnimationCode) {
        const AnimationFields record = project_.Animation(code);
        header.Speed = LowByte(record.Speed);
        header.Loops = LowByte(record.Loop);
        header.FrameCount = cache_.FrameCount(code);
        buffer_.AddSlot(encoder_, cache_, code, false);
    } else if (code == kParkingCode) {
        const ParkingFields parking = project_.Parking();
        // Direction 0 plays the right arrow first and any other value plays the left arrow first;
        // the second header always gets the other arrow.
        const int first = parking.Direction == 0 ? kRightArrowSlot : kLeftArrowSlot;
        const int second = first == kRightArrowSlot ? kLeftArrowSlot : kRightArrowSlot;
        header.Speed = LowByte(parking.Record.Speed);
        header.Loops = LowByte(parking.Record.Loop);
        header.Part = 1;
        header.FrameCount = cache_.FrameCount(first);
        buffer_.AddSlot(encoder_, cache_, first, false);
        // Advanced here so that StartHeader opens the second header in the next slot, with its
        // FirstFrame just after the first arrow's frames.
        ++buffer_.HeaderCount;
        AnimationHeader& next = StartHeader(code);
        next.Speed = header.Speed;
        next.Loops = header.Loops;
        next.Part = 2;
        next.FrameCount = cache_.FrameCount(second);
        buffer_.AddSlot(encoder_, cache_, second, false);
    } else if (code >= kHourCode && code <= kTemperatureCode) {
        const auto item = ClockItem(code - kHourCode);
        // Clock items announce two frames. Text items below announce the same two plus their
        // slices.
        header.FrameCount = 2;
        RenderBackgrounds();
        // For clock items, Speed carries the item's seconds and Loops its extra value, not
        // animation timing.
        header.Speed = LowByte(project_.ClockSeconds(item));
        header.Loops = LowByte(project_.ClockExtra(item));
    } else if (code >= kFirstTextCode && code <= kLastTextCode) {
        header.FrameCount = 2;
        RenderBackgrounds();
        RenderText(code - kFirstTextCode, header, page);
    }
    // Any other code is no item: its header announces no frame.
}

void PlayListUpload::RenderBackgrounds() {
    buffer_.AddBackgrounds(encoder_, backgrounds_, project_.ShowCrosses(), project_.CrossColours());
}

void PlayListUpload::RenderText(int record, AnimationHeader& header, CodePage page) {
    const TextRecord& text = project_.Texts()[size_t(record)];
    header.Speed = LowByte(text.Speed);
    header.Loops = 1;

    const auto stored = buffer_.AddText(encoder_, DecodeText(text.Text.view(), page),
                                        TextRecordFont(text, fonts_, colours_, gfx::Font{}), text.OffsetIndex);
    // Line widths above 255 columns keep only their low byte.
    header.TextWidth = LowByte(stored.Columns);
    // For example, a line encoded in 5 slices announces 7 frames.
    header.FrameCount = stored.Slices + 2;
}

}  // namespace glimora
