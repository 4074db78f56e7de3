#include "imaging/animationDecoder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <bitset>
#include <new>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "gif/GIFImage.h"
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

// What one decoding adds to: the cache's slot, and the record's name for the message when the
// cache has no room left.
struct Target {
    Tgifinfo& cache;
    const QString& name;

    void Add(int number) {
        cache.FrameNumber = number;
        if (!cache.AddFrame())
            throw MediaError(Notice(NoticeId::AnimationTooBig, {name, QString::number(cache.BudgetBytes() >> 20)}));
    }
};

// Every frame composed on the ones before it, as the file shows it after that frame. The
// pictures are kept at the size every reader samples them to, the frame size, on the screen
// points that sampling reads; a screen smaller than that in a direction keeps its own size
// there. What the display, the previews and the encoder make of them is unchanged.
void PaintGifFrames(Target target, const QString& path, int frameSize) {
    TGIFImage image;
    image.LoadFromFile(path);
    const int width = image.GetWidth(), height = image.GetHeight();
    // An image-less block at the end (a trailing comment, say) shows nothing new.
    int frames = image.Images.Count();
    while (frames > 0 && image.Images.Items(frames - 1).IsEmpty()) --frames;
    if (frames == 0) throw GifFailure(path, Notice(NoticeId::NoPictureInIt));
    if (width <= 0 || height <= 0) throw GifFailure(path, Notice(NoticeId::ImageHasNoPixels));
    CheckImageSize(width, height);

    TGIFComposer composer(image, std::min(width, frameSize), std::min(height, frameSize));
    Tgifinfo& cache = target.cache;
    for (int i = 0; i < frames; ++i) {
        // A frame without any colour table has no colours to show: the composer would leave it
        // undrawn, which on the sign is a black frame. The file is unreadable instead, and the
        // GIF unit says why.
        if (TGIFSubImage& frame = image.Images.Items(i); !frame.IsEmpty()) frame.ObtainPalette();
        // A frame that changes nothing repeats the picture, which the cache then shares.
        if (composer.PaintFrame(i) || i == 0) cache.WorkBitmap = composer.Picture();
        target.Add(i);
    }
}

// Unguarded, only the unit's own refusals become MediaError.
void DecodeGif(Target target, const QString& path, int frameSize, bool guarded) {
    try {
        PaintGifFrames(target, path, frameSize);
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

void AddStill(Target target, const QImage& picture, int frameSize) {
    target.cache.WorkBitmap = StretchToSquare(picture, frameSize);
    target.Add(0);
}

// Frame c is the picture shown at c × 100 ms, decoded straight to the frame size so that a long
// video takes little memory. The source is closed before returning.
void DecodeVideo(Target target, const QString& path, int frameSize) {
    const std::unique_ptr<VideoSource> video = OpenVideoSource(path, frameSize);
    const int count = VideoFrameCount(video->DurationMs());
    // The length is the file's word; a damaged header may claim years.
    if (qint64{count} * frameSize * frameSize > kMaxPicturePixels)
        throw MediaError(Notice(NoticeId::CannotReadVideo, {QDir::toNativeSeparators(path),
                                                            Notice(NoticeId::VideoTooLong, {QString::number(count)})}));
    for (int c = 0; c < count; ++c) {
        target.cache.WorkBitmap = StretchToSquare(video->PictureAt(VideoFrameTimeMs(c)), frameSize);
        target.Add(c);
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

void Decode(Tgifinfo& cache, int slot, const QString& folder, const QString& name, int frameSize, bool guarded) {
    cache.Slot = slot;
    cache.ClearSlot(slot);
    // The work bitmap ends at the frame size whatever happened.
    struct WorkBitmapReset {
        Tgifinfo& cache;
        int size;
        ~WorkBitmapReset() { cache.WorkBitmap = gfx::Bitmap(size, size); }
    } reset{cache, frameSize};
    cache.WorkBitmap = gfx::Bitmap(frameSize, frameSize);

    const AnimationKind kind = AnimationKindOf(name);
    if (kind == AnimationKind::None) return;
    const Target target{cache, name};
    try {
        const QString path = ResolveAnimationFile(folder, name);
        const QString source = SourceOf(path, frameSize);
        if (cache.ShareFrames(slot, source)) return;
        switch (kind) {
            case AnimationKind::Gif:
                DecodeGif(target, path, frameSize, guarded);
                break;
            case AnimationKind::Bitmap:
                AddStill(target, ReadBmpFile(path), frameSize);
                break;
            case AnimationKind::Jpeg:
                AddStill(target, ReadJpegFile(path), frameSize);
                break;
            case AnimationKind::Video:
                DecodeVideo(target, path, frameSize);
                break;
            case AnimationKind::None:
                break;
        }
        cache.SetSource(slot, source);
    } catch (const MediaError&) {
        cache.ClearSlot(slot);
        throw;
    } catch (const std::bad_alloc&) {
        cache.ClearSlot(slot);
        if (!guarded) throw;
        throw MediaError(Notice(NoticeId::AnimationOutOfMemory, {name}));
    } catch (const std::exception& error) {
        // The file could not be opened or read after all (the GIF unit's stream names it).
        cache.ClearSlot(slot);
        if (!guarded) throw;
        throw MediaError(NoticeOf(error));
    }
}

}  // namespace

void DecodeAnimationFile(Tgifinfo& cache, int slot, const QString& folder, const QString& name, int frameSize) {
    Decode(cache, slot, folder, name, frameSize, true);
}

void DecodeAnimationFileUnguarded(Tgifinfo& cache, int slot, const QString& folder, const QString& name,
                                  int frameSize) {
    Decode(cache, slot, folder, name, frameSize, false);
}

void LoadAnimation(const AnimationSources& sources, int n) {
    if (n < 0 || n >= kMaxAnimations) return;
    DecodeAnimationFile(sources.FrameCache, n, sources.AnimationsFolder,
                        RecordName(sources.Project.Animation(n).FileName, sources.NamePage), sources.FrameSize);
}

void LoadPlayListAnimations(const AnimationSources& sources) {
    std::vector<Notice> failures;
    std::bitset<kMaxAnimations> decoded;
    const int count = sources.Project.PlayItems();
    for (int i = 0; i < count; ++i) {
        const int code = sources.Project.PlayCode(i);
        if (code < 0 || code >= kMaxAnimations || decoded.test(static_cast<size_t>(code))) continue;
        decoded.set(static_cast<size_t>(code));
        try {
            LoadAnimation(sources, code);
        } catch (const MediaError& error) {
            failures.push_back(error.Message());
        }
    }
    if (!failures.empty()) throw MediaError(Notice::Lines(std::move(failures)));
}

void LoadArrowAnimation(const AnimationSources& sources, int i) {
    const bool right = i == kRightArrowSlot;
    const ParkingFields parking = sources.Project.Parking();
    const FixedString<250>& name = right ? parking.Record.FileName : parking.LeftArrowName;
    DecodeAnimationFile(sources.FrameCache, right ? kRightArrowSlot : kLeftArrowSlot, sources.AnimationsFolder,
                        RecordName(name, sources.NamePage), sources.FrameSize);
}

std::optional<int32_t> DecodePreviewAnimation(const AnimationSources& sources, int row) {
    if (row < 1 || row > sources.Project.Animations()) return std::nullopt;
    const QString name = RecordName(sources.Project.Animation(row - 1).FileName, sources.NamePage);
    DecodeAnimationFile(sources.FrameCache, kPreviewSlot, sources.AnimationsFolder, name, sources.FrameSize);
    return AnimationKindOf(name) == AnimationKind::None ? 0 : row;
}

}  // namespace glimora
