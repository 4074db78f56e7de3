// The acknowledgement parser of each edition's link (the red/green signs' acknowledgements and
// the colour signs' 4-byte ones), fed the same bytes whole and in arbitrary chunks: the
// acknowledged receivers, and what is kept for the next bytes, must not depend on the chunking.
// Input: a byte picking the edition, the frame's target and command, a seed for the chunk
// sizes, then the line's bytes.

#include <algorithm>
#include <vector>

#include "editor/editionTraits.h"
#include "fuzzSupport.h"
#include "link/signFrame.h"

using namespace glimora;

GLIMORA_FUZZ_TARGET(ack) {
    if (size < 4) return 0;
    const LinkProfile& link = fuzz::Edition(data[0]).Link;
    const int target = data[1], command = data[2];
    uint32_t seed = data[3] | 1u;
    const std::span<const uint8_t> line(data + 4, size - 4);

    AckParser whole(link), chunked(link);
    ReceiverSet once, piecewise;
    whole.Feed(line, target, command, once);
    for (size_t at = 0; at < line.size();) {
        seed = seed * 1103515245u + 12345u;
        const size_t piece = std::min<size_t>(line.size() - at, (seed >> 16) % 9);
        chunked.Feed(line.subspan(at, piece), target, command, piecewise);
        at += piece;
    }
    if (once != piecewise) fuzz::Fail("the acknowledged receivers depend on the chunking");
    // What is kept matters from its first possible start on: the next call passes over the
    // bytes before it.
    auto from = [](const std::vector<uint8_t>& kept) {
        return std::vector<uint8_t>(std::find(kept.begin(), kept.end(), kAckStart1), kept.end());
    };
    if (from(whole.Pending()) != from(chunked.Pending())) fuzz::Fail("the bytes kept depend on the chunking");
    return 0;
}
