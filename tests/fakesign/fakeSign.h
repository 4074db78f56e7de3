#pragma once
// A simulated sign on the far end of a serial line. It reads the frames the editor writes,
// checks every length and checksum, answers each frame addressed to it with the acknowledgement
// of each of its receiver identifiers, and records everything. It rebuilds each upload from its
// packets: the frame stream, the table that describes it and the end mark, and notes every way
// they break the protocol's rules. It can stay silent for chosen receivers, frames or attempts,
// answer late, send garbage around its answers, pace its answers as a real line of a given rate
// would, and pull its plug.
//
// It speaks the protocol of each edition's signs, knows it from the wire up and shares no code
// with the editor's link.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace glimora::fakesign {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// The signs the three programs drive.
enum class Edition {
    RedGreen48,  // 9600 baud, a target byte, red and green planes in the stream
    Green96,     // the same frames; the stream carries the green plane only
    Colour48,    // 57600 baud, no target byte, three planes with check bytes, two-byte blocks
};

// The wire protocol of one edition. The default is the red/green 48 × 48 signs'.
struct Protocol {
    Edition Kind = Edition::RedGreen48;
    // The rate the sign listens at. On its own pseudo-terminal a frame that comes while the line
    // is set to another rate is broken, as a real sign would hear noise. 0: any rate.
    int BaudRate = 9600;
    bool HasTarget = true;  // frames and acknowledgements carry a target byte
    uint8_t BroadcastTarget = 0xFF;
    uint8_t UnitTarget = 0x02;
    uint8_t SelectCommand = 1;
    uint8_t ClockCommand = 0;
    uint8_t OpenCloseCommand = 2;
    size_t OpenCloseBytes = 60;
    uint8_t BrightnessCommand = 3;
    size_t BrightnessBytes = 12;
    // Data packet p has command FirstDataCommand + p mod 16, or GroupEndCommand when p mod 16 is
    // 15, then BlockBytes of block number (p div 16, high byte first; FirstBlock for packet 0),
    // then 1..256 stream bytes. A GroupEndCommand packet with only its block number (or nothing,
    // without ClosingHasBlock) closes the stream.
    uint8_t FirstDataCommand = 10;
    uint8_t GroupEndCommand = 0x80;
    size_t BlockBytes = 1;
    unsigned FirstBlock = 0x02;
    bool ClosingHasBlock = true;
    size_t FrameStreamBytes = 320;  // stream bytes of one frame
    bool PlaneChecks = false;       // each 160-byte colour plane is followed by the XOR of its bytes
    // Table packets: the index of the first entry, the index one past the last, then entries.
    uint8_t TableCommand = 5;
    size_t EntryBytes = 9;
    size_t EntriesPerPacket = 29;
    // The end mark: EndLetter and the entry count or, with EndLetter -1, the entry count and an
    // end byte.
    uint8_t EndCommand = 4;
    int EndLetter = 'd';
    bool CheckPayloads = true;  // check each command's payload length and shape
    // The largest payload the link sends: a full header packet of 29 headers, or, on the colour
    // signs, a data packet of two block bytes and 256 data bytes. A longer frame is a fault.
    size_t MaxPayload = 263;
    // Writes of one frame the link makes at most: a run of identical frames is one frame for this
    // many writes; the next identical one is a new frame.
    int MaxAttempts = 5;

    // The protocol of an edition's signs.
    static Protocol Of(Edition edition);
};

// One frame as it came in.
struct Frame {
    int Number = 0;      // distinct frames in order, from 0; repeats of a frame share its number
    int Attempt = 1;     // 1 for the first write of a frame, 2 for its first repeat, ...
    bool Valid = false;  // start bytes, length, checksum and payload all right
    std::string Error;   // why not
    uint8_t Target = 0;
    uint8_t Command = 0;
    Bytes Payload;
    Bytes Raw;                  // the frame's bytes as they came
    std::vector<int> Answered;  // the identifiers that acknowledged it
    size_t AnswerBytes = 0;     // bytes written in answer, garbage included
    // When the last byte of each acknowledgement is written: at once, or, paced, when it would
    // arrive on the line (each acknowledgement after the one before).
    std::vector<Clock::time_point> AnswerTimes;
    Clock::time_point FirstByte;
    Clock::time_point LastByte;
};

// One entry of the table that describes an upload's frames.
struct Entry {
    int Code = 0;
    int Speed = 0;
    int Loops = 0;
    int Part = 0;    // red/green and green signs: 0, or the parking arrows' 1 and 2
    int Colour = 0;  // colour signs: the colour byte
    int TextWidth = 0;
    int Gray = 0;  // colour signs: 1 when the entry's pictures came as eight bit-plane frames each
    int FirstFrame = 0;
    int FrameCount = 0;
    Bytes Raw;  // the entry's bytes on the line
};

// What the sign rebuilt of one upload: the data, table and end frames after a selection, each
// counted once however often it was written.
struct Upload {
    size_t FrameStreamBytes = 0;  // stream bytes of one frame
    Bytes Stream;                 // the data packets' stream bytes in order, check bytes included
    int DataPackets = 0;          // the closing packet not counted
    bool Closed = false;          // a closing packet came
    int TablePackets = 0;
    std::vector<Entry> Entries;
    bool Ended = false;  // the end mark came
    int EndCount = -1;   // the entry count the end mark gives
    int EndByte = -1;    // colour signs: the end mark's last byte
    // Every rule the upload broke, in order: packet numbering and commands, a plane's check
    // byte, a stream that is not whole frames, a table that does not follow on or does not
    // describe the stream's frames one after the other, an end mark that miscounts.
    std::vector<std::string> Faults;

    // The stream cut into frames; a last, partial frame is left out.
    std::vector<Bytes> Frames() const;
};

struct Options {
    Options() = default;
    // A sign of `edition`, answering for receiver 1.
    explicit Options(Edition edition) : Wire(Protocol::Of(edition)) {}

    Protocol Wire;
    std::vector<int> Receivers{1};             // the identifiers this sign answers for
    int PacedBaud = 0;                         // both directions take the time of a line at this rate; 0: at once
    std::chrono::milliseconds AnswerDelay{0};  // extra delay before each frame's answers
    Bytes Garbage;                             // written before and between the acknowledgements
    bool SplitAcks = false;                    // each acknowledgement in two writes, a moment apart
    int UnplugAtCommand = -1;                  // a frame of this command pulls the plug: unanswered, the
                                               // sign closes its end of the line and stops
};

// A rule of silence: receiver `Receiver` (or every receiver, -1) does not answer the first
// `Attempts` writes of the frames it matches (frame number `FrameNumber` or any, -1; command
// `Command` or any, -1).
struct Silence {
    int Receiver = -1;
    int Attempts = std::numeric_limits<int>::max();
    int FrameNumber = -1;
    int Command = -1;
};

class FakeSign {
public:
    // A sign on a new pseudo-terminal; the editor opens SlavePath().
    explicit FakeSign(Options options);
    // A sign on an existing terminal device (a real serial port, say), raw at `baud`.
    FakeSign(Options options, const std::string& device, int baud);
    ~FakeSign();
    FakeSign(const FakeSign&) = delete;
    FakeSign& operator=(const FakeSign&) = delete;

    bool IsValid() const { return valid_; }
    // The path the editor opens; empty for a sign on an existing device.
    const std::string& SlavePath() const { return slavePath_; }

    void AddSilence(const Silence& rule);
    void ClearSilences();
    // Called on the sign's thread for every frame, after it was answered.
    void SetOnFrame(std::function<void(const Frame&)> onFrame);

    // Everything recorded so far, valid frames and broken ones.
    std::vector<Frame> Frames() const;
    // The first write of every valid frame.
    std::vector<Frame> DistinctFrames() const;
    // Bytes that belonged to no frame.
    size_t JunkBytes() const;
    // The uploads rebuilt so far; the last one may still be coming in.
    std::vector<Upload> Uploads() const;
    // Forgets the record, the uploads included; numbering starts again from 0.
    void ClearFrames();
    // Waits until at least `count` frames were recorded; false after `timeout`.
    bool WaitForFrames(size_t count, std::chrono::milliseconds timeout) const;

    // What went over the line so far, for a peer that tells silence from bytes on their way:
    // the bytes the sign took in (each frame among them recorded and its answers due by then),
    // the bytes it wrote, and whether answers are still due to be written.
    struct LineCount {
        uint64_t Taken = 0;
        uint64_t Written = 0;
        bool Owing = false;
    };
    LineCount Count() const;

    // Stops the sign's thread; the destructor does it too.
    void Stop();
    // True once a frame pulled the plug (Options::UnplugAtCommand).
    bool Unplugged() const { return unplugged_; }

private:
    struct Scheduled {
        Clock::time_point At;
        Bytes Data;
    };

    void Run();
    void ParseBuffer();
    void TakeFrame(Frame frame);
    // Adds a frame to the record and tells the frame handler.
    void Record(const Frame& frame);
    std::string CheckPayload(const Frame& frame) const;
    // The frame's error when the line is not set to the rate the sign listens at.
    std::string CheckLineRate() const;
    bool IsData(uint8_t command) const;
    // Adds a valid frame's first write to the upload it belongs to.
    void Rebuild(const Frame& frame);
    void TakeData(Upload& upload, const Frame& frame);
    void TakeTable(Upload& upload, const Frame& frame);
    void TakeEnd(Upload& upload, const Frame& frame);
    // The stream is over: a table packet or the end mark came, or the closing packet.
    void EndStream(Upload& upload);
    void CheckPlanes(Upload& upload);
    void Answer(Frame& frame);
    bool IsSilent(int receiver, const Frame& frame) const;
    void WriteAll(const Bytes& data);

    Options options_;
    bool valid_ = false;
    int fd_ = -1;
    int slave_ = -1;
    int wake_[2] = {-1, -1};
    std::string slavePath_;
    std::thread thread_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Frame> frames_;
    std::vector<Silence> silences_;
    std::function<void(const Frame&)> onFrame_;
    size_t junk_ = 0;
    std::atomic<bool> unplugged_{false};
    std::vector<Upload> uploads_;
    bool uploadOpen_ = false;      // the last upload takes the next data, table or end frame
    bool streamEnded_ = false;     // of the last upload
    uint8_t lastDataCommand_ = 0;  // of the last upload's last data packet
    size_t checkedBytes_ = 0;      // of the last upload's stream, by plane checks
    bool lastShort_ = false;       // the last upload's last data packet was not full

    // Touched by the sign's thread only.
    Bytes rx_;
    Clock::time_point rxStart_{};
    Clock::time_point lineFree_{};    // paced: when the editor's line has carried what came in
    Clock::time_point answerFree_{};  // paced: when the sign's line has carried what it wrote
    std::vector<Scheduled> pending_;
    LineCount count_;  // under mutex_
    std::set<int> selected_;
    std::optional<Bytes> lastRaw_;
    int number_ = -1;
    int attempt_ = 0;
};

// A frame in a readable line: number, attempt, target, command and what its payload means.
std::string Describe(const Frame& frame, const Protocol& wire = {});
// An upload in a few lines: its frames, packets, entries, end mark and faults.
std::string Describe(const Upload& upload);

}  // namespace glimora::fakesign
