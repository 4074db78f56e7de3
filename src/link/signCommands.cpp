/*
 * Packs the clock, open/close and brightness payloads into fixed byte arrays and sends each one
 * through RunCommand. That call starts an operation, sends the selection frame, sends one command
 * frame with the profile's command, and shows every selected receiver's result.
 */
#include "link/signCommands.h"

#include "link/signLink.h"
#include "project/projectRecords.h"

namespace glimora {
namespace {

// Packed BCD for values 0 to 99: 59 gives 5×16+9 = 0x59.
uint8_t Bcd(int value) { return static_cast<uint8_t>((value / 10) * 16 + value % 10); }

uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(value & 0xFF); }

}  // namespace

ClockPayloadBytes ClockPayload(const QDateTime& time) {
    const QDate date = time.date();
    const QTime clock = time.time();
    return {Bcd(date.year() % 100), Bcd(date.month()), Bcd(date.day()), Bcd(clock.hour()), Bcd(clock.minute()),
            Bcd(clock.second()),
            // dayOfWeek() counts Monday 1 to Sunday 7; the signs count Sunday 0 to Saturday 6.
            static_cast<uint8_t>(date.dayOfWeek() % 7)};
}

OpenClosePayloadBytes OpenClosePayload(const OpenCloseTimesRecord& times, int temperatureCorrection) {
    OpenClosePayloadBytes payload{};
    payload[0] = 0x00;
    payload[1] = times.DisplayWhenClosed == 1 ? 1 : 0;
    payload[2] = LowByte(times.DayMask);
    for (int d = 0; d < 7; ++d)
        for (int i = 0; i < 8; ++i) payload[static_cast<size_t>(3 + 8 * d + i)] = LowByte(times.Days[d].Times[i]);
    // Negative corrections wrap to two's complement: -2 becomes 0xFE.
    payload[59] = LowByte(temperatureCorrection);
    return payload;
}

BrightnessPayloadBytes BrightnessPayload(std::span<const BrightPeriod, 4> periods) {
    BrightnessPayloadBytes payload{};
    // Period k fills bytes 3k to 3k+2, so the four periods fill all 12 bytes.
    for (size_t k = 0; k < periods.size(); ++k) {
        const BrightPeriod& period = periods[k];
        payload[3 * k] = LowByte(period.Hour);
        payload[3 * k + 1] = LowByte(period.Minute);
        payload[3 * k + 2] = LowByte(period.Level);
    }
    return payload;
}

// The clock frame takes no payload from the caller: RunCommand reads the host's time only after
// the selection frame, so the time sent is as late as possible.
LinkOutcome SignLink::SyncTime1Click() { return RunCommand(profile_.ClockCommand, {}, true); }

LinkOutcome SignLink::SendOpenCloseTimes(std::span<const uint8_t> payload) {
    return RunCommand(profile_.OpenCloseCommand, payload, false);
}

LinkOutcome SignLink::SendBrightness(std::span<const uint8_t> payload) {
    return RunCommand(profile_.BrightnessCommand, payload, false);
}

LinkOutcome SignLink::RunCommand(uint8_t command, std::span<const uint8_t> payload, bool clock) {
    OperationScope operation(*this);
    // Another running operation refuses this one before anything is sent.
    if (!operation.Started()) return LinkOutcome::Refused;
    SelectReceivers();
    // With no receiver selected, no selection frame went out, so no command frame follows either.
    if (selectedCount_ == 0) return LinkOutcome::NothingSelected;
    // The clock payload lives in this scope because `payload` becomes a span into it, and that
    // span must stay valid through SendFrame.
    ClockPayloadBytes clockPayload{};
    if (clock) {
        clockPayload = ClockPayload(host_.LocalTime());
        payload = clockPayload;
    }
    SendFrame(profile_.CommandTarget, command, payload);
    ShowSendResults();
    return LinkOutcome::Sent;
}

}  // namespace glimora
