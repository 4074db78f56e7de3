#include "link/upload.h"

#include <algorithm>
#include <stdexcept>

#include "imaging/ledColours.h"
#include "imaging/listUnit.h"
#include "imaging/readCrossimage.h"
#include "platform/ui/prompts.h"

namespace glimora {
namespace {

uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(value & 0xFF); }

// The frame's bytes on the line: both planes, or the green one only.
std::span<const uint8_t> StreamPart(std::span<const uint8_t> frame, bool withRed) {
    return withRed ? frame : frame.subspan(frame.size() / 2);
}

}  // namespace

std::array<uint8_t, kHeaderWireBytes> HeaderBytes(const AnimationHeader& header) {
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

// ---- UploadBuffer

UploadBuffer::UploadBuffer(int frameCapacity, int headerCapacity, int frameBytes)
    : frameCapacity_(std::max(frameCapacity, 0)),
      frameBytes_(std::max(frameBytes, 0)),
      headers_(static_cast<size_t>(std::max(headerCapacity, 0))),
      frames_(static_cast<size_t>(frameCapacity_) * static_cast<size_t>(frameBytes_)) {}

AnimationHeader& UploadBuffer::Header(int k) {
    if (k < 0 || k >= HeaderCapacity()) throw std::out_of_range("Header index out of range");
    return headers_[static_cast<size_t>(k)];
}

std::span<const AnimationHeader> UploadBuffer::Headers() const {
    const size_t count = static_cast<size_t>(std::clamp(HeaderCount, 0, HeaderCapacity()));
    return {headers_.data(), count};
}

std::span<uint8_t> UploadBuffer::Frame(int i) {
    if (i < 0 || i >= frameCapacity_) throw std::out_of_range("Frame index out of range");
    return {frames_.data() + static_cast<size_t>(i) * static_cast<size_t>(frameBytes_),
            static_cast<size_t>(frameBytes_)};
}

std::span<const uint8_t> UploadBuffer::Frame(int i) const { return const_cast<UploadBuffer*>(this)->Frame(i); }

// ---- Packets

DataPacketizer::DataPacketizer(const UploadProfile& profile, Sink sink) : profile_(profile), sink_(std::move(sink)) {
    packet_.reserve(static_cast<size_t>(profile_.BlockNumberBytes + profile_.PacketDataBytes));
    StartPacket(-1);
}

uint8_t DataPacketizer::CommandOf(int64_t packet) const {
    const int64_t inGroup = packet % profile_.PacketsPerGroup;
    if (inGroup == profile_.PacketsPerGroup - 1) return profile_.GroupEndCommand;
    return static_cast<uint8_t>(profile_.FirstDataCommand + inGroup);
}

// block < 0: the very first packet, whose block number is the profile's own.
void DataPacketizer::StartPacket(int64_t block) {
    packet_.clear();
    const int64_t number = block < 0 ? profile_.FirstBlockByte : block;
    for (int i = profile_.BlockNumberBytes - 1; i >= 0; --i)
        packet_.push_back(static_cast<uint8_t>((number >> (8 * i)) & 0xFF));
}

void DataPacketizer::Send(uint8_t command) {
    lastCommand_ = command;
    sentAny_ = true;
    sink_(command, packet_);
}

void DataPacketizer::Append(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const size_t room = static_cast<size_t>(profile_.PacketDataBytes - dataBytes_);
        const size_t n = std::min(room, bytes.size());
        packet_.insert(packet_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        bytes = bytes.subspan(n);
        dataBytes_ += static_cast<int>(n);
        if (dataBytes_ == profile_.PacketDataBytes) {
            Send(CommandOf(p_));
            ++p_;
            dataBytes_ = 0;
            StartPacket(p_ / profile_.PacketsPerGroup);
        }
    }
}

void DataPacketizer::Finish() {
    // The partly filled packet goes out under its own index, which is not advanced: the
    // closing packet then carries the group of the last packet sent.
    if (dataBytes_ > 0) {
        Send(CommandOf(p_));
        dataBytes_ = 0;
    }
    if (sentAny_ && lastCommand_ == profile_.GroupEndCommand) return;
    packet_.clear();
    if (profile_.ClosingHasBlock) {
        const int64_t block = p_ / profile_.PacketsPerGroup;
        for (int i = profile_.BlockNumberBytes - 1; i >= 0; --i)
            packet_.push_back(static_cast<uint8_t>((block >> (8 * i)) & 0xFF));
    }
    Send(profile_.GroupEndCommand);
}

std::vector<std::vector<uint8_t>> TablePackets(std::span<const uint8_t> wireBytes, size_t entryBytes, int perPacket) {
    if (entryBytes == 0 || perPacket <= 0 || wireBytes.size() % entryBytes != 0)
        throw std::invalid_argument("Table bytes are not whole entries");
    const size_t entries = wireBytes.size() / entryBytes;
    const size_t each = static_cast<size_t>(perPacket);
    std::vector<std::vector<uint8_t>> packets;
    for (size_t first = 0; first < entries; first += each) {
        const size_t end = std::min(first + each, entries);
        // The indexes go out as their low bytes; a table holds far fewer than 256 entries.
        std::vector<uint8_t> packet{static_cast<uint8_t>(first), static_cast<uint8_t>(end)};
        const auto bytes = wireBytes.subspan(first * entryBytes, (end - first) * entryBytes);
        packet.insert(packet.end(), bytes.begin(), bytes.end());
        packets.push_back(std::move(packet));
    }
    return packets;
}

std::vector<std::vector<uint8_t>> HeaderPackets(std::span<const AnimationHeader> headers,
                                                const UploadProfile& profile) {
    std::vector<uint8_t> wire;
    wire.reserve(headers.size() * kHeaderWireBytes);
    for (const AnimationHeader& header : headers) {
        const auto bytes = HeaderBytes(header);
        wire.insert(wire.end(), bytes.begin(), bytes.end());
    }
    return TablePackets(wire, kHeaderWireBytes, profile.HeadersPerPacket);
}

std::vector<uint8_t> EndMarkPayload(const UploadProfile& profile, int headerCount) {
    return {profile.EndMark, LowByte(headerCount)};
}

// ---- UploadHost

void UploadHost::ShowProgress(int, int, bool) {}
void UploadHost::EnableSendControls(bool) {}

// ---- SignUpload

SignUpload::SignUpload(SignLink& link, UploadHost& host, Tgifinfo& frameCache, TreadCrossimage& encoder,
                       const UploadProfile& profile, PlayProject& project)
    : link_(link),
      host_(host),
      cache_(frameCache),
      encoder_(encoder),
      profile_(profile),
      project_(project),
      buffer_(profile.MaxFrames, profile.MaxHeaders,
              2 * encoder.Geometry().PlaneRows() * encoder.Geometry().PictureRowBytes()),
      planeBytes_(encoder.Geometry().PlaneRows() * encoder.Geometry().PictureRowBytes()) {}

LinkOutcome SignUpload::Send1Click() {
    SignLink::OperationScope operation(link_);
    if (!operation.Started()) return LinkOutcome::Refused;

    // Every way out clears the flag, and an exception also gives the controls back.
    struct Flag {
        bool& flag;
        explicit Flag(bool& f) : flag(f) { flag = true; }
        ~Flag() { flag = false; }
    } flag(uploading_);
    struct Controls {
        UploadHost& host;
        bool disabled = false;
        ~Controls() {
            if (!disabled) return;
            try {
                host.EnableSendControls(true);
                host.ShowProgress(0, 0, false);
            } catch (...) {
            }
        }
    } controls{host_};

    const int top = host_.PlayListTop();
    for (int i = std::max(top, 0); i < std::min(top + profile_.VisiblePlayRows, kMaxPlayItems); ++i)
        project_.PlayList.Items[i].Counter = 0;

    RenderPlayList();
    if (buffer_.FrameCount > profile_.MaxFrames) {
        CurrentPrompts().Message(nullptr, Prompts::Kind::Error, MessageCaption(QString::fromLatin1(kErrorCaption)),
                                 QString::fromLatin1(kPlayListTooBig));
        return LinkOutcome::TooBig;
    }

    link_.SelectReceivers();
    if (link_.SelectedCount() == 0) return LinkOutcome::NothingSelected;

    link_.FrameTarget = link_.Profile().CommandTarget;
    host_.EnableSendControls(false);
    controls.disabled = true;
    SendStream();
    SendHeaders();
    link_.FrameCommand = profile_.EndCommand;
    link_.SendFrame(EndMarkPayload(profile_, buffer_.HeaderCount));

    host_.ShowProgress(buffer_.FrameCount + 1, buffer_.FrameCount + 1, false);
    controls.disabled = false;
    host_.EnableSendControls(true);
    link_.ShowSendResults();
    if (link_.SucceededCount() > 0)
        CurrentPrompts().Message(nullptr, Prompts::Kind::Information, MessageCaption(), host_.FinishedText());
    else
        CurrentPrompts().Message(nullptr, Prompts::Kind::Error, MessageCaption(QString::fromLatin1(kErrorCaption)),
                                 QString::fromLatin1(kNoReceiverAnswered));
    return LinkOutcome::Sent;
}

void SignUpload::RenderPlayList() {
    const int entries = std::clamp(project_.PlayList.Count, 0, kMaxPlayItems);
    host_.ShowProgress(0, entries, true);
    buffer_.Reset();
    for (int i = 0; i < entries; ++i) {
        host_.ShowProgress(i + 1, entries, true);
        RenderEntry(project_.PlayList.Items[i].Code);
        ++buffer_.HeaderCount;
    }
}

AnimationHeader& SignUpload::StartHeader(int code) {
    AnimationHeader& header = buffer_.Header(buffer_.HeaderCount);
    header = AnimationHeader{};
    header.Code = code > kParkingCode ? LowByte(code) : 0;
    header.FirstFrame = buffer_.FrameCount;
    return header;
}

void SignUpload::RenderEntry(int code) {
    AnimationHeader& header = StartHeader(code);
    if (code >= kFirstAnimationCode && code <= kLastAnimationCode) {
        const AnimationRecord& record = project_.AnimationList.Records[code];
        header.Speed = LowByte(record.Speed);
        header.Loops = LowByte(record.Loop);
        header.FrameCount = cache_.FrameCount(code);
        RenderSlot(code);
    } else if (code == kParkingCode) {
        const AnimationListRecord& list = project_.AnimationList;
        const int first = list.ParkingDirection == 0 ? kRightArrowSlot : kLeftArrowSlot;
        const int second = first == kRightArrowSlot ? kLeftArrowSlot : kRightArrowSlot;
        header.Speed = LowByte(list.Parking.Speed);
        header.Loops = LowByte(list.Parking.Loop);
        header.Part = 1;
        header.FrameCount = cache_.FrameCount(first);
        RenderSlot(first);
        ++buffer_.HeaderCount;
        AnimationHeader& next = StartHeader(code);
        next.Speed = header.Speed;
        next.Loops = header.Loops;
        next.Part = 2;
        next.FrameCount = cache_.FrameCount(second);
        RenderSlot(second);
    } else if (code >= kHourCode && code <= kTemperatureCode) {
        const ClockItemSettings& clock = project_.DisplaySettings.Clock[code - kHourCode];
        header.FrameCount = 2;
        RenderBackgrounds();
        header.Speed = LowByte(clock.Seconds);
        header.Loops = LowByte(clock.Extra);
    } else if (code >= kFirstTextCode && code <= kLastTextCode) {
        header.FrameCount = 2;
        RenderBackgrounds();
        RenderText(code - kFirstTextCode, header);
    }
    // Any other code is no item: its header announces no frame.
}

void SignUpload::RenderSlot(int slot) {
    const int frames = cache_.FrameCount(slot);
    for (int i = 0; i < frames; ++i) {
        if (buffer_.FrameCount >= buffer_.FrameCapacity()) {
            // Past the limit nothing is sent: count the frame, do not encode it.
            ++buffer_.FrameCount;
            continue;
        }
        cache_.SelectFrame(slot, i);
        AddPicture(cache_.Current().Bitmap);
    }
}

void SignUpload::RenderBackgrounds() {
    const DisplaySettingsRecord& display = project_.DisplaySettings;
    if (display.ShowCrosses == 1) {
        const gfx::Bitmap black = host_.CrossPicture(CrossPictureKind::Black, 0);
        AddPicture(black);
        AddPicture(black);
    } else {
        AddPicture(host_.CrossPicture(CrossPictureKind::Filled, display.CrossColours & 0xF));
        AddPicture(host_.CrossPicture(CrossPictureKind::Outline, (display.CrossColours >> 4) & 0xF));
    }
}

void SignUpload::AddPicture(const gfx::Bitmap& picture) {
    if (buffer_.FrameCount < buffer_.FrameCapacity()) {
        encoder_.SetBitMap(picture);
        encoder_.EncodePicture();
        const std::span<uint8_t> frame = buffer_.Frame(buffer_.FrameCount);
        const size_t plane = static_cast<size_t>(planeBytes_);
        PackPicturePlane(encoder_.RedPlane(), encoder_.Geometry(), frame.first(plane));
        PackPicturePlane(encoder_.GreenPlane(), encoder_.Geometry(), frame.subspan(plane, plane));
    }
    ++buffer_.FrameCount;
}

void SignUpload::RenderText(int record, AnimationHeader& header) {
    const TextRecord& text = project_.DisplaySettings.Texts[record];
    header.Speed = LowByte(text.Speed);
    header.Loops = 1;

    encoder_.Txtoffpos = text.OffsetIndex;
    gfx::Font font = encoder_.Font;
    const bool knownFont = text.FontIndex >= 0 && text.FontIndex < static_cast<int>(profile_.FontNames.size());
    font.name = knownFont ? QString::fromLatin1(profile_.FontNames[static_cast<size_t>(text.FontIndex)]) : QString();
    // An index past the size list names no size; a height of 0 is the default size.
    const bool knownSize = text.SizeIndex >= 0 && text.SizeIndex < profile_.FontSizeCount;
    font.height = knownSize ? -(profile_.FirstFontSize + text.SizeIndex) : 0;
    // An index outside the list keeps the previous colour.
    if (text.ColourIndex >= kRed && text.ColourIndex <= kYellow) font.color = LedTextColour(text.ColourIndex);
    font.style = 0;
    if (text.StyleBits & 1) font.style |= gfx::fsBold;
    if (text.StyleBits & 2) font.style |= gfx::fsItalic;
    encoder_.Font = font;
    encoder_.Txt = DecodeText(text.Text.view(), host_.TextCodePage());
    encoder_.EncodeText();

    const int columns = encoder_.ColumnCount;
    const int sliceColumns = encoder_.Geometry().PictureRowBytes();
    const int slices = (columns + sliceColumns - 1) / sliceColumns;
    header.TextWidth = LowByte(columns);
    header.FrameCount = slices + 2;
    const size_t plane = static_cast<size_t>(planeBytes_);
    for (int s = 0; s < slices; ++s) {
        if (buffer_.FrameCount < buffer_.FrameCapacity()) {
            const std::span<uint8_t> frame = buffer_.Frame(buffer_.FrameCount);
            PackTextSlicePlane(encoder_.RedPlane(), encoder_.Geometry(), columns, s, frame.first(plane));
            PackTextSlicePlane(encoder_.GreenPlane(), encoder_.Geometry(), columns, s, frame.subspan(plane, plane));
        }
        ++buffer_.FrameCount;
    }
}

void SignUpload::SendStream() {
    const int frames = buffer_.FrameCount;
    host_.ShowProgress(0, frames + 1, true);
    DataPacketizer packets(profile_, [this](uint8_t command, std::span<const uint8_t> payload) {
        link_.FrameCommand = command;
        link_.SendFrame(payload);
    });
    for (int f = 0; f < frames; ++f) {
        packets.Append(StreamPart(buffer_.Frame(f), profile_.StreamRedPlane));
        host_.ShowProgress(f + 1, frames + 1, true);
    }
    packets.Finish();
}

void SignUpload::SendHeaders() {
    link_.FrameCommand = profile_.HeaderCommand;
    for (const std::vector<uint8_t>& packet : HeaderPackets(buffer_.Headers(), profile_)) link_.SendFrame(packet);
}

}  // namespace glimora
