/*
 * Checks how the port turns a settings text and property writes into line settings on the fake
 * device, when those writes reach it, and the codes and texts that EComPort carries. Settings
 * tests compare the port's properties with the line, time-outs and queue sizes the fake recorded,
 * and count recorded ApplyLine calls before and after a write to see whether it was applied. Error
 * tests construct EComPort directly or provoke it, then check ErrorCode, SystemCode and what().
 */
#include "CPortTestHelpers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace glimora {
namespace {

using test::FakePort;

TEST(CPortOpenWithSettings, ParsesTheSettingsText) {
    struct Case {
        const char* text;
        int32_t baud;
        TParityBits parity;
        TDataBits data;
        TStopBits stop;
    };
    // An unknown parity letter falls back to none, and data bits outside 5 to 8 fall back to
    // eight; "$" and "0x" prefixes read hexadecimal, so 0x2580 is 9600.
    const Case cases[] = {
        {"9600,N,8,1", 9600, prNone, dbEight, sbOneStopBit},
        {"57600,N,8,1", 57600, prNone, dbEight, sbOneStopBit},
        {"4800, e, 7, 2", 4800, prEven, dbSeven, sbTwoStopBits},
        // Without the stop-bit field.
        {"9600,N,8", 9600, prNone, dbEight, sbOne5StopBits},
        {"9600,N,9,1", 9600, prNone, dbEight, sbOneStopBit},
        {"9600,N,4,1", 9600, prNone, dbEight, sbOneStopBit},
        {"9600,N,5,1", 9600, prNone, dbFive, sbOneStopBit},
        {"9600,N,6,1", 9600, prNone, dbSix, sbOneStopBit},
        {"9600,o,8,1", 9600, prOdd, dbEight, sbOneStopBit},
        {"9600,M,8,1", 9600, prMark, dbEight, sbOneStopBit},
        {"9600,s,8,1", 9600, prSpace, dbEight, sbOneStopBit},
        {"9600,X,8,1", 9600, prNone, dbEight, sbOneStopBit},
        // A number filling the whole text deletes nothing: the parity letter is the digit 9 and
        // the remaining "00" is read as both the data and the stop field.
        {"9600", 9600, prNone, dbEight, sbOne5StopBits},
        {"$2580,N,8,1", 9600, prNone, dbEight, sbOneStopBit},
        {"0x2580,N,8,1", 9600, prNone, dbEight, sbOneStopBit},
        // Any single non-digit separator; blanks and control characters around the text.
        {" \t19200;E;7;1\r\n", 19200, prEven, dbSeven, sbOneStopBit},
    };
    for (const Case& c : cases) {
        FakePort fake;
        fake.port.SetPort("/dev/ttyS0");
        EXPECT_TRUE(fake.port.OpenWithSettings(c.text)) << c.text;
        EXPECT_EQ(fake.port.BaudRate(), c.baud) << c.text;
        EXPECT_EQ(fake.port.Parity().Bits(), c.parity) << c.text;
        EXPECT_EQ(fake.port.DataBits(), c.data) << c.text;
        EXPECT_EQ(fake.port.StopBits(), c.stop) << c.text;
        // What reached the device.
        EXPECT_EQ(fake.state->line.baudRate, c.baud) << c.text;
        // The device receives 5 plus the enum value, so dbFive gives 5 and dbEight gives 8.
        EXPECT_EQ(fake.state->line.dataBits, 5 + c.data) << c.text;
        // The parity and stop-bit enums share their ordinals with the device's values.
        EXPECT_EQ(static_cast<int>(fake.state->line.parity), static_cast<int>(c.parity)) << c.text;
        EXPECT_EQ(static_cast<int>(fake.state->line.stopBits), static_cast<int>(c.stop)) << c.text;
    }
}

TEST(CPortOpenWithSettings, AMissingDeviceGivesFalseWithoutAnException) {
    QTemporaryDir dir;
    std::vector<std::string> log;
    TComPort port;
    test::LogEvents(port, log);
    // A name in an empty temporary directory is a device that does not exist.
    port.SetPort(dir.filePath("COM1"));
    bool opened = true;
    EXPECT_NO_THROW(opened = port.OpenWithSettings("9600,N,8,1"));
    EXPECT_FALSE(opened);
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(port.PortHandleValid());
    // Only BeforeOpen fires; the failure becomes a false return instead.
    EXPECT_EQ(log, std::vector<std::string>{"BeforeOpen"});
    // Writing to it sends nothing and raises nothing.
    EXPECT_NO_THROW(port.WriteByte(0x55));
}

TEST(CPortOpenWithSettings, ReopensAnOpenPortWithCloseEvents) {
    std::vector<std::string> log;
    FakePort fake;
    fake.port.SetEvents({});
    ASSERT_TRUE(fake.port.OpenWithSettings("9600,N,8,1"));
    test::LogEvents(fake.port, log);
    // Reopening an open port runs the full close sequence and then a fresh open.
    ASSERT_TRUE(fake.port.OpenWithSettings("57600,N,8,1"));
    EXPECT_EQ(log, (std::vector<std::string>{"CTS off", "DSR off", "RLSD off", "BeforeClose", "AfterClose",
                                             "BeforeOpen", "AfterOpen", "CTS off", "DSR off", "RLSD off"}));
    EXPECT_EQ(fake.state->line.baudRate, 57600);
    // The device was closed exactly once, by the reopen.
    EXPECT_EQ(fake.state->Count("Close"), 1);
}

TEST(CPortSettings, SettersApplyChangedValuesToAnOpenPortOnly) {
    FakePort fake;
    fake.port.SetEvents({});
    // While closed nothing reaches the device; the value counts at the next open.
    fake.port.SetBaudRate(19200);
    // While the port is closed the value is only stored.
    EXPECT_EQ(fake.state->Count("ApplyLine"), 0);
    fake.port.OpenPort();
    ASSERT_TRUE(fake.port.Connected());
    EXPECT_EQ(fake.state->line.baudRate, 19200);
    const int applied = fake.state->Count("ApplyLine");

    // Writes that leave a value as it was apply nothing.
    fake.port.SetBaudRate(19200);
    fake.port.Parity().SetBits(prNone);
    fake.port.FlowControl().SetXonChar(17);
    EXPECT_EQ(fake.state->Count("ApplyLine"), applied);

    fake.port.SetDataBits(dbSeven);
    fake.port.Parity().SetBits(prOdd);
    fake.port.FlowControl().SetControlDTR(dtrEnable);
    // Three real changes give three applies.
    EXPECT_EQ(fake.state->Count("ApplyLine"), applied + 3);
    EXPECT_EQ(fake.state->line.dataBits, 7);
    EXPECT_EQ(fake.state->line.parity, SerialParity::Odd);
    EXPECT_EQ(fake.state->line.dtrControl, SerialDtrControl::Enable);

    fake.port.Timeouts().SetWriteTotalConstant(500);
    // Time-outs reach the device directly, not through ApplyLine.
    EXPECT_EQ(fake.state->timeouts.writeTotalConstant, 500);

    // Odd queue sizes are lowered by one; the XON/XOFF limits follow at the next line apply.
    fake.port.Buffer().SetInputSize(4097);
    // 4097 is odd and is lowered to 4096, which also reaches the device at once.
    EXPECT_EQ(fake.port.Buffer().InputSize(), 4096);
    EXPECT_EQ(fake.state->inputSize, 4096);
    fake.port.SetStopBits(sbTwoStopBits);
    // The next line apply sets both limits to 1024, a quarter of the 4096 input size.
    EXPECT_EQ(fake.state->line.xonLimit, 1024);
    EXPECT_EQ(fake.state->line.xoffLimit, 1024);
}

TEST(CPortSettings, AssignToCopiesWithoutApplying) {
    FakePort fake;
    fake.port.SetEvents({});
    fake.port.OpenPort();
    const int applied = fake.state->Count("ApplyLine");

    TComParity parity;
    parity.SetBits(prSpace);
    parity.SetCheck(true);
    // AssignTo copies both the bits and the check flag, and applies nothing.
    parity.AssignTo(fake.port.Parity());
    EXPECT_EQ(fake.port.Parity().Bits(), prSpace);
    EXPECT_TRUE(fake.port.Parity().Check());
    EXPECT_EQ(fake.state->Count("ApplyLine"), applied);

    // The property write assigns and then applies once.
    TComParity even;
    even.SetBits(prEven);
    fake.port.SetParity(even);
    EXPECT_EQ(fake.port.Parity().Bits(), prEven);
    // SetParity copies Check too, so even's false replaces the earlier true.
    EXPECT_FALSE(fake.port.Parity().Check());
    EXPECT_EQ(fake.state->Count("ApplyLine"), applied + 1);
}

TEST(CPortSettings, FlowControlShorthand) {
    TComFlowControl flow;
    EXPECT_EQ(flow.FlowControl(), fcNone);
    flow.SetControlDTR(dtrEnable);
    // The hardware preset sets RTS handshake and CTS output flow.
    flow.SetFlowControl(fcHardware);
    EXPECT_EQ(flow.FlowControl(), fcHardware);
    EXPECT_EQ(flow.ControlRTS(), rtsHandshake);
    EXPECT_TRUE(flow.OutCTSFlow());
    flow.SetXonXoffIn(true);
    // Any change away from a preset reads back as custom.
    EXPECT_EQ(flow.FlowControl(), fcCustom);
    flow.SetFlowControl(fcCustom);
    // Choosing custom keeps the individual flags as they are.
    EXPECT_TRUE(flow.XonXoffIn());
    EXPECT_TRUE(flow.OutCTSFlow());
    flow.SetFlowControl(fcSoftware);
    EXPECT_EQ(flow.FlowControl(), fcSoftware);
    EXPECT_EQ(flow.ControlRTS(), rtsDisable);
    EXPECT_FALSE(flow.OutCTSFlow());
    flow.SetFlowControl(fcNone);
    EXPECT_EQ(flow.FlowControl(), fcNone);
    EXPECT_FALSE(flow.XonXoffIn() || flow.XonXoffOut());
    // DTR is not part of the shorthand.
    EXPECT_EQ(flow.ControlDTR(), dtrEnable);

    // Every write re-applies, even one that changes nothing.
    FakePort fake;
    fake.port.SetEvents({});
    fake.port.OpenPort();
    const int applied = fake.state->Count("ApplyLine");
    fake.port.FlowControl().SetFlowControl(fcCustom);
    EXPECT_EQ(fake.state->Count("ApplyLine"), applied + 1);
}

TEST(CPortSettings, SyncMethodCannotChangeWhileConnected) {
    FakePort fake;
    fake.port.SetSyncMethod(smWindowSync);
    EXPECT_EQ(fake.port.SyncMethod(), smWindowSync);
    fake.port.OpenPort();
    // Writing the current value while connected is allowed.
    EXPECT_NO_THROW(fake.port.SetSyncMethod(smWindowSync));
    try {
        fake.port.SetSyncMethod(smNone);
        FAIL() << "no exception";
    } catch (const EComPort& e) {
        // Code 14 carries no system error, shown as -1.
        EXPECT_EQ(e.ErrorCode, 14);
        EXPECT_EQ(e.SystemCode, -1);
        EXPECT_STREQ(e.what(), "Cannot set property while connected");
    }
    // The refused write left the method unchanged.
    EXPECT_EQ(fake.port.SyncMethod(), smWindowSync);
}

TEST(CPortSettings, ChangingThePortReopensUnderTheNewName) {
    FakePort fake;
    fake.port.SetEvents({});
    fake.port.SetPort("/dev/a");
    fake.port.OpenPort();
    // The same name does not reopen.
    fake.port.SetPort("/dev/a");
    EXPECT_EQ(fake.state->Count("Close"), 0);
    fake.port.SetPort("/dev/b");
    const auto calls = fake.state->Calls();
    EXPECT_EQ(fake.state->Count("Close"), 1);
    // The reopen ends with the modem-status read; no event thread follows because events are off.
    EXPECT_EQ(calls.back(), "ModemStatus");
    EXPECT_EQ(fake.state->Count("Open /dev/b"), 1);
    EXPECT_TRUE(fake.port.Connected());
}

TEST(CPortSettings, PropertyWritesWhileLoadingDoNotOpen) {
    FakePort fake;
    // Between BeginLoading and Loaded, writes are only recorded: even Connected opens nothing.
    fake.port.BeginLoading();
    fake.port.SetConnected(true);
    fake.port.SetPort("/dev/x");
    fake.port.SetBaudRate(1200);
    EXPECT_TRUE(fake.state->Calls().empty());
    // Loaded opens the device with the values stored while loading.
    fake.port.Loaded();
    EXPECT_TRUE(fake.port.Connected());
    EXPECT_TRUE(fake.port.PortHandleValid());
    EXPECT_EQ(fake.state->line.baudRate, 1200);
    EXPECT_EQ(fake.state->Count("Open /dev/x"), 1);
}

TEST(CPortErrors, CodesCarryTheirFixedTexts) {
    struct Case {
        int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {1, "Unable to open com port"},
        {3, "Cannot read from the port"},
        {5, "Cannot discard the data waiting in the port"},
        {7, "The port refused its line settings"},
        {8, "The port refused its time-outs"},
        {10, "Cannot read the state of the port's queues"},
        {11, "Cannot read the port's modem lines"},
        {16, "Failed to store settings"},
        {23, "Cannot use the settings file"},
    };
    for (const Case& c : cases) {
        // Without a device name the text is the fixed one alone.
        const EComPort e(c.code, EIO);
        EXPECT_STREQ(e.what(), c.text) << c.code;
        EXPECT_EQ(e.ErrorCode, c.code);
        EXPECT_EQ(e.SystemCode, EIO);
    }
    // A failure of a named device says which and why on a second line; without a system error
    // there is no reason to give.
    EXPECT_STREQ(EComPort(5, EIO, "/dev/ttyUSB0").what(),
                 "Cannot discard the data waiting in the port\n/dev/ttyUSB0: Input/output error");
    EXPECT_STREQ(EComPort(14, -1, "/dev/ttyUSB0").what(), "Cannot set property while connected");
    // Every text says what failed on this system: none names a routine of another system's
    // serial interface or its registry.
    for (const char* text : ComErrorTexts)
        for (const char* foreign : {"function", "Comm", "Registry", "ReadFile", "WriteFile", "EnumPorts", "WaitFor"})
            EXPECT_EQ(std::string(text).find(foreign), std::string::npos) << text;
}

TEST(CPortErrors, TransfersWithoutARecordRaiseCode4) {
    FakePort fake;
    uint8_t byte = 0;
    // The unary plus turns each lambda into a function pointer so that all three share one type in
    // the list; each call passes a null record and must raise code 4.
    for (auto call : {+[](TComPort&p, uint8_t*b) { p.StartWrite(b, 1, nullptr); },
                      +[](TComPort&p, uint8_t*b) { p.StartRead(b, 1, nullptr); },
                      +[](TComPort&p, uint8_t*) { p.AwaitTransfer(nullptr); }}) {
        try {
            call(fake.port, &byte);
            ADD_FAILURE() << "no exception";
        } catch (const EComPort& e) {
            EXPECT_EQ(e.ErrorCode, 4);
            EXPECT_EQ(e.SystemCode, -1);
        }
    }
}

}  // namespace
}  // namespace glimora
