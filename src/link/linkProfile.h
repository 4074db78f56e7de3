#pragma once
// What differs on the wire between the editions' sign links and uploads: plain values, so that
// each edition's traits carry their own and the frame layer and the upload stay one code.

#include <cstdint>

namespace glimora {

// The frame layer: line settings, frame shape, acknowledgement shape, retries and waits, and
// the command bytes of the operations.
struct LinkProfile {
    const char* PortSettings;  // the settings text the port is opened with for every frame
    int BaudRate;              // the line's rate, as in PortSettings
    bool HasTarget;            // frames and acknowledgements carry a target byte
    uint8_t SelectTarget;      // target of the selection frame
    uint8_t CommandTarget;     // target of every other frame
    int AckSize;               // bytes of one acknowledgement
    int Attempts;              // writes of one frame at most
    int WaitPerReceiverMs;     // the wait per attempt is SelectedCount × this + WaitBaseMs
    int WaitBaseMs;
    bool SkipAfterSilence;  // once nobody answers a frame, the operation's later frames are skipped
    uint8_t SelectCommand;
    uint8_t ClockCommand;
    uint8_t OpenCloseCommand;
    uint8_t BrightnessCommand;
};

// The play-list upload on the wire: limits, what of a frame goes on the line, packet numbering
// and the commands of the data, header and end frames.
struct UploadProfile {
    int MaxFrames;             // frames one upload may hold; one more is refused
    int MaxHeaders;            // room of the header table: two per play-list entry at most
    int PacketDataBytes;       // stream bytes of a full data packet
    int PacketsPerGroup;       // data packets per block number
    int BlockNumberBytes;      // bytes of the block number, high byte first
    uint8_t FirstBlockByte;    // block byte of the very first data packet
    uint8_t FirstDataCommand;  // command of packet p is FirstDataCommand + p mod PacketsPerGroup ...
    uint8_t GroupEndCommand;   // ... except the last packet of every group
    bool ClosingHasBlock;      // the closing packet carries the block number of the last packet
    uint8_t HeaderCommand;
    int HeadersPerPacket;
    uint8_t EndCommand;
    uint8_t EndMark;  // first byte of the end frame, then the header count
};

}  // namespace glimora
