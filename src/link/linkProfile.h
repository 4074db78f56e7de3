#pragma once
// What differs on the wire between the editions' sign links and uploads: plain values, so that
// each edition's traits carry their own and the frame layer and the upload stay one code.

#include <array>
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

// The 48 × 48 red/green signs.
inline constexpr LinkProfile kLink48{
    "9600,N,8,1",  // PortSettings
    9600,          // BaudRate
    true,          // HasTarget
    0xFF,          // SelectTarget
    0x02,          // CommandTarget
    5,             // AckSize
    5,             // Attempts
    160,           // WaitPerReceiverMs
    1000,          // WaitBaseMs
    true,          // SkipAfterSilence
    1,             // SelectCommand
    0,             // ClockCommand
    2,             // OpenCloseCommand
    3,             // BrightnessCommand
};

// The play-list upload: limits, what of a frame goes on the line, packet numbering and the
// commands of the data, header and end frames, and the text editor's font lists it reads.
struct UploadProfile {
    int MaxFrames;             // frames one upload may hold; one more is refused
    int MaxHeaders;            // room of the header table: two per play-list entry at most
    int VisiblePlayRows;       // play-list entries on screen, whose tick counters restart
    bool StreamRedPlane;       // each frame streams its red plane before its green one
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
    uint8_t EndMark;                       // first byte of the end frame, then the header count
    std::array<const char*, 3> FontNames;  // the text editor's font list, by FontIndex
    int FirstFontSize;                     // the size list runs FirstFontSize, FirstFontSize + 1, ...
    int FontSizeCount;
};

// The 48 × 48 red/green signs.
inline constexpr UploadProfile kUpload48{
    3000,                                   // MaxFrames
    200,                                    // MaxHeaders
    10,                                     // VisiblePlayRows
    true,                                   // StreamRedPlane
    256,                                    // PacketDataBytes
    16,                                     // PacketsPerGroup
    1,                                      // BlockNumberBytes
    0x02,                                   // FirstBlockByte
    10,                                     // FirstDataCommand
    0x80,                                   // GroupEndCommand
    true,                                   // ClosingHasBlock
    5,                                      // HeaderCommand
    29,                                     // HeadersPerPacket
    4,                                      // EndCommand
    'd',                                    // EndMark
    {"Verdana", "Tahoma", "Arial Narrow"},  // FontNames
    12,                                     // FirstFontSize
    21,                                     // FontSizeCount
};

}  // namespace glimora
