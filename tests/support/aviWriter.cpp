/*
 * Writes test AVI files through FFmpeg and counts the key frames in them. WriteAvi opens an AVI
 * muxer and a video encoder from the AviSpec, can add SoundTrack's AAC stream, and for each frame
 * converts the picture to the encoder's pixel format, writes the sound up to that frame's time,
 * sends the frame and drains packets to the muxer. In packed mode the drain instead holds each
 * reference picture with the B pictures after it, and flushRun rewrites them as one chunk per
 * picture. At the end the encoder is flushed, the last run written, the sound finished and the
 * trailer written.
 */
#include "support/aviWriter.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace glimora::test {
namespace {

// A 440 Hz tone in stereo AAC at 48 kHz, written beside a video.
class SoundTrack {
public:
    // Frees the encoder objects, whichever of them Open got to allocate.
    ~SoundTrack() {
        av_packet_free(&packet_);
        av_frame_free(&frame_);
        avcodec_free_context(&codec_);
    }
    // Must be called before the muxer writes its header, because the AAC stream is added to the
    // format here.
    bool Open(AVFormatContext* format) {
        format_ = format;
        const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (encoder == nullptr || (codec_ = avcodec_alloc_context3(encoder)) == nullptr) return false;
        codec_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        codec_->sample_rate = 48000;
        codec_->bit_rate = 128000;
        av_channel_layout_default(&codec_->ch_layout, 2);
        codec_->time_base = AVRational{1, codec_->sample_rate};
        // Containers that need global headers take the encoder's extradata in the stream header
        // rather than in each packet.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(codec_, encoder, nullptr) < 0) return false;
        stream_ = avformat_new_stream(format, nullptr);
        avcodec_parameters_from_context(stream_->codecpar, codec_);
        stream_->time_base = codec_->time_base;
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        return stream_ != nullptr && frame_ != nullptr && packet_ != nullptr;
    }
    // Writes the sound up to `ms`.
    bool WriteUntil(int64_t ms) {
        // Keeps encoding whole frames until the samples written cover `ms`; at 48000 Hz, 40 ms
        // needs 1920 samples, which takes two frames of 1024 samples.
        while (samples_ * 1000 < ms * codec_->sample_rate) {
            av_frame_unref(frame_);
            frame_->format = codec_->sample_fmt;
            frame_->sample_rate = codec_->sample_rate;
            frame_->nb_samples = codec_->frame_size;
            if (av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout) < 0 ||
                av_frame_get_buffer(frame_, 0) < 0)
                return false;
            for (int c = 0; c < codec_->ch_layout.nb_channels; ++c) {
                auto* out = reinterpret_cast<float*>(frame_->data[c]);
                for (int i = 0; i < frame_->nb_samples; ++i)
                    out[i] = 0.2f * float(std::sin(2 * M_PI * 440 * double(samples_ + i) / codec_->sample_rate));
            }
            // The time base is one sample, so the pts is the index of the frame's first sample.
            frame_->pts = samples_;
            samples_ += frame_->nb_samples;
            if (avcodec_send_frame(codec_, frame_) < 0 || !Drain()) return false;
        }
        return true;
    }
    // A null frame flushes the encoder, and Drain writes the packets it still held.
    bool Finish() { return avcodec_send_frame(codec_, nullptr) >= 0 && Drain(); }

private:
    bool Drain() {
        while (avcodec_receive_packet(codec_, packet_) == 0) {
            // The encoder counts in samples, so timestamps are moved to the stream's time base
            // before muxing.
            av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            if (av_interleaved_write_frame(format_, packet_) < 0) return false;
        }
        return true;
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int64_t samples_ = 0;
};

// The coding type of the first picture (VOP) of an MPEG-4 packet: 0 I, 1 P, 2 B; -1 without one.
int VopType(const QByteArray& bytes) {
    const qsizetype at = bytes.indexOf(QByteArray("\0\0\1\xB6", 4));
    // The coding type is the top two bits of the byte after the start code, so a following byte of
    // 0x40 gives 1 (P); a start code with no byte after it also gives -1.
    return at >= 0 && at + 4 < bytes.size() ? uint8_t(bytes[at + 4]) >> 6 : -1;
}

// A P picture that is not coded (N_VOP): the placeholder of a packed stream, with a time
// increment of `bits` bits.
QByteArray NotCodedVop(int bits) {
    // Bits are collected in `value` and then written a byte at a time from the top bits down.
    QByteArray out("\0\0\1\xB6", 4);
    uint32_t value = 0;
    int count = 0;
    const auto put = [&](uint32_t v, int n) {
        value = value << n | v;
        count += n;
    };
    put(1, 2);     // P
    put(0, 1);     // no whole seconds
    put(1, 1);     // marker
    put(0, bits);  // time increment
    put(1, 1);     // marker
    put(0, 1);     // not coded
    put(0, 1);     // stuffing: a 0, then 1s up to the byte
    while (count % 8 != 0) put(1, 1);
    // With `bits` 5 the header is 2+1+1+5+1+1+1 = 12 bits, padded with 1s to 16, so two bytes
    // follow the start code.
    for (int shift = count - 8; shift >= 0; shift -= 8) out.append(char(value >> shift & 0xFF));
    return out;
}

// The first packet with its user data naming a packed DivX stream in place of the encoder's.
QByteArray NamedPacked(QByteArray bytes) {
    const QByteArray userData("\0\0\1\xB2", 4), named = userData + "DivX503b2816p";
    const qsizetype at = bytes.indexOf(userData);
    // With no user data the named block goes in before the first picture start code, or at the
    // very front when there is no picture start code.
    if (at < 0) return bytes.insert(std::max<qsizetype>(bytes.indexOf(QByteArray("\0\0\1\xB6", 4)), 0), named);
    const qsizetype next = bytes.indexOf(QByteArray("\0\0\1", 3), at + 4);
    // The existing user data runs up to the next start code, or to the end of the packet, and all
    // of it is replaced.
    return bytes.replace(at, (next < 0 ? bytes.size() : next) - at, named);
}

}  // namespace

AviResult WriteAvi(const QString& path, const AviSpec& spec, std::string* error) {
    auto fail = [&](const std::string& text) {
        // The path is added to every error text, so a failing test shows which file it was
        // writing.
        if (error) *error = text + " (" + path.toStdString() + ")";
        return AviResult::Failed;
    };
    // Encoders such as libx264 report their statistics on the terminal.
    if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
    const AVCodec* encoder = avcodec_find_encoder_by_name(spec.encoding.codec);
    if (encoder == nullptr) return AviResult::NoEncoder;
    AVFormatContext* format = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (avformat_alloc_output_context2(&format, nullptr, "avi", file.constData()) < 0) return fail("no AVI muxer");
    // Closes the file once it is open and frees the muxer on every return below.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> formatOwner(format, [](AVFormatContext* f) {
        if (f->pb != nullptr) avio_closep(&f->pb);
        avformat_free_context(f);
    });
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> codecOwner(
        codec, [](AVCodecContext* c) { avcodec_free_context(&c); });
    codec->width = spec.width;
    codec->height = spec.height;
    // Time steps of rateDivisor / framesPerSecond seconds: 25 frames a second with divisor 1 gives
    // steps of 1/25 s, and frame i has pts i.
    codec->time_base = AVRational{spec.rateDivisor, spec.framesPerSecond};
    codec->framerate = AVRational{spec.framesPerSecond, spec.rateDivisor};
    codec->pix_fmt = spec.encoding.pixels;
    codec->gop_size = spec.encoding.keyFrameDistance;
    codec->max_b_frames = spec.encoding.bFrames;
    // Fixed-quality coding at quantiser 2 (FF_QP2LAMBDA turns a quantiser into the lambda units
    // that global_quality takes).
    codec->flags |= AV_CODEC_FLAG_QSCALE;
    codec->global_quality = FF_QP2LAMBDA * 2;
    if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec, encoder, nullptr) < 0)
        return fail(std::string("cannot open encoder ") + spec.encoding.codec);
    AVStream* stream = avformat_new_stream(format, nullptr);
    avcodec_parameters_from_context(stream->codecpar, codec);
    if (spec.codecTag != nullptr)
        stream->codecpar->codec_tag = MKTAG(spec.codecTag[0], spec.codecTag[1], spec.codecTag[2], spec.codecTag[3]);
    stream->time_base = codec->time_base;
    SoundTrack sound;
    // The sound stream is opened before the header is written, because the muxer needs all its
    // streams by then.
    if (spec.sound && !sound.Open(format)) return fail("cannot open the AAC encoder");
    if (avio_open(&format->pb, file.constData(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(format, nullptr) < 0)
        return fail("cannot write the file");

    // Converts RGB32 pictures to the encoder's pixel format at the same size; point sampling,
    // since there is no scaling.
    SwsContext* scaler = sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGB32, spec.width, spec.height,
                                        spec.encoding.pixels, SWS_POINT, nullptr, nullptr, nullptr);
    AVFrame* frame = av_frame_alloc();
    // The last picture converted: a picture given again (the same QImage) is not converted again.
    AVFrame* converted = av_frame_alloc();
    // Compared with QImage::cacheKey; the first frame is always converted, whatever this starting
    // value is.
    qint64 convertedKey = 0;
    AVPacket* packet = av_packet_alloc();
    bool ok = scaler != nullptr && frame != nullptr && converted != nullptr && packet != nullptr;
    // Packed: a reference picture and the B pictures after it in decoding order, held until the
    // next reference picture, then written as chunks at the pictures' times in their order (the
    // muxer leaves an empty chunk in a gap).
    std::vector<std::pair<QByteArray, int>> run;
    int64_t chunk = 0;
    // Writes one muxer packet carrying `bytes`; `chunk` counts the chunks written, and the chunk
    // number is used as the picture index given to spec.time.
    const auto writeChunk = [&](const QByteArray& bytes, int flags) {
        AVPacket* out = av_packet_alloc();
        ok = ok && out != nullptr && av_new_packet(out, static_cast<int>(bytes.size())) >= 0;
        if (ok) {
            std::memcpy(out->data, bytes.constData(), static_cast<size_t>(bytes.size()));
            out->pts = out->dts = spec.time ? spec.time(static_cast<int>(chunk)) : chunk;
            ++chunk;
            out->flags = flags;
            av_packet_rescale_ts(out, codec->time_base, stream->time_base);
            out->stream_index = stream->index;
            ok = av_interleaved_write_frame(format, out) >= 0;
        }
        av_packet_free(&out);
    };
    const auto flushRun = [&] {
        if (run.empty()) return;
        // A run of reference R then B1, B2 becomes chunks R+B1, B2 and a placeholder: as many
        // chunks as pictures, with the reference's flags on the first.
        writeChunk(run.size() > 1 ? run[0].first + run[1].first : run[0].first, run[0].second);
        for (size_t i = 2; i < run.size(); ++i) writeChunk(run[i].first, 0);
        if (run.size() > 1)
            writeChunk(spec.emptyPlaceholders
                           ? QByteArray()
                           : NotCodedVop(std::max(av_log2(unsigned(codec->time_base.den - 1)) + 1, 1)),
                       0);
        run.clear();
    };
    auto drain = [&] {
        while (ok && avcodec_receive_packet(codec, packet) == 0) {
            if (spec.packedBFrames) {
                QByteArray bytes(reinterpret_cast<const char*>(packet->data), packet->size);
                // Only the very first packet of the stream is renamed as packed.
                if (chunk == 0 && run.empty()) bytes = NamedPacked(bytes);
                // A picture that is not B closes the run before it and starts a new one; a B
                // picture joins the open run.
                if (VopType(bytes) != 2 || run.empty()) flushRun();
                run.emplace_back(bytes, packet->flags);
                av_packet_unref(packet);
                continue;
            }
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            ok = av_interleaved_write_frame(format, packet) >= 0;
        }
    };
    for (int i = 0; ok && i < spec.frameCount; ++i) {
        QImage picture = spec.picture(i).convertToFormat(QImage::Format_RGB32);
        // Pictures of another size are scaled to width × height before conversion.
        if (picture.size() != QSize(spec.width, spec.height)) picture = picture.scaled(spec.width, spec.height);
        // The same QImage given again keeps its cache key, so the last conversion is reused and
        // not repeated.
        if (i == 0 || picture.cacheKey() != convertedKey) {
            av_frame_unref(converted);
            converted->format = spec.encoding.pixels;
            converted->width = spec.width;
            converted->height = spec.height;
            ok = av_frame_get_buffer(converted, 0) >= 0;
            if (!ok) break;
            const uint8_t* source[1] = {picture.constBits()};
            const int sourceLine[1] = {static_cast<int>(picture.bytesPerLine())};
            sws_scale(scaler, source, sourceLine, 0, spec.height, converted->data, converted->linesize);
            convertedKey = picture.cacheKey();
        }
        // The frame gets a reference to the converted buffer, so the buffer stays valid after the
        // frame is sent and unreferenced.
        ok = av_frame_ref(frame, converted) >= 0;
        if (!ok) break;
        frame->pts = spec.time ? spec.time(i) : i;
        // The sound up to this picture's time goes first, interleaved as a recorder writes it.
        if (spec.sound) ok = sound.WriteUntil(av_rescale_q(frame->pts, codec->time_base, AVRational{1, 1000}));
        if (!ok) break;
        ok = avcodec_send_frame(codec, frame) >= 0;
        av_frame_unref(frame);
        drain();
    }
    // A null frame flushes the encoder's held pictures, and the drain after it picks them up.
    if (ok) ok = avcodec_send_frame(codec, nullptr) >= 0;
    drain();
    // Writes the run still held after the last packet in packed mode.
    flushRun();
    // The sound is finished after all the video packets, so its last packets follow them in the
    // file.
    if (ok && spec.sound) ok = sound.Finish();
    if (ok) ok = av_write_trailer(format) >= 0;
    av_packet_free(&packet);
    av_frame_free(&converted);
    av_frame_free(&frame);
    sws_freeContext(scaler);
    // A failure from any step above ends up here with the one general text.
    return ok ? AviResult::Written : fail("encoding or writing failed");
}

int AviKeyFrames(const QString& path) {
    AVFormatContext* format = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (avformat_open_input(&format, file.constData(), nullptr, nullptr) < 0) return -1;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket* packet = av_packet_alloc();
    // -1 when the file has no video stream or the packet cannot be allocated; otherwise counting
    // starts at 0.
    int keys = stream < 0 || packet == nullptr ? -1 : 0;
    while (keys >= 0 && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && (packet->flags & AV_PKT_FLAG_KEY) != 0) ++keys;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return keys;
}

}  // namespace glimora::test
