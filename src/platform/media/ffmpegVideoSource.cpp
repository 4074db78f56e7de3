// VideoSource on FFmpeg: libavformat reads the container, libavcodec decodes the video stream and
// libswscale turns each picture into 32-bit RGB.

#include "platform/media/mediaError.h"
#include "platform/media/videoSource.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <limits>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace glimora {
namespace {

struct FormatCloser {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecFreer {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFreer {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFreer>;

// Times beyond this (about 31 years) are taken as this, so that no conversion overflows.
constexpr qint64 kMaxTimeMs = qint64{1} << 40;

// Going forward by up to this much decodes on from the current frame; a longer jump, or any step
// back, seeks to the key frame before the time asked for.
constexpr qint64 kForwardDecodeMs = 1000;

constexpr AVRational kMilliseconds{1, 1000};

// Timestamps come from the file and can be anything; arithmetic on them saturates.
int64_t AddSaturating(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t SubtractSaturating(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// The "J" formats are the plain ones at full range, which swscale takes only grudgingly (with a
// warning for every context): it gets the plain format and the range is set apart.
AVPixelFormat WithoutFullRange(AVPixelFormat format, bool& fullRange) {
    fullRange = true;
    switch (format) {
        case AV_PIX_FMT_YUVJ420P:
            return AV_PIX_FMT_YUV420P;
        case AV_PIX_FMT_YUVJ422P:
            return AV_PIX_FMT_YUV422P;
        case AV_PIX_FMT_YUVJ444P:
            return AV_PIX_FMT_YUV444P;
        case AV_PIX_FMT_YUVJ440P:
            return AV_PIX_FMT_YUV440P;
        case AV_PIX_FMT_YUVJ411P:
            return AV_PIX_FMT_YUV411P;
        default:
            fullRange = false;
            return format;
    }
}

// The reason of an FFmpeg error code: a system error by its number, FFmpeg's own in its words.
Notice FfmpegReason(int code) {
    if (code < 0 && code > -4096) return Notice::SystemReason(-code);
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return Notice(QString::fromUtf8(text));
}

class FfmpegVideoSource final : public VideoSource {
public:
    explicit FfmpegVideoSource(const QString& path) : path_(path) {
        packet_.reset(av_packet_alloc());
        current_.reset(av_frame_alloc());
        next_.reset(av_frame_alloc());
        if (!packet_ || !current_ || !next_) Fail(NoticeId::CannotOpenVideo, AVERROR(ENOMEM));
        OpenInput();
    }

    ~FfmpegVideoSource() override { av_freep(&rgb_[0]); }

    qint64 DurationMs() const override { return durationMs_; }

    QImage PictureAt(qint64 ms) override {
        // A failed reopen in an earlier call leaves nothing to read from.
        if (!format_ || !codec_) throw Failure(NoticeId::CannotReadVideo, Notice(NoticeId::VideoNotOpen));
        const int64_t target = AddSaturating(startPts_, av_rescale_q_rnd(std::clamp<qint64>(ms, 0, kMaxTimeMs),
                                                                         kMilliseconds, timeBase_, AV_ROUND_DOWN));
        const int64_t forwardLimit = av_rescale_q(kForwardDecodeMs, kMilliseconds, timeBase_);
        const int64_t from = haveCurrent_ ? currentPts_ : startPts_;
        const bool forward = positioned_ && target >= lastTarget_ && SubtractSaturating(target, from) <= forwardLimit;
        if (!forward) Seek(target);
        DecodeUpTo(target);
        if (haveCurrent_) return Picture(current_.get());
        // The time lies before the first frame: show that frame.
        if (haveNext_) return Picture(next_.get());
        throw Failure(NoticeId::CannotReadVideo, Notice(NoticeId::VideoNoPictureAt, {QString::number(ms)}));
    }

private:
    // What failed (CannotOpenVideo, CannotReadVideo, CannotDecodeVideo) for this file, and why.
    MediaError Failure(NoticeId what, const Notice& reason) const {
        return MediaError(Notice(what, {QDir::toNativeSeparators(path_), reason}));
    }

    [[noreturn]] void Fail(NoticeId what, int code) const { throw Failure(what, FfmpegReason(code)); }

    // Opens the file and the decoder of its best video stream; the read position is at the start.
    void OpenInput() {
        const NoticeId openFailed = NoticeId::CannotOpenVideo;
        AVDictionary* options = nullptr;
        // A container may name further files or URLs (playlists, references): allow local files
        // only.
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        AVFormatContext* raw = nullptr;
        // "file:" keeps a ':' in the name from being read as a protocol.
        const QByteArray url = "file:" + QFile::encodeName(path_);
        int result = avformat_open_input(&raw, url.constData(), nullptr, &options);
        av_dict_free(&options);
        if (result < 0) Fail(openFailed, result);
        format_.reset(raw);
        result = avformat_find_stream_info(raw, nullptr);
        if (result < 0) Fail(openFailed, result);

        const AVCodec* decoder = nullptr;
        stream_ = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream_ == AVERROR_STREAM_NOT_FOUND) throw Failure(openFailed, Notice(NoticeId::VideoNoStream));
        if (stream_ < 0 || decoder == nullptr) {
            const int index = std::max(stream_, 0);
            const AVCodecID id =
                index < static_cast<int>(raw->nb_streams) ? raw->streams[index]->codecpar->codec_id : AV_CODEC_ID_NONE;
            throw Failure(openFailed, Notice(NoticeId::VideoNoDecoder, {QString::fromUtf8(avcodec_get_name(id))}));
        }
        for (unsigned i = 0; i < raw->nb_streams; ++i)
            if (static_cast<int>(i) != stream_) raw->streams[i]->discard = AVDISCARD_ALL;
        const AVStream* stream = raw->streams[stream_];

        codec_.reset(avcodec_alloc_context3(decoder));
        if (!codec_) Fail(openFailed, AVERROR(ENOMEM));
        result = avcodec_parameters_to_context(codec_.get(), stream->codecpar);
        if (result < 0) Fail(openFailed, result);
        codec_->pkt_timebase = stream->time_base;
        result = avcodec_open2(codec_.get(), decoder, nullptr);
        if (result < 0) Fail(openFailed, result);

        timeBase_ = stream->time_base;
        if (timeBase_.num <= 0 || timeBase_.den <= 0) timeBase_ = AVRational{1, AV_TIME_BASE};
        startPts_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            durationMs_ = av_rescale_q(stream->duration, timeBase_, kMilliseconds);
        else if (raw->duration != AV_NOPTS_VALUE && raw->duration > 0)
            durationMs_ = av_rescale_q(raw->duration, AV_TIME_BASE_Q, kMilliseconds);
        else
            durationMs_ = 0;
        durationMs_ = std::clamp<qint64>(durationMs_, 0, kMaxTimeMs);

        ResetDecoding();
        // Right after opening, decoding goes forward from the start.
        positioned_ = true;
        lastTarget_ = std::numeric_limits<int64_t>::min();
    }

    void ResetDecoding() {
        av_packet_unref(packet_.get());
        havePacket_ = false;
        haveCurrent_ = haveNext_ = false;
        draining_ = ended_ = false;
        positioned_ = false;
    }

    void Seek(int64_t target) {
        const int64_t seekTo = KeyFrameSearchTime(target);
        avcodec_flush_buffers(codec_.get());
        ResetDecoding();
        if (avformat_seek_file(format_.get(), stream_, std::numeric_limits<int64_t>::min(), seekTo, seekTo, 0) < 0) {
            // Some files cannot seek, or have no key frame before the time: read them from the
            // start again.
            codec_.reset();
            format_.reset();
            OpenInput();
        }
        positioned_ = true;
    }

    // Where to look for the key frame to decode from. With reordered (B) frames, the frames stored
    // right after a key frame may show before it and need the group before it, which a decoder
    // started at that key frame drops: start one key frame earlier.
    int64_t KeyFrameSearchTime(int64_t target) const {
        AVStream* stream = format_->streams[stream_];
        if (stream->codecpar->video_delay <= 0 && codec_->has_b_frames <= 0) return target;
        const AVIndexEntry* key = avformat_index_get_entry_from_timestamp(stream, target, AVSEEK_FLAG_BACKWARD);
        if (key == nullptr || key->timestamp <= startPts_) return target;
        return key->timestamp - 1;
    }

    // Makes current_ the last frame at or before `target`, keeping the first later one in next_.
    void DecodeUpTo(int64_t target) {
        while (true) {
            if (!haveNext_) {
                if (!DecodeNext(next_.get())) break;
                haveNext_ = true;
                const int64_t pts = next_->best_effort_timestamp;
                // A frame without a time counts as following the one before it at once.
                nextPts_ = pts != AV_NOPTS_VALUE ? pts : (haveCurrent_ ? currentPts_ : startPts_);
            }
            if (nextPts_ > target) break;
            std::swap(current_, next_);
            currentPts_ = nextPts_;
            haveCurrent_ = true;
            haveNext_ = false;
        }
        lastTarget_ = target;
    }

    // The next decoded frame in presentation order; false at the end of the video. A damaged
    // packet or frame is skipped, and a read error ends the video there, as players do.
    bool DecodeNext(AVFrame* frame) {
        while (!ended_) {
            int result = avcodec_receive_frame(codec_.get(), frame);
            if (result == 0) return true;
            if (result == AVERROR_EOF) break;
            if (result != AVERROR(EAGAIN) && result != AVERROR_INVALIDDATA) Fail(NoticeId::CannotDecodeVideo, result);
            if (result == AVERROR_INVALIDDATA) continue;
            if (draining_) break;
            FeedPacket();
        }
        ended_ = true;
        return false;
    }

    void FeedPacket() {
        AVPacket* packet = packet_.get();
        while (!havePacket_) {
            if (av_read_frame(format_.get(), packet) < 0) {
                avcodec_send_packet(codec_.get(), nullptr);
                draining_ = true;
                return;
            }
            if (packet->stream_index == stream_)
                havePacket_ = true;
            else
                av_packet_unref(packet);
        }
        const int result = avcodec_send_packet(codec_.get(), packet);
        // EAGAIN: the decoder has frames to hand out first; the packet waits for the next call.
        if (result == AVERROR(EAGAIN)) return;
        av_packet_unref(packet);
        havePacket_ = false;
        if (result < 0 && result != AVERROR_INVALIDDATA) Fail(NoticeId::CannotDecodeVideo, result);
    }

    QImage Picture(const AVFrame* frame) {
        const NoticeId readFailed = NoticeId::CannotReadVideo;
        const int width = frame->width;
        const int height = frame->height;
        if (const Notice problem = PictureSizeProblem(width, height); !problem.IsEmpty())
            throw Failure(readFailed, problem);
        bool fullRange = false;
        const auto source = WithoutFullRange(static_cast<AVPixelFormat>(frame->format), fullRange);
        if (!scaler_ || width != scalerWidth_ || height != scalerHeight_ || source != scalerFormat_) {
            scaler_.reset(sws_getContext(width, height, source, width, height, AV_PIX_FMT_RGB32,
                                         SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
            scalerWidth_ = width;
            scalerHeight_ = height;
            scalerFormat_ = source;
            coloursSpace_ = coloursRange_ = -1;
        }
        if (!scaler_)
            throw Failure(readFailed,
                          Notice(NoticeId::VideoPixelFormat, {QString::fromUtf8(av_get_pix_fmt_name(source))}));
        UseFrameColours(frame, source, fullRange || frame->color_range == AVCOL_RANGE_JPEG);

        // swscale may write a little past a row, so it fills a padded buffer of our own.
        if (rgbWidth_ != width || rgbHeight_ != height) {
            av_freep(&rgb_[0]);
            rgbWidth_ = rgbHeight_ = 0;
            const int size = av_image_alloc(rgb_, rgbLines_, width, height, AV_PIX_FMT_RGB32, 64);
            if (size < 0) Fail(readFailed, size);
            rgbWidth_ = width;
            rgbHeight_ = height;
        }
        sws_scale(scaler_.get(), frame->data, frame->linesize, 0, height, rgb_, rgbLines_);

        QImage image(width, height, QImage::Format_RGB32);
        if (image.isNull()) Fail(readFailed, AVERROR(ENOMEM));
        for (int y = 0; y < height; ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(rgb_[0] + static_cast<ptrdiff_t>(y) * rgbLines_[0]);
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Alpha in the video is not shown; the picture is opaque.
            for (int x = 0; x < width; ++x) out[x] = in[x] | 0xff000000u;
        }
        return image;
    }

    // YUV pictures carry their own matrix (BT.601, BT.709, ...) and range; swscale assumes
    // BT.601 limited range unless told.
    void UseFrameColours(const AVFrame* frame, AVPixelFormat source, bool fullRange) {
        const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(source);
        if (descriptor == nullptr || (descriptor->flags & AV_PIX_FMT_FLAG_RGB) != 0 || descriptor->nb_components < 3)
            return;
        int space = frame->colorspace;
        if (space == AVCOL_SPC_RGB || space == AVCOL_SPC_UNSPECIFIED) space = SWS_CS_DEFAULT;
        if (space == coloursSpace_ && (fullRange ? 1 : 0) == coloursRange_) return;

        int* sourceTable = nullptr;
        int* destinationTable = nullptr;
        int sourceRange = 0, destinationRange = 0, brightness = 0, contrast = 0, saturation = 0;
        if (sws_getColorspaceDetails(scaler_.get(), &sourceTable, &sourceRange, &destinationTable, &destinationRange,
                                     &brightness, &contrast, &saturation) < 0)
            return;
        sws_setColorspaceDetails(scaler_.get(), sws_getCoefficients(space), fullRange ? 1 : 0, destinationTable,
                                 destinationRange, brightness, contrast, saturation);
        coloursSpace_ = space;
        coloursRange_ = fullRange ? 1 : 0;
    }

    QString path_;
    FormatPtr format_;
    CodecPtr codec_;
    int stream_ = -1;
    AVRational timeBase_{1, AV_TIME_BASE};
    int64_t startPts_ = 0;
    qint64 durationMs_ = 0;

    PacketPtr packet_;
    bool havePacket_ = false;
    bool draining_ = false;
    bool ended_ = false;

    // The decoder's place: every frame up to lastTarget_ has been decoded.
    bool positioned_ = false;
    int64_t lastTarget_ = 0;
    FramePtr current_;
    int64_t currentPts_ = 0;
    bool haveCurrent_ = false;
    FramePtr next_;
    int64_t nextPts_ = 0;
    bool haveNext_ = false;

    ScalerPtr scaler_;
    int scalerWidth_ = 0;
    int scalerHeight_ = 0;
    AVPixelFormat scalerFormat_ = AV_PIX_FMT_NONE;
    // The colour set-up last given to scaler_.
    int coloursSpace_ = -1;
    int coloursRange_ = -1;
    uint8_t* rgb_[4] = {};
    int rgbLines_[4] = {};
    int rgbWidth_ = 0;
    int rgbHeight_ = 0;
};

}  // namespace

std::unique_ptr<VideoSource> OpenVideoSource(const QString& path) { return std::make_unique<FfmpegVideoSource>(path); }

}  // namespace glimora
