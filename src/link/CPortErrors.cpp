// EComPort and its texts.

#include "link/CPort.h"

#include <utility>

namespace glimora {

// Worded for what happens on this system: no text names a function of another system's serial
// interface, so a user can tell what failed.
const std::array<const char*, 23> ComErrorTexts = {
    "Unable to open com port",
    "Cannot write to the port",
    "Cannot read from the port",
    "Invalid Async parameter",
    "Cannot discard the data waiting in the port",
    "Unable to get async status",
    "The port refused its line settings",
    "The port refused its time-outs",
    "The port refused its queue sizes",
    "Cannot read the state of the port's queues",
    "Cannot read the port's modem lines",
    "Cannot set the port's control lines",
    "Cannot send a character ahead of the port's queue",
    "Cannot set property while connected",
    "Cannot list the serial ports",
    "Failed to store settings",
    "Failed to load settings",
    "Link (un)registration failed",
    "Cannot change led state if ComPort is selected",
    "Cannot wait for event if event thread is created",
    "Cannot wait for an event of the port",
    "A component is linked to OnRxBuf event",
    "Cannot use the settings file",
};

namespace {

const char* TextOf(int32_t errorCode) {
    if (errorCode < 1 || errorCode > static_cast<int32_t>(ComErrorTexts.size())) return "";
    return ComErrorTexts[static_cast<size_t>(errorCode - 1)];
}

// The port's own text, then the line with the device and the system's reason, which the window
// words in its language.
Notice PortNotice(int32_t errorCode, int32_t systemCode, const QString& device) {
    const Notice text(QString::fromLatin1(TextOf(errorCode)));
    if (systemCode <= 0) return text;
    const Notice reason = Notice::SystemReason(systemCode);
    if (device.isEmpty()) return Notice(NoticeId::PortReasonLine, {text, reason});
    return Notice(NoticeId::PortDeviceLine, {text, device, reason});
}

}  // namespace

EComPort::EComPort(int32_t errorCode, int32_t systemCode)
    : NoticeError(Notice(QString::fromLatin1(TextOf(errorCode)))), SystemCode(systemCode), ErrorCode(errorCode) {}

EComPort::EComPort(int32_t errorCode, int32_t systemCode, const QString& device)
    : NoticeError(PortNotice(errorCode, systemCode, device)), SystemCode(systemCode), ErrorCode(errorCode) {}

EComPort::EComPort(Notice message, int32_t errorCode, int32_t systemCode)
    : NoticeError(std::move(message)), SystemCode(systemCode), ErrorCode(errorCode) {}

EComPort EComPort::Worded(int32_t errorCode, int32_t systemCode, Notice message) {
    return EComPort(std::move(message), errorCode, systemCode);
}

void TCustomComPort::RaisePortError(int32_t code, int error) const { throw EComPort(code, error, port_); }

}  // namespace glimora
