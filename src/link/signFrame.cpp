/*
 * Encodes frames and acknowledgements byte for byte in the shape the profile gives and builds the
 * selection payload. AckParser keeps the bytes it has not yet parsed between Feed calls and scans
 * them for acknowledgements of the current frame, whatever pieces they arrive in.
 */
#include "link/signFrame.h"

#include <stdexcept>

namespace glimora {

std::vector<uint8_t> SignFrame::Encode(const LinkProfile& profile) const {
    // The length field counts the command, the target when there is one, and the payload: a
    // 12-byte payload with a target gives 14, sent as 00 0E.
    const size_t length = Payload.size() + (profile.HasTarget ? 2 : 1);
    if (length > 0xFFFF) throw std::length_error("Sign frame payload too long");
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(HeadBytes(profile)) + Payload.size() + 1);
    bytes.push_back(kFrameStart1);
    bytes.push_back(kFrameStart2);
    bytes.push_back(static_cast<uint8_t>(length >> 8));
    bytes.push_back(static_cast<uint8_t>(length & 0xFF));
    if (profile.HasTarget) bytes.push_back(Target);
    bytes.push_back(Command);
    bytes.insert(bytes.end(), Payload.begin(), Payload.end());
    uint8_t check = 0;
    // The check is the XOR of the start bytes, length, target, command and payload, and it is
    // appended last.
    for (uint8_t b : bytes) check ^= b;
    bytes.push_back(check);
    return bytes;
}

std::vector<uint8_t> SignAck::Encode(const LinkProfile& profile) const {
    std::vector<uint8_t> bytes{kAckStart1, kAckStart2};
    if (profile.HasTarget) bytes.push_back(Target);
    bytes.push_back(Command);
    bytes.push_back(Receiver);
    return bytes;
}

std::vector<uint8_t> SelectionPayload(const ReceiverSet& selected) {
    // Byte 0 is held for the count. Identifier 0 is never listed because the loop starts at 1.
    std::vector<uint8_t> payload{0};
    for (int id = 1; id < 256; ++id)
        if (selected.test(static_cast<size_t>(id))) payload.push_back(static_cast<uint8_t>(id));
    // With nobody selected the result is empty rather than a lone zero count.
    if (payload.size() == 1) return {};
    payload[0] = static_cast<uint8_t>(payload.size() - 1);
    return payload;
}

void AckParser::Feed(std::span<const uint8_t> bytes, int target, int command, ReceiverSet& received) {
    rx_.insert(rx_.end(), bytes.begin(), bytes.end());
    size_t at = 0;
    while (at < rx_.size() && rx_[at] != kAckStart1) ++at;

    const size_t ackSize = static_cast<size_t>(profile_.AckSize);
    const size_t commandAt = profile_.HasTarget ? 3 : 2;
    // Only whole acknowledgements are examined; a shorter tail stays for the next Feed.
    while (rx_.size() - at >= ackSize) {
        const uint8_t* ack = rx_.data() + at;
        if (ack[0] != kAckStart1 || ack[1] != kAckStart2) {
            // A misaligned start moves one byte at a time until it finds the start bytes again.
            at += 1;
        } else if ((!profile_.HasTarget || ack[2] == target) && ack[commandAt] == command) {
            // A broadcast frame is answered only for the selection command.
            const bool counts =
                !profile_.HasTarget || target != profile_.SelectTarget || command == profile_.SelectCommand;
            // The receiver's identifier is the last byte of the acknowledgement.
            if (counts) received.set(ack[ackSize - 1]);
            at += ackSize;
        } else {
            // An acknowledgement of another frame: its tail may still start a real one.
            at += 2;
        }
    }
    // Drops everything consumed, leaving only a partial acknowledgement's bytes in rx_.
    rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace glimora
