// EComPort and its texts.

#include "link/CPort.h"

#include <utility>

namespace glimora {

const std::array<const char*, 23> ComErrorTexts = {
    "Unable to open com port",
    "WriteFile function failed",
    "ReadFile function failed",
    "Invalid Async parameter",
    "PurgeComm function failed",
    "Unable to get async status",
    "SetCommState function failed",
    "SetCommTimeouts failed",
    "SetupComm function failed",
    "ClearCommError function failed",
    "GetCommModemStatus function failed",
    "EscapeCommFunction function failed",
    "TransmitCommChar function failed",
    "Cannot set property while connected",
    "EnumPorts function failed",
    "Failed to store settings",
    "Failed to load settings",
    "Link (un)registration failed",
    "Cannot change led state if ComPort is selected",
    "Cannot wait for event if event thread is created",
    "WaitForEvent method failed",
    "A component is linked to OnRxBuf event",
    "Registry error",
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
