/*
 * Turns a rendered play list into link frames. Send1Click holds the link as an upload, renders the
 * content and selects the receivers. It then sends the frame stream through a DataPacketizer, then
 * the entry packets, then the end mark, each through SignLink::SendFrame to the profile's command
 * target. The packetizer cuts one continuous byte stream into fixed-size packets numbered by
 * group, so frame boundaries need not match packet boundaries. The host's controls and progress
 * bar are put back on every way out, before the operation scope gives the link back.
 */
#include "link/upload.h"

#include <algorithm>

namespace glimora {

// ---- Packets

DataPacketizer::DataPacketizer(const UploadProfile& profile, Sink sink) : profile_(profile), sink_(std::move(sink)) {
    packet_.reserve(static_cast<size_t>(profile_.BlockNumberBytes + profile_.PacketDataBytes));
    // The first packet carries the profile's FirstBlockByte in place of group 0; every later
    // packet carries its group index.
    StartPacket(-1);
}

uint8_t DataPacketizer::CommandOf(int64_t packet) const {
    // Example with PacketsPerGroup 4: packets 0 to 2 get FirstDataCommand plus 0, 1 and 2, packet
    // 3 gets GroupEndCommand, and packet 5 gets FirstDataCommand plus 1.
    const int64_t inGroup = packet % profile_.PacketsPerGroup;
    if (inGroup == profile_.PacketsPerGroup - 1) return profile_.GroupEndCommand;
    return static_cast<uint8_t>(profile_.FirstDataCommand + inGroup);
}

// block < 0: the very first packet, whose block number is the profile's own.
void DataPacketizer::StartPacket(int64_t block) {
    packet_.clear();
    const int64_t number = block < 0 ? profile_.FirstBlockByte : block;
    // The number goes out big-endian in BlockNumberBytes bytes: with 2 bytes, 258 becomes 0x01
    // 0x02, and bits above that width are dropped.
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
        // Input longer than the room spills into later packets: with PacketDataBytes 100 and 30
        // held, 250 bytes give 70 to this packet, 100 to the next, and leave 80 in a third.
        const size_t room = static_cast<size_t>(profile_.PacketDataBytes - dataBytes_);
        const size_t n = std::min(room, bytes.size());
        packet_.insert(packet_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        bytes = bytes.subspan(n);
        dataBytes_ += static_cast<int>(n);
        if (dataBytes_ == profile_.PacketDataBytes) {
            Send(CommandOf(p_));
            ++p_;
            dataBytes_ = 0;
            // The new packet is numbered by its group: p_ 4 with PacketsPerGroup 4 starts block 1.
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
    // A last packet that already ended a group, whether full or partial on the group's last index,
    // needs no closing packet; with no data at all, the closing packet is the only one sent.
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
        // Example: 5 entries with perPacket 2 give packets headed (0,2), (2,4) and (4,5); the last
        // holds one entry.
        const size_t end = std::min(first + each, entries);
        // The indexes go out as their low bytes; a table holds far fewer than 256 entries.
        std::vector<uint8_t> packet{static_cast<uint8_t>(first), static_cast<uint8_t>(end)};
        const auto bytes = wireBytes.subspan(first * entryBytes, (end - first) * entryBytes);
        packet.insert(packet.end(), bytes.begin(), bytes.end());
        packets.push_back(std::move(packet));
    }
    return packets;
}

// ---- UploadHost

void UploadHost::ShowProgress(int, int, bool) {}
void UploadHost::EnableSendControls(bool) {}
void UploadHost::UploadFinished(const UploadResult&) {}

// ---- SignUpload

SignUpload::SignUpload(SignLink& link, UploadHost& host, const UploadProfile& profile, UploadContent& content)
    : link_(link), host_(host), profile_(profile), content_(content) {}

UploadResult SignUpload::Send1Click() {
    SignLink::OperationScope operation(link_, LinkState::Upload);
    // A refused upload returns before anything is touched, so UploadFinished is not called.
    if (!operation.Started()) return {LinkOutcome::Refused, 0};

    // However the upload ends, an exception included, the controls come back and no progress
    // bar stays standing: a bar left full would pass for an upload that went through.
    struct Controls {
        UploadHost& host;
        bool disabled = false;
        bool barHidden = false;
        // Declared after the scope, so it runs before the link is given back; it swallows
        // exceptions because it may run while one is unwinding.
        ~Controls() {
            try {
                if (disabled) host.EnableSendControls(true);
                if (!barHidden) host.ShowProgress(0, 0, false);
            } catch (...) {
            }
        }
    } controls{host_};

    content_.Render(host_);
    // A list that is too big is refused before SelectReceivers, so no result is cleared or shown.
    if (content_.TooBig()) {
        host_.ShowProgress(0, 0, false);
        controls.barHidden = true;
        const UploadResult result{LinkOutcome::TooBig, 0};
        host_.UploadFinished(result);
        return result;
    }

    link_.SelectReceivers(content_.Receivers());
    // Returns without UploadFinished; the guard still hides the bar.
    if (link_.SelectedCount() == 0) return {LinkOutcome::NothingSelected, 0};

    host_.EnableSendControls(false);
    controls.disabled = true;
    SendStream();
    SendEntries();
    link_.SendFrame(link_.Profile().CommandTarget, profile_.EndCommand, content_.EndMark());

    const int frames = content_.FrameCount();
    // The step past the frames stands for the entries and the end mark; visible false hides the
    // bar.
    host_.ShowProgress(frames + 1, frames + 1, false);
    controls.barHidden = true;
    controls.disabled = false;
    host_.EnableSendControls(true);
    // An exception from any SendFrame above skips this; the scope then shows ERROR for each
    // selected receiver.
    link_.ShowSendResults();
    const UploadResult result{LinkOutcome::Sent, link_.SucceededCount()};
    // Called while the scope still holds the link, since the scope is destroyed only after this
    // return.
    host_.UploadFinished(result);
    return result;
}

void SignUpload::SendStream() {
    const int frames = content_.FrameCount();
    host_.ShowProgress(0, frames + 1, true);
    const uint8_t target = link_.Profile().CommandTarget;
    DataPacketizer packets(profile_, [this, target](uint8_t command, std::span<const uint8_t> payload) {
        link_.SendFrame(target, command, payload);
    });
    std::vector<uint8_t> wire;
    for (int f = 0; f < frames; ++f) {
        // One buffer serves every frame, because WireFrame replaces its bytes each time.
        content_.WireFrame(f, wire);
        packets.Append(wire);
        host_.ShowProgress(f + 1, frames + 1, true);
    }
    // Must follow the last Append: it sends the partial packet and, when needed, the closing
    // packet.
    packets.Finish();
}

void SignUpload::SendEntries() {
    for (const std::vector<uint8_t>& packet : content_.EntryPackets())
        link_.SendFrame(link_.Profile().CommandTarget, profile_.HeaderCommand, packet);
}

}  // namespace glimora
