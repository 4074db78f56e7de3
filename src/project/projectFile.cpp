#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/saveFile.h"
#include "project/filedata.h"
#include "project/listEdits.h"

namespace glimora {
namespace {

void Clamp(int32_t& value, int32_t low, int32_t high) { value = std::clamp(value, low, high); }

// Keeps the entries whose code is valid and not seen before, in their order. An animation code
// must name a record in use: the grid offers no way to take out an entry of a record it does not
// show.
void SanitizePlayList(PlayListRecord& l, int32_t animationCount) {
    KeepValidPlayItems<kLastTextCode>(
        l, [animationCount](int32_t code) { return code > kLastAnimationCode || code < animationCount; });
}

void SanitizeBrightList(BrightListRecord& b) {
    for (BrightPeriod& period : b.Periods) SanitizeBrightPeriod(period, 4);
}

void SanitizeAnimation(AnimationRecord& r) {
    Clamp(r.Loop, 1, 255);
    Clamp(r.Speed, 1, 8);
}

// What a path that is no regular file is, for the message.
Notice KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return Notice(NoticeId::KindFolder);
    if (S_ISFIFO(mode)) return Notice(NoticeId::KindPipe);
    if (S_ISCHR(mode) || S_ISBLK(mode)) return Notice(NoticeId::KindDevice);
    if (S_ISSOCK(mode)) return Notice(NoticeId::KindSocket);
    return Notice(NoticeId::KindOther);
}

Notice CannotOpen(const QString& path, const Notice& why) { return Notice(NoticeId::CannotOpenFile, {path, why}); }

Notice NotAFile(const QString& path, mode_t mode) {
    return CannotOpen(path, Notice(NoticeId::NotAFile, {KindOf(mode)}));
}

enum class Opening { Opened, Missing, Refused };

// Opens `path` for reading only when it is a regular file (or a link to one). A pipe would
// block the open until a writer came, a device could do anything on open, a folder has no
// bytes: each is refused before it is opened. A path that does not exist is Missing.
Opening OpenRegularFile(const QString& path, QFile& file, Notice* error) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Opening::Missing;
        *error = CannotOpen(path, Notice::SystemReason(errno));
        return Opening::Refused;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = NotAFile(path, info.st_mode);
        return Opening::Refused;
    }
    // O_NONBLOCK and O_NOCTTY: should the path have become a pipe or a terminal since the check,
    // the open still returns at once and takes nothing over; fstat then refuses it.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = CannotOpen(path, Notice::SystemReason(errno));
        return Opening::Refused;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = NotAFile(path, info.st_mode);
        ::close(fd);
        return Opening::Refused;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = CannotOpen(path, file.errorString());
        ::close(fd);
        return Opening::Refused;
    }
    return Opening::Opened;
}

// Reads exactly `expectedSize` bytes from an opened file that must hold exactly that many.
bool ReadWholeFile(QFile& file, const QString& path, qint64 expectedSize, void* target, Notice* error) {
    const qint64 size = file.size();
    if (size != expectedSize) {
        *error = Notice(NoticeId::NotAProjectFile, {path, QString::number(size), QString::number(expectedSize)});
        return false;
    }
    if (file.read(static_cast<char*>(target), expectedSize) != expectedSize) {
        *error = Notice(NoticeId::CannotReadFile, {path, file.errorString()});
        return false;
    }
    return true;
}

}  // namespace

void SanitizeOpenCloseTimes(OpenCloseTimesRecord& o) {
    // Every reader takes only 1 as "on"; bits past Saturday name no day.
    o.DisplayWhenClosed = o.DisplayWhenClosed == 1 ? 1 : 0;
    o.DayMask &= 0x7F;
    // Hours 0..23 and minutes 0..59, as the dialogs' boxes and the signs take them.
    for (OpenCloseDay& day : o.Days)
        for (int k = 0; k < 8; ++k) Clamp(day.Times[k], 0, k % 2 == 0 ? 23 : 59);
}

void SanitizeBrightPeriod(BrightPeriod& period, int levels) {
    Clamp(period.Hour, 0, 23);
    Clamp(period.Minute, 0, 59);
    Clamp(period.Level, 0, levels - 1);
}

int32_t SanitizeCrossColours(int32_t value, int32_t lastColour) {
    const int32_t filled = std::min<int32_t>(value & 0xF, lastColour);
    const int32_t outline = std::min<int32_t>((value >> 4) & 0xF, lastColour);
    return (value & ~0xFF) | (outline << 4) | filled;
}

void SanitizeProject(PlayProject& p) {
    AnimationListRecord& a = p.AnimationList;
    Clamp(a.Count, 0, kMaxAnimations);
    SanitizePlayList(p.PlayList, a.Count);
    MatchSelectFlagsToPlayList(p.PlayList, a, p.DisplaySettings.Texts);
    // The parking flag follows its entry too.
    a.Parking.Select = std::any_of(p.PlayList.Items, p.PlayList.Items + p.PlayList.Count,
                                   [](const PlayItem& e) { return e.Code == kParkingCode; })
                           ? 1
                           : 0;

    for (ReceiverRecord& r : p.ReceiverTable.Receivers) {
        // The boxes and the link both take any non-zero byte as "send".
        r.Send = r.Send != 0 ? 1 : 0;
        r.Note.clampLength();
    }

    // Records past the count hold whatever the deletes shifted into them; only used ones matter.
    for (int i = 0; i < a.Count; ++i) SanitizeAnimation(a.Records[i]);
    for (AnimationRecord& r : a.Records) r.FileName.clampLength();
    Clamp(a.ParkingDirection, 0, 1);
    SanitizeAnimation(a.Parking);
    a.Parking.FileName.clampLength();
    a.LeftArrowName.clampLength();

    DisplaySettingsRecord& d = p.DisplaySettings;
    // Only 1 hides the crosses, in the editor and on the signs alike.
    d.ShowCrosses = d.ShowCrosses == 1 ? 1 : 0;
    d.CrossColours = SanitizeCrossColours(d.CrossColours, kYellow);
    for (TextRecord& t : d.Texts) {
        t.StyleBits &= 3;  // bold and italic
        Clamp(t.FontIndex, 0, 2);
        Clamp(t.SizeIndex, 0, kLastSizeIndex);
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

    SanitizeOpenCloseTimes(p.OpenCloseTimes);
    SanitizeBrightList(p.BrightList);
}

LoadResult LoadProject(const QString& path, PlayProject& p, const PlayProjectRules& rules) {
    // Staged, so that a refused file leaves the current project whole.
    auto staging = std::make_unique<PlayProject>();
    Notice error;
    switch (ReadRecordFile(path, qint64(kProjectFileSize), staging.get(), &error)) {
        case RecordFileRead::Missing:
            SetAllDefaults(p, rules);
            return {LoadOutcome::Defaults, {}};
        case RecordFileRead::Refused:
            return {LoadOutcome::Refused, error};
        case RecordFileRead::Read:
            break;
    }
    SanitizeProject(*staging);
    if (rules.AfterLoad != nullptr) rules.AfterLoad(*staging);
    p = *staging;
    return {LoadOutcome::Loaded, {}};
}

bool SaveProject(const QString& path, Notice* error, const PlayProject& p) {
    return SaveFileContents(path, BytesOf(p), error);
}

void LoadRecentFiles(const QString& path, RecentFilesRecord& r) {
    RecentFilesRecord staging{};
    Notice ignored;
    if (ReadRecordFile(path, qint64(kRecentFilesSize), &staging, &ignored) != RecordFileRead::Read) {
        for (auto& entry : r.Entries) entry.clear();
        return;
    }
    for (auto& entry : staging.Entries) entry.clampLength();
    r = staging;
}

bool MoveToFrontOfRecentFiles(RecentFilesRecord& r, std::string_view path) {
    auto& entries = r.Entries;
    if (path.empty() || path.size() > entries[0].Capacity) return false;
    int from = kRecentFiles - 1;
    for (int i = kRecentFiles - 1; i >= 0; --i)
        if (entries[size_t(i)].view() == path) {
            from = i;
            break;
        }
    for (int i = from; i > 0; --i) entries[size_t(i)] = entries[size_t(i - 1)];
    entries[0].assign(path);
    return true;
}

bool SaveRecentFiles(const QString& path, Notice* error, const RecentFilesRecord& r) {
    return SaveFileContents(path, BytesOf(r), error);
}

RecordFileRead ReadRecordFile(const QString& path, qint64 size, void* target, Notice* error) {
    QFile file;
    switch (path.isEmpty() ? Opening::Missing : OpenRegularFile(path, file, error)) {
        case Opening::Missing:
            return RecordFileRead::Missing;
        case Opening::Refused:
            return RecordFileRead::Refused;
        case Opening::Opened:
            break;
    }
    return ReadWholeFile(file, path, size, target, error) ? RecordFileRead::Read : RecordFileRead::Refused;
}

}  // namespace glimora
