#pragma once
// A serial port as the serial-port component drives it: open by name, line settings, queue and
// modem-line queries, time-out-bound reads and writes, and a wait for line events. The event,
// modem-status, error and purge masks keep the values of the comm interface the component was
// designed against, so its mapping tables apply unchanged.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace glimora {

namespace serial {
// Line events (SetEventMask, WaitEvent).
inline constexpr uint32_t kEvRxChar = 0x1;
inline constexpr uint32_t kEvRxFlag = 0x2;
inline constexpr uint32_t kEvTxEmpty = 0x4;
inline constexpr uint32_t kEvCts = 0x8;
inline constexpr uint32_t kEvDsr = 0x10;
inline constexpr uint32_t kEvRlsd = 0x20;
inline constexpr uint32_t kEvBreak = 0x40;
inline constexpr uint32_t kEvErr = 0x80;
inline constexpr uint32_t kEvRing = 0x100;
inline constexpr uint32_t kEvRx80Full = 0x400;

// Modem status (ModemStatus).
inline constexpr uint32_t kModemCts = 0x10;
inline constexpr uint32_t kModemDsr = 0x20;
inline constexpr uint32_t kModemRing = 0x40;
inline constexpr uint32_t kModemRlsd = 0x80;

// Line errors (ClearErrors).
inline constexpr uint32_t kErrRxOver = 0x1;
inline constexpr uint32_t kErrOverrun = 0x2;
inline constexpr uint32_t kErrParity = 0x4;
inline constexpr uint32_t kErrFrame = 0x8;
inline constexpr uint32_t kErrBreak = 0x10;
inline constexpr uint32_t kErrTxFull = 0x100;
inline constexpr uint32_t kErrIO = 0x400;
inline constexpr uint32_t kErrMode = 0x8000;

// Purge flags (Purge).
inline constexpr uint32_t kPurgeTxAbort = 0x1;
inline constexpr uint32_t kPurgeRxAbort = 0x2;
inline constexpr uint32_t kPurgeTxClear = 0x4;
inline constexpr uint32_t kPurgeRxClear = 0x8;
}  // namespace serial

enum class SerialParity : uint8_t { None, Odd, Even, Mark, Space };
enum class SerialStopBits : uint8_t { One, OneAndHalf, Two };
enum class SerialDtrControl : uint8_t { Disable, Enable, Handshake };
enum class SerialRtsControl : uint8_t { Disable, Enable, Handshake, Toggle };

// The device-control block: every line setting as a plain value.
struct SerialLineSettings {
    int32_t baudRate = 9600;
    uint8_t dataBits = 8;  // 5 to 8
    SerialParity parity = SerialParity::None;
    SerialStopBits stopBits = SerialStopBits::One;
    bool parityCheck = false;
    bool replaceErrors = false;  // replace bytes with parity errors by errorChar
    uint8_t errorChar = 0;
    bool discardNull = false;
    bool outCtsFlow = false;
    bool outDsrFlow = false;
    SerialDtrControl dtrControl = SerialDtrControl::Disable;
    SerialRtsControl rtsControl = SerialRtsControl::Disable;
    bool dsrSensitivity = false;
    bool txContinueOnXoff = false;
    bool xonXoffOut = false;
    bool xonXoffIn = false;
    uint8_t xonChar = 17;
    uint8_t xoffChar = 19;
    uint8_t eventChar = 0;  // 0: none; a character that raises the receive-flag event
    int32_t xonLimit = 256;
    int32_t xoffLimit = 256;

    bool operator==(const SerialLineSettings&) const = default;
};

// Time-outs in milliseconds. The values are taken as unsigned 32-bit numbers, so -1 is the
// all-ones value that means "return at once" for readInterval.
struct SerialTimeouts {
    int32_t readInterval = -1;
    int32_t readTotalMultiplier = 0;
    int32_t readTotalConstant = 0;
    int32_t writeTotalMultiplier = 100;
    int32_t writeTotalConstant = 1000;

    bool operator==(const SerialTimeouts&) const = default;
};

struct SerialQueueStatus {
    uint32_t errors = 0;  // serial::kErr* since the last ClearErrors
    uint32_t inQueue = 0;
    uint32_t outQueue = 0;
};

// Every operation returns 0 or an errno value. Operations on a closed device return EBADF.
// WaitEvent runs on one thread (the port's event thread); CancelWait may be called from any
// thread; everything else runs on the thread that owns the port.
class SerialDevice {
public:
    virtual ~SerialDevice() = default;

    // Opens the port exclusively; bytes that came in before are discarded.
    virtual int Open(const std::string& path) = 0;
    virtual bool IsOpen() const = 0;
    // Discards unsent output and releases the port; never fails.
    virtual void Close() = 0;

    // EINVAL when the port cannot take the settings (nothing half-applied is left in force
    // beyond what the driver itself kept).
    virtual int ApplyLine(const SerialLineSettings& settings) = 0;
    // EINVAL when the driver's transmit queue is smaller than `outputSize`.
    virtual int SetQueueSizes(int32_t inputSize, int32_t outputSize) = 0;
    virtual int SetTimeouts(const SerialTimeouts& timeouts) = 0;

    virtual int Purge(uint32_t flags) = 0;
    // Queue counts and the line errors since the last call, which are then cleared.
    virtual int ClearErrors(SerialQueueStatus& status) = 0;
    // A port without modem lines reports none.
    virtual int ModemStatus(uint32_t& lines) = 0;

    // Hands all bytes to the driver unless the write time-out ends it first; `written` is what the
    // driver took. The bytes may still wait in its queue: PendingOutput tells when they have left.
    virtual int Write(std::span<const uint8_t> data, size_t& written) = 0;
    // Bytes written that have not left the port yet: the driver's transmit queue, and the
    // transmitter itself where the driver tells. A port that cannot tell reports 0.
    virtual int PendingOutput(uint32_t& bytes) = 0;
    // Reads under the read time-outs; `got` is what came in.
    virtual int Read(std::span<uint8_t> into, size_t& got) = 0;

    // True when the port has gone away under its open handle (the adapter was pulled out, the
    // far side of a pseudo-terminal closed): nothing can pass through it any more. A device that
    // cannot tell says false.
    virtual bool Gone() { return false; }

    virtual int SetEventMask(uint32_t mask) = 0;
    // Blocks until an event of the mask happens (`events` holds them) or CancelWait was called
    // (`events` is 0).
    virtual int WaitEvent(uint32_t& events) = 0;
    virtual void CancelWait() = 0;
};

// The termios device of this system.
std::unique_ptr<SerialDevice> CreatePosixSerialDevice();

}  // namespace glimora
