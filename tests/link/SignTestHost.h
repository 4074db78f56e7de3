#pragma once
// The window's side of the sign link as the link and upload tests play it: a receiver
// selection, a result column, a clock that lets silence pass faster than the wall clock or is
// stepped by hand, hooks into the waits, and a record of how uploads ended.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "fakesign/fakeSign.h"
#include "link/signLink.h"
#include "link/upload.h"
#include "platform/gfx/gfx.h"
#include "platform/serial/serialDevice.h"

namespace glimora::test {

// What went over a fake sign's line since the link last opened its port: the bytes the link
// wrote and read, beside the sign's own count at that open.
struct LineWatch {
    const fakesign::FakeSign* sign = nullptr;
    fakesign::FakeSign::LineCount atOpen;
    uint64_t written = 0;
    uint64_t read = 0;
    // Not 0: every open from now on fails with this error, as a port another program took.
    int refuseOpens = 0;

    // The sign took in every byte the link wrote and wrote every answer it owed: its record is
    // complete.
    bool SignSettled() const {
        if (sign == nullptr) return true;
        const fakesign::FakeSign::LineCount now = sign->Count();
        return now.Taken - atOpen.Taken >= written && !now.Owing;
    }
    // Besides, the link read every byte the sign wrote: nothing is on its way in either direction.
    bool Quiet() const {
        if (sign == nullptr) return true;
        return SignSettled() && read >= sign->Count().Written - atOpen.Written;
    }
};

// The link's own port device, counting what passes through it for a LineWatch. Everything it
// counts runs on the thread that owns the port.
class WatchedDevice final : public SerialDevice {
public:
    explicit WatchedDevice(std::shared_ptr<LineWatch> watch)
        : device_(CreatePosixSerialDevice()), watch_(std::move(watch)) {}

    int Open(const std::string& path) override {
        if (watch_->refuseOpens != 0) return watch_->refuseOpens;
        const int error = device_->Open(path);
        // The open drops what came in before it.
        if (error == 0) {
            watch_->written = watch_->read = 0;
            watch_->atOpen = watch_->sign != nullptr ? watch_->sign->Count() : fakesign::FakeSign::LineCount{};
        }
        return error;
    }
    int Write(std::span<const uint8_t> data, size_t& written) override {
        const int error = device_->Write(data, written);
        watch_->written += written;
        return error;
    }
    int Read(std::span<uint8_t> into, size_t& got) override {
        const int error = device_->Read(into, got);
        watch_->read += got;
        return error;
    }
    bool IsOpen() const override { return device_->IsOpen(); }
    void Close() override { device_->Close(); }
    int ApplyLine(const SerialLineSettings& settings) override { return device_->ApplyLine(settings); }
    int SetQueueSizes(int32_t inputSize, int32_t outputSize) override {
        return device_->SetQueueSizes(inputSize, outputSize);
    }
    int SetTimeouts(const SerialTimeouts& timeouts) override { return device_->SetTimeouts(timeouts); }
    int Purge(uint32_t flags) override { return device_->Purge(flags); }
    int ClearErrors(SerialQueueStatus& status) override { return device_->ClearErrors(status); }
    int ModemStatus(uint32_t& lines) override { return device_->ModemStatus(lines); }
    int PendingOutput(uint32_t& bytes) override { return device_->PendingOutput(bytes); }
    bool Gone() override { return device_->Gone(); }
    int SetEventMask(uint32_t mask) override { return device_->SetEventMask(mask); }
    int WaitEvent(uint32_t& events) override { return device_->WaitEvent(events); }
    void CancelWait() override { device_->CancelWait(); }

private:
    std::unique_ptr<SerialDevice> device_;
    std::shared_ptr<LineWatch> watch_;
};

class SignTestHost : public SignLinkHost, public UploadHost {
public:
    ReceiverSet selected;
    std::map<int, QString> results;  // receiver → last result written, "" when cleared
    int resultWrites = 0;
    QString chosenPort;  // the port the window's user chose; empty: none

    // The clock: milliseconds that pass `clockScale` times faster than the wall clock's while the
    // line is quiet, and at the wall clock's pace while bytes are on their way or the sign owes
    // answers, so that a wait measures silence and a slow machine cannot end it before an answer
    // came (a line that is not followed is always quiet); or, with `steppedClock`, a value that
    // every wait pass moves on by one millisecond.
    int clockScale = 10;
    bool steppedClock = false;
    uint32_t steppedNow = 0;
    int waitPasses = 0;
    std::function<void()> onWaitPass;  // runs inside every wait pass

    QDateTime localTime = QDateTime(QDate(2008, 3, 5), QTime(14, 7, 9));

    // Upload side.
    std::vector<UploadResult> finished;  // what each upload told at its end
    std::vector<std::tuple<int, int, bool>> progress;
    std::vector<bool> sendControls;
    std::function<void(int, int, bool)> onProgress;

    void Select(std::initializer_list<int> ids) {
        selected.reset();
        for (int id : ids) selected.set(static_cast<size_t>(id));
    }
    QString Result(int id) const {
        const auto it = results.find(id);
        return it == results.end() ? QString() : it->second;
    }

    ReceiverSet SelectedReceivers() override { return selected; }
    void ShowReceiverResult(int id, const QString& text) override {
        results[id] = text;
        ++resultWrites;
    }
    QString ChosenPort() override { return chosenPort; }
    // Gives `link` the list `ports` and chooses the first of them, as the user does who plugged
    // in one adapter and chose it.
    void Plug(SignLink& link, QStringList ports) {
        chosenPort = ports.value(0);
        link.SetPorts(std::move(ports));
    }
    // Plugs `sign` in as the one port of `link`, made on LineDevice(), and follows its line.
    void Plug(SignLink& link, const fakesign::FakeSign& sign) {
        Plug(link, {QString::fromStdString(sign.SlavePath())});
        watch_->sign = &sign;
    }
    // A port device for the link whose line the clock follows.
    std::unique_ptr<SerialDevice> LineDevice() { return std::make_unique<WatchedDevice>(watch_); }
    // Every later open of LineDevice() fails with `error` (0: opens work again).
    void RefuseOpens(int error) { watch_->refuseOpens = error; }
    // Waits until the followed sign took in every byte the link wrote and wrote its answers, so
    // that its record is complete; false after `timeout`.
    bool Settle(std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!watch_->SignSettled()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void ProcessEvents() override {
        ++waitPasses;
        if (onWaitPass) onWaitPass();
        if (steppedClock) {
            ++steppedNow;
            QCoreApplication::processEvents();
        } else {
            SignLinkHost::ProcessEvents();
        }
    }
    uint32_t TickCount() override {
        if (steppedClock) return steppedNow;
        // The time since the last reading passes at the pace the line has now: once it is quiet,
        // every answer to what was written has been read, and a wait can only end as it would
        // at the wall's pace.
        const uint32_t wall = SignLinkHost::TickCount();
        now_ += (wall - lastWall_) * static_cast<uint32_t>(watch_->Quiet() ? clockScale : 1);
        lastWall_ = wall;
        return now_;
    }
    QDateTime LocalTime() override { return localTime; }

    void UploadFinished(const UploadResult& result) override { finished.push_back(result); }
    void ShowProgress(int position, int maximum, bool visible) override {
        progress.emplace_back(position, maximum, visible);
        if (onProgress) onProgress(position, maximum, visible);
    }
    void EnableSendControls(bool enabled) override { sendControls.push_back(enabled); }

private:
    std::shared_ptr<LineWatch> watch_ = std::make_shared<LineWatch>();
    uint32_t lastWall_ = SignLinkHost::TickCount();
    uint32_t now_ = 0;
};

// The fake sign's record as (target, command, payload) triples, easy to compare.
struct WireFrame {
    int Target;
    int Command;
    fakesign::Bytes Payload;
    friend bool operator==(const WireFrame&, const WireFrame&) = default;
};

inline std::vector<WireFrame> Wire(const std::vector<fakesign::Frame>& frames) {
    std::vector<WireFrame> wire;
    for (const fakesign::Frame& f : frames) wire.push_back({f.Target, f.Command, f.Payload});
    return wire;
}

inline void PrintTo(const WireFrame& f, std::ostream* os) {
    *os << "{target " << f.Target << ", command " << f.Command << ", " << f.Payload.size() << " bytes:";
    for (size_t i = 0; i < f.Payload.size() && i < 24; ++i) *os << ' ' << int(f.Payload[i]);
    *os << (f.Payload.size() > 24 ? " ...}" : "}");
}

// Every frame the sign saw was well formed and nothing else came in.
inline ::testing::AssertionResult AllFramesValid(const fakesign::FakeSign& sign) {
    for (const fakesign::Frame& f : sign.Frames())
        if (!f.Valid) return ::testing::AssertionFailure() << "broken frame: " << fakesign::Describe(f);
    if (sign.JunkBytes() != 0) return ::testing::AssertionFailure() << sign.JunkBytes() << " junk bytes";
    return ::testing::AssertionSuccess();
}

}  // namespace glimora::test
