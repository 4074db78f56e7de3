#pragma once
// The window's side of the sign link as the link and upload tests play it: a receiver
// selection, a result column, a clock that can run faster than the wall clock or be stepped by
// hand, hooks into the waits, and a record of how uploads ended.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fakesign/fakeSign.h"
#include "link/signLink.h"
#include "link/upload.h"
#include "platform/gfx/gfx.h"

namespace glimora::test {

class SignTestHost : public SignLinkHost, public UploadHost {
public:
    ReceiverSet selected;
    std::map<int, QString> results;  // receiver → last result written, "" when cleared
    int resultWrites = 0;
    QString chosenPort;  // the port the window's user chose; empty: none

    // The clock: wall-clock milliseconds times `clockScale`, or, with `steppedClock`, a value
    // that every wait pass moves on by one millisecond.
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
        return (SignLinkHost::TickCount() - clockBase_) * static_cast<uint32_t>(clockScale);
    }
    QDateTime LocalTime() override { return localTime; }

    void UploadFinished(const UploadResult& result) override { finished.push_back(result); }
    void ShowProgress(int position, int maximum, bool visible) override {
        progress.emplace_back(position, maximum, visible);
        if (onProgress) onProgress(position, maximum, visible);
    }
    void EnableSendControls(bool enabled) override { sendControls.push_back(enabled); }

private:
    uint32_t clockBase_ = SignLinkHost::TickCount();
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
