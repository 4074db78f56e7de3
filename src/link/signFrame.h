#pragma once
// The frames the signs take and the acknowledgements they give back, and the selection payload
// that opens every operation.

#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

#include "link/linkProfile.h"

namespace glimora {

// Receivers by identifier, 0..255; identifier 0 is never used.
using ReceiverSet = std::bitset<256>;

inline constexpr uint8_t kFrameStart1 = 0x55;
inline constexpr uint8_t kFrameStart2 = 0xAA;
inline constexpr uint8_t kAckStart1 = 0x66;  // "f"
inline constexpr uint8_t kAckStart2 = 0xDD;

// One frame: 55 AA, the length (target, command and payload) high byte first, the target byte
// when the profile has one, the command, the payload, and the XOR of every byte before it.
struct SignFrame {
    uint8_t Target = 0;
    uint8_t Command = 0;
    std::span<const uint8_t> Payload;

    // Bytes before the payload: 6 with a target byte, 5 without.
    static int HeadBytes(const LinkProfile& profile) { return profile.HasTarget ? 6 : 5; }
    // The frame as it goes on the line. A payload whose length does not fit in the 16-bit
    // length field throws std::length_error.
    std::vector<uint8_t> Encode(const LinkProfile& profile) const;
};

// One acknowledgement: 66 DD, the target byte (when the profile has one) and the command of the
// frame it answers, and the receiver's identifier.
struct SignAck {
    uint8_t Target = 0;
    uint8_t Command = 0;
    uint8_t Receiver = 0;

    std::vector<uint8_t> Encode(const LinkProfile& profile) const;
};

// The count of the selected receivers 1..255, then their identifiers in ascending order; empty
// when none is selected.
std::vector<uint8_t> SelectionPayload(const ReceiverSet& selected);

// Finds the acknowledgements of the current frame in the bytes that come in, however the bytes
// are cut up. Bytes that form no acknowledgement of that frame are dropped; fewer bytes than one
// acknowledgement wait for the next call.
class AckParser {
public:
    explicit AckParser(const LinkProfile& profile) : profile_(profile) {}

    // Forgets the bytes not yet parsed.
    void Clear() { rx_.clear(); }
    // Appends `bytes` and sets `received[id]` for every acknowledgement of the frame with this
    // target (ignored without a target byte) and command.
    void Feed(std::span<const uint8_t> bytes, int target, int command, ReceiverSet& received);
    // The bytes kept for the next call.
    const std::vector<uint8_t>& Pending() const { return rx_; }

private:
    LinkProfile profile_;
    std::vector<uint8_t> rx_;
};

}  // namespace glimora
