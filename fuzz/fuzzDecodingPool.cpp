// The decoding pool against decoding the files one by one. The input is read as a plan: a play
// list of GIFs, stills, short videos, missing and other files and files named twice, some of
// them cut or damaged; the cache's budget, the pool's budgets and its workers; and which files
// are left out, before the decoding starts or after a number of installs, and which record is
// deleted meanwhile. The play list is
// decoded in the background, installed from this thread as the window installs it, and by the
// synchronous LoadPlayListAnimations; each must leave the cache as DecodeAnimationFile on each
// file in order leaves it (the files left out passed over, the record deleted at the same point),
// with the same failures in the same order, and end within a generous time. Any difference is a
// finding.

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "editor/editionTraits.h"
#include "fuzzSupport.h"
#include "imaging/animationDecoder.h"
#include "imaging/decodingPool.h"
#include "imaging/listUnit.h"
#include "platform/media/mediaError.h"
#include "project/playProjectModel.h"
#include "support/aviWriter.h"
#include "support/tinyGif.h"
#include "support/watchdog.h"

using namespace glimora;

namespace {

// The input, read a byte at a time; past its end every byte is 0.
class Plan {
public:
    Plan(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int Byte() { return at_ < size_ ? data_[at_++] : 0; }
    int Pick(int n) { return Byte() % n; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Short clips written once by FFmpeg's encoders: one picture; twenty pictures each of its own
// colour, predicted; five uncompressed; and two pictures followed by pictures far denser than
// their frames, which the source refuses there.
const std::vector<QByteArray>& Clips() {
    static const std::vector<QByteArray> clips = [] {
        const auto colours = [](int i) {
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(i * 23 % 360, 255, 255 - i % 50));
            return picture;
        };
        test::AviSpec dense{test::kAviMpeg4, 1000, 2 + 400, 64, 48, colours};
        dense.time = [](int i) { return i < 2 ? int64_t{i} * 100 : 200 + int64_t{i - 2}; };
        const test::AviSpec specs[] = {{test::kAviMjpeg, 10, 1, 64, 48, colours},
                                       {test::kAviMpeg4, 10, 20, 64, 48, colours},
                                       {test::kAviRaw, 10, 5, 32, 24, colours},
                                       dense};
        std::vector<QByteArray> written;
        const QString path = QDir(fuzz::WorkFolder()).filePath("clip.tmp");
        for (const test::AviSpec& spec : specs) {
            if (test::WriteAvi(path, spec) != test::AviResult::Written) fuzz::Fail("cannot write a clip");
            written.push_back(ReadAll(path));
        }
        QFile::remove(path);
        return written;
    }();
    return clips;
}

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// One play-list entry's file: its name, and the bytes written under it (none: not written).
struct File {
    QString name;
    QByteArray bytes;
    bool written = true;
};

File MakeFile(Plan& plan, int index, const std::vector<File>& earlier) {
    const QString stem = QStringLiteral("f%1").arg(index);
    File file;
    switch (plan.Pick(9)) {
        case 0: {  // pictures that all differ, a dot more each
            const int side = 4 + plan.Pick(61), frames = 1 + plan.Pick(80);
            test::TinyGif dots(side, side);
            for (int k = 0; k < frames; ++k) dots.Frame(k % side, k / side % side, 1, 1);
            file = {stem + ".gif", dots.Bytes()};
            break;
        }
        case 1: {  // every disposal, transparency, a local table, interlacing
            const std::vector<uint8_t> gif = fuzz::SampleGif(8 + plan.Pick(120), 8 + plan.Pick(120), 1 + plan.Pick(6));
            file = {stem + (plan.Pick(2) ? ".gif" : ".CRS"),
                    QByteArray(reinterpret_cast<const char*>(gif.data()), qsizetype(gif.size()))};
            break;
        }
        case 2:
        case 3: {
            QImage picture(1 + plan.Pick(200), 1 + plan.Pick(200), QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(plan.Pick(360), 255, 255));
            const bool bmp = plan.Pick(2) == 0;
            file = {stem + (bmp ? ".bmp" : ".JPG"), Encoded(picture, bmp ? "BMP" : "JPG")};
            break;
        }
        case 4: {
            const std::vector<QByteArray>& clips = Clips();
            file = {stem + ".avi", clips[size_t(plan.Pick(int(clips.size())))]};
            break;
        }
        case 5:
            file = {stem + ".gif", {}, false};
            break;
        case 6:
            file = {stem + ".txt", "notes"};
            break;
        case 7:
            // Named twice: the frames of one file in two slots.
            if (!earlier.empty()) return {earlier[size_t(plan.Pick(int(earlier.size())))].name, {}, false};
            file = {stem + ".bmp", "BM"};
            break;
        default:
            file = {stem + ".gif", "GIF89a"};
            break;
    }
    // Some files cut short, or a byte changed.
    const int damage = plan.Byte();
    if (file.written && !file.bytes.isEmpty() && damage >= 192) {
        const qsizetype at = qsizetype(plan.Byte()) * file.bytes.size() / 256;
        if (damage >= 224)
            file.bytes.truncate(at);
        else
            file.bytes[at] = char(file.bytes[at] ^ (1 + plan.Byte()));
    }
    return file;
}

// Everything a decoding leaves in the animation slots: each frame's number and picture.
struct Slots {
    std::vector<std::vector<std::pair<int32_t, gfx::Bitmap>>> frames;
    size_t used = 0;
    friend bool operator==(const Slots&, const Slots&) = default;
};

Slots Held(Tgifinfo& cache) {
    Slots held;
    held.frames.resize(kMaxAnimations);
    for (int slot = 0; slot < kMaxAnimations; ++slot)
        for (int i = 0; i < cache.FrameCount(slot); ++i) {
            cache.SelectFrame(slot, i);
            held.frames[size_t(slot)].emplace_back(cache.Current().Number, cache.Current().Bitmap);
        }
    held.used = cache.UsedBytes();
    return held;
}

// An animation record deleted while the files are decoded: `record`, once the files before
// `before` were in or left out.
struct Deletion {
    size_t before = 0;
    int record = 0;
};

// The files one after another on this thread, each into its slot, those left out passed over,
// and the record deleted on the way; gives the failures.
QStringList OneByOne(Tgifinfo& cache, const QString& folder, const std::vector<SlotFile>& files,
                     const std::vector<int>& into, const std::set<size_t>& leftOut, std::optional<Deletion> deletion,
                     const EditionTraits& edition) {
    QStringList failures;
    for (size_t i = 0; i <= files.size(); ++i) {
        if (deletion && deletion->before == i) cache.ShiftSlots(deletion->record);
        if (i == files.size() || leftOut.contains(i)) continue;
        try {
            DecodeAnimationFile(cache, into[i], folder, files[i].Name, edition.Cross.Size, edition.Upload.MaxFrames);
        } catch (const MediaError& error) {
            failures << error.Text();
        }
    }
    return failures;
}

}  // namespace

GLIMORA_FUZZ_TARGET(pool) {
    fuzz::EnsureApplication();
    Plan plan(data, size);
    const EditionTraits& edition = fuzz::Edition(static_cast<uint8_t>(plan.Pick(2)));
    const int frameSize = edition.Cross.Size;
    const QString folder = QDir(fuzz::WorkFolder()).filePath("pool");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);

    // The play list: each file into the slot of its code, codes in any order, some repeated.
    PlayProjectModel project;
    std::memset(&project.Records().AnimationList, 0, sizeof(AnimationListRecord));
    std::memset(&project.Records().PlayList, 0, sizeof(PlayListRecord));
    std::vector<File> files;
    const int count = 1 + plan.Pick(8);
    for (int i = 0; i < count; ++i) {
        File file = MakeFile(plan, i, files);
        if (file.written) {
            QFile out(QDir(folder).filePath(file.name));
            if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size())
                fuzz::Fail("cannot write an animation file");
        }
        const int code = plan.Pick(12);
        auto& animations = project.Records().AnimationList;
        animations.Records[code].FileName.assign(file.name.toLatin1().constData());
        animations.Count = std::max(animations.Count, code + 1);
        auto& playList = project.Records().PlayList;
        playList.Items[playList.Count++].Code = code;
        files.push_back(std::move(file));
    }

    const size_t picture = Tgifinfo::PictureBytes(gfx::Bitmap(frameSize, frameSize));
    const int room = plan.Byte();
    const size_t cacheBudget = room == 255 ? Tgifinfo::kDefaultBudgetBytes : size_t(room) * 2 * picture;
    const size_t decodingBudgets[] = {1, size_t{4} << 10, size_t{64} << 10, DecodingPool::kDefaultBudgetBytes};
    const size_t videoBudgets[] = {1, size_t{12} << 20, DecodingPool::kDefaultVideoBudgetBytes};
    const DecodingPool pool{.Workers = 1 + plan.Pick(8),
                            .BudgetBytes = decodingBudgets[plan.Pick(4)],
                            .VideoBudgetBytes = videoBudgets[plan.Pick(3)]};
    // Left out before the decoding starts, and after a number of installs.
    const int leftAtStart = plan.Byte(), leftLater = plan.Byte(), installsBefore = plan.Pick(6);
    // A record deleted (none for 0, as in inputs older than deletions) after a number of installs.
    const int deletion = plan.Byte();
    const int deleteAfter = deletion == 0 ? -1 : (deletion - 1) % 6, deletedRecord = plan.Pick(12);

    Tgifinfo background, together, alone;
    for (Tgifinfo* cache : {&background, &together, &alone}) cache->SetBudgetBytes(cacheBudget);
    const AnimationSources sources{folder, project, CodePage::Western, background, frameSize, edition.Upload.MaxFrames};
    const std::vector<SlotFile> list = PlayListFiles(sources);

    // In the background, installed from this thread when the decoding asks, as the window does.
    std::set<size_t> leftOut;
    // Each file's slot as the deletion moves the cache's (-1: gone with it), and the slot it is
    // decoded into.
    std::vector<int> slotOf, into;
    for (const SlotFile& file : list) slotOf.push_back(file.Slot);
    into = slotOf;
    std::optional<Deletion> deleted;
    QStringList failures;
    {
        const test::Watchdog watchdog("the decoding in the background", std::chrono::seconds(60));
        std::mutex mutex;
        std::condition_variable told;
        bool asked = false;
        BackgroundDecoding decoding(sources, list, pool, [&] {
            const std::lock_guard lock(mutex);
            asked = true;
            told.notify_one();
        });
        const auto leave = [&](int mask) {
            for (size_t i = 0; i < list.size() && i < 8; ++i)
                if ((mask >> i & 1) && !leftOut.contains(i) && decoding.Pending(slotOf[i])) {
                    leftOut.insert(i);
                    decoding.Cancel(slotOf[i]);
                }
        };
        // As the window deletes a record: the decoding's files follow the cache's slots.
        const auto remove = [&] {
            size_t before = 0;
            while (before < list.size() && (leftOut.contains(before) || !decoding.Pending(slotOf[before]))) ++before;
            decoding.ShiftSlots(deletedRecord);
            background.ShiftSlots(deletedRecord);
            deleted = Deletion{before, deletedRecord};
            for (size_t i = 0; i < list.size(); ++i) {
                if (slotOf[i] == deletedRecord) {
                    slotOf[i] = -1;
                    if (i >= before) leftOut.insert(i);
                } else if (slotOf[i] > deletedRecord) {
                    --slotOf[i];
                }
                if (i >= before) into[i] = slotOf[i];
            }
        };
        leave(leftAtStart);
        if (deleteAfter == 0) remove();
        for (int installs = 0; !decoding.Install(); ++installs) {
            if (installs == installsBefore) leave(leftLater);
            if (installs + 1 == deleteAfter) remove();
            std::unique_lock lock(mutex);
            told.wait_for(lock, std::chrono::milliseconds(5), [&] { return asked; });
            asked = false;
        }
        if (decoding.Needed() || decoding.Permille() != 1000) fuzz::Fail("an ended decoding still needed");
        for (const Notice& failure : decoding.Failures()) failures << failure.Text();
    }
    // Its threads, those of the files left out among them, end on their own.
    if (!EndLeftoverDecodings(std::chrono::seconds(60))) fuzz::Fail("a decoding's threads did not end");
    // A deletion the decoding did not live to see comes after every file.
    if (deleteAfter > 0 && !deleted) {
        background.ShiftSlots(deletedRecord);
        deleted = Deletion{list.size(), deletedRecord};
    }
    const QStringList expected = OneByOne(alone, folder, list, into, leftOut, deleted, edition);
    if (failures != expected) fuzz::Fail("the background decoding's failures differ from one by one's");
    if (!(Held(background) == Held(alone))) fuzz::Fail("the background decoding's frames differ from one by one's");

    // All at once on the caller's thread and the pool's workers, nothing left out.
    QString togetherFailures;
    {
        const test::Watchdog watchdog("the play list's decoding", std::chrono::seconds(60));
        try {
            LoadPlayListAnimations({folder, project, CodePage::Western, together, frameSize, edition.Upload.MaxFrames},
                                   pool);
        } catch (const MediaError& error) {
            togetherFailures = error.Text();
        }
    }
    Tgifinfo every;
    every.SetBudgetBytes(cacheBudget);
    std::vector<int> planned;
    for (const SlotFile& file : list) planned.push_back(file.Slot);
    if (togetherFailures != OneByOne(every, folder, list, planned, {}, std::nullopt, edition).join('\n'))
        fuzz::Fail("the play list's failures differ from one by one's");
    if (!(Held(together) == Held(every))) fuzz::Fail("the play list's frames differ from one by one's");
    return 0;
}
