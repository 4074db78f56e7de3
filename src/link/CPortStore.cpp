// TCustomComPort: store and load of the settings as text values.

#include "link/CPort.h"

#include "platform/settingsStore.h"

#include <array>
#include <stdexcept>

namespace glimora {
namespace {

// Each table is indexed by the enum value and read back by casting the index to the enum, so the
// order of the texts must match the order of the enum.
constexpr std::array<const char*, 3> kStopBitsTexts = {"1", "1.5", "2"};
constexpr std::array<const char*, 4> kDataBitsTexts = {"5", "6", "7", "8"};
constexpr std::array<const char*, 5> kParityTexts = {"None", "Odd", "Even", "Mark", "Space"};
constexpr std::array<const char*, 4> kFlowControlTexts = {"Hardware", "Software", "None", "Custom"};
constexpr std::array<const char*, 4> kRtsTexts = {"Disable", "Enable", "Handshake", "Toggle"};
constexpr std::array<const char*, 3> kDtrTexts = {"Disable", "Enable", "Handshake"};

template <size_t N>
QString NameOf(const std::array<const char*, N>& names, size_t index) {
    // An out-of-range index writes the first name; for example, stop-bits index 5 is written as
    // "1".
    return QString::fromLatin1(names[index < N ? index : 0]);
}

// The index of `text` among `names` without regard to case, else `fallback`.
template <size_t N>
size_t IndexOf(const std::array<const char*, N>& names, const QString& text, size_t fallback) {
    // "even" matches "Even" and returns 2. Text that matches no name returns the fallback the
    // caller passes in.
    for (size_t i = 0; i < N; ++i)
        if (text.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) return i;
    return fallback;
}

QString BoolText(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

// Only "yes" in any case is true; "true", "1" and empty text all read as false.
bool BoolOf(const QString& text) { return text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0; }

// Codes 33 to 127 as the character itself, the others as "#" and the decimal code.
QString CharText(uint8_t code) {
    // For example, 65 is written as "A", 32 as "#32" and 200 as "#200".
    if (code >= 33 && code <= 127) return QString(QChar(code));
    return QStringLiteral("#%1").arg(code);
}

uint8_t CharOf(const QString& text) {
    // Empty text reads as 0. "#13" reads as 13, while "#300" or "#x" reads as 0. Otherwise the
    // first character's code is used, and a character above 0xFF reads as '?'.
    if (text.isEmpty()) return 0;
    if (text[0] == u'#') {
        bool ok = false;
        const int code = text.mid(1).toInt(&ok, 10);
        return ok && code >= 0 && code <= 255 ? static_cast<uint8_t>(code) : 0;
    }
    const char16_t first = text[0].unicode();
    return first <= 0xFF ? static_cast<uint8_t>(first) : static_cast<uint8_t>('?');
}

// A decimal integer; anything else is a conversion error, as the integer conversion of the
// class library raises.
int32_t IntegerOf(const QString& text) {
    bool ok = false;
    // Surrounding spaces are allowed, so " 9600 " gives 9600, but "9600baud" throws. The exception
    // is std::invalid_argument, not EComPort, and it stops a load partway, leaving the fields
    // already set in place.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok) throw std::invalid_argument(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return value;
}

}  // namespace

QString TCustomComPort::IniSection() const {
    const QString name = objectName();
    // With no object name, every unnamed port uses the same section.
    return name.isEmpty() ? QStringLiteral("ComPort") : name;
}

// Only the groups selected in settingGroups_ are written, and each value is written as text.
void TCustomComPort::StoreSettings(SettingsStore& store, const QString& section) {
    auto put = [&](const char* key, const QString& value) { store.WriteString(section, QLatin1String(key), value); };
    if (settingGroups_.contains(sgBasic)) {
        put("Port", port_);
        put("BaudRate", QString::number(baudRate_));
        put("StopBits", NameOf(kStopBitsTexts, stopBits_));
        put("DataBits", NameOf(kDataBitsTexts, dataBits_));
        // Under the basic group only the parity bits are written; check and replace belong to the
        // parity group.
        put("Parity", NameOf(kParityTexts, parity_.Bits()));
        // Writes only the derived preset. A mix of fields that matches no preset is written as
        // "Custom", and the separate fields go out only with the flow-control group.
        put("FlowControl", NameOf(kFlowControlTexts, flowControl_.FlowControl()));
    }
    if (settingGroups_.contains(sgOther)) {
        put("EventChar", CharText(eventChar_));
        put("DiscardNull", BoolText(discardNull_));
    }
    if (settingGroups_.contains(sgParity)) {
        put("Parity.Check", BoolText(parity_.Check()));
        put("Parity.Replace", BoolText(parity_.Replace()));
        put("Parity.ReplaceChar", CharText(parity_.ReplaceChar()));
    }
    if (settingGroups_.contains(sgBuffer)) {
        put("Buffer.OutputSize", QString::number(buffer_.OutputSize()));
        put("Buffer.InputSize", QString::number(buffer_.InputSize()));
    }
    if (settingGroups_.contains(sgTimeouts)) {
        put("Timeouts.ReadInterval", QString::number(timeouts_.ReadInterval()));
        put("Timeouts.ReadTotalConstant", QString::number(timeouts_.ReadTotalConstant()));
        put("Timeouts.ReadTotalMultiplier", QString::number(timeouts_.ReadTotalMultiplier()));
        put("Timeouts.WriteTotalConstant", QString::number(timeouts_.WriteTotalConstant()));
        put("Timeouts.WriteTotalMultiplier", QString::number(timeouts_.WriteTotalMultiplier()));
    }
    if (settingGroups_.contains(sgFlowControl)) {
        put("FlowControl.ControlRTS", NameOf(kRtsTexts, flowControl_.ControlRTS()));
        put("FlowControl.ControlDTR", NameOf(kDtrTexts, flowControl_.ControlDTR()));
        put("FlowControl.DSRSensitivity", BoolText(flowControl_.DSRSensitivity()));
        put("FlowControl.OutCTSFlow", BoolText(flowControl_.OutCTSFlow()));
        put("FlowControl.OutDSRFlow", BoolText(flowControl_.OutDSRFlow()));
        put("FlowControl.TxContinueOnXoff", BoolText(flowControl_.TxContinueOnXoff()));
        put("FlowControl.XonXoffIn", BoolText(flowControl_.XonXoffIn()));
        put("FlowControl.XonXoffOut", BoolText(flowControl_.XonXoffOut()));
        put("FlowControl.XoffChar", CharText(flowControl_.XoffChar()));
        put("FlowControl.XonChar", CharText(flowControl_.XonChar()));
    }
}

void TCustomComPort::LoadSettings(SettingsStore& store, const QString& section, bool missingKeepsValue) {
    // A missing key reads as its current value (INI files) or as empty text (the registry).
    auto get = [&](const char* key, const QString& current) {
        const QString name = QLatin1String(key);
        // For example, from the registry a missing "BaudRate" becomes empty text, and IntegerOf
        // throws. A missing "Parity" falls back to None, and a missing flag reads as No.
        if (!store.HasKey(section, name)) return missingKeepsValue ? current : QString();
        return store.ReadString(section, name);
    };
    if (settingGroups_.contains(sgBasic)) {
        // Every setter below applies to the port when its value changes, so a load makes one apply
        // per changed field.
        SetPort(get("Port", port_));
        SetBaudRate(IntegerOf(get("BaudRate", QString::number(baudRate_))));
        SetStopBits(static_cast<TStopBits>(
            IndexOf(kStopBitsTexts, get("StopBits", NameOf(kStopBitsTexts, stopBits_)), sbOneStopBit)));
        SetDataBits(static_cast<TDataBits>(
            IndexOf(kDataBitsTexts, get("DataBits", NameOf(kDataBitsTexts, dataBits_)), dbEight)));
        parity_.SetBits(static_cast<TParityBits>(
            IndexOf(kParityTexts, get("Parity", NameOf(kParityTexts, parity_.Bits())), prNone)));
        // A stored "Custom", or an unknown name, leaves the flow-control fields as they are and
        // only re-applies them.
        flowControl_.SetFlowControl(static_cast<TFlowControl>(IndexOf(
            kFlowControlTexts, get("FlowControl", NameOf(kFlowControlTexts, flowControl_.FlowControl())), fcCustom)));
    }
    if (settingGroups_.contains(sgOther)) {
        SetEventChar(CharOf(get("EventChar", CharText(eventChar_))));
        SetDiscardNull(BoolOf(get("DiscardNull", BoolText(discardNull_))));
    }
    if (settingGroups_.contains(sgParity)) {
        parity_.SetCheck(BoolOf(get("Parity.Check", BoolText(parity_.Check()))));
        parity_.SetReplace(BoolOf(get("Parity.Replace", BoolText(parity_.Replace()))));
        parity_.SetReplaceChar(CharOf(get("Parity.ReplaceChar", CharText(parity_.ReplaceChar()))));
    }
    if (settingGroups_.contains(sgBuffer)) {
        buffer_.SetOutputSize(IntegerOf(get("Buffer.OutputSize", QString::number(buffer_.OutputSize()))));
        buffer_.SetInputSize(IntegerOf(get("Buffer.InputSize", QString::number(buffer_.InputSize()))));
    }
    if (settingGroups_.contains(sgTimeouts)) {
        timeouts_.SetReadInterval(IntegerOf(get("Timeouts.ReadInterval", QString::number(timeouts_.ReadInterval()))));
        timeouts_.SetReadTotalConstant(
            IntegerOf(get("Timeouts.ReadTotalConstant", QString::number(timeouts_.ReadTotalConstant()))));
        timeouts_.SetReadTotalMultiplier(
            IntegerOf(get("Timeouts.ReadTotalMultiplier", QString::number(timeouts_.ReadTotalMultiplier()))));
        timeouts_.SetWriteTotalConstant(
            IntegerOf(get("Timeouts.WriteTotalConstant", QString::number(timeouts_.WriteTotalConstant()))));
        timeouts_.SetWriteTotalMultiplier(
            IntegerOf(get("Timeouts.WriteTotalMultiplier", QString::number(timeouts_.WriteTotalMultiplier()))));
    }
    // Loaded after the preset in the basic group, so when both groups are selected these separate
    // values override the preset.
    if (settingGroups_.contains(sgFlowControl)) {
        TComFlowControl& f = flowControl_;
        f.SetControlRTS(static_cast<TRTSFlowControl>(
            IndexOf(kRtsTexts, get("FlowControl.ControlRTS", NameOf(kRtsTexts, f.ControlRTS())), rtsDisable)));
        f.SetControlDTR(static_cast<TDTRFlowControl>(
            IndexOf(kDtrTexts, get("FlowControl.ControlDTR", NameOf(kDtrTexts, f.ControlDTR())), dtrDisable)));
        f.SetDSRSensitivity(BoolOf(get("FlowControl.DSRSensitivity", BoolText(f.DSRSensitivity()))));
        f.SetOutCTSFlow(BoolOf(get("FlowControl.OutCTSFlow", BoolText(f.OutCTSFlow()))));
        f.SetOutDSRFlow(BoolOf(get("FlowControl.OutDSRFlow", BoolText(f.OutDSRFlow()))));
        f.SetTxContinueOnXoff(BoolOf(get("FlowControl.TxContinueOnXoff", BoolText(f.TxContinueOnXoff()))));
        f.SetXonXoffIn(BoolOf(get("FlowControl.XonXoffIn", BoolText(f.XonXoffIn()))));
        f.SetXonXoffOut(BoolOf(get("FlowControl.XonXoffOut", BoolText(f.XonXoffOut()))));
        f.SetXoffChar(CharOf(get("FlowControl.XoffChar", CharText(f.XoffChar()))));
        f.SetXonChar(CharOf(get("FlowControl.XonChar", CharText(f.XonChar()))));
    }
}

void TCustomComPort::SaveToRegistry(SettingsStore& store, const QString& key) { StoreSettings(store, key); }

// Passing false means a key missing from the store does not keep its current value.
void TCustomComPort::ReadFromRegistry(SettingsStore& store, const QString& key) { LoadSettings(store, key, false); }

void TCustomComPort::SaveToIni(const QString& fileName) {
    SettingsStore store(fileName);
    StoreSettings(store, IniSection());
    // A file that could not be written is not reported as stored.
    if (!store.Sync()) throw EComPort(16);
}

void TCustomComPort::ReadFromIni(const QString& fileName) {
    SettingsStore store(fileName);
    // Passing true means keys missing from the file keep their current values, and the file is not
    // checked afterwards the way a save is.
    LoadSettings(store, IniSection(), true);
}

}  // namespace glimora
