// The settings objects of the serial-port component.

#include "link/CPort.h"

namespace glimora {

// ---- TComTimeouts

void TComTimeouts::AssignTo(TComTimeouts& dest) const {
    // Fields are copied directly rather than through the setters, so dest's port is not re-applied
    // and dest's comPort_ link is left as it was.
    dest.readInterval_ = readInterval_;
    dest.readTotalMultiplier_ = readTotalMultiplier_;
    dest.readTotalConstant_ = readTotalConstant_;
    dest.writeTotalMultiplier_ = writeTotalMultiplier_;
    dest.writeTotalConstant_ = writeTotalConstant_;
}

// An unchanged value skips the apply. Every changed field re-applies all the time-outs at once, so
// changing all five makes five calls.
void TComTimeouts::Store(int32_t& field, int32_t value) {
    if (field == value) return;
    field = value;
    if (comPort_) comPort_->ApplyTimeoutSettings();
}

void TComTimeouts::SetReadInterval(int32_t value) { Store(readInterval_, value); }
void TComTimeouts::SetReadTotalMultiplier(int32_t value) { Store(readTotalMultiplier_, value); }
void TComTimeouts::SetReadTotalConstant(int32_t value) { Store(readTotalConstant_, value); }
void TComTimeouts::SetWriteTotalMultiplier(int32_t value) { Store(writeTotalMultiplier_, value); }
void TComTimeouts::SetWriteTotalConstant(int32_t value) { Store(writeTotalConstant_, value); }

// ---- TComFlowControl

void TComFlowControl::AssignTo(TComFlowControl& dest) const {
    dest.outCTSFlow_ = outCTSFlow_;
    dest.outDSRFlow_ = outDSRFlow_;
    dest.controlDTR_ = controlDTR_;
    dest.controlRTS_ = controlRTS_;
    dest.xonXoffOut_ = xonXoffOut_;
    dest.xonXoffIn_ = xonXoffIn_;
    dest.dsrSensitivity_ = dsrSensitivity_;
    dest.txContinueOnXoff_ = txContinueOnXoff_;
    dest.xonChar_ = xonChar_;
    dest.xoffChar_ = xoffChar_;
}

template <typename T>
void TComFlowControl::Store(T& field, T value) {
    if (field == value) return;
    field = value;
    // Every flow-control field goes through this one apply, whichever field changed.
    if (comPort_) comPort_->ApplyDeviceControl();
}

void TComFlowControl::SetOutCTSFlow(bool value) { Store(outCTSFlow_, value); }
void TComFlowControl::SetOutDSRFlow(bool value) { Store(outDSRFlow_, value); }
void TComFlowControl::SetControlDTR(TDTRFlowControl value) { Store(controlDTR_, value); }
void TComFlowControl::SetControlRTS(TRTSFlowControl value) { Store(controlRTS_, value); }
void TComFlowControl::SetXonXoffOut(bool value) { Store(xonXoffOut_, value); }
void TComFlowControl::SetXonXoffIn(bool value) { Store(xonXoffIn_, value); }
void TComFlowControl::SetDSRSensitivity(bool value) { Store(dsrSensitivity_, value); }
void TComFlowControl::SetTxContinueOnXoff(bool value) { Store(txContinueOnXoff_, value); }
void TComFlowControl::SetXonChar(uint8_t value) { Store(xonChar_, value); }
void TComFlowControl::SetXoffChar(uint8_t value) { Store(xoffChar_, value); }

// Only RTS, CTS flow and the two Xon/Xoff flags decide the preset; DTR, DSR and the characters do
// not. For example, rtsEnable with everything else off gives fcCustom.
TFlowControl TComFlowControl::FlowControl() const {
    if (controlRTS_ == rtsHandshake && outCTSFlow_ && !xonXoffIn_ && !xonXoffOut_) return fcHardware;
    if (controlRTS_ == rtsDisable && !outCTSFlow_ && xonXoffIn_ && xonXoffOut_) return fcSoftware;
    if (controlRTS_ == rtsDisable && !outCTSFlow_ && !xonXoffIn_ && !xonXoffOut_) return fcNone;
    return fcCustom;
}

// Unlike the field setters, this applies even when nothing changes. fcCustom leaves all fields as
// they are and only re-applies them.
void TComFlowControl::SetFlowControl(TFlowControl value) {
    if (value != fcCustom) {
        // Every preset first clears the four fields, then sets only the ones it needs.
        controlRTS_ = rtsDisable;
        outCTSFlow_ = false;
        xonXoffIn_ = false;
        xonXoffOut_ = false;
        if (value == fcHardware) {
            controlRTS_ = rtsHandshake;
            outCTSFlow_ = true;
        } else if (value == fcSoftware) {
            xonXoffIn_ = true;
            xonXoffOut_ = true;
        }
    }
    if (comPort_) comPort_->ApplyDeviceControl();
}

// ---- TComParity

void TComParity::AssignTo(TComParity& dest) const {
    dest.bits_ = bits_;
    dest.check_ = check_;
    dest.replace_ = replace_;
    dest.replaceChar_ = replaceChar_;
}

template <typename T>
void TComParity::Store(T& field, T value) {
    if (field == value) return;
    field = value;
    // Parity changes go through the same device-control apply as flow control.
    if (comPort_) comPort_->ApplyDeviceControl();
}

void TComParity::SetBits(TParityBits value) { Store(bits_, value); }
void TComParity::SetCheck(bool value) { Store(check_, value); }
void TComParity::SetReplace(bool value) { Store(replace_, value); }
void TComParity::SetReplaceChar(uint8_t value) { Store(replaceChar_, value); }

// ---- TComBuffer

void TComBuffer::AssignTo(TComBuffer& dest) const {
    dest.inputSize_ = inputSize_;
    dest.outputSize_ = outputSize_;
}

void TComBuffer::Store(int32_t& field, int32_t value) {
    // An odd positive size is rounded down before the comparison: 1025 becomes 1024, and 1 becomes
    // 0. Zero and negative values pass unchanged. Setting 1025 while 1024 is stored therefore
    // changes nothing.
    if (value > 0 && value % 2 != 0) --value;
    if (field == value) return;
    field = value;
    if (comPort_) comPort_->ApplyQueueSizes();
}

void TComBuffer::SetInputSize(int32_t value) { Store(inputSize_, value); }
void TComBuffer::SetOutputSize(int32_t value) { Store(outputSize_, value); }

}  // namespace glimora
