/*
 * Tests that the serial-port component's settings survive saving and loading, both through an INI
 * file and through a section of a settings store, using a port on a fake device. Describe flattens
 * every stored setting into one string, so two ports compare with a single EXPECT_EQ.
 * SetUnusualValues moves every setting away from its default, so a round trip that silently kept
 * defaults would fail. Further tests check the text written, which groups are saved by default,
 * lenient parsing, the exception on a bad number, reloading an open port and a path that cannot be
 * written.
 */
#include "CPortTestHelpers.h"

#include "platform/settingsStore.h"
#include "support/fileHelpers.h"

#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <stdexcept>

namespace glimora {
namespace {

using test::FakePort;

// Passing this to SetSettingGroups makes save and load cover every field; without it only the
// basic group is stored, as OnlyTheBasicGroupByDefault shows.
const TSettingGroups kAllGroups{sgBasic, sgOther, sgParity, sgBuffer, sgTimeouts, sgFlowControl};

// Every stored setting of `port`, for comparing two ports.
std::string Describe(TCustomComPort& p) {
    TComFlowControl& f = p.FlowControl();
    TComTimeouts& t = p.Timeouts();
    QString text;
    QTextStream out(&text);
    // Fields are separated by spaces and groups by " | ", so a failing comparison shows which
    // group differs.
    out << p.Port() << ' ' << p.BaudRate() << ' ' << p.StopBits() << ' ' << p.DataBits() << ' ' << p.Parity().Bits()
        << ' ' << f.FlowControl() << " | " << p.EventChar() << ' ' << p.DiscardNull() << " | " << p.Parity().Check()
        << ' ' << p.Parity().Replace() << ' ' << p.Parity().ReplaceChar() << " | " << p.Buffer().OutputSize() << ' '
        << p.Buffer().InputSize() << " | " << t.ReadInterval() << ' ' << t.ReadTotalConstant() << ' '
        << t.ReadTotalMultiplier() << ' ' << t.WriteTotalConstant() << ' ' << t.WriteTotalMultiplier() << " | "
        << f.ControlRTS() << ' ' << f.ControlDTR() << ' ' << f.DSRSensitivity() << ' ' << f.OutCTSFlow() << ' '
        << f.OutDSRFlow() << ' ' << f.TxContinueOnXoff() << ' ' << f.XonXoffIn() << ' ' << f.XonXoffOut() << ' '
        << f.XoffChar() << ' ' << f.XonChar();
    // Flushing makes any buffered stream output reach the QString before it is converted.
    out.flush();
    return text.toStdString();
}

// BaudRate and FlowControl differ from the defaults the tests show (9600 and None). Setting
// flow-control fields one by one makes the summary FlowControl read back as Custom. EventChar 10
// and XoffChar 19 fall below 33, so they exercise the "#" form.
void SetUnusualValues(TCustomComPort& p) {
    p.SetPort("/dev/ttyUSB3");
    p.SetBaudRate(57600);
    p.SetStopBits(sbOne5StopBits);
    p.SetDataBits(dbSeven);
    p.Parity().SetBits(prMark);
    p.SetEventChar(10);
    p.SetDiscardNull(true);
    p.Parity().SetCheck(true);
    p.Parity().SetReplace(true);
    p.Parity().SetReplaceChar('?');
    p.Buffer().SetOutputSize(2048);
    p.Buffer().SetInputSize(4096);
    p.Timeouts().SetReadInterval(50);
    p.Timeouts().SetReadTotalConstant(10);
    p.Timeouts().SetReadTotalMultiplier(5);
    p.Timeouts().SetWriteTotalConstant(3000);
    p.Timeouts().SetWriteTotalMultiplier(200);
    TComFlowControl& f = p.FlowControl();
    f.SetControlRTS(rtsToggle);
    f.SetControlDTR(dtrHandshake);
    f.SetDSRSensitivity(true);
    f.SetOutCTSFlow(true);
    f.SetOutDSRFlow(true);
    f.SetTxContinueOnXoff(true);
    f.SetXonXoffIn(true);
    f.SetXoffChar(19);
    f.SetXonChar('A');
}

TEST(CPortStore, AllSixGroupsRoundTripThroughAnIniFileInTheirTextFormats) {
    QTemporaryDir dir;
    const QString file = dir.filePath("port.ini");
    FakePort source;
    // The object name becomes the INI section, as the expected "[mycomm1]" shows, so the loader
    // must carry the same name to find its keys.
    source.port.setObjectName("mycomm1");
    source.port.SetSettingGroups(kAllGroups);
    SetUnusualValues(source.port);
    source.port.SaveToIni(file);

    const QByteArray text = test::ReadFileBytes(file);
    for (const char* line :
         {"[mycomm1]", "Port=/dev/ttyUSB3", "BaudRate=57600", "StopBits=1.5", "DataBits=7", "Parity=Mark",
          "FlowControl=Custom", "DiscardNull=Yes", "Parity.Check=Yes", "Parity.ReplaceChar=?", "Buffer.OutputSize=2048",
          "Timeouts.ReadInterval=50", "FlowControl.ControlRTS=Toggle", "FlowControl.ControlDTR=Handshake",
          "FlowControl.XonXoffOut=No", "FlowControl.XonChar=A"})
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();
    // Characters outside 33 to 127 are written as "#" and the code.
    EXPECT_TRUE(text.contains("#10")) << text.toStdString();
    EXPECT_TRUE(text.contains("#19")) << text.toStdString();

    FakePort loaded;
    loaded.port.setObjectName("mycomm1");
    // The loader needs the same groups, or the groups it does not read would keep their defaults
    // and the comparison would fail.
    loaded.port.SetSettingGroups(kAllGroups);
    loaded.port.ReadFromIni(file);
    EXPECT_EQ(Describe(loaded.port), Describe(source.port));
}

TEST(CPortStore, TheRegistryPairRoundTripsInTheCallersKey) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("PELKAV.ini"));
    FakePort source;
    source.port.SetSettingGroups(kAllGroups);
    SetUnusualValues(source.port);
    // The keys go straight into the caller's section "Serial", so a plain ReadString there sees
    // "Parity".
    source.port.SaveToRegistry(store, "Serial");
    EXPECT_EQ(store.ReadString("Serial", "Parity"), "Mark");

    FakePort loaded;
    loaded.port.SetSettingGroups(kAllGroups);
    loaded.port.ReadFromRegistry(store, "Serial");
    EXPECT_EQ(Describe(loaded.port), Describe(source.port));
}

TEST(CPortStore, OnlyTheBasicGroupByDefault) {
    QTemporaryDir dir;
    const QString file = dir.filePath("port.ini");
    FakePort source;
    // No SetSettingGroups call here, so only the basic group is written: BaudRate and FlowControl
    // are present, while EventChar and any "Timeouts." key are absent.
    source.port.SaveToIni(file);
    const QByteArray text = test::ReadFileBytes(file);
    EXPECT_TRUE(text.contains("BaudRate=9600")) << text.toStdString();
    EXPECT_TRUE(text.contains("FlowControl=None")) << text.toStdString();
    EXPECT_FALSE(text.contains("EventChar")) << text.toStdString();
    EXPECT_FALSE(text.contains("Timeouts.")) << text.toStdString();
}

TEST(CPortStore, ReadingIsLenient) {
    QTemporaryDir dir;
    const QString file = dir.filePath("port.ini");
    {
        SettingsStore store(file);
        // Each value is off the written format, and the expectations below show how each is
        // parsed. "2" means two stop bits; the unknown "six" gives dbEight; names ignore case.
        // "#abc" gives 0, "true" is not yes, "#200" gives 200, and "Zebra" gives its first
        // character.
        store.WriteString("p", "StopBits", "2");
        store.WriteString("p", "DataBits", "six");
        store.WriteString("p", "Parity", "eVeN");
        store.WriteString("p", "FlowControl", "HARDWARE");
        store.WriteString("p", "EventChar", "#abc");
        store.WriteString("p", "DiscardNull", "yes");
        store.WriteString("p", "Parity.Check", "true");
        store.WriteString("p", "Parity.ReplaceChar", "#200");
        store.WriteString("p", "FlowControl.XonChar", "Zebra");
        // The store writes its file before the port reads it; the store is destroyed at the end of
        // the block.
        ASSERT_TRUE(store.Sync());
    }
    FakePort port;
    port.port.setObjectName("p");
    port.port.SetSettingGroups(kAllGroups);
    // These values are set before the read, so the checks at the end show that keys missing from
    // the file leave them untouched.
    port.port.SetBaudRate(1200);
    port.port.Timeouts().SetReadInterval(7);
    port.port.ReadFromIni(file);
    EXPECT_EQ(port.port.StopBits(), sbTwoStopBits);
    EXPECT_EQ(port.port.DataBits(), dbEight);  // an unknown name
    EXPECT_EQ(port.port.Parity().Bits(), prEven);
    EXPECT_EQ(port.port.FlowControl().FlowControl(), fcHardware);
    EXPECT_EQ(port.port.EventChar(), 0);  // "#" without a number
    EXPECT_TRUE(port.port.DiscardNull());
    EXPECT_FALSE(port.port.Parity().Check());  // only "yes" is true
    EXPECT_EQ(port.port.Parity().ReplaceChar(), 200);
    EXPECT_EQ(port.port.FlowControl().XonChar(), 'Z');
    // Keys missing from an INI file keep their current values.
    EXPECT_EQ(port.port.BaudRate(), 1200);
    EXPECT_EQ(port.port.Timeouts().ReadInterval(), 7);
}

TEST(CPortStore, ABadNumberIsAConversionError) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("PELKAV.ini"));
    store.WriteString("Serial", "BaudRate", "fast");
    FakePort port;
    EXPECT_THROW(port.port.ReadFromRegistry(store, "Serial"), std::invalid_argument);
    // In the registry a missing value reads as empty text, which is no number either.
    store.EraseSection("Serial");
    EXPECT_THROW(port.port.ReadFromRegistry(store, "Serial"), std::invalid_argument);
}

TEST(CPortStore, LoadingReconfiguresAnOpenPort) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("PELKAV.ini"));
    FakePort source;
    source.port.SetBaudRate(115200);
    source.port.SetPort("/dev/same");
    source.port.SaveToRegistry(store, "Serial");

    FakePort target;
    target.port.SetEvents({});
    target.port.SetPort("/dev/same");
    // The target is already open on the same path, so reading the settings must push the new baud
    // rate to the device; state->line records what the fake device was given.
    target.port.OpenPort();
    target.port.ReadFromRegistry(store, "Serial");
    EXPECT_EQ(target.state->line.baudRate, 115200);
}

TEST(CPortStore, AFileThatCannotBeWrittenIsReported) {
    QTemporaryDir dir;
    // A plain file named "file" makes "file/port.ini" impossible to create, so the save has to
    // fail.
    test::WriteFileBytes(dir.filePath("file"), "not a folder");
    FakePort port;
    try {
        port.port.SaveToIni(dir.filePath("file/port.ini"));
        FAIL() << "no exception";
    } catch (const EComPort& e) {
        // The save reports the failure as an EComPort carrying code 16.
        EXPECT_EQ(e.ErrorCode, 16);
    }
}

}  // namespace
}  // namespace glimora
