#include "project/filedata.h"

#include "platform/saveFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <memory>

namespace glimora {
namespace {

void Clamp(int32_t& value, int32_t low, int32_t high) {
    value = std::clamp(value, low, high);
}

// Keeps the entries whose code is valid and not seen before, in their order.
void SanitizePlayList(PlayListRecord& l) {
    Clamp(l.Count, 0, kMaxPlayItems);
    std::bitset<kLastTextCode + 1> seen;
    int kept = 0;
    for (int i = 0; i < l.Count; ++i) {
        const int32_t code = l.Items[i].Code;
        if (code < 0 || code > kLastTextCode || seen.test(size_t(code))) continue;
        seen.set(size_t(code));
        if (kept != i) l.Items[kept] = l.Items[i];
        ++kept;
    }
    l.Count = kept;
}

void SanitizeAnimation(AnimationRecord& r) {
    Clamp(r.Loop, 1, 255);
    Clamp(r.Speed, 1, 8);
}

// Each of the two colour nibbles is a ColourIndex 0..2; the other bits are left alone.
int32_t SanitizeCrossColours(int32_t value) {
    const int32_t filled = std::min<int32_t>(value & 0xF, kYellow);
    const int32_t outline = std::min<int32_t>((value >> 4) & 0xF, kYellow);
    return (value & ~0xFF) | (outline << 4) | filled;
}

bool ReadWholeFile(const QString& path, qint64 expectedSize, void* target, QString* errorString) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *errorString = QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    const qint64 size = file.size();
    if (size != expectedSize) {
        *errorString = QStringLiteral("\"%1\" is not a project file: it holds %2 bytes, a project file %3.")
                           .arg(path)
                           .arg(size)
                           .arg(expectedSize);
        return false;
    }
    if (file.read(static_cast<char*>(target), expectedSize) != expectedSize) {
        *errorString = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace

void SanitizeProject(PlayProject& p) {
    SanitizePlayList(p.PlayList);

    for (ReceiverRecord& r : p.ReceiverTable.Receivers) r.Note.clampLength();

    AnimationListRecord& a = p.AnimationList;
    Clamp(a.Count, 0, kMaxAnimations);
    // Records past the count hold whatever the deletes shifted into them; only used ones matter.
    for (int i = 0; i < a.Count; ++i) SanitizeAnimation(a.Records[i]);
    for (AnimationRecord& r : a.Records) r.FileName.clampLength();
    Clamp(a.ParkingDirection, 0, 1);
    SanitizeAnimation(a.Parking);
    a.Parking.FileName.clampLength();
    a.LeftArrowName.clampLength();

    DisplaySettingsRecord& d = p.DisplaySettings;
    d.CrossColours = SanitizeCrossColours(d.CrossColours);
    for (TextRecord& t : d.Texts) {
        Clamp(t.FontIndex, 0, 2);
        Clamp(t.SizeIndex, 0, 20);
        Clamp(t.ColourIndex, kRed, kYellow);
        Clamp(t.OffsetIndex, 0, 32);
        Clamp(t.Speed, 1, 5);
        t.Text.clampLength();
    }
    for (ClockItemSettings& c : d.Clock) {
        c.ColourCode = 2;
        Clamp(c.Seconds, 1, 255);
    }
    Clamp(d.Clock[kClockTemperature].Extra, -10, 10);

    for (BrightPeriod& b : p.BrightList.Periods) Clamp(b.Level, 0, 3);
}

LoadResult LoadProject(const QString& path, PlayProject& p) {
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        SetAllDefaults(p);
        return {LoadOutcome::Defaults, {}};
    }
    // Staged, so that a refused file leaves the current project whole.
    auto staging = std::make_unique<PlayProject>();
    QString error;
    if (!ReadWholeFile(path, kProjectFileSize, staging.get(), &error)) return {LoadOutcome::Refused, error};
    SanitizeProject(*staging);
    p = *staging;
    return {LoadOutcome::Loaded, {}};
}

bool SaveProject(const QString& path, QString* errorString, const PlayProject& p) {
    return SaveFileContents(path, BytesOf(p), errorString);
}

void LoadRecentFiles(const QString& path, RecentFilesRecord& r) {
    RecentFilesRecord staging{};
    QString ignored;
    if (path.isEmpty() || !QFileInfo::exists(path) || !ReadWholeFile(path, kRecentFilesSize, &staging, &ignored)) {
        for (auto& entry : r.Entries) entry.clear();
        return;
    }
    for (auto& entry : staging.Entries) entry.clampLength();
    r = staging;
}

bool SaveRecentFiles(const QString& path, QString* errorString, const RecentFilesRecord& r) {
    return SaveFileContents(path, BytesOf(r), errorString);
}

bool ReadRecordFile(const QString& path, qint64 size, void* target, QString* errorString) {
    // A FIFO or a device would block the read or never end.
    if (!QFileInfo(path).isFile()) {
        *errorString = QStringLiteral("\"%1\" is not a regular file.").arg(path);
        return false;
    }
    return ReadWholeFile(path, size, target, errorString);
}

}  // namespace glimora
