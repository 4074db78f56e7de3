// EComPort and its texts.

#include "link/CPort.h"

#include <cstring>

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

std::string TextWithDevice(int32_t errorCode, int32_t systemCode, const QString& device) {
    std::string text = TextOf(errorCode);
    if (systemCode <= 0) return text;
    text += "\n";
    if (!device.isEmpty()) text += device.toStdString() + ": ";
    return text + std::strerror(systemCode);
}

}  // namespace

EComPort::EComPort(int32_t errorCode, int32_t systemCode)
    : std::runtime_error(TextOf(errorCode)), SystemCode(systemCode), ErrorCode(errorCode) {}

EComPort::EComPort(int32_t errorCode, int32_t systemCode, const QString& device)
    : std::runtime_error(TextWithDevice(errorCode, systemCode, device)), SystemCode(systemCode), ErrorCode(errorCode) {}

void TCustomComPort::RaisePortError(int32_t code, int error) const { throw EComPort(code, error, port_); }

}  // namespace glimora
