#pragma once
// A simulated sign on the far end of a serial line. It reads the frames the editor writes,
// checks every length and checksum, answers each frame addressed to it with the acknowledgement
// of each of its receiver identifiers, and records everything. It can stay silent for chosen
// receivers, frames or attempts, answer late, send garbage around its answers, pace its answers
// as a real line of a given rate would, and pull its plug.
//
// It knows the protocol from the wire up and shares no code with the editor's link.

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

// The wire protocol of one edition.
struct Protocol {
    bool HasTarget = true;  // frames and acknowledgements carry a target byte
    uint8_t BroadcastTarget = 0xFF;
    uint8_t UnitTarget = 0x02;
    uint8_t SelectCommand = 1;
    bool CheckPayloads = true;  // check each command's payload length and shape (48 × 48 commands)
    // The largest payload the link sends: a full header packet of 29 headers (the colour
    // edition's, without a target byte: a data packet of two block bytes and 256 data bytes).
    // A longer frame is a fault.
    size_t MaxPayload = 263;
    // Writes of one frame the link makes at most: a run of identical frames is one frame for this
    // many writes; the next identical one is a new frame.
    int MaxAttempts = 5;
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

struct Options {
    Protocol Wire;
    std::vector<int> Receivers{1};             // the identifiers this sign answers for
    int PacedBaud = 0;  // both directions take the time of a line at this rate; 0: at once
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
    // Forgets the record; numbering starts again from 0.
    void ClearFrames();
    // Waits until at least `count` frames were recorded; false after `timeout`.
    bool WaitForFrames(size_t count, std::chrono::milliseconds timeout) const;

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

    // Touched by the sign's thread only.
    Bytes rx_;
    Clock::time_point rxStart_{};
    Clock::time_point lineFree_{};    // paced: when the editor's line has carried what came in
    Clock::time_point answerFree_{};  // paced: when the sign's line has carried what it wrote
    std::vector<Scheduled> pending_;
    std::set<int> selected_;
    std::optional<Bytes> lastRaw_;
    int number_ = -1;
    int attempt_ = 0;
};

// A frame in a readable line: number, attempt, target, command and what its payload means.
std::string Describe(const Frame& frame, const Protocol& wire = {});

}  // namespace glimora::fakesign
