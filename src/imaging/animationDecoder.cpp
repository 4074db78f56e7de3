#include "imaging/animationDecoder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <bitset>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "gif/GIFImage.h"
#include "imaging/decodingJob.h"
#include "platform/gfx/canvas.h"
#include "platform/media/animationFile.h"
#include "platform/media/mediaError.h"
#include "platform/media/pictureFile.h"
#include "platform/media/videoSource.h"

namespace glimora {
namespace {

MediaError GifFailure(const QString& path, const Notice& reason) {
    return MediaError(Notice(NoticeId::CannotReadGif, {QDir::toNativeSeparators(path), reason}));
}

using decoding::NoRoom;

// The room left in the cache as it is now: the decoding runs alone.
class CacheRoom : public decoding::Room {
public:
    CacheRoom(const Tgifinfo& cache, const QString& name)
        : name_(name), budget_(cache.BudgetBytes()), left_(budget_ - std::min(cache.UsedBytes(), budget_)) {}
    void Take(size_t bytes) override {
        if (bytes > left_) NoRoom(name_, budget_);
        left_ -= bytes;
    }

private:
    const QString& name_;
    size_t budget_;
    size_t left_;
};

// The frames of one file as they are decoded: a picture equal to the one before is shared with
// it, as the cache shares it, and costs no room.
class FrameSink {
public:
    explicit FrameSink(decoding::Room& room) : room_(room) {}

    // The file gives this many frames (0: not known), for telling how far its decoding has come.
    void Expect(int frames) { expected_ = frames; }

    // A frame showing a copy of the picture.
    void Add(int32_t number, const gfx::Bitmap& picture) {
        if (SameAsLast(picture)) return Repeat(number);
        Keep(number, std::make_unique<gfx::Bitmap>(picture));
    }
    // A frame showing the picture itself.
    void Add(int32_t number, gfx::Bitmap&& picture) {
        if (SameAsLast(picture)) return Repeat(number);
        Keep(number, std::make_unique<gfx::Bitmap>(std::move(picture)));
    }
    // A frame showing what the one before shows.
    void Repeat(int32_t number) {
        if (set_.Pictures.empty()) return Add(number, gfx::Bitmap());
        Ask([&] { room_.Step(number + 1, expected_); });
        set_.Numbers.push_back(number);
        set_.PictureOf.push_back(static_cast<uint32_t>(set_.Pictures.size() - 1));
    }
    FrameSet& Frames() { return set_; }
    // Whether the room refused the file: it fails, however its decoder took the refusal.
    bool Refused() const { return refusal_ != nullptr; }
    [[noreturn]] void ThrowRefusal() const { std::rethrow_exception(refusal_); }

    // Whether a picture that found no room before a failure is told in its place: the failures
    // that come in frame order with the pictures. A fault of a GIF file as a whole is told first.
    void SetRoomFirst(bool first) { roomFirst_ = first; }
    bool RoomFirst() const { return roomFirst_; }

    // Forgets the frames numbered `number` and later, which must repeat the picture before them.
    void DropFrom(int32_t number) {
        while (!set_.Numbers.empty() && set_.Numbers.back() >= number) {
            set_.Numbers.pop_back();
            set_.PictureOf.pop_back();
        }
    }

private:
    bool SameAsLast(const gfx::Bitmap& picture) const {
        return !set_.Pictures.empty() && *set_.Pictures.back() == picture;
    }
    void Keep(int32_t number, std::unique_ptr<gfx::Bitmap> picture) {
        Ask([&] { room_.Step(number + 1, expected_); });
        const size_t bytes = Tgifinfo::PictureBytes(*picture);
        Ask([&] { room_.Take(bytes); });
        set_.Bytes += bytes;
        set_.Pictures.push_back(std::move(picture));
        set_.Numbers.push_back(number);
        set_.PictureOf.push_back(static_cast<uint32_t>(set_.Pictures.size() - 1));
    }

    // Asks the room; once it refuses the file, the pictures kept go at once (their bytes still
    // counted, for the install to judge), and the refusal is remembered.
    template <typename Asking>
    void Ask(Asking&& ask) {
        try {
            ask();
        } catch (const MediaError&) {
            refusal_ = std::current_exception();
            std::vector<std::unique_ptr<gfx::Bitmap>>().swap(set_.Pictures);
            std::vector<int32_t>().swap(set_.Numbers);
            std::vector<uint32_t>().swap(set_.PictureOf);
            throw;
        }
    }

    decoding::Room& room_;
    FrameSet set_;
    int expected_ = 0;
    bool roomFirst_ = true;
    std::exception_ptr refusal_;
};

// Every frame composed on the ones before it, as the file shows it after that frame. The
// pictures are kept at the size every reader samples them to, the frame size, on the screen
// points that sampling reads; a screen smaller than that in a direction keeps its own size
// there. What the display, the previews and the encoder make of them is unchanged.
//
// Each frame is composed as soon as it is read, and its pixels let go: a file costs one frame's
// pixels rather than all its frames'. What fails is what fails when the whole file is read
// first: the reading's faults, then the image's, then, in frame order, a frame that cannot be
// composed or a picture that does not fit. Anything but an exception of the library's (a
// decoding that is stopped) ends the reading at once.
void PaintGifFrames(FrameSink& sink, const QString& path, int frameSize, const std::atomic<bool>* stop) {
    TGIFImage image;
    image.Stop = stop;
    std::optional<TGIFComposer> composer;
    int read = 0;        // the frames composed, or passed over, so far
    int lastShown = -1;  // the last frame with pixels
    int failedAt = -1;   // the first frame that could not be composed, and why
    std::exception_ptr failure;
    const auto composeRead = [&] {
        for (; read < image.Images.Count(); ++read) {
            TGIFSubImage& frame = image.Images.Items(read);
            const bool empty = frame.IsEmpty();
            if (!empty) lastShown = read;
            if (failedAt < 0) {
                try {
                    if (!composer)
                        composer.emplace(image, std::min(image.GetWidth(), frameSize),
                                         std::min(image.GetHeight(), frameSize));
                    // A frame without any colour table has no colours to show: the composer
                    // would leave it undrawn, which on the sign is a black frame. The file is
                    // unreadable instead, and the GIF unit says why.
                    if (!empty) frame.ObtainPalette();
                    // A frame that changes nothing repeats the picture.
                    if (composer->PaintFrame(read) || read == 0)
                        sink.Add(read, composer->Picture());
                    else
                        sink.Repeat(read);
                } catch (const std::exception&) {
                    failedAt = read;
                    failure = std::current_exception();
                }
            }
            frame.ReleaseData();
        }
    };
    // The reader tells its progress after each frame it has read.
    image.OnProgress = [&](GIFPersistent* sender, TProgressStage stage, int, bool, const gfx::Rect&,
                           const std::string&) {
        if (sender == &image.Images && stage == TProgressStage::psRunning) composeRead();
    };
    sink.SetRoomFirst(false);
    image.LoadFromFile(path);
    composeRead();

    const int width = image.GetWidth(), height = image.GetHeight();
    // An image-less block at the end (a trailing comment, say) shows nothing new.
    const int frames = lastShown + 1;
    if (frames == 0) throw GifFailure(path, Notice(NoticeId::NoPictureInIt));
    if (width <= 0 || height <= 0) throw GifFailure(path, Notice(NoticeId::ImageHasNoPixels));
    CheckImageSize(width, height);
    sink.DropFrom(frames);
    if (failure && failedAt < frames) {
        sink.SetRoomFirst(true);
        std::rethrow_exception(failure);
    }
}

// Unguarded, only the unit's own refusals become MediaError. A stop asked ends it with
// DecodingStopped, between frames or inside one.
void DecodeGif(FrameSink& sink, const QString& path, int frameSize, bool guarded, const std::atomic<bool>* stop) {
    try {
        PaintGifFrames(sink, path, frameSize, stop);
    } catch (const GIFException& error) {
        throw GifFailure(path, error.Message());
    } catch (const GIFOutOfMemory&) {
        if (!guarded) throw;
        throw GifFailure(path, Notice(NoticeId::OutOfMemory));
    } catch (const std::logic_error& error) {
        if (!guarded) throw;
        // A list index or scan line out of range: a damaged file the unit did not catch.
        throw GifFailure(path, NoticeOf(error));
    }
}

// Frame c is the picture shown at c × 100 ms, decoded straight to the frame size so that a long
// video takes little memory; the source refuses a video of more than maxFrames frames. The
// source is closed before returning.
void DecodeVideo(FrameSink& sink, const QString& path, int frameSize, int maxFrames, const std::atomic<bool>* stop) {
    const std::unique_ptr<VideoSource> video = OpenVideoSource(path, frameSize, maxFrames, stop);
    const int count = VideoFrameCount(video->DurationMs());
    sink.Expect(count);
    qint64 last = 0;
    for (int c = 0; c < count; ++c) {
        const QImage picture = video->PictureAt(VideoFrameTimeMs(c));
        // Until a later picture shows, the source gives the same image again: the frame repeats
        // the one before without sampling it anew.
        if (c > 0 && picture.cacheKey() == last)
            sink.Repeat(c);
        else
            sink.Add(c, StretchToSquare(picture, frameSize));
        last = picture.cacheKey();
    }
}

// What a slot's frames come from: the file as it is now, decoded at the frame size. Slots of
// the same source share their frames.
QString SourceOf(const QString& path, int frameSize) {
    const QFileInfo info(path);
    return QStringLiteral("%1|%2|%3|%4")
        .arg(info.canonicalFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(frameSize);
}

QString RecordName(const FixedString<250>& name, CodePage page) { return DecodeText(name.view(), page); }

}  // namespace

namespace decoding {

void NoRoom(const QString& name, size_t budget) {
    throw MediaError(Notice(NoticeId::AnimationTooBig, {name, QString::number(budget >> 20)}));
}

void Plan(Job& job, const QString& folder, int frameSize) {
    job.kind = AnimationKindOf(job.name);
    if (job.kind == AnimationKind::None) return;
    try {
        job.path = ResolveAnimationFile(folder, job.name);
        job.source = SourceOf(job.path, frameSize);
        job.bytes = QFileInfo(job.path).size();
    } catch (const MediaError& error) {
        job.planFailure = error.Message();
    }
}

void Decode(Job& job, Room& room, int frameSize, bool guarded) {
    FrameSink sink(room);
    // What was kept when the decoding failed, for the install to tell whether the pictures ran
    // out of room first.
    const auto keep = [&] {
        job.keptBefore = sink.Frames().Bytes;
        job.roomFirst = sink.RoomFirst();
    };
    try {
        switch (job.kind) {
            case AnimationKind::Gif:
                DecodeGif(sink, job.path, frameSize, guarded, job.stop.get());
                break;
            case AnimationKind::Bitmap:
            case AnimationKind::Jpeg: {
                // Sampled as they are decoded: the whole picture is never held.
                const QImage picture =
                    job.kind == AnimationKind::Bitmap
                        ? ReadBmpFileSampled(job.path, frameSize, gfx::NearestSource, job.stop.get())
                        : ReadJpegFileSampled(job.path, frameSize, gfx::NearestSource, job.stop.get());
                sink.Add(0, StretchToSquare(picture, frameSize));
                break;
            }
            case AnimationKind::Video:
                DecodeVideo(sink, job.path, frameSize, job.maxVideoFrames, job.stop.get());
                break;
            case AnimationKind::None:
                break;
        }
    } catch (const MediaError&) {
        keep();
        throw;
    } catch (const DecodingStopped&) {
        throw;
    } catch (const std::bad_alloc&) {
        keep();
        if (!guarded) throw;
        throw MediaError(Notice(NoticeId::AnimationOutOfMemory, {job.name}));
    } catch (const std::exception& error) {
        keep();
        if (!guarded) throw;
        // The file could not be opened or read after all (the GIF unit's stream names it).
        throw MediaError(NoticeOf(error));
    }
    if (sink.Refused()) {
        keep();
        sink.ThrowRefusal();
    }
    job.frames = std::move(sink.Frames());
}

// What decoding the job's file holds at once besides its frames, from the file's header: a GIF
// is read through a window, one frame of at most its screen's pixels at a time, composed on a
// picture at the frame size with a copy of what the frame covers; a still picture is read whole
// into one picture of its size; a video holds the pictures its decoder keeps.
size_t TransientBytes(const Job& job, int frameSize) {
    switch (job.kind) {
        case AnimationKind::Gif: {
            const GIFScreen screen = ReadGIFScreen(job.path);
            return std::min(size_t(job.bytes), FileStream::kWindowBytes) +
                   size_t(screen.Width) * size_t(screen.Height) + size_t{8} * size_t(frameSize) * size_t(frameSize);
        }
        case AnimationKind::Bitmap:
        case AnimationKind::Jpeg: {
            const QSize size = QImageReader(job.path).size();
            return size_t(job.bytes) + (size.isValid() ? size_t{4} * size_t(size.width()) * size_t(size.height()) : 0);
        }
        case AnimationKind::Video: {
            const QSize size = AviPictureSize(job.path);
            return VideoDecodingBytes(size.width(), size.height(),
                                      VideoDecodingThreads(size.width(), size.height(), QThread::idealThreadCount()));
        }
        case AnimationKind::None:
            break;
    }
    return 0;
}

namespace {

// What decoding the file alone into the slot gives: its frames, or why the slot stays empty.
// The slot is emptied first, so the room is what the cache has without it.
Notice InstallFrames(Tgifinfo& cache, Job& job, int frameSize, bool guarded) {
    cache.Slot = job.slot;
    cache.ClearSlot(job.slot);
    if (job.kind == AnimationKind::None) return {};
    if (!job.planFailure.IsEmpty()) return job.planFailure;
    if (cache.ShareFrames(job.slot, job.source)) return {};
    const size_t budget = cache.BudgetBytes();
    const size_t left = budget - std::min(cache.UsedBytes(), budget);
    try {
        if (!job.decoded) {
            CacheRoom room(cache, job.name);
            Decode(job, room, frameSize, guarded);
        } else if (!job.failure.IsEmpty()) {
            // Decoded alone, the pictures kept before the failure would have found no room first.
            if (job.roomFirst && job.keptBefore > left) NoRoom(job.name, budget);
            return job.failure;
        }
        if (job.frames.Bytes > left) NoRoom(job.name, budget);
    } catch (const MediaError& error) {
        job.frames = {};
        return error.Message();
    }
    if (!job.frames.Numbers.empty()) cache.FrameNumber = job.frames.Numbers.back();
    if (!cache.AddFrames(job.slot, std::move(job.frames))) {
        // Counted as the room counts them, the pictures fit; the cache is the judge.
        return Notice(NoticeId::AnimationTooBig, {job.name, QString::number(budget >> 20)});
    }
    cache.SetSource(job.slot, job.source);
    return {};
}

}  // namespace

Notice Install(Tgifinfo& cache, Job& job, int frameSize, bool guarded) {
    Notice failure = InstallFrames(cache, job, frameSize, guarded);
    // The slot keeps the failure, so that whoever finds it empty can say why.
    if (!failure.IsEmpty()) cache.SetFailure(job.slot, failure);
    return failure;
}

}  // namespace decoding

AnimationKind AnimationKindOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return AnimationKind::None;
    const QString ext = name.mid(dot).toUpper();
    if (ext == QLatin1String(".GIF") || ext == QLatin1String(".CRS")) return AnimationKind::Gif;
    if (ext == QLatin1String(".BMP")) return AnimationKind::Bitmap;
    if (ext == QLatin1String(".JPG")) return AnimationKind::Jpeg;
    if (ext == QLatin1String(".AVI")) return AnimationKind::Video;
    return AnimationKind::None;
}

gfx::Bitmap StretchToSquare(const QImage& picture, int size) {
    gfx::Bitmap result(size, size);
    if (picture.isNull() || size <= 0) return result;
    const QImage rgb = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
    const int sw = rgb.width(), sh = rgb.height();
    std::vector<int> columns(static_cast<size_t>(size));
    for (int x = 0; x < size; ++x) columns[static_cast<size_t>(x)] = gfx::NearestSource(x, sw, size);
    for (int y = 0; y < size; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(gfx::NearestSource(y, sh, size)));
        std::span<uint32_t> out = result.rgbLine(y);
        for (int x = 0; x < size; ++x) out[static_cast<size_t>(x)] = in[columns[static_cast<size_t>(x)]] | 0xFF000000u;
    }
    return result;
}

namespace {

void DecodeOne(Tgifinfo& cache, int slot, const QString& folder, const QString& name, int frameSize, int maxVideoFrames,
               bool guarded) {
    // The work bitmap ends at the frame size whatever happened.
    struct WorkBitmapReset {
        Tgifinfo& cache;
        int size;
        ~WorkBitmapReset() { cache.WorkBitmap = gfx::Bitmap(size, size); }
    } reset{cache, frameSize};
    decoding::Job job;
    job.slot = slot;
    job.name = name;
    job.maxVideoFrames = maxVideoFrames;
    decoding::Plan(job, folder, frameSize);
    const Notice failure = decoding::Install(cache, job, frameSize, guarded);
    if (!failure.IsEmpty()) throw MediaError(failure);
}

}  // namespace

void DecodeAnimationFile(Tgifinfo& cache, int slot, const QString& folder, const QString& name, int frameSize,
                         int maxVideoFrames) {
    DecodeOne(cache, slot, folder, name, frameSize, maxVideoFrames, true);
}

void DecodeAnimationFileUnguarded(Tgifinfo& cache, int slot, const QString& folder, const QString& name, int frameSize,
                                  int maxVideoFrames) {
    DecodeOne(cache, slot, folder, name, frameSize, maxVideoFrames, false);
}

void LoadAnimation(const AnimationSources& sources, int n) {
    if (n < 0 || n >= kMaxAnimations) return;
    DecodeAnimationFile(sources.FrameCache, n, sources.AnimationsFolder,
                        RecordName(sources.Project.Animation(n).FileName, sources.NamePage), sources.FrameSize,
                        sources.MaxVideoFrames);
}

std::vector<SlotFile> PlayListFiles(const AnimationSources& sources) {
    std::vector<SlotFile> files;
    std::bitset<kMaxAnimations> planned;
    const int count = sources.Project.PlayItems();
    for (int i = 0; i < count; ++i) {
        const int code = sources.Project.PlayCode(i);
        if (code < 0 || code >= kMaxAnimations || planned.test(static_cast<size_t>(code))) continue;
        planned.set(static_cast<size_t>(code));
        files.push_back({code, RecordName(sources.Project.Animation(code).FileName, sources.NamePage)});
    }
    return files;
}

SlotFile AnimationFile(const AnimationSources& sources, int n) {
    return {n, RecordName(sources.Project.Animation(n).FileName, sources.NamePage)};
}

SlotFile ArrowFile(const AnimationSources& sources, int i) {
    const bool right = i == kRightArrowSlot;
    const ParkingFields parking = sources.Project.Parking();
    return {right ? kRightArrowSlot : kLeftArrowSlot,
            RecordName(right ? parking.Record.FileName : parking.LeftArrowName, sources.NamePage)};
}

void LoadArrowAnimation(const AnimationSources& sources, int i) {
    const SlotFile file = ArrowFile(sources, i);
    DecodeAnimationFile(sources.FrameCache, file.Slot, sources.AnimationsFolder, file.Name, sources.FrameSize,
                        sources.MaxVideoFrames);
}

std::optional<int32_t> DecodePreviewAnimation(const AnimationSources& sources, int row) {
    if (row < 1 || row > sources.Project.Animations()) return std::nullopt;
    const QString name = RecordName(sources.Project.Animation(row - 1).FileName, sources.NamePage);
    DecodeAnimationFile(sources.FrameCache, kPreviewSlot, sources.AnimationsFolder, name, sources.FrameSize,
                        sources.MaxVideoFrames);
    return AnimationKindOf(name) == AnimationKind::None ? 0 : row;
}

}  // namespace glimora
