// VideoSource on FFmpeg: libavformat reads the container, libavcodec decodes the video stream and
// libswscale turns the rows of each picture that the sign reads into 32-bit RGB. Built as a module
// of its own (videoModule.h), so that a program maps FFmpeg only once it opens a video.

#include "platform/media/aviChunks.h"
#include "platform/media/mediaError.h"
#include "platform/media/mpeg4PictureTimes.h"
#include "platform/media/packedMpeg4.h"
#include "platform/media/scalerSlack.h"
#include "platform/media/videoModule.h"
#include "platform/media/videoSource.h"
#include "platform/media/videoTimeline.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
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
struct InputFreer {
    void operator()(AVIOContext* input) const {
        av_freep(&input->buffer);
        avio_context_free(&input);
    }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFreer>;
using InputPtr = std::unique_ptr<AVIOContext, InputFreer>;

// Going forward by up to this much decodes on from the current frame; a longer jump, or any step
// back, seeks to the key frame before the time asked for.
constexpr qint64 kForwardDecodeMs = 1000;

constexpr AVRational kMilliseconds{1, 1000};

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

// Empty when a video of `durationMs` gives at most maxFrames frames, else the reason: its length,
// the frames it gives and the limit.
Notice LengthProblem(qint64 durationMs, int maxFrames) {
    const int frames = VideoFrameCount(durationMs);
    if (frames <= maxFrames) return {};
    return Notice(NoticeId::VideoTooLong, {QString::number(durationMs / 1000), QString::number(durationMs % 1000 / 100),
                                           QString::number(frames), QString::number(maxFrames)});
}

// Empty when a video picture of width x height is within the video budget, else the reason.
Notice VideoSizeProblem(int64_t width, int64_t height) {
    const std::initializer_list<Notice> size = {QString::number(width), QString::number(height)};
    if (width <= 0 || height <= 0) return Notice(NoticeId::PictureHasNoPixels, size);
    if (width > kMaxVideoSide || height > kMaxVideoSide || width * height > kMaxVideoPixels)
        return Notice(NoticeId::PictureTooLarge, size);
    return {};
}

// Reads up to `size` bytes at `at` of the file; the count read, or -1 with errno set.
ssize_t ReadFileAt(int fd, void* into, size_t size, off_t at) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, static_cast<char*>(into) + got, size - got, at + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// The first bytes of the file, for telling its format before FFmpeg opens it, with the zero
// padding FFmpeg's probes expect; the errno of a file that cannot be read.
int ReadHead(int fd, std::vector<uint8_t>& head) {
    head.assign(4096 + AVPROBE_PADDING_SIZE, 0);
    const ssize_t got = ReadFileAt(fd, head.data(), 4096, 0);
    if (got < 0) return errno;
    head.resize(static_cast<size_t>(got) + AVPROBE_PADDING_SIZE);
    return 0;
}

// Buffers for packets read straight from the file: one pool per size class (a power of two), each
// buffer mapped apart from the heap and reused once the decoder and the pictures made from it let
// go of it. (The demuxer takes each packet from the heap, aligned, which asks a little more than
// the packet: a freed packet's block is too small for the next one of its size, and the small
// blocks the decoding keeps between two packets are cut out of it, so that for packets of a
// megabyte, uncompressed pictures, the heap would grow by the file's size, on fresh pages.)
class PacketBuffers {
public:
    PacketBuffers() = default;
    PacketBuffers(const PacketBuffers&) = delete;
    PacketBuffers& operator=(const PacketBuffers&) = delete;
    ~PacketBuffers() {
        // A pool lives on until its last buffer comes back.
        for (AVBufferPool*& pool : pools_) av_buffer_pool_uninit(&pool);
    }

    // A buffer for `size` bytes and FFmpeg's zeroed padding after them; null when none can be had.
    AVBufferRef* Get(int size) {
        if (size < 0) return nullptr;
        const size_t need = static_cast<size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE;
        const auto sizeClass = static_cast<size_t>(std::bit_width(std::max(need, size_t{4096}) - 1));
        if (sizeClass >= pools_.size()) return nullptr;
        AVBufferPool*& pool = pools_[sizeClass];
        if (pool == nullptr) pool = av_buffer_pool_init2(size_t{1} << sizeClass, nullptr, Map, nullptr);
        AVBufferRef* buffer = pool != nullptr ? av_buffer_pool_get(pool) : nullptr;
        if (buffer != nullptr) std::memset(buffer->data + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
        return buffer;
    }

private:
    static AVBufferRef* Map(void*, size_t size) {
        void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data == MAP_FAILED) return nullptr;
        AVBufferRef* buffer =
            av_buffer_create(static_cast<uint8_t*>(data), size, Unmap, reinterpret_cast<void*>(size), 0);
        if (buffer == nullptr) munmap(data, size);
        return buffer;
    }
    static void Unmap(void* size, uint8_t* data) { munmap(data, reinterpret_cast<size_t>(size)); }

    // Classes up to 1 GiB; a packet is at most INT_MAX bytes.
    std::array<AVBufferPool*, 31> pools_{};
};

// Whether the decoders of a source have found an error since Clear. A decoder logs each error it
// finds in a picture while it decodes it, on the thread that decodes that picture, and the error
// concealment logs when it goes to work: the log is the one report every decoder gives of them on
// FFmpeg's frame threads. (A picture's flags may be copied to the picture handed out before the
// concealment sets them, and a decoder made to fail on the first error (AV_EF_EXPLODE) aborts the
// process when it fails an MPEG-4 picture that it hands out a picture with.)
class LoggedErrors {
public:
    LoggedErrors() = default;
    LoggedErrors(const LoggedErrors&) = delete;
    LoggedErrors& operator=(const LoggedErrors&) = delete;

    // Has `codec`, before it is opened, report here; this outlives it.
    void Watch(AVCodecContext* codec) {
        static const Callback callback;
        codec->opaque = this;
        codec->get_format = ChooseFormat;
    }
    bool Any() const { return found_.load(); }
    void Clear() { found_.store(false); }

private:
    // The log's callback, from the first decoder watched until the module is unloaded.
    struct Callback {
        Callback() { av_log_set_callback(Log); }
        ~Callback() { av_log_set_callback(av_log_default_callback); }
    };

    // FFmpeg's own choice; as a decoder's get_format it marks the decoder as one that reports to
    // its opaque. The frame threads' copies of a decoder keep both.
    static AVPixelFormat ChooseFormat(AVCodecContext* codec, const AVPixelFormat* formats) {
        return avcodec_default_get_format(codec, formats);
    }

    static void Log(void* context, int level, const char* format, va_list) {
        // Errors, and the concealment's notice, which it gives at a lower level.
        if (context == nullptr || format == nullptr ||
            ((level & 0xff) > AV_LOG_ERROR && std::strncmp(format, "concealing ", 11) != 0))
            return;
        if (*static_cast<const AVClass* const*>(context) != avcodec_get_class()) return;
        const auto* codec = static_cast<const AVCodecContext*>(context);
        if (codec->get_format == ChooseFormat && codec->opaque != nullptr)
            static_cast<LoggedErrors*>(codec->opaque)->found_.store(true);
    }

    std::atomic<bool> found_{false};
};

// A picture of an indexed video: its time, where its bytes lie and how many.
struct IndexedPicture {
    int64_t time;
    int64_t start;
    int size;
};

class FfmpegVideoSource final : public VideoSource {
public:
    FfmpegVideoSource(const QString& path, int pictureSize, int maxFrames, const std::atomic<bool>* stop)
        : path_(path), size_(pictureSize), maxFrames_(maxFrames), stop_(stop) {
        if (maxFrames_ < 1) throw std::invalid_argument("a video's frame limit must be 1 or more");
        if (size_ <= 0 || size_ > kMaxVideoSide)
            throw Failure(NoticeId::CannotOpenVideo, Notice(NoticeId::VideoPictureSize, {QString::number(size_)}));
        packet_.reset(av_packet_alloc());
        ahead_.reset(av_packet_alloc());
        chosen_.reset(av_packet_alloc());
        current_.reset(av_frame_alloc());
        next_.reset(av_frame_alloc());
        spare_.reset(av_frame_alloc());
        if (!packet_ || !ahead_ || !chosen_ || !current_ || !next_ || !spare_)
            Fail(NoticeId::CannotOpenVideo, AVERROR(ENOMEM));
        // One descriptor for every read of the file, so that what it was at opening is what
        // each read is checked against.
        const QByteArray name = QFile::encodeName(path_);
        file_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (file_ < 0 || ::fstat(file_, &opened_) != 0) Fail(NoticeId::CannotOpenVideo, AVERROR(errno));
        CheckContainer();
        ReadLayout();
        OpenInput();
        ReadLastPictures();
        MarkDecodingStart(false, 0);
        try {
            FindOrigin();
        } catch (const DamageSeen&) {
            DecodeAgainAlone();
        }
        // The last picture a decoder holds back may lie past the last chunk.
        SetLength(NoticeId::CannotOpenVideo);
    }

    ~FfmpegVideoSource() override {
        // FFmpeg's contexts read through the descriptor: they go first.
        codec_.reset();
        format_.reset();
        input_.reset();
        av_freep(&row_);
        if (file_ >= 0) ::close(file_);
    }

    qint64 DurationMs() const override { return durationMs_; }

    QImage PictureAt(qint64 ms) override {
        CheckStop();
        ThrowHalt();
        // A failed reopen in an earlier call leaves nothing to read from.
        if (!format_ || !codec_) throw Failure(NoticeId::CannotReadVideo, Notice(NoticeId::VideoNotOpen));
        const int64_t target = AddSaturating(
            timeline_.Origin(),
            av_rescale_q_rnd(std::clamp<qint64>(ms, 0, kMaxVideoTimeMs), kMilliseconds, timeBase_, AV_ROUND_DOWN));
        const int64_t forwardLimit = av_rescale_q(kForwardDecodeMs, kMilliseconds, timeBase_);
        // The decoder stands at the frame (or the packet) after the current one when it holds it.
        const int64_t from = haveNext_      ? nextPts_
                             : haveAhead_   ? aheadTime_
                             : haveCurrent_ ? currentPts_
                                            : timeline_.Origin();
        // Past the end of the stream nothing is left to decode: the last frame stays.
        const bool forward =
            positioned_ && target >= lastTarget_ && (ended_ || SubtractSaturating(target, from) <= forwardLimit);
        Grant(ms, !forward);
        if (!index_.empty()) {
            // Any picture of an indexed video is read where it lies: nothing to seek.
            DecodeIndexedAt(target);
        } else {
            if (!forward) Seek(target);
            if (intraOnly_) {
                DecodeShownUpTo(target);
            } else {
                try {
                    DecodeUpTo(target);
                } catch (const DamageSeen&) {
                    DecodeAgainAlone();
                    DecodeUpTo(target);
                }
            }
        }
        if (haveCurrent_) return Picture(current_.get(), currentSerial_);
        // The time lies before the first frame: show that frame.
        if (haveNext_) return Picture(next_.get(), nextSerial_);
        throw Failure(NoticeId::CannotReadVideo, Notice(NoticeId::VideoNoPictureAt, {QString::number(ms)}));
    }

private:
    // What failed (CannotOpenVideo, CannotReadVideo, CannotDecodeVideo) for this file, and why.
    MediaError Failure(NoticeId what, const Notice& reason) const {
        return MediaError(Notice(what, {QDir::toNativeSeparators(path_), reason}));
    }

    [[noreturn]] void Fail(NoticeId what, int code) const { throw Failure(what, FfmpegReason(code)); }

    MediaError UnsupportedFormat(AVPixelFormat format) const {
        return Failure(NoticeId::CannotReadVideo,
                       Notice(NoticeId::VideoPixelFormat, {QString::fromUtf8(av_get_pix_fmt_name(format))}));
    }

    bool StopAsked() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }

    // Ends the decoding when its stop flag is set.
    void CheckStop() const {
        if (StopAsked()) throw DecodingStopped();
    }

    // True when the file is no longer what it was when it was opened: cut, grown or written over.
    bool Changed() const {
        struct stat now {};
        if (::fstat(file_, &now) != 0) return true;
        return now.st_size != opened_.st_size || now.st_mtim.tv_sec != opened_.st_mtim.tv_sec ||
               now.st_mtim.tv_nsec != opened_.st_mtim.tv_nsec;
    }

    // A chunk larger than a picture of the headers' size would be is not read at all: a hostile
    // file would have it held whole.
    MediaError ChunkTooLarge() const {
        QSize bound = AviPictureBound(layout_);
        if (!bound.isValid()) bound = QSize(kMaxVideoSide, static_cast<int>(kMaxVideoPixels / kMaxVideoSide));
        return Failure(
            NoticeId::CannotReadVideo,
            Notice(NoticeId::VideoChunkTooLarge, {QString::number(bound.width()), QString::number(bound.height())}));
    }

    // Raises what ended the demuxer's reading, when the source's own reader ended it: FFmpeg
    // itself takes it for the end of the file, or a failure of its own.
    void ThrowHalt() const {
        CheckStop();
        switch (halt_) {
            case Halt::None:
                return;
            case Halt::Stopped:
                throw DecodingStopped();
            case Halt::Changed:
                throw Failure(NoticeId::CannotReadVideo, Notice(NoticeId::VideoChanged));
            case Halt::ChunkTooLarge:
                throw ChunkTooLarge();
            case Halt::OverBudget:
                throw Failure(NoticeId::CannotReadVideo, Notice(NoticeId::VideoOverBudget));
            case Halt::ReadError:
                Fail(NoticeId::CannotReadVideo, AVERROR(haltError_));
        }
    }

    // The file's chunks as its headers lay them out, read before FFmpeg opens it: the picture
    // size that bounds every chunk, and whether an index reaches the last picture.
    void ReadLayout() {
        const auto read = [this](qint64 at, char* into, qint64 size) -> qint64 {
            if (StopAsked()) return -1;
            return ReadFileAt(file_, into, static_cast<size_t>(size), static_cast<off_t>(at));
        };
        layout_ = ReadAviLayout(opened_.st_size, read, stop_);
        CheckStop();
        timeline_.SetFile(read, opened_.st_size, layout_.streams, layout_.pictures, layout_.junkAt, stop_);
        largestChunk_ = AviLargestChunk(layout_);
        // Refused before FFmpeg reads it: its reader would take room for the whole chunk first.
        if (layout_.firstChunk > largestChunk_) throw ChunkTooLarge();
        const QSize bound = AviPictureBound(layout_);
        headerPixels_ = int64_t{bound.width()} * bound.height();
    }

    // What the demuxer reads comes through here: every byte counted against what the frames
    // asked for allow (or, while the length is scanned, what the length found so far allows),
    // the stop flag and the file's state looked at on every read, and no chunk larger than a
    // picture of the header's size read at all. Whatever ends the reading is kept for
    // ThrowHalt, as FFmpeg hands on only an error code. The timeline follows the chunks read and
    // keeps the demuxer from the bytes that hold none (see VideoTimeline::Delivered).
    int ReadForDemuxer(uint8_t* into, int size) {
        if (halt_ == Halt::None && StopAsked()) halt_ = Halt::Stopped;
        if (halt_ == Halt::None && size > largestChunk_) halt_ = Halt::ChunkTooLarge;
        if (halt_ == Halt::None && Changed()) halt_ = Halt::Changed;
        if (halt_ != Halt::None) return AVERROR_EXIT;
        const int64_t wanted = std::clamp<int64_t>(timeline_.RecordingEnd() - inputAt_, 0, std::max(size, 0));
        if (wanted == 0) return AVERROR_EOF;
        ssize_t got = ReadFileAt(file_, into, static_cast<size_t>(wanted), inputAt_);
        if (got < 0) {
            halt_ = Halt::ReadError;
            haltError_ = errno;
            return AVERROR_EXIT;
        }
        if (got > 0) got = static_cast<ssize_t>(timeline_.Delivered(into, inputAt_, got));
        if (halt_ == Halt::None && StopAsked()) halt_ = Halt::Stopped;
        if (halt_ != Halt::None) return AVERROR_EXIT;
        if (got == 0) return AVERROR_EOF;
        inputAt_ += got;
        if (scanning_ ? (scanRead_ += got) > scanLimit_ : (read_ += got) > ReadLimit()) {
            halt_ = Halt::OverBudget;
            return AVERROR_EXIT;
        }
        return static_cast<int>(got);
    }

    static int ReadInput(void* source, uint8_t* into, int size) {
        return static_cast<FfmpegVideoSource*>(source)->ReadForDemuxer(into, size);
    }

    static int64_t SeekInput(void* source, int64_t offset, int whence) {
        auto* self = static_cast<FfmpegVideoSource*>(source);
        if ((whence & AVSEEK_SIZE) != 0) return self->opened_.st_size;
        int64_t at = -1;
        switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET:
                at = offset;
                break;
            case SEEK_CUR:
                at = AddSaturating(self->inputAt_, offset);
                break;
            case SEEK_END:
                at = AddSaturating(self->opened_.st_size, offset);
                break;
            default:
                return AVERROR(EINVAL);
        }
        if (at < 0) return AVERROR(EINVAL);
        self->inputAt_ = at;
        self->timeline_.Sought(at);
        // A seek reads nothing, but a file of countless jumps costs as many small reads.
        (self->scanning_ ? self->scanRead_ : self->read_) += kPacketCost;
        return at;
    }

    static int Interrupted(void* source) {
        const auto* self = static_cast<const FfmpegVideoSource*>(source);
        return self->halt_ != Halt::None || self->StopAsked() ? 1 : 0;
    }

    // FFmpeg recognises content, not names: a picture format (a GIF, a PNG, ...) would open as a
    // "video" of one huge frame. Only what FFmpeg itself tells for an AVI container is opened.
    void CheckContainer() const {
        std::vector<uint8_t> head;
        if (const int error = ReadHead(file_, head); error != 0) Fail(NoticeId::CannotOpenVideo, AVERROR(error));
        const QByteArray url = "file:" + QFile::encodeName(path_);
        AVProbeData probe{};
        probe.filename = url.constData();
        probe.buf = head.data();
        probe.buf_size = static_cast<int>(head.size() - AVPROBE_PADDING_SIZE);
        int score = 0;
        const AVInputFormat* found = av_probe_input_format2(&probe, 1, &score);
        if (found != nullptr && QByteArray(found->name) == kContainer) return;
        throw Failure(NoticeId::CannotOpenVideo,
                      found != nullptr ? Notice(NoticeId::VideoNotAvi,
                                                {QString::fromUtf8(found->long_name ? found->long_name : found->name)})
                                       : Notice(NoticeId::VideoNotAviAtAll));
    }

    // The options every decoder of this file gets: pictures past the budget are refused by the
    // decoder before it allocates them. The stream search, which decodes a picture or two, does
    // so on this thread; the video's decoder with `threads` threads of FFmpeg's.
    static void DecoderOptions(AVDictionary** options, int threads = 1) {
        av_dict_set_int(options, "max_pixels", kMaxVideoPixels, 0);
        av_dict_set_int(options, "threads", threads, 0);
    }

    // Opens the file and the decoder of its best video stream; the read position is at the start.
    void OpenInput() {
        const NoticeId openFailed = NoticeId::CannotOpenVideo;
        AVDictionary* options = nullptr;
        // A container may name further files or URLs (playlists, references): allow local files
        // only, and the AVI reader only.
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        av_dict_set(&options, "format_whitelist", kContainer, 0);
        // The file is read through the source's own descriptor (see ReadForDemuxer), from its
        // start.
        format_.reset();
        input_.reset();
        inputAt_ = 0;
        timeline_.BeginReading();
        auto* buffer = static_cast<unsigned char*>(av_malloc(kInputBufferSize));
        if (buffer != nullptr) {
            input_.reset(avio_alloc_context(buffer, kInputBufferSize, 0, this, ReadInput, nullptr, SeekInput));
            if (!input_) av_free(buffer);
        }
        AVFormatContext* raw = input_ ? avformat_alloc_context() : nullptr;
        if (raw == nullptr) {
            av_dict_free(&options);
            Fail(openFailed, AVERROR(ENOMEM));
        }
        raw->pb = input_.get();
        raw->flags |= AVFMT_FLAG_CUSTOM_IO;
        raw->interrupt_callback = AVIOInterruptCB{Interrupted, this};
        // "file:" keeps a ':' in the name from being read as a protocol.
        const QByteArray url = "file:" + QFile::encodeName(path_);
        int result = avformat_open_input(&raw, url.constData(), av_find_input_format(kContainer), &options);
        av_dict_free(&options);
        // FFmpeg frees the context when the opening fails; one that opened is ours before a halt
        // met on the way is thrown.
        if (result >= 0) format_.reset(raw);
        ThrowHalt();
        if (result < 0) Fail(openFailed, result);

        // The headers' picture sizes, and the length of a wholly indexed file, before the stream
        // search decodes anything. A video too long for the signs is refused here when every video
        // stream's index says so.
        Notice tooLong;
        bool anyShortEnough = false;
        for (unsigned i = 0; i < raw->nb_streams; ++i) {
            AVStream* stream = raw->streams[i];
            const AVCodecParameters* parameters = stream->codecpar;
            if (parameters->codec_type != AVMEDIA_TYPE_VIDEO) continue;
            if (parameters->width != 0 || parameters->height != 0)
                if (const Notice problem = VideoSizeProblem(parameters->width, parameters->height); !problem.IsEmpty())
                    throw Failure(openFailed, problem);
            const qint64 indexedMs = layout_.wholeIndex ? IndexSpanMs(*stream) : 0;
            Notice problem = indexedMs > 0 ? LengthProblem(indexedMs, maxFrames_) : Notice();
            if (problem.IsEmpty())
                anyShortEnough = true;
            else if (tooLong.IsEmpty())
                tooLong = std::move(problem);
        }
        if (!anyShortEnough && !tooLong.IsEmpty()) throw Failure(openFailed, tooLong);
        std::vector<AVDictionary*> streamOptions(raw->nb_streams, nullptr);
        for (AVDictionary*& streamOption : streamOptions) DecoderOptions(&streamOption);
        result = avformat_find_stream_info(raw, streamOptions.empty() ? nullptr : streamOptions.data());
        for (AVDictionary*& streamOption : streamOptions) av_dict_free(&streamOption);
        ThrowHalt();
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
        const AVCodecParameters* parameters = stream->codecpar;
        if (decoder->type != AVMEDIA_TYPE_VIDEO)
            throw Failure(openFailed, Notice(NoticeId::VideoNoDecoder,
                                             {QString::fromUtf8(avcodec_get_name(parameters->codec_id))}));
        // The search may have learned the size from the pictures themselves.
        if (const Notice problem = VideoSizeProblem(parameters->width, parameters->height); !problem.IsEmpty())
            throw Failure(openFailed, problem);
        headerPixels_ = int64_t{parameters->width} * parameters->height;
        timeBase_ = stream->time_base;
        if (timeBase_.num <= 0 || timeBase_.den <= 0) timeBase_ = AVRational{1, AV_TIME_BASE};
        timeline_.SetTimeBase(timeBase_.num, timeBase_.den);
        if (const int opened = packets_.Open(*stream); opened < 0) Fail(openFailed, opened);
        chunksEnded_ = false;

        // The length is what the file holds: what a whole index spans; without one (a recording
        // cut short), what its pictures span, read to the end once before the file is opened again
        // to decode from its start.
        if (!timeline_.Holds()) {
            AVStream* indexed = raw->streams[stream_];
            const int entries = avformat_index_get_entries_count(indexed);
            const AVIndexEntry* first = entries > 0 ? avformat_index_get_entry(indexed, 0) : nullptr;
            const AVIndexEntry* last = entries > 0 ? avformat_index_get_entry(indexed, entries - 1) : nullptr;
            if (!layout_.wholeIndex || first == nullptr || last == nullptr) {
                ScanLength();
                OpenInput();
                return;
            }
            timeline_.HoldChunks(first->timestamp, last->timestamp);
        }

        codec_.reset(avcodec_alloc_context3(decoder));
        if (!codec_) Fail(openFailed, AVERROR(ENOMEM));
        result = avcodec_parameters_to_context(codec_.get(), parameters);
        if (result < 0) Fail(openFailed, result);
        codec_->pkt_timebase = stream->time_base;
        // Pictures that each stand alone are decoded only when a frame shows them, one at a
        // time: threads within a picture, none across pictures, which would hold pictures back.
        const AVCodecDescriptor* descriptor = avcodec_descriptor_get(parameters->codec_id);
        intraOnly_ = descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY) != 0;
        codec_->thread_type = intraOnly_ ? FF_THREAD_SLICE : FF_THREAD_FRAME | FF_THREAD_SLICE;
        const int threads = alone_ ? 1 : VideoDecodingThreads(parameters->width, parameters->height, av_cpu_count());
        loggedErrors_.Watch(codec_.get());
        // Every picture is decoded at its full size: the sign shows points of the picture, which a
        // decoder's reduced sizes would average over blocks (and, for predicted pictures, drift).
        AVDictionary* codecOptions = nullptr;
        DecoderOptions(&codecOptions, threads);
        result = avcodec_open2(codec_.get(), decoder, &codecOptions);
        av_dict_free(&codecOptions);
        if (result < 0) Fail(openFailed, result);
        frameThreads_ = (codec_->active_thread_type & FF_THREAD_FRAME) != 0;
        timeline_.ReadMpeg4Times(codec_->codec_id == AV_CODEC_ID_MPEG4, codec_->extradata,
                                 codec_->extradata != nullptr ? size_t(codec_->extradata_size) : 0);

        timeline_.SetPacked(packets_.Packed() && HoldsPicturesBack());
        SetLength(openFailed);
        if (index_.empty()) PlanIndexedReading(*raw->streams[stream_]);

        ResetDecoding();
        // Right after opening, decoding goes forward from the start.
        positioned_ = true;
        lastTarget_ = std::numeric_limits<int64_t>::min();
    }

    // The clip's length as the timeline tells it; refused when the edition's upload cannot hold it.
    void SetLength(NoticeId refused) {
        durationMs_ = timeline_.LengthMs();
        if (const Notice problem = LengthProblem(durationMs_, maxFrames_); !problem.IsEmpty())
            throw Failure(refused, problem);
        frames_ = VideoFrameCount(durationMs_);
    }

    // Whether the decoder holds pictures back to reorder them (B pictures).
    bool HoldsPicturesBack() const {
        return format_->streams[stream_]->codecpar->video_delay > 0 || (codec_ && codec_->has_b_frames > 0);
    }

    // MPEG-4 whose decoder holds pictures back: the time of the last picture, read before the
    // decoding from the packets of its first picture (for the stream's headers) and of its last
    // pictures, from the last key picture but one (see VideoTimeline::BeginReadingAhead). The scan
    // of a clip without an index reads them on its way. What is read is counted apart from the
    // decoding, and at most kReadAheadBytes of pictures are read; the decoding then begins at
    // the start.
    void ReadLastPictures() {
        if (lastPicturesRead_ || codec_->codec_id != AV_CODEC_ID_MPEG4 || !HoldsPicturesBack()) return;
        lastPicturesRead_ = true;
        AVStream* stream = format_->streams[stream_];
        const int entries = avformat_index_get_entries_count(stream);
        int from = entries;
        int64_t bytes = 0;
        for (int keys = 0, i = entries - 1; i >= 0 && keys < 2; --i) {
            const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
            if (entry == nullptr || (bytes += entry->size) > kReadAheadBytes) break;
            from = i;
            if ((entry->flags & AVINDEX_KEYFRAME) != 0) ++keys;
        }
        // The index grows as the demuxer reads: its entries are copied first.
        const AVIndexEntry* firstEntry = avformat_index_get_entry(stream, 0);
        const AVIndexEntry* startEntry = avformat_index_get_entry(stream, from);
        if (firstEntry == nullptr || startEntry == nullptr) return;
        const int64_t first = firstEntry->timestamp, start = startEntry->timestamp;
        BeginScan(kReadAheadBytes + 2 * largestChunk_);
        timeline_.BeginReadingAhead();
        AVPacket* packet = packet_.get();
        bool ended = !ReadPacket(packet);
        if (!ended) timeline_.ReadAhead(PacketTime(*packet), packet->data, size_t(packet->size));
        av_packet_unref(packet);
        if (from > 0 && !ended) {
            timeline_.RestartReadingAhead();
            ResetDecoding();
            const int sought = avformat_seek_file(format_.get(), stream_, std::numeric_limits<int64_t>::min(), start,
                                                  start, AVSEEK_FLAG_ANY);
            ThrowHalt();
            if (sought < 0) ended = true;
        }
        // The last picture is told only when the reading reaches the end.
        bool reachedEnd = false;
        while (!ended && scanRead_ <= kReadAheadBytes) {
            if (!ReadPacket(packet)) {
                reachedEnd = true;
                break;
            }
            timeline_.ReadAhead(PacketTime(*packet), packet->data, size_t(packet->size));
            av_packet_unref(packet);
        }
        scanning_ = false;
        // The last picture of a packed stream is its last chunk's whatever the decoder does; the
        // pictures handed out take the packed stream's times only where the decoder holds some back.
        timeline_.SetPacked(packets_.Packed());
        if (reachedEnd) timeline_.EndReadingAhead();
        timeline_.SetPacked(packets_.Packed() && HoldsPicturesBack());
        // Back to the start, as right after opening.
        ResetDecoding();
        const int sought =
            avformat_seek_file(format_.get(), stream_, std::numeric_limits<int64_t>::min(), first, first, 0);
        ThrowHalt();
        if (sought < 0) {
            SpendReading(kReopenCost);
            codec_.reset();
            OpenInput();
        }
        positioned_ = true;
        lastTarget_ = std::numeric_limits<int64_t>::min();
    }

    // What the stream's index spans, from its first chunk to its last one and a tick for that;
    // 0 without an index.
    static qint64 IndexSpanMs(AVStream& stream) {
        const int entries = avformat_index_get_entries_count(&stream);
        if (entries <= 0) return 0;
        const AVIndexEntry* first = avformat_index_get_entry(&stream, 0);
        const AVIndexEntry* last = avformat_index_get_entry(&stream, entries - 1);
        if (first == nullptr || last == nullptr) return 0;
        const AVRational base =
            stream.time_base.num > 0 && stream.time_base.den > 0 ? stream.time_base : AV_TIME_BASE_Q;
        return TicksMs(AddSaturating(SubtractSaturating(last->timestamp, first->timestamp), 1), base.num, base.den);
    }

    // False for the partial chunk of a file cut short, which the demuxer hands out as far as the
    // file goes: its picture is dropped, as if the recorder had not begun it.
    static bool Whole(const AVPacket& packet) { return (packet.flags & AV_PKT_FLAG_CORRUPT) == 0; }

    // The time of a packet in the stream's ticks: AVI stores one per chunk.
    static int64_t PacketTime(const AVPacket& packet) { return packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts; }

    // The length of a video without a whole index: what its pictures span, read to the end through
    // the packets the decoder would take in, without decoding them. Reading is bounded as decoding
    // is (kVideoPicturesPerFrame) by the length found so far, and a length past the frame limit is
    // refused as soon as it is reached. The last pictures of MPEG-4 are read ahead on the way (see
    // ReadLastPictures). Throws MediaError when no picture is found.
    void ScanLength() {
        AVPacket* packet = packet_.get();
        const int64_t pixels = std::clamp<int64_t>(headerPixels_, 1, kMaxVideoPixels);
        int64_t first = AV_NOPTS_VALUE, end = AV_NOPTS_VALUE, pictures = 0;
        qint64 spanMs = 0;
        // Every byte the demuxer reads counts, those of the chunks it passes over too; the reads
        // stop as soon as they pass what the length found so far allows.
        BeginScan(kVideoPicturesPerFrame * kReadBytesPerPixel * pixels);
        const AVCodecParameters* parameters = format_->streams[stream_]->codecpar;
        const bool readAhead = parameters->codec_id == AV_CODEC_ID_MPEG4 && parameters->video_delay > 0;
        if (readAhead) timeline_.BeginReadingAhead();
        while (ReadPacket(packet)) {
            const int64_t time = PacketTime(*packet);
            if (time != AV_NOPTS_VALUE) {
                if (readAhead) timeline_.ReadAhead(time, packet->data, size_t(packet->size));
                ++pictures;
                first = first == AV_NOPTS_VALUE ? time : std::min(first, time);
                end = end == AV_NOPTS_VALUE ? AddSaturating(time, 1) : std::max(end, AddSaturating(time, 1));
                spanMs = timeline_.TicksMs(SubtractSaturating(end, first));
            }
            av_packet_unref(packet);
            if (const Notice problem = LengthProblem(spanMs, maxFrames_); !problem.IsEmpty())
                throw Failure(NoticeId::CannotOpenVideo, problem);
            const int64_t allowed = (int64_t{VideoFrameCount(spanMs)} + 1) * kVideoPicturesPerFrame;
            scanLimit_ = allowed * kReadBytesPerPixel * pixels + kReadAllowance;
            if (pictures > allowed || scanRead_ > scanLimit_)
                throw Failure(NoticeId::CannotReadVideo, Notice(NoticeId::VideoOverBudget));
        }
        scanning_ = false;
        if (first == AV_NOPTS_VALUE) throw Failure(NoticeId::CannotReadVideo, Notice(NoticeId::VideoNoLength));
        timeline_.HoldChunks(first, SubtractSaturating(end, 1));
        timeline_.SetPacked(packets_.Packed());
        if (readAhead) timeline_.EndReadingAhead();
        lastPicturesRead_ = true;
    }

    // From here the demuxer's reads count against `limit` bytes and the read allowance, apart
    // from the decoding's.
    void BeginScan(int64_t limit) {
        scanning_ = true;
        scanRead_ = 0;
        scanLimit_ = limit + kReadAllowance;
    }

    // Times are counted from the first picture: a clip whose stream starts late (the AVI start
    // field), or whose decoder holds pictures back for reordering, shows its first picture at 0.
    void FindOrigin() {
        timeline_.SetOrigin(0);
        if (!index_.empty()) {
            timeline_.SetOrigin(index_.front().time);
            return;
        }
        if (intraOnly_) {
            if (ReadPacket(ahead_.get())) {
                haveAhead_ = true;
                aheadTime_ = PacketTime(*ahead_);
                timeline_.SetOrigin(aheadTime_);
            }
            return;
        }
        if (!DecodeNext(next_.get())) return;
        haveNext_ = true;
        nextSerial_ = ++decodedFrames_;
        // The first picture's time as the timeline gives it; 0 when it has none.
        timeline_.SetOrigin(0);
        nextPts_ = TimeOf(*next_);
        timeline_.SetOrigin(nextPts_);
    }

    // A picture's time in the stream's ticks (see VideoTimeline::TimeOf).
    int64_t TimeOf(const AVFrame& frame) {
        const int64_t time = frame.best_effort_timestamp;
        return timeline_.TimeOf(time != AV_NOPTS_VALUE ? std::optional<int64_t>(time) : std::nullopt);
    }

    // A packet the decoder took in.
    void TakenIn(const AVPacket& packet) {
        const int64_t time = PacketTime(packet);
        timeline_.TakenIn(time != AV_NOPTS_VALUE ? std::optional<int64_t>(time) : std::nullopt, packet.data,
                          size_t(packet.size));
    }

    // Counts the bytes a read, a seek or a reopening of the file costs, over the source's life;
    // see kVideoPicturesPerFrame.
    void SpendReading(int64_t bytes) {
        read_ += bytes;
        CheckCost();
    }

    // Counts a picture decoded, at its size.
    void SpendPicture(const AVFrame& frame) {
        ++pictures_;
        decodedPixels_ = std::max(decodedPixels_, int64_t{std::max(frame.width, 0)} * std::max(frame.height, 0));
        CheckCost();
    }

    // The frames asked for earn what decoding them may cost: going forward, the frames passed
    // since the last one asked; after a seek, every frame from the start up to the one asked (the
    // key frame decoded from lies no earlier). So a file cannot spend its whole length's worth on
    // its first frames, and the cost of a frame asked again is already paid.
    void Grant(qint64 ms, bool seeking) {
        const int64_t frame = std::clamp<qint64>(ms, 0, kMaxVideoTimeMs) / kVideoFrameStepMs;
        const int64_t reached = std::min(frame, int64_t{frames_});
        const int64_t from = seeking ? -1 : grantedFrame_;
        if (reached > from) grantedPictures_ += (reached - from) * kVideoPicturesPerFrame;
        if (seeking || reached > grantedFrame_) grantedFrame_ = reached;
    }

    // The pictures decoded and the bytes read against what the frames asked for justify.
    void CheckCost() const {
        if (pictures_ > grantedPictures_ || read_ > ReadLimit())
            throw Failure(NoticeId::CannotReadVideo, Notice(NoticeId::VideoOverBudget));
    }

    // The bytes the frames asked for so far allow reading.
    int64_t ReadLimit() const {
        const int64_t pixels = std::min(decodedPixels_ > 0 ? decodedPixels_ : headerPixels_, int64_t{kMaxVideoPixels});
        return grantedPictures_ * kReadBytesPerPixel * pixels + kReadAllowance;
    }

    void ResetDecoding() {
        av_packet_unref(packet_.get());
        av_packet_unref(ahead_.get());
        havePacket_ = haveAhead_ = false;
        haveCurrent_ = haveNext_ = false;
        timeline_.Reset();
        draining_ = ended_ = false;
        packets_.Reset();
        chunksEnded_ = false;
        positioned_ = false;
        damageSeen_ = false;
        loggedErrors_.Clear();
    }

    void Seek(int64_t target) {
        SpendReading(kSeekCost);
        const int64_t seekTo = KeyFrameSearchTime(target);
        avcodec_flush_buffers(codec_.get());
        ResetDecoding();
        MarkDecodingStart(true, seekTo);
        const int sought =
            avformat_seek_file(format_.get(), stream_, std::numeric_limits<int64_t>::min(), seekTo, seekTo, 0);
        ThrowHalt();
        if (sought < 0) {
            // Some files cannot seek, or have no key frame before the time: read them from the
            // start again.
            SpendReading(kReopenCost);
            codec_.reset();
            OpenInput();
            MarkDecodingStart(false, 0);
        }
        positioned_ = true;
    }

    // Where the decoding in progress began (the start of the file, or a seek to `seekTo`), and
    // what had been spent by then.
    void MarkDecodingStart(bool seeked, int64_t seekTo) {
        startSeeked_ = seeked;
        startSeekTo_ = seekTo;
        startPictures_ = pictures_;
        startRead_ = read_;
    }

    // Damage was found while FFmpeg's frame threads decoded: they conceal it differently from run
    // to run and with the number of threads (a picture that refers to a damaged one may read it
    // before or after its concealment), and one thread always the same way. The frames handed
    // out so far came from undamaged pictures (see DecodeNext), as one thread decodes them; the
    // decoding begins again on one thread, from where it began, and stays there. The pictures
    // decoded again cost what they cost the first time.
    void DecodeAgainAlone() {
        alone_ = true;
        pictures_ = startPictures_;
        read_ = startRead_;
        codec_.reset();
        OpenInput();
        if (!startSeeked_) {
            FindOrigin();
            return;
        }
        const int sought = avformat_seek_file(format_.get(), stream_, std::numeric_limits<int64_t>::min(), startSeekTo_,
                                              startSeekTo_, 0);
        ThrowHalt();
        if (sought < 0) {
            codec_.reset();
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
        if (key == nullptr || key->timestamp <= timeline_.Origin()) return target;
        return key->timestamp - 1;
    }

    // Makes current_ the last frame at or before `target`, keeping the first later one in next_.
    void DecodeUpTo(int64_t target) {
        while (true) {
            if (!haveNext_) {
                if (!DecodeNext(next_.get())) break;
                haveNext_ = true;
                nextSerial_ = ++decodedFrames_;
                nextPts_ = TimeOf(*next_);
            }
            if (nextPts_ > target) break;
            std::swap(current_, next_);
            currentPts_ = nextPts_;
            currentSerial_ = nextSerial_;
            haveCurrent_ = true;
            haveNext_ = false;
        }
        lastTarget_ = target;
    }

    // Thrown while frame threads decode, when damage is found before a frame it may have
    // touched is handed out.
    struct DamageSeen {};

    // The next decoded frame in presentation order; false at the end of the video. With frame
    // threads, a frame is handed out only when no damage has been found so far, else DamageSeen
    // is thrown. That cannot depend on the threads' timing: FFmpeg hands the frames threads'
    // results out in the order of the packets, each once its thread has decoded its picture
    // whole, so a frame comes out only after every picture stored before the one it came out with
    // (every picture it can be made from) has been decoded, and the errors found in them logged
    // (see LoggedErrors) or returned. A frame handed out is the one one thread gives; a damage
    // found early, while its picture's thread runs ahead, only begins one thread's decoding
    // sooner, which gives the same frames.
    bool DecodeNext(AVFrame* frame) {
        const bool got = Receive(frame);
        if (frameThreads_ && DamageFound()) throw DamageSeen();
        return got;
    }

    bool DamageFound() const { return damageSeen_ || loggedErrors_.Any(); }

    // The next frame out of the decoder; false at its end. A damaged packet or frame is skipped,
    // and a read error ends the video there, as players do.
    bool Receive(AVFrame* frame) {
        while (!ended_) {
            CheckStop();
            // Frame threads read no further than the damage.
            if (frameThreads_ && DamageFound()) throw DamageSeen();
            int result = avcodec_receive_frame(codec_.get(), frame);
            if (result == 0) {
                // The decoder's own limit holds each picture to the size budget; a picture of
                // another size than the header's counts at its own size.
                SpendPicture(*frame);
                if (frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT) != 0) damageSeen_ = true;
                return true;
            }
            if (result == AVERROR_EOF) break;
            if (result != AVERROR(EAGAIN)) {
                Refused(result);
                continue;
            }
            if (draining_) break;
            FeedPacket();
        }
        ended_ = true;
        return false;
    }

    void FeedPacket() {
        AVPacket* packet = packet_.get();
        if (!havePacket_) {
            if (!ReadPacket(packet)) {
                avcodec_send_packet(codec_.get(), nullptr);
                draining_ = true;
                return;
            }
            havePacket_ = true;
        }
        const int result = avcodec_send_packet(codec_.get(), packet);
        // EAGAIN: the decoder has frames to hand out first; the packet waits for the next call.
        if (result == AVERROR(EAGAIN)) return;
        TakenIn(*packet);
        av_packet_unref(packet);
        havePacket_ = false;
        if (result < 0) Refused(result);
    }

    // A picture the decoder refuses is passed over, whatever the reason it gives (a damaged
    // picture, a chunk of the wrong size for an uncompressed picture, a feature it lacks), as
    // players do; only running out of memory ends the decoding.
    void Refused(int result) {
        if (result == AVERROR(ENOMEM)) Fail(NoticeId::CannotDecodeVideo, result);
        damageSeen_ = true;
    }

    // The demuxer's reading ended with `result`: a stop, or a file cut or rewritten under the
    // reading, or a chunk there is no room for, ends in an error, never in the last picture shown
    // for the rest of the length; the true end of the file returns.
    void EndOfReading(int result) {
        ThrowHalt();
        if (Changed()) throw Failure(NoticeId::CannotReadVideo, Notice(NoticeId::VideoChanged));
        if (result == AVERROR(ENOMEM)) Fail(NoticeId::CannotReadVideo, result);
    }

    // The next packet for the decoder; false at the end of the file or at a read error (see
    // PackedMpeg4).
    bool ReadPacket(AVPacket* packet) {
        while (!packets_.Next(packet)) {
            if (chunksEnded_) return false;
            int result = 0;
            if (ReadChunk(packet)) {
                result = packets_.Add(packet);
            } else {
                chunksEnded_ = true;
                result = packets_.End();
            }
            if (result < 0) Fail(NoticeId::CannotReadVideo, result);
        }
        return true;
    }

    // The next chunk of the video that holds a picture; false at the end of the file or at a read
    // error. An empty chunk (a picture dropped by the recorder) is passed over: handed to a
    // decoder it would mean the end of the stream.
    bool ReadChunk(AVPacket* packet) {
        while (true) {
            CheckStop();
            if (const int result = av_read_frame(format_.get(), packet); result < 0) {
                EndOfReading(result);
                return false;
            }
            // The bytes the demuxer read are counted as it reads them; every packet costs a
            // little more, so that a file of countless empty or broken packets ends too.
            if (scanning_)
                scanRead_ += kPacketCost;
            else
                SpendReading(kPacketCost);
            if (packet->stream_index == stream_ && packet->size > 0 && Whole(*packet)) return true;
            av_packet_unref(packet);
        }
    }

    // Makes current_ the last picture at or before `target` of a video whose pictures each stand
    // alone: of the packets up to the target only the last is decoded (the first one, when the
    // target lies before it), and the packet after it waits, undecoded, for a later target. A
    // packet carrying side data (a palette) is decoded even when not shown, as later pictures
    // rely on it. A picture that does not decode leaves the one before, or is passed over
    // before the first.
    void DecodeShownUpTo(int64_t target) {
        while (true) {
            bool chosen = false;
            int64_t chosenTime = 0;
            while (true) {
                CheckStop();
                if (!haveAhead_) {
                    if (ended_ || !ReadPacket(ahead_.get())) {
                        ended_ = true;
                        break;
                    }
                    haveAhead_ = true;
                    aheadTime_ = PacketTime(*ahead_);
                }
                const bool after = aheadTime_ > target;
                if (after && (haveCurrent_ || chosen)) break;
                if (chosen && chosen_->side_data_elems > 0) DecodeAlone(chosen_.get(), spare_.get());
                av_packet_unref(chosen_.get());
                av_packet_move_ref(chosen_.get(), ahead_.get());
                haveAhead_ = false;
                chosen = true;
                chosenTime = aheadTime_;
                if (after) break;
            }
            if (!chosen) break;
            const bool decoded = DecodeAlone(chosen_.get(), next_.get());
            av_packet_unref(chosen_.get());
            if (decoded) {
                std::swap(current_, next_);
                currentPts_ = chosenTime;
                currentSerial_ = ++decodedFrames_;
                haveCurrent_ = true;
                break;
            }
            if (haveCurrent_) break;
        }
        lastTarget_ = target;
    }

    // Pictures that stand alone, of a file whose index gives the place of every one over the whole
    // length, are read straight from the file: only those a frame shows, each into a buffer of
    // the pool and none through the heap, in any order without seeking. Paletted pictures (whose
    // palette comes with the demuxer's packets) and DV (which the demuxer splits) are read by the
    // demuxer, as is a file whose index does not hold up: a chunk past the end of the file, times
    // that go back, or more chunks than the length may cost.
    void PlanIndexedReading(AVStream& stream) {
        const AVCodecParameters* parameters = stream.codecpar;
        if (!intraOnly_ || parameters->codec_id == AV_CODEC_ID_DVVIDEO ||
            (parameters->codec_id == AV_CODEC_ID_RAWVIDEO && parameters->bits_per_coded_sample <= 8) ||
            IndexSpanMs(stream) < durationMs_)
            return;
        const int entries = avformat_index_get_entries_count(&stream);
        const int64_t fileSize = opened_.st_size;
        if (entries <= 0 || fileSize <= 0 || int64_t{entries} > (int64_t{frames_} + 1) * kVideoPicturesPerFrame) return;
        std::vector<IndexedPicture> index;
        index.reserve(static_cast<size_t>(entries));
        for (int i = 0; i < entries; ++i) {
            const AVIndexEntry* entry = avformat_index_get_entry(&stream, i);
            if (entry == nullptr || entry->pos < 0 || entry->size < 0) return;
            if (entry->size == 0) continue;  // a picture dropped by the recorder
            const int64_t start = entry->pos + kChunkHeader;
            if (start > fileSize || entry->size > fileSize - start) return;
            if (entry->size > largestChunk_) throw ChunkTooLarge();
            if (!index.empty() && entry->timestamp <= index.back().time) return;
            index.push_back({entry->timestamp, start, entry->size});
        }
        if (index.empty()) return;
        index_ = std::move(index);
    }

    // Makes current_ the picture at or before `target` (the first one, before it) of an indexed
    // video. A picture that does not decode leaves the one before; without one, the next
    // pictures are tried.
    void DecodeIndexedAt(int64_t target) {
        auto at = std::upper_bound(index_.begin(), index_.end(), target,
                                   [](int64_t time, const IndexedPicture& picture) { return time < picture.time; });
        size_t chosen = at == index_.begin() ? 0 : static_cast<size_t>(at - index_.begin()) - 1;
        for (; chosen < index_.size(); ++chosen) {
            CheckStop();
            if (haveCurrent_ && currentIndex_ == chosen) break;
            if (ReadIndexed(index_[chosen], chosen_.get()) && DecodeAlone(chosen_.get(), next_.get())) {
                av_packet_unref(chosen_.get());
                std::swap(current_, next_);
                currentPts_ = index_[chosen].time;
                currentSerial_ = ++decodedFrames_;
                currentIndex_ = chosen;
                haveCurrent_ = true;
                break;
            }
            av_packet_unref(chosen_.get());
            if (haveCurrent_) break;
        }
        positioned_ = true;
        lastTarget_ = target;
    }

    // Reads an indexed picture's bytes into `packet`; false when the file gives fewer.
    bool ReadIndexed(const IndexedPicture& picture, AVPacket* packet) {
        SpendReading(std::max(int64_t{picture.size}, kPacketCost));
        AVBufferRef* buffer = buffers_.Get(picture.size);
        if (buffer == nullptr) Fail(NoticeId::CannotDecodeVideo, AVERROR(ENOMEM));
        const auto size = static_cast<size_t>(picture.size);
        const ssize_t got = ReadFileAt(file_, buffer->data, size, static_cast<off_t>(picture.start));
        if (Changed()) {
            av_buffer_unref(&buffer);
            throw Failure(NoticeId::CannotReadVideo, Notice(NoticeId::VideoChanged));
        }
        if (got < 0 || static_cast<size_t>(got) < size) {
            av_buffer_unref(&buffer);
            return false;
        }
        av_packet_unref(packet);
        packet->buf = buffer;
        packet->data = buffer->data;
        packet->size = picture.size;
        packet->pts = packet->dts = picture.time;
        packet->flags = AV_PKT_FLAG_KEY;
        packet->stream_index = stream_;
        return true;
    }

    // Decodes one packet of a picture that stands alone into `frame`; false when it gives no
    // picture. A decoder that holds the picture back is drained and started afresh, which costs
    // nothing when no picture depends on another.
    bool DecodeAlone(AVPacket* packet, AVFrame* frame) {
        int result = avcodec_send_packet(codec_.get(), packet);
        if (result < 0) Refused(result);
        bool got = false;
        bool drained = false;
        while (true) {
            result = avcodec_receive_frame(codec_.get(), spare_.get());
            if (result == 0) {
                SpendPicture(*spare_);
                if (spare_.get() != frame) {
                    av_frame_unref(frame);
                    av_frame_move_ref(frame, spare_.get());
                }
                got = true;
                continue;
            }
            if (result == AVERROR(EAGAIN) && !got && !drained) {
                avcodec_send_packet(codec_.get(), nullptr);
                drained = true;
                continue;
            }
            if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) Refused(result);
            break;
        }
        if (drained) avcodec_flush_buffers(codec_.get());
        return got;
    }

    // The frame sampled onto size_ x size_ points by the one nearest-neighbour rule; only those
    // points are converted to RGB. The frame of the last picture gives that picture again: a still
    // video of any length costs one conversion.
    QImage Picture(const AVFrame* frame, int64_t serial) {
        if (serial == pictureSerial_ && !picture_.isNull()) return picture_;
        QImage image = SampledPicture(frame);
        picture_ = image;
        pictureSerial_ = serial;
        return image;
    }

    QImage SampledPicture(const AVFrame* frame) {
        const NoticeId readFailed = NoticeId::CannotReadVideo;
        const int width = frame->width;
        const int height = frame->height;
        if (const Notice problem = VideoSizeProblem(width, height); !problem.IsEmpty())
            throw Failure(readFailed, problem);
        bool fullRange = false;
        const auto source = WithoutFullRange(static_cast<AVPixelFormat>(frame->format), fullRange);
        fullRange = fullRange || frame->color_range == AVCOL_RANGE_JPEG;
        const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(source);
        if (descriptor == nullptr) throw UnsupportedFormat(source);
        if (columnsWidth_ != width) {
            columns_.resize(static_cast<size_t>(size_));
            for (int x = 0; x < size_; ++x) columns_[static_cast<size_t>(x)] = NearestSource(x, width, size_);
            columnsWidth_ = width;
        }
        QImage image(size_, size_, QImage::Format_RGB32);
        if (image.isNull()) Fail(readFailed, AVERROR(ENOMEM));
        if (PlanarYuv8(descriptor))
            GatherPoints(frame, *descriptor, fullRange, image);
        else if (PackedRgb(descriptor))
            GatherPacked(frame, source, *descriptor, image);
        else
            ConvertRows(frame, source, *descriptor, fullRange, image);
        // Alpha in the video is not shown; the picture is opaque.
        for (int y = 0; y < size_; ++y) {
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < size_; ++x) out[x] |= 0xff000000u;
        }
        return image;
    }

    // Three planes of 8-bit samples, luma and two chroma: what nearly every codec of an AVI gives.
    static bool PlanarYuv8(const AVPixFmtDescriptor* descriptor) {
        if (descriptor == nullptr || descriptor->nb_components != 3 ||
            (descriptor->flags & AV_PIX_FMT_FLAG_PLANAR) == 0 ||
            (descriptor->flags &
             (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BAYER | AV_PIX_FMT_FLAG_HWACCEL)) != 0)
            return false;
        for (int c = 0; c < 3; ++c) {
            const AVComponentDescriptor& component = descriptor->comp[c];
            if (component.plane != c || component.depth != 8 || component.step != 1 || component.shift != 0 ||
                component.offset != 0)
                return false;
        }
        return true;
    }

    // Planar 8-bit YUV: the samples of the points read are gathered, each point with the chroma
    // sample it lies on, and the size_ x size_ points converted at once.
    void GatherPoints(const AVFrame* frame, const AVPixFmtDescriptor& descriptor, bool fullRange, QImage& image) {
        const size_t points = static_cast<size_t>(size_) * static_cast<size_t>(size_);
        points_.resize(3 * points + kScalerReadSlack);
        for (int y = 0; y < size_; ++y) {
            const int row = NearestSource(y, frame->height, size_);
            const int chromaRow = row >> descriptor.log2_chroma_h;
            const uint8_t* luma = frame->data[0] + static_cast<ptrdiff_t>(row) * frame->linesize[0];
            const uint8_t* blue = frame->data[1] + static_cast<ptrdiff_t>(chromaRow) * frame->linesize[1];
            const uint8_t* red = frame->data[2] + static_cast<ptrdiff_t>(chromaRow) * frame->linesize[2];
            uint8_t* out = points_.data() + static_cast<size_t>(y) * static_cast<size_t>(size_);
            for (int x = 0; x < size_; ++x) {
                const int column = columns_[static_cast<size_t>(x)];
                const int chromaColumn = column >> descriptor.log2_chroma_w;
                out[x] = luma[column];
                out[points + static_cast<size_t>(x)] = blue[chromaColumn];
                out[2 * points + static_cast<size_t>(x)] = red[chromaColumn];
            }
        }
        Converter& converter = pointConverter_;
        if (!converter.scaler) {
            converter.scaler.reset(sws_getContext(size_, size_, AV_PIX_FMT_YUV444P, size_, size_, AV_PIX_FMT_RGB32,
                                                  SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
            if (!converter.scaler) Fail(NoticeId::CannotReadVideo, AVERROR(ENOMEM));
        }
        UseFrameColours(converter, frame, AV_PIX_FMT_YUV444P, fullRange);
        const uint8_t* planes[4] = {points_.data(), points_.data() + points, points_.data() + 2 * points, nullptr};
        const int lines[4] = {size_, size_, size_, 0};
        uint8_t* rows[4] = {image.bits(), nullptr, nullptr, nullptr};
        const int rowLines[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
        if (sws_scale(converter.scaler.get(), planes, lines, 0, size_, rows, rowLines) != size_)
            throw Failure(NoticeId::CannotReadVideo, Notice(NoticeId::VideoCannotConvert));
    }

    // One plane of RGB pixels of whole bytes each, every component in every pixel: what
    // uncompressed video holds.
    static bool PackedRgb(const AVPixFmtDescriptor* descriptor) {
        if (descriptor == nullptr || descriptor->nb_components < 3 || (descriptor->flags & AV_PIX_FMT_FLAG_RGB) == 0 ||
            (descriptor->flags & (AV_PIX_FMT_FLAG_PLANAR | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM |
                                  AV_PIX_FMT_FLAG_BAYER | AV_PIX_FMT_FLAG_HWACCEL)) != 0 ||
            descriptor->log2_chroma_w != 0 || descriptor->log2_chroma_h != 0)
            return false;
        for (int c = 0; c < descriptor->nb_components; ++c)
            if (descriptor->comp[c].plane != 0 || descriptor->comp[c].step != descriptor->comp[0].step) return false;
        return descriptor->comp[0].step > 0;
    }

    // Packed RGB: the bytes of the points read are gathered, and the size_ x size_ points
    // converted at once, as the pixels of their rows would be.
    void GatherPacked(const AVFrame* frame, AVPixelFormat source, const AVPixFmtDescriptor& descriptor, QImage& image) {
        const auto step = static_cast<size_t>(descriptor.comp[0].step);
        const auto side = static_cast<size_t>(size_);
        packed_.resize(side * side * step + kScalerReadSlack);
        for (int y = 0; y < size_; ++y) {
            const uint8_t* in =
                frame->data[0] + static_cast<ptrdiff_t>(NearestSource(y, frame->height, size_)) * frame->linesize[0];
            uint8_t* out = packed_.data() + static_cast<size_t>(y) * side * step;
            for (size_t x = 0; x < side; ++x)
                std::memcpy(out + x * step, in + static_cast<size_t>(columns_[x]) * step, step);
        }
        Converter& converter = packedConverter_;
        if (!converter.scaler || converter.format != source) {
            converter = Converter();
            converter.scaler.reset(sws_getContext(size_, size_, source, size_, size_, AV_PIX_FMT_RGB32,
                                                  SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
            if (!converter.scaler) throw UnsupportedFormat(source);
            converter.format = source;
        }
        const uint8_t* planes[4] = {packed_.data(), nullptr, nullptr, nullptr};
        const int lines[4] = {static_cast<int>(side * step), 0, 0, 0};
        uint8_t* rows[4] = {image.bits(), nullptr, nullptr, nullptr};
        const int rowLines[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
        if (sws_scale(converter.scaler.get(), planes, lines, 0, size_, rows, rowLines) != size_)
            throw Failure(NoticeId::CannotReadVideo, Notice(NoticeId::VideoCannotConvert));
    }

    // Any other format: each row read is converted whole, and of it the columns read are kept.
    void ConvertRows(const AVFrame* frame, AVPixelFormat source, const AVPixFmtDescriptor& descriptor, bool fullRange,
                     QImage& image) {
        const NoticeId readFailed = NoticeId::CannotReadVideo;
        const int width = frame->width;
        Converter& converter = rowConverter_;
        // Bayer patterns are converted from pairs of rows, and hardware frames are not in memory.
        const bool rowByRow = (descriptor.flags & (AV_PIX_FMT_FLAG_BAYER | AV_PIX_FMT_FLAG_HWACCEL)) == 0;
        if (rowByRow && (!converter.scaler || width != converter.width || source != converter.format)) {
            converter = Converter();
            converter.scaler.reset(sws_getContext(width, 1, source, width, 1, AV_PIX_FMT_RGB32,
                                                  SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
            converter.width = width;
            converter.format = source;
            av_freep(&row_);
            // swscale may write a little past the row.
            row_ = static_cast<uint8_t*>(av_malloc(static_cast<size_t>(width) * 4 + 64));
            if (row_ == nullptr) {
                converter.scaler.reset();
                Fail(readFailed, AVERROR(ENOMEM));
            }
        }
        if (!rowByRow || !converter.scaler) throw UnsupportedFormat(source);
        UseFrameColours(converter, frame, source, fullRange);

        const bool palette = (descriptor.flags & AV_PIX_FMT_FLAG_PAL) != 0;
        const int rowStride = FFALIGN(width * 4, 64);
        for (int y = 0; y < size_; ++y) {
            const int sourceRow = NearestSource(y, frame->height, size_);
            const uint8_t* planes[4] = {};
            for (int p = 0; p < 4; ++p) {
                if (frame->data[p] == nullptr) continue;
                // Planes 1 and 2 hold the chroma, which may have fewer rows; a palette is whole.
                const int row = p == 1 || p == 2 ? sourceRow >> descriptor.log2_chroma_h : sourceRow;
                planes[p] = palette && p == 1 ? frame->data[p]
                                              : frame->data[p] + static_cast<ptrdiff_t>(row) * frame->linesize[p];
            }
            uint8_t* rows[4] = {row_, nullptr, nullptr, nullptr};
            const int rowLines[4] = {rowStride, 0, 0, 0};
            if (sws_scale(converter.scaler.get(), planes, frame->linesize, 0, 1, rows, rowLines) != 1)
                throw Failure(readFailed, Notice(NoticeId::VideoCannotConvert));
            const auto* in = reinterpret_cast<const QRgb*>(row_);
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < size_; ++x) out[x] = in[columns_[static_cast<size_t>(x)]];
        }
    }

    // gfx's nearest-neighbour rule, which every stretch of the program uses.
    static int NearestSource(int d, int sourceLength, int destLength) {
        return static_cast<int>((2 * static_cast<int64_t>(d) + 1) * sourceLength /
                                (2 * static_cast<int64_t>(destLength)));
    }

    // A conversion to RGB and the colour set-up last given to it.
    struct Converter {
        ScalerPtr scaler;
        int width = 0;
        AVPixelFormat format = AV_PIX_FMT_NONE;
        int space = -1;
        int range = -1;
    };

    // YUV pictures carry their own matrix (BT.601, BT.709, ...) and range; swscale assumes
    // BT.601 limited range unless told.
    static void UseFrameColours(Converter& converter, const AVFrame* frame, AVPixelFormat source, bool fullRange) {
        const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(source);
        if (descriptor == nullptr || (descriptor->flags & AV_PIX_FMT_FLAG_RGB) != 0 || descriptor->nb_components < 3)
            return;
        int space = frame->colorspace;
        if (space == AVCOL_SPC_RGB || space == AVCOL_SPC_UNSPECIFIED) space = SWS_CS_DEFAULT;
        if (space == converter.space && (fullRange ? 1 : 0) == converter.range) return;

        int* sourceTable = nullptr;
        int* destinationTable = nullptr;
        int sourceRange = 0, destinationRange = 0, brightness = 0, contrast = 0, saturation = 0;
        if (sws_getColorspaceDetails(converter.scaler.get(), &sourceTable, &sourceRange, &destinationTable,
                                     &destinationRange, &brightness, &contrast, &saturation) < 0)
            return;
        sws_setColorspaceDetails(converter.scaler.get(), sws_getCoefficients(space), fullRange ? 1 : 0,
                                 destinationTable, destinationRange, brightness, contrast, saturation);
        converter.space = space;
        converter.range = fullRange ? 1 : 0;
    }

    static constexpr const char* kContainer = "avi";
    // What reading one packet costs at least, a seek, and reading the file from its start again
    // (the stream search reads and decodes its first megabytes), in bytes read.
    static constexpr int64_t kPacketCost = 1024;
    static constexpr int64_t kSeekCost = 64 * 1024;
    static constexpr int64_t kReopenCost = 4 * 1024 * 1024;
    // Bytes read allowed per picture allowed and pixel: an uncompressed picture of 32-bit pixels;
    // and besides, what opening and a few reopenings read.
    static constexpr int64_t kReadBytesPerPixel = 4;
    static constexpr int64_t kReadAllowance = 4 * kReopenCost;

    QString path_;
    int size_;
    int maxFrames_;
    const std::atomic<bool>* stop_;  // set when the decoding is to end
    // The file, read only through this descriptor, and its state when it was opened.
    int file_ = -1;
    struct stat opened_ {};
    AviLayout layout_;
    int64_t largestChunk_ = 0;
    // The demuxer's reader over the file, and where it stands; what ended its reading.
    static constexpr int kInputBufferSize = 32 * 1024;
    enum class Halt { None, Stopped, Changed, ChunkTooLarge, OverBudget, ReadError };
    InputPtr input_;
    int64_t inputAt_ = 0;
    Halt halt_ = Halt::None;
    int haltError_ = 0;
    // While the length is scanned, the bytes read and what they may come to.
    bool scanning_ = false;
    int64_t scanRead_ = 0;
    int64_t scanLimit_ = 0;
    // The last pictures of an MPEG-4 clip are read before the decoding, once, within this many
    // bytes.
    bool lastPicturesRead_ = false;
    static constexpr int64_t kReadAheadBytes = 16 << 20;
    FormatPtr format_;
    // What the decoders log; it outlives them.
    LoggedErrors loggedErrors_;
    CodecPtr codec_;
    int stream_ = -1;
    AVRational timeBase_{1, AV_TIME_BASE};
    // The pictures' times, their length and the junk between them.
    VideoTimeline timeline_;
    bool intraOnly_ = false;
    qint64 durationMs_ = 0;
    // What reading the video may cost follows from its frames and its pictures' size.
    int frames_ = 1;
    int64_t headerPixels_ = 0;
    int64_t decodedPixels_ = 0;  // of the largest picture decoded; 0 before the first
    int64_t pictures_ = 0;
    int64_t read_ = 0;
    // The pictures the frames asked for so far may cost: one frame's worth from the start, for
    // the pictures before the first time asked and those the decoder holds back.
    int64_t grantedPictures_ = kVideoPicturesPerFrame;
    int64_t grantedFrame_ = 0;  // the last frame granted on the decoder's way forward

    // The header before a chunk's bytes, where the index points.
    static constexpr int64_t kChunkHeader = 8;
    std::vector<IndexedPicture> index_;
    size_t currentIndex_ = 0;
    PacketBuffers buffers_;
    PacketPtr packet_;
    bool havePacket_ = false;
    // Pictures that stand alone: the packet read after the current picture's, and the one chosen
    // to be decoded.
    PacketPtr ahead_;
    bool haveAhead_ = false;
    int64_t aheadTime_ = 0;
    PacketPtr chosen_;
    FramePtr spare_;
    bool draining_ = false;
    bool ended_ = false;
    // The packets for the decoder, made of the chunks read; whether no chunk is left.
    PackedMpeg4 packets_;
    bool chunksEnded_ = false;
    // Frame threads, and whether an error of the decoder or a frame's flags showed damage. Once
    // damage is seen, one thread decodes (alone_).
    bool frameThreads_ = false;
    bool alone_ = false;
    bool damageSeen_ = false;
    // Where the decoding in progress began, and what had been spent by then.
    bool startSeeked_ = false;
    int64_t startSeekTo_ = 0;
    int64_t startPictures_ = 0;
    int64_t startRead_ = 0;

    // The decoder's place: every frame up to lastTarget_ has been decoded.
    bool positioned_ = false;
    int64_t lastTarget_ = 0;
    FramePtr current_;
    int64_t currentPts_ = 0;
    bool haveCurrent_ = false;
    FramePtr next_;
    int64_t nextPts_ = 0;
    bool haveNext_ = false;
    // Each frame decoded is numbered, so that a picture asked for again is not converted again.
    int64_t decodedFrames_ = 0;
    int64_t currentSerial_ = 0;
    int64_t nextSerial_ = 0;
    QImage picture_;
    int64_t pictureSerial_ = 0;

    // The columns of the picture read, for a picture columnsWidth_ wide.
    std::vector<int> columns_;
    int columnsWidth_ = -1;
    // The points read of planar 8-bit YUV, plane after plane, and their conversion; this buffer
    // and the next end with the slack swscale reads past them.
    std::vector<uint8_t> points_;
    Converter pointConverter_;
    // Packed RGB: the bytes of the points read, and their conversion.
    std::vector<uint8_t> packed_;
    Converter packedConverter_;
    // Any other format: one row of the picture's width at a time.
    Converter rowConverter_;
    uint8_t* row_ = nullptr;
};

}  // namespace

extern "C" GLIMORA_VIDEO_MODULE_EXPORT VideoSource* GlimoraOpenVideoSource3(const QString& path, int pictureSize,
                                                                            int maxFrames,
                                                                            const std::atomic<bool>* stop,
                                                                            Notice* error) {
    static const bool quiet = [] {
        // The reasons reach the user in the errors raised; FFmpeg's own log would only add noise
        // on the terminal.
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    // Only the source's own refusals come back as text; anything else is a fault and propagates.
    try {
        return new FfmpegVideoSource(path, pictureSize, maxFrames, stop);
    } catch (const MediaError& failure) {
        *error = failure.Message();
    }
    return nullptr;
}

}  // namespace glimora
