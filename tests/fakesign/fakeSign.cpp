/*
 * Plays the sign's side of a serial link for tests, on a pseudo-terminal it creates or on a real
 * device. A background thread reads the line and splits it into frames: two start bytes, a
 * two-byte length, an optional target, a command, a payload and an XOR check byte. Each frame is
 * checked, numbered with its retry attempt, folded into the upload it belongs to and answered by
 * the selected receivers, either at once or paced at a baud rate. Test code reads frames, uploads
 * and byte counts under a mutex while the thread runs, and the Describe functions turn frames and
 * uploads into text.
 */
#include "fakesign/fakeSign.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace glimora::fakesign {
namespace {

// Every frame opens with kStart1 then kStart2; ParseBuffer skips any other byte one at a time and
// counts it as junk.
constexpr uint8_t kStart1 = 0x55;
constexpr uint8_t kStart2 = 0xAA;

// The rates with a speed constant that the signs' lines use.
constexpr struct {
    int Baud;
    speed_t Speed;
} kRates[] = {{1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
              {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};

// A baud rate missing from kRates maps to B9600, so an unsupported rate quietly becomes 9600;
// CheckLineRate compares speeds through this same mapping.
speed_t SpeedOf(int baud) {
    for (const auto& rate : kRates)
        if (rate.Baud == baud) return rate.Speed;
    return B9600;
}

// Reverse lookup of kRates, used only to word the line-rate error.
std::string RateText(speed_t speed) {
    for (const auto& rate : kRates)
        if (rate.Speed == speed) return std::to_string(rate.Baud);
    return "an unknown rate";
}

// Raw mode with VMIN and VTIME at zero, so a read returns at once with whatever bytes are there;
// CLOCAL makes the line ignore modem-control lines. If tcgetattr fails, the line is left
// untouched.
void MakeRaw(int fd, int baud) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return;
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    // A baud of zero or less keeps whatever speed the line already has.
    if (baud > 0) ::cfsetspeed(&t, SpeedOf(baud));
    ::tcsetattr(fd, TCSANOW, &t);
}

// Each nibble must be a decimal digit: 0x59 passes, 0x5A fails.
bool IsBcd(uint8_t b) { return (b >> 4) <= 9 && (b & 0x0F) <= 9; }

// Two upper-case hex digits; the buffer holds those two and the terminator.
std::string Hex(uint8_t b) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", b);
    return text;
}

// Stops at the end of `bytes`: asking from 1 for 32 bytes of a 3-byte buffer gives "XX XX", and a
// start past the end gives an empty string.
std::string HexBytes(const Bytes& bytes, size_t from, size_t count) {
    std::string text;
    for (size_t i = from; i < bytes.size() && i < from + count; ++i) {
        if (!text.empty()) text += ' ';
        text += Hex(bytes[i]);
    }
    return text;
}

// A number as `bytes` bytes, high byte first: "00 01".
std::string HexNumber(uint64_t value, size_t bytes) {
    std::string text;
    // Counts i down from bytes-1 to 0: value 0x0102 with bytes 2 gives "01 02", and with bytes 1
    // gives "02", because the higher bits are dropped.
    for (size_t i = bytes; i-- > 0;) {
        if (!text.empty()) text += ' ';
        text += Hex(static_cast<uint8_t>(value >> (8 * i)));
    }
    return text;
}

// The first `bytes` bytes of `p` as a number, high byte first.
uint64_t NumberAt(const Bytes& p, size_t bytes) {
    uint64_t value = 0;
    // Payload {0x00, 0x10, ...} with bytes 2 gives 16; a payload shorter than `bytes` yields only
    // the bytes it has.
    for (size_t i = 0; i < bytes && i < p.size(); ++i) value = (value << 8) | p[i];
    return value;
}

// One entry of a table packet, from byte `at`.
Entry ParseEntry(const Protocol& wire, const Bytes& p, size_t at) {
    // The caller must make sure at + EntryBytes lies within p. The leading fields sit at fixed
    // offsets, and the last four bytes hold FirstFrame and FrameCount, high byte first.
    Entry e;
    e.Raw.assign(p.begin() + static_cast<std::ptrdiff_t>(at),
                 p.begin() + static_cast<std::ptrdiff_t>(at + wire.EntryBytes));
    const Bytes& r = e.Raw;
    e.Code = r[0];
    e.Speed = r[1];
    e.Loops = r[2];
    if (wire.Kind == Edition::Colour48) {
        e.Colour = r[3];
        e.TextWidth = r[4];
        e.Gray = r[5];
    } else {
        e.Part = r[3];
        e.TextWidth = r[4];
    }
    // With EntryBytes 10, FirstFrame comes from bytes 6 and 7 and FrameCount from bytes 8 and 9.
    const size_t frames = wire.EntryBytes - 4;
    e.FirstFrame = (r[frames] << 8) | r[frames + 1];
    e.FrameCount = (r[frames + 2] << 8) | r[frames + 3];
    return e;
}

// Any plane other than 0 and 1 is named blue; CheckPlanes only passes 0, 1 or 2.
const char* PlaneName(size_t plane) { return plane == 0 ? "red" : plane == 1 ? "green" : "blue"; }

}  // namespace

// Starts from the Protocol defaults and overrides fields per edition; RedGreen48 keeps every
// default.
Protocol Protocol::Of(Edition edition) {
    Protocol p;
    p.Kind = edition;
    switch (edition) {
        case Edition::RedGreen48:
            break;
        case Edition::Green96:
            // Green96 differs from the defaults only in its first block number and its frame size
            // in the stream.
            p.FirstBlock = 0x00;
            p.FrameStreamBytes = 640;
            break;
        // Colour48 frames carry no target byte, so ParseBuffer's smallest length is 1 (the command
        // alone), and its end mark has no letter.
        case Edition::Colour48:
            p.BaudRate = 57600;
            p.HasTarget = false;
            p.ClockCommand = 5;
            p.OpenCloseCommand = 6;
            p.BrightnessCommand = 7;
            p.BrightnessBytes = 13;
            p.FirstDataCommand = 16;
            p.GroupEndCommand = 64;
            p.BlockBytes = 2;
            p.FirstBlock = 0x00;
            p.ClosingHasBlock = false;
            p.FrameStreamBytes = 483;
            p.PlaneChecks = true;
            p.TableCommand = 9;
            p.EntryBytes = 10;
            p.EntriesPerPacket = 7;
            p.EndCommand = 8;
            p.EndLetter = -1;
            p.MaxPayload = 258;
            break;
    }
    return p;
}

// Cuts the stream into whole frames and drops a trailing partial one: 1000 bytes at 483 give 2
// frames, leaving 34 bytes out. A size of zero returns nothing rather than looping forever.
std::vector<Bytes> Upload::Frames() const {
    std::vector<Bytes> frames;
    if (FrameStreamBytes == 0) return frames;
    for (size_t at = 0; at + FrameStreamBytes <= Stream.size(); at += FrameStreamBytes)
        frames.emplace_back(Stream.begin() + static_cast<std::ptrdiff_t>(at),
                            Stream.begin() + static_cast<std::ptrdiff_t>(at + FrameStreamBytes));
    return frames;
}

// If openpty fails, both descriptors are -1, valid_ stays false and no thread starts.
FakeSign::FakeSign(Options options) : options_(std::move(options)) {
    char name[256] = {};
    if (::openpty(&fd_, &slave_, name, nullptr, nullptr) != 0) {
        fd_ = slave_ = -1;
        return;
    }
    // The sign keeps a handle of the slave, so the editor's closes between frames never hang
    // up the line; raw, so nothing is echoed before the editor sets the line up; at the sign's
    // rate, so that hand-written frames are heard.
    MakeRaw(slave_, options_.Wire.BaudRate);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    // The slave's path is what the editor under test opens.
    slavePath_ = name;
    // Without the wake pipe Stop could not end Run, so no thread is started.
    if (::pipe(wake_) != 0) return;
    valid_ = true;
    // The thread starts last, so Run sees every field already set.
    thread_ = std::thread([this] { Run(); });
}

// Talks on a real device instead of a pseudo-terminal; the line is put in raw mode at `baud`.
FakeSign::FakeSign(Options options, const std::string& device, int baud) : options_(std::move(options)) {
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    MakeRaw(fd_, baud);
    if (::pipe(wake_) != 0) return;
    valid_ = true;
    thread_ = std::thread([this] { Run(); });
}

// Stop comes first, so the thread is no longer using the descriptors when they close.
FakeSign::~FakeSign() {
    Stop();
    if (fd_ >= 0) ::close(fd_);
    if (slave_ >= 0) ::close(slave_);
    for (int fd : wake_)
        if (fd >= 0) ::close(fd);
}

// A byte on the wake pipe makes Run's ppoll return and the loop break; join then waits for it. An
// unjoinable thread (never started, or already stopped) makes this a no-op.
void FakeSign::Stop() {
    if (!thread_.joinable()) return;
    const char quit = 'q';
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &quit, 1);
    thread_.join();
}

void FakeSign::AddSilence(const Silence& rule) {
    // The mutex guards everything test code reads or changes while Run is working.
    std::lock_guard lock(mutex_);
    silences_.push_back(rule);
}

void FakeSign::ClearSilences() {
    std::lock_guard lock(mutex_);
    silences_.clear();
}

// The callback runs on the reading thread, outside the mutex (see Record).
void FakeSign::SetOnFrame(std::function<void(const Frame&)> onFrame) {
    std::lock_guard lock(mutex_);
    onFrame_ = std::move(onFrame);
}

// Returns a copy, so the caller can iterate while the thread keeps recording.
std::vector<Frame> FakeSign::Frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

// Drops broken frames and retries, keeping only the first attempt of each numbered frame.
std::vector<Frame> FakeSign::DistinctFrames() const {
    std::lock_guard lock(mutex_);
    std::vector<Frame> distinct;
    for (const Frame& frame : frames_)
        if (frame.Valid && frame.Attempt == 1) distinct.push_back(frame);
    return distinct;
}

size_t FakeSign::JunkBytes() const {
    std::lock_guard lock(mutex_);
    return junk_;
}

std::vector<Upload> FakeSign::Uploads() const {
    std::lock_guard lock(mutex_);
    return uploads_;
}

// number_ goes back to -1 because TakeFrame increments it before use, so the next frame is #0
// attempt 1. Queued answers, byte counts and silence rules are kept.
void FakeSign::ClearFrames() {
    std::lock_guard lock(mutex_);
    frames_.clear();
    uploads_.clear();
    uploadOpen_ = false;
    junk_ = 0;
    lastRaw_.reset();
    number_ = -1;
    attempt_ = 0;
}

// Counts every recorded frame, broken ones and retries included; it is woken by Record's
// notify_all and returns false on timeout.
bool FakeSign::WaitForFrames(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return frames_.size() >= count; });
}

FakeSign::LineCount FakeSign::Count() const {
    std::lock_guard lock(mutex_);
    return count_;
}

// Each turn waits for input, the wake pipe or the next answer due, then reads and parses what
// arrived, then writes every answer whose time has come.
void FakeSign::Run() {
    // A paced answer goes out when the line would have carried it, to the microsecond: a wait
    // rounded up to the millisecond, the timer's slack or the scheduler's wake-up would each add
    // to every frame's turnaround as if the editor were slow. So the sign wakes a little ahead
    // and looks at the line without waiting until the answer is due.
    constexpr auto kWakeAhead = std::chrono::microseconds(200);
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    for (;;) {
        // With answers queued, the wait is until the first is due less kWakeAhead, clamped to
        // 0..100 ms: due in 5 ms gives 4.8 ms, overdue gives 0.
        std::chrono::nanoseconds wait = std::chrono::milliseconds(100);
        if (!pending_.empty())
            wait = std::clamp<std::chrono::nanoseconds>(pending_.front().At - Clock::now() - kWakeAhead, {}, wait);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
        // ppoll takes whole seconds and the remaining nanoseconds separately.
        const timespec timeout{static_cast<time_t>(seconds.count()), static_cast<long>((wait - seconds).count())};
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int ready = ::ppoll(fds, 2, &timeout, nullptr);
        // An interrupted ppoll just goes round again; any other error ends the thread.
        if (ready < 0 && errno != EINTR) break;
        if (fds[1].revents & POLLIN) break;
        // POLLHUP and POLLERR also lead to a read, so the outcome is seen and the 1 ms sleep below
        // keeps the loop from spinning while nobody holds the line.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            uint8_t chunk[4096];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n > 0) {
                const Clock::time_point now = Clock::now();
                // rxStart_ is the first-byte time of the frame being gathered; it is set only when
                // the buffer was empty, so a frame split across reads keeps the time of the read
                // that began it.
                if (rx_.empty()) rxStart_ = now;
                rx_.insert(rx_.end(), chunk, chunk + n);
                ParseBuffer();
                // Bytes left over after parsing start the next frame and take this read's time.
                if (!rx_.empty()) rxStart_ = now;
                {
                    // Counted once the frames in them are recorded and their answers due.
                    std::lock_guard lock(mutex_);
                    count_.Taken += static_cast<uint64_t>(n);
                    // Owing tells test code that answers are still queued.
                    count_.Owing = !pending_.empty();
                }
                // Set by TakeFrame on the UnplugAtCommand frame; answers still queued are never
                // sent, and fd_ and slave_ become -1 so the destructor does not close them again.
                if (unplugged_) {
                    // The adapter is gone: the editor's handle of the line is hung up.
                    ::close(fd_);
                    if (slave_ >= 0) ::close(slave_);
                    fd_ = slave_ = -1;
                    return;
                }
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                // Nobody on the other end just now: wait for the next open.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        const Clock::time_point now = Clock::now();
        // pending_ is kept sorted by Answer, so the front is always the earliest answer; the lock
        // is taken only after the write, so a slow write never holds up test code.
        while (!pending_.empty() && pending_.front().At <= now) {
            WriteAll(pending_.front().Data);
            std::lock_guard lock(mutex_);
            count_.Written += pending_.front().Data.size();
            pending_.erase(pending_.begin());
            count_.Owing = !pending_.empty();
        }
    }
}

// Loops over partial writes. EAGAIN waits up to 10 ms for room and tries again, EINTR retries at
// once, and a zero return or any other error drops the rest of the data.
void FakeSign::WriteAll(const Bytes& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::write(fd_, data.data() + sent, data.size() - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 10);
        } else if (!(n < 0 && errno == EINTR)) {
            return;
        }
    }
}

// Layout: 55 AA, length high and low, [target], command, payload, check. The length counts target,
// command and payload, so with a target an empty payload has length 2 and the frame is 7 bytes.
void FakeSign::ParseBuffer() {
    const Protocol& wire = options_.Wire;
    const size_t minLength = wire.HasTarget ? 2 : 1;
    size_t at = 0;
    while (at < rx_.size()) {
        const size_t left = rx_.size() - at;
        // A lone 0x55 as the last byte is kept, since its second start byte may still be coming.
        if (rx_[at] != kStart1 || (left >= 2 && rx_[at + 1] != kStart2)) {
            std::lock_guard lock(mutex_);
            ++junk_;
            ++at;
            continue;
        }
        // The length field is needed before anything more can be decided, so wait for four bytes.
        if (left < 4) break;
        const size_t length = (size_t{rx_[at + 2]} << 8) | rx_[at + 3];
        // For Colour48, 258 + 1 = 259 is the largest length accepted.
        const size_t maxLength = wire.MaxPayload + minLength;
        // A length out of range is recorded with only its four header bytes and a single byte is
        // skipped, so the next start bytes can be found. Such frames bypass TakeFrame, so they are
        // neither numbered nor answered.
        if (length < minLength || length > maxLength) {
            Frame broken;
            broken.Error = length < minLength ? "bad length " + std::to_string(length)
                                              : "length " + std::to_string(length) + " past the largest frame (" +
                                                    std::to_string(maxLength) + ")";
            broken.Raw.assign(rx_.begin() + static_cast<std::ptrdiff_t>(at),
                              rx_.begin() + static_cast<std::ptrdiff_t>(at + 4));
            broken.FirstByte = broken.LastByte = rxStart_;
            Record(broken);
            ++at;
            continue;
        }
        const size_t total = 4 + length + 1;
        // An incomplete frame stays in rx_ until the rest of it arrives.
        if (left < total) break;

        Frame frame;
        frame.Raw.assign(rx_.begin() + static_cast<std::ptrdiff_t>(at),
                         rx_.begin() + static_cast<std::ptrdiff_t>(at + total));
        frame.FirstByte = rxStart_;
        frame.LastByte = Clock::now();
        uint8_t check = 0;
        // The check byte is the XOR of every byte before it, start bytes and length included.
        for (size_t i = 0; i + 1 < total; ++i) check ^= frame.Raw[i];
        size_t head = 4;
        if (wire.HasTarget) frame.Target = frame.Raw[head++];
        frame.Command = frame.Raw[head++];
        frame.Payload.assign(frame.Raw.begin() + static_cast<std::ptrdiff_t>(head), frame.Raw.end() - 1);
        if (check != frame.Raw.back()) {
            frame.Error = "checksum " + Hex(frame.Raw.back()) + ", expected " + Hex(check);
            Record(frame);
            // The start bytes may have been data: look for the next frame right after them.
            ++at;
            continue;
        }
        TakeFrame(std::move(frame));
        at += total;
    }
    // What remains is a partial frame or a lone start byte.
    rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(at));
}

// The line rate is checked first, and the payload only when the rate is right. Broken frames are
// still numbered, so identical broken retries count as attempts.
void FakeSign::TakeFrame(Frame frame) {
    frame.Error = CheckLineRate();
    if (frame.Error.empty()) frame.Error = CheckPayload(frame);
    frame.Valid = frame.Error.empty();
    {
        std::lock_guard lock(mutex_);
        // The link writes a frame at most MaxAttempts times: an identical frame after that is a
        // new one (the next operation's selection of the same receivers, say).
        if (lastRaw_ && *lastRaw_ == frame.Raw && attempt_ < options_.Wire.MaxAttempts) {
            ++attempt_;
        } else {
            ++number_;
            attempt_ = 1;
            lastRaw_ = frame.Raw;
        }
        frame.Number = number_;
        frame.Attempt = attempt_;
    }
    // Only first attempts are folded into uploads, so retries never add their data twice.
    if (frame.Valid && frame.Attempt == 1) Rebuild(frame);
    if (frame.Valid && frame.Command == options_.UnplugAtCommand) unplugged_ = true;
    // Answer fills frame.Answered and AnswerTimes, so it runs before Record stores the frame; the
    // unplugging frame is recorded but gets no answer.
    if (frame.Valid && !unplugged_) Answer(frame);
    Record(frame);
}

// The callback is copied under the lock and called outside it, so it may call Frames or the other
// locked methods without deadlocking.
void FakeSign::Record(const Frame& frame) {
    std::function<void(const Frame&)> onFrame;
    {
        std::lock_guard lock(mutex_);
        frames_.push_back(frame);
        onFrame = onFrame_;
    }
    changed_.notify_all();
    if (onFrame) onFrame(frame);
}

// Only on a pseudo-terminal with a rate set: the slave's speed, which the editor sets through its
// own handle, must match the protocol's rate. Any failure to read the speed counts as no error.
std::string FakeSign::CheckLineRate() const {
    const int baud = options_.Wire.BaudRate;
    if (slave_ < 0 || baud <= 0) return {};
    termios t{};
    if (::tcgetattr(slave_, &t) != 0) return {};
    const speed_t speed = ::cfgetospeed(&t);
    if (speed == SpeedOf(baud)) return {};
    return "line at " + RateText(speed) + " baud, the sign listens at " + std::to_string(baud);
}

// Data packets use FirstDataCommand up to FirstDataCommand + 14, plus GroupEndCommand; for
// Colour48 that is 16 to 30 and 64.
bool FakeSign::IsData(uint8_t command) const {
    const Protocol& wire = options_.Wire;
    return command == wire.GroupEndCommand ||
           (command >= wire.FirstDataCommand && command < wire.FirstDataCommand + 15);
}

std::string FakeSign::CheckPayload(const Frame& frame) const {
    const Protocol& wire = options_.Wire;
    // With payload checks off, every frame with a correct check byte and line rate counts as
    // valid.
    if (!wire.CheckPayloads) return {};
    const Bytes& p = frame.Payload;
    const size_t n = p.size();
    const uint8_t command = frame.Command;
    const bool select = command == wire.SelectCommand;
    // Selections must go to BroadcastTarget and every other command to UnitTarget.
    if (wire.HasTarget && frame.Target != (select ? wire.BroadcastTarget : wire.UnitTarget))
        return "target " + Hex(frame.Target) + " for command " + Hex(command);
    if (select) {
        // A count byte, then that many identifiers, nonzero and strictly ascending: 03 01 04 09
        // passes, 02 04 04 fails.
        if (n < 2 || p[0] != n - 1)
            return "selection count " + std::to_string(n ? p[0] : 0) + " for " + std::to_string(n) + " bytes";
        for (size_t i = 1; i < n; ++i)
            if (p[i] == 0 || (i > 1 && p[i] <= p[i - 1])) return "selection identifiers not ascending";
        return {};
    }
    if (command == wire.ClockCommand) {
        // Six BCD bytes, then a weekday from 0 to 6.
        if (n != 7) return "clock payload of " + std::to_string(n) + " bytes";
        for (size_t i = 0; i < 6; ++i)
            if (!IsBcd(p[i])) return "clock byte " + std::to_string(i) + " not BCD";
        if (p[6] > 6) return "weekday " + std::to_string(p[6]);
        return {};
    }
    if (command == wire.OpenCloseCommand)
        return n == wire.OpenCloseBytes ? std::string() : "open/close payload of " + std::to_string(n) + " bytes";
    if (command == wire.BrightnessCommand)
        return n == wire.BrightnessBytes ? std::string() : "brightness payload of " + std::to_string(n) + " bytes";
    if (command == wire.EndCommand) {
        if (n != 2 || (wire.EndLetter >= 0 && p[0] != wire.EndLetter)) return "bad end mark";
        return {};
    }
    if (command == wire.TableCommand) {
        // Two index bytes, then whole entries: p[0] is the first entry's index and p[1] one past
        // the last. With EntryBytes 10, 32 bytes hold 3 entries, so p[0] 7 needs p[1] 10.
        if (n < 2 + wire.EntryBytes || (n - 2) % wire.EntryBytes != 0)
            return "table packet of " + std::to_string(n) + " bytes";
        const size_t count = (n - 2) / wire.EntryBytes;
        if (count > wire.EntriesPerPacket || p[1] < p[0] || size_t{p[1]} - p[0] != count)
            return "table indexes do not match the entries";
        return {};
    }
    if (IsData(command)) {
        // A GroupEndCommand packet holding only its block bytes (or nothing, where closings carry
        // no block) is the closing packet; any other data packet holds its block plus 1 to 256
        // bytes.
        const size_t closing = wire.ClosingHasBlock ? wire.BlockBytes : 0;
        if (command == wire.GroupEndCommand && n == closing) return {};
        if (n < wire.BlockBytes + 1 || n > wire.BlockBytes + 256)
            return "data packet of " + std::to_string(n) + " bytes";
        return {};
    }
    return "unknown command " + Hex(command);
}

// A selection ends the current upload. The next data, table or end frame opens a new Upload and
// resets the stream bookkeeping; other commands leave uploads alone.
void FakeSign::Rebuild(const Frame& frame) {
    const Protocol& wire = options_.Wire;
    const bool selection =
        frame.Command == wire.SelectCommand && (!wire.HasTarget || frame.Target == wire.BroadcastTarget);
    std::lock_guard lock(mutex_);
    if (selection) {
        // A new operation: whatever comes next belongs to a new upload.
        uploadOpen_ = false;
        return;
    }
    const bool data = IsData(frame.Command);
    const bool table = frame.Command == wire.TableCommand;
    const bool end = frame.Command == wire.EndCommand;
    if (!data && !table && !end) return;
    if (!uploadOpen_) {
        uploads_.emplace_back();
        uploads_.back().FrameStreamBytes = wire.FrameStreamBytes;
        uploadOpen_ = true;
        streamEnded_ = false;
        lastDataCommand_ = 0;
        checkedBytes_ = 0;
        lastShort_ = false;
    }
    Upload& upload = uploads_.back();
    if (data)
        TakeData(upload, frame);
    else if (table)
        TakeTable(upload, frame);
    else
        TakeEnd(upload, frame);
}

// Packet i is expected to use command FirstDataCommand + i % 16, except that every sixteenth (i %
// 16 == 15) uses GroupEndCommand, and block i / 16, except packet 0, which uses FirstBlock. With
// FirstDataCommand 16: packet 15 is 64 in block 0, and packet 17 is 17 in block 1.
void FakeSign::TakeData(Upload& upload, const Frame& frame) {
    const Protocol& wire = options_.Wire;
    const Bytes& p = frame.Payload;
    // BlockBytes 2 gives 0xFFFF, so block numbers wrap to the field's width.
    const uint64_t blockMask = (uint64_t{1} << (8 * wire.BlockBytes)) - 1;
    const int index = upload.DataPackets;
    const std::string name = "packet " + std::to_string(index);
    // Recorded as a fault, but the packet's bytes are still taken.
    if (streamEnded_) upload.Faults.push_back("data packet after the stream ended");

    const size_t closingBytes = wire.ClosingHasBlock ? wire.BlockBytes : 0;
    if (frame.Command == wire.GroupEndCommand && p.size() == closingBytes) {
        // A group's last packet already ends the stream (see EndStream), so a closing packet
        // straight after one is a fault.
        if (index > 0 && lastDataCommand_ == wire.GroupEndCommand)
            upload.Faults.push_back("closing packet after a group's last packet");
        if (wire.ClosingHasBlock) {
            // The group of the last packet sent; 0 when none was.
            const uint64_t expected = (index == 0 ? 0 : uint64_t(index - 1) / 16) & blockMask;
            if (NumberAt(p, wire.BlockBytes) != expected)
                upload.Faults.push_back("closing packet: block " + HexBytes(p, 0, wire.BlockBytes) + ", expected " +
                                        HexNumber(expected, wire.BlockBytes));
        }
        upload.Closed = true;
        EndStream(upload);
        return;
    }

    const uint8_t command = index % 16 == 15 ? wire.GroupEndCommand : uint8_t(wire.FirstDataCommand + index % 16);
    if (frame.Command != command)
        upload.Faults.push_back(name + ": command " + Hex(frame.Command) + ", expected " + Hex(command));
    const uint64_t block = (index == 0 ? wire.FirstBlock : uint64_t(index) / 16) & blockMask;
    if (NumberAt(p, wire.BlockBytes) != block)
        upload.Faults.push_back(name + ": block " + HexBytes(p, 0, wire.BlockBytes) + ", expected " +
                                HexNumber(block, wire.BlockBytes));
    // Only the last data packet may be short.
    if (index > 0 && lastShort_) upload.Faults.push_back(name + " after a packet that was not full");
    upload.Stream.insert(upload.Stream.end(), p.begin() + static_cast<std::ptrdiff_t>(wire.BlockBytes), p.end());
    // A full packet carries 256 bytes after its block.
    lastShort_ = p.size() - wire.BlockBytes < 256;
    lastDataCommand_ = frame.Command;
    ++upload.DataPackets;
    // Planes cross packet boundaries, so checks run on the stream as it grows.
    if (wire.PlaneChecks) CheckPlanes(upload);
}

// checkedBytes_ marks how far the stream has been checked; each segment's last byte must be the
// XOR of the bytes before it. For Colour48, 483 / 3 = 161: 160 bytes and a check byte.
void FakeSign::CheckPlanes(Upload& upload) {
    // Each plane and its check byte: a third of a frame.
    const size_t segment = options_.Wire.FrameStreamBytes / 3;
    while (upload.Stream.size() - checkedBytes_ >= segment) {
        uint8_t check = 0;
        for (size_t i = 0; i + 1 < segment; ++i) check ^= upload.Stream[checkedBytes_ + i];
        const uint8_t got = upload.Stream[checkedBytes_ + segment - 1];
        if (got != check) {
            // At checkedBytes_ 322 with 161-byte segments this is frame 0, plane 2 (blue).
            const size_t frame = checkedBytes_ / (3 * segment);
            const size_t plane = (checkedBytes_ / segment) % 3;
            upload.Faults.push_back("frame " + std::to_string(frame) + ": " + PlaneName(plane) + " check byte " +
                                    Hex(got) + ", expected " + Hex(check));
        }
        checkedBytes_ += segment;
    }
}

// Runs once per upload, on the closing packet or on the first table or end packet, whichever comes
// first.
void FakeSign::EndStream(Upload& upload) {
    if (streamEnded_) return;
    streamEnded_ = true;
    const Protocol& wire = options_.Wire;
    // A stream that ends with a group's last packet needs no closing packet.
    if (!upload.Closed && !(upload.DataPackets > 0 && lastDataCommand_ == wire.GroupEndCommand))
        upload.Faults.push_back("the stream ended without its closing packet");
    if (upload.Stream.size() % wire.FrameStreamBytes != 0)
        upload.Faults.push_back("a stream of " + std::to_string(upload.Stream.size()) +
                                " bytes is not whole frames of " + std::to_string(wire.FrameStreamBytes));
}

void FakeSign::TakeTable(Upload& upload, const Frame& frame) {
    const Protocol& wire = options_.Wire;
    const Bytes& p = frame.Payload;
    // The first table packet ends the data stream.
    EndStream(upload);
    if (upload.Ended) upload.Faults.push_back("table packet after the end mark");
    // Every table packet but the last must be full: with EntriesPerPacket 7, a packet after 14
    // entries is fine, one after 10 is a fault.
    if (upload.TablePackets > 0 && upload.Entries.size() % wire.EntriesPerPacket != 0)
        upload.Faults.push_back("table packet after one that was not full");
    // p[0] must equal the entries taken so far, so each packet continues the one before it.
    if (p[0] != upload.Entries.size())
        upload.Faults.push_back("table packet from entry " + std::to_string(p[0]) + ", expected " +
                                std::to_string(upload.Entries.size()));
    for (size_t at = 2; at + wire.EntryBytes <= p.size(); at += wire.EntryBytes)
        upload.Entries.push_back(ParseEntry(wire, p, at));
    ++upload.TablePackets;
}

// With an end letter the payload is letter then count; without one it is count then end byte, and
// EndByte stays -1 when there is a letter.
void FakeSign::TakeEnd(Upload& upload, const Frame& frame) {
    const Protocol& wire = options_.Wire;
    const Bytes& p = frame.Payload;
    EndStream(upload);
    if (upload.Ended) upload.Faults.push_back("a second end mark");
    upload.Ended = true;
    const bool letter = wire.EndLetter >= 0;
    upload.EndCount = letter ? p[1] : p[0];
    upload.EndByte = letter ? -1 : p[1];
    // The count is a single byte, so it is compared modulo 256: 300 entries expect 44.
    if (size_t(upload.EndCount) != (upload.Entries.size() & 0xFF))
        upload.Faults.push_back("the end mark counts " + std::to_string(upload.EndCount) +
                                " entries, the table holds " + std::to_string(upload.Entries.size()));
    // The entries describe the stream's frames one after the other, each from where the one
    // before it ended.
    int next = 0;
    // Entries (first 0, count 3) and (first 3, count 2) give next 5, which must equal the frames
    // in the stream.
    for (size_t k = 0; k < upload.Entries.size(); ++k) {
        const Entry& e = upload.Entries[k];
        if (e.FirstFrame != next)
            upload.Faults.push_back("entry " + std::to_string(k) + " starts at frame " + std::to_string(e.FirstFrame) +
                                    ", the entries before it end at " + std::to_string(next));
        next = e.FirstFrame + e.FrameCount;
    }
    const size_t frames = upload.Stream.size() / wire.FrameStreamBytes;
    if (size_t(next) != frames)
        upload.Faults.push_back("the entries describe " + std::to_string(next) + " frames, the stream holds " +
                                std::to_string(frames));
}

// -1 matches anything. A matching rule silences attempts up to its Attempts, so Attempts 2 drops
// the first two attempts and lets the third be answered; a rule whose Attempts are used up lets
// later rules still apply.
bool FakeSign::IsSilent(int receiver, const Frame& frame) const {
    std::lock_guard lock(mutex_);
    for (const Silence& rule : silences_) {
        if (rule.Receiver != -1 && rule.Receiver != receiver) continue;
        if (rule.FrameNumber != -1 && rule.FrameNumber != frame.Number) continue;
        if (rule.Command != -1 && rule.Command != frame.Command) continue;
        if (frame.Attempt <= rule.Attempts) return true;
    }
    return false;
}

// A selection replaces the selected set, even a selection of receivers that do not exist; frames
// to any target other than UnitTarget get no answer.
void FakeSign::Answer(Frame& frame) {
    const Protocol& wire = options_.Wire;
    const bool selection =
        frame.Command == wire.SelectCommand && (!wire.HasTarget || frame.Target == wire.BroadcastTarget);
    if (selection) {
        selected_.clear();
        for (size_t i = 1; i < frame.Payload.size(); ++i) selected_.insert(frame.Payload[i]);
    } else if (wire.HasTarget && frame.Target != wire.UnitTarget) {
        return;
    }

    // On a real line the answer can only start once the whole frame is in.
    const auto onLine = [this](size_t bytes) {
        // Ten bits per byte on the line: 7 bytes at 9600 baud take 70 * 1000000 / 9600 = 7291 µs.
        return std::chrono::microseconds(static_cast<int64_t>(bytes) * 10 * 1000000 / options_.PacedBaud);
    };
    const bool paced = options_.PacedBaud > 0;
    Clock::time_point at = Clock::now();
    if (paced) {
        // The editor's frame cannot end before its first byte plus its length on the line, nor
        // before the previous frame ended.
        lineFree_ = std::max(lineFree_, frame.FirstByte) + onLine(frame.Raw.size());
        at = std::max(at, lineFree_);
    }
    at += options_.AnswerDelay;

    // The bytes of the answer in the pieces they are written in, each with the acknowledgement it
    // completes, if any.
    struct Piece {
        Bytes Data;
        bool EndsAck = false;
    };
    std::vector<Piece> pieces;
    // Garbage goes out before the first acknowledgement and after each one.
    if (!options_.Garbage.empty()) pieces.push_back({options_.Garbage});
    for (int receiver : options_.Receivers) {
        if (!selected_.count(receiver) || IsSilent(receiver, frame)) continue;
        frame.Answered.push_back(receiver);
        // An acknowledgement is 66 DD, the target where the protocol has one, the command and the
        // receiver's identifier.
        Bytes ack{0x66, 0xDD};
        if (wire.HasTarget) ack.push_back(frame.Target);
        ack.push_back(frame.Command);
        ack.push_back(static_cast<uint8_t>(receiver));
        if (options_.SplitAcks) {
            pieces.push_back({Bytes(ack.begin(), ack.begin() + 2)});
            pieces.push_back({Bytes(ack.begin() + 2, ack.end()), true});
        } else {
            pieces.push_back({ack, true});
        }
        if (!options_.Garbage.empty()) pieces.push_back({options_.Garbage});
    }
    // With no receiver answering, nothing is queued, garbage included.
    if (frame.Answered.empty()) return;

    Bytes data;  // unpaced: what goes out together
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        frame.AnswerBytes += piece.Data.size();
        if (paced) {
            // The sign's own line carries one byte after the other: each piece is written when its
            // last byte would arrive.
            answerFree_ = std::max(answerFree_, at) + onLine(piece.Data.size());
            if (piece.EndsAck) frame.AnswerTimes.push_back(answerFree_);
            pending_.push_back({answerFree_, std::move(piece.Data)});
            continue;
        }
        data.insert(data.end(), piece.Data.begin(), piece.Data.end());
        if (piece.EndsAck) frame.AnswerTimes.push_back(at);
        // A split acknowledgement's first half goes out a moment before the rest.
        const bool splitHalf = options_.SplitAcks && i + 1 < pieces.size() && pieces[i + 1].EndsAck && !piece.EndsAck;
        if (splitHalf) {
            pending_.push_back({at, std::move(data)});
            data.clear();
            at += std::chrono::milliseconds(3);
        }
    }
    if (!data.empty()) pending_.push_back({at, std::move(data)});
    // stable_sort keeps pieces due at the same moment in the order they were queued, and Run
    // always sends the front first.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Scheduled& a, const Scheduled& b) { return a.At < b.At; });
}

// Starts with "#number.attempt", the target where the protocol has one, and the command; broken
// frames show up to 32 raw bytes.
std::string Describe(const Frame& frame, const Protocol& wire) {
    std::string text = "#" + std::to_string(frame.Number) + "." + std::to_string(frame.Attempt) + " ";
    if (wire.HasTarget) text += Hex(frame.Target) + "/";
    text += Hex(frame.Command) + " ";
    const Bytes& p = frame.Payload;
    if (!frame.Error.empty()) {
        text += "BROKEN (" + frame.Error + "): " + HexBytes(frame.Raw, 0, 32);
        return text;
    }
    const uint8_t command = frame.Command;
    const bool colour = wire.Kind == Edition::Colour48;
    const bool closing = command == wire.GroupEndCommand && p.size() == (wire.ClosingHasBlock ? wire.BlockBytes : 0);
    // Payloads of unexpected sizes are only shown as bytes.
    const bool known = command == wire.SelectCommand       ? p.size() >= 1
                       : command == wire.ClockCommand      ? p.size() == 7
                       : command == wire.OpenCloseCommand  ? p.size() == wire.OpenCloseBytes
                       : command == wire.BrightnessCommand ? p.size() == wire.BrightnessBytes
                       : command == wire.EndCommand        ? p.size() == 2
                       : command == wire.TableCommand      ? p.size() >= 2
                                                           : closing || p.size() >= wire.BlockBytes;
    if (!known) {
        text += HexBytes(p, 0, 32);
        return text;
    }
    if (command == wire.SelectCommand) {
        text += "selection of " + std::to_string(p[0]) + ": " + HexBytes(p, 1, p.size());
    } else if (command == wire.ClockCommand) {
        // Clock bytes are BCD, so printing them in hex shows their digits: 0x24 prints as "24".
        text += "clock 20" + Hex(p[0]) + "-" + Hex(p[1]) + "-" + Hex(p[2]) + " " + Hex(p[3]) + ":" + Hex(p[4]) + ":" +
                Hex(p[5]) + " weekday " + std::to_string(p[6]);
    } else if (command == wire.OpenCloseCommand) {
        // The colour signs take the temperature correction before the times, the others after.
        const size_t correction = colour ? 3 : 59;
        text += "open/close times, closed display " + std::to_string(p[1]) + ", days " + Hex(p[2]) + ", correction " +
                std::to_string(static_cast<int8_t>(p[correction]));
    } else if (command == wire.BrightnessCommand) {
        text += "brightness";
        // Four groups of three bytes; the level is printed one-based, so a stored 0 shows as level
        // 1.
        for (size_t k = 0; k < 4; ++k)
            text += " " + std::to_string(p[3 * k]) + ":" + std::to_string(p[3 * k + 1]) + " level " +
                    std::to_string(p[3 * k + 2] + 1);
        if (colour) text += p[12] == 0 ? ", software set" : ", hardware " + std::to_string(p[12]);
    } else if (command == wire.EndCommand) {
        if (wire.EndLetter >= 0)
            text += "end of upload, " + std::to_string(p[1]) + " entries";
        else
            text += "end of upload, " + std::to_string(p[0]) + " entries, end byte " + Hex(p[1]);
    } else if (command == wire.TableCommand) {
        text += "entries " + std::to_string(p[0]) + ".." + std::to_string(p[1]) + ":";
        for (size_t at = 2; at + wire.EntryBytes <= p.size(); at += wire.EntryBytes) {
            const Entry e = ParseEntry(wire, p, at);
            text += " [code " + std::to_string(e.Code) + " speed " + std::to_string(e.Speed) + " loops " +
                    std::to_string(e.Loops);
            text += colour ? " colour " + std::to_string(e.Colour) : " part " + std::to_string(e.Part);
            text += " width " + std::to_string(e.TextWidth);
            if (colour) text += " gray " + std::to_string(e.Gray);
            text += " first " + std::to_string(e.FirstFrame) + " frames " + std::to_string(e.FrameCount) + "]";
        }
    } else if (closing) {
        text += "end of data";
        if (wire.ClosingHasBlock) text += ", block " + HexBytes(p, 0, wire.BlockBytes);
    } else {
        text += "data, block " + HexBytes(p, 0, wire.BlockBytes) + ", " + std::to_string(p.size() - wire.BlockBytes) +
                " bytes";
    }
    if (!frame.Answered.empty()) {
        text += "; answered by";
        for (int id : frame.Answered) text += " " + std::to_string(id);
    }
    return text;
}

// Summarises the stream, the table and the end mark, then lists each fault on its own line.
std::string Describe(const Upload& upload) {
    std::string text = "upload: " + std::to_string(upload.Frames().size()) + " frames (" +
                       std::to_string(upload.Stream.size()) + " stream bytes) in " +
                       std::to_string(upload.DataPackets) + " data packets" +
                       (upload.Closed ? " and a closing packet" : "") + ", " + std::to_string(upload.Entries.size()) +
                       " entries in " + std::to_string(upload.TablePackets) + " table packets";
    if (upload.Ended) {
        text += ", end mark for " + std::to_string(upload.EndCount) + " entries";
        if (upload.EndByte >= 0) text += " with end byte " + Hex(static_cast<uint8_t>(upload.EndByte));
    }
    if (upload.Faults.empty()) return text + ", no faults";
    text += ", " + std::to_string(upload.Faults.size()) + " faults:";
    for (const std::string& fault : upload.Faults) text += "\n  " + fault;
    return text;
}

}  // namespace glimora::fakesign
