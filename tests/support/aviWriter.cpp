#include "support/aviWriter.h"

#include <QFile>
#include <cmath>
#include <memory>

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
    ~SoundTrack() {
        av_packet_free(&packet_);
        av_frame_free(&frame_);
        avcodec_free_context(&codec_);
    }
    bool Open(AVFormatContext* format) {
        format_ = format;
        const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (encoder == nullptr || (codec_ = avcodec_alloc_context3(encoder)) == nullptr) return false;
        codec_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        codec_->sample_rate = 48000;
        codec_->bit_rate = 128000;
        av_channel_layout_default(&codec_->ch_layout, 2);
        codec_->time_base = AVRational{1, codec_->sample_rate};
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
            frame_->pts = samples_;
            samples_ += frame_->nb_samples;
            if (avcodec_send_frame(codec_, frame_) < 0 || !Drain()) return false;
        }
        return true;
    }
    bool Finish() { return avcodec_send_frame(codec_, nullptr) >= 0 && Drain(); }

private:
    bool Drain() {
        while (avcodec_receive_packet(codec_, packet_) == 0) {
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

}  // namespace

AviResult WriteAvi(const QString& path, const AviSpec& spec, std::string* error) {
    auto fail = [&](const std::string& text) {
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
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> formatOwner(format, [](AVFormatContext* f) {
        if (f->pb != nullptr) avio_closep(&f->pb);
        avformat_free_context(f);
    });
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> codecOwner(
        codec, [](AVCodecContext* c) { avcodec_free_context(&c); });
    codec->width = spec.width;
    codec->height = spec.height;
    codec->time_base = AVRational{spec.rateDivisor, spec.framesPerSecond};
    codec->framerate = AVRational{spec.framesPerSecond, spec.rateDivisor};
    codec->pix_fmt = spec.encoding.pixels;
    codec->gop_size = spec.encoding.keyFrameDistance;
    codec->max_b_frames = spec.encoding.bFrames;
    codec->flags |= AV_CODEC_FLAG_QSCALE;
    codec->global_quality = FF_QP2LAMBDA * 2;
    if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec, encoder, nullptr) < 0)
        return fail(std::string("cannot open encoder ") + spec.encoding.codec);
    AVStream* stream = avformat_new_stream(format, nullptr);
    avcodec_parameters_from_context(stream->codecpar, codec);
    stream->time_base = codec->time_base;
    SoundTrack sound;
    if (spec.sound && !sound.Open(format)) return fail("cannot open the AAC encoder");
    if (avio_open(&format->pb, file.constData(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(format, nullptr) < 0)
        return fail("cannot write the file");

    SwsContext* scaler = sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGB32, spec.width, spec.height,
                                        spec.encoding.pixels, SWS_POINT, nullptr, nullptr, nullptr);
    AVFrame* frame = av_frame_alloc();
    // The last picture converted: a picture given again (the same QImage) is not converted again.
    AVFrame* converted = av_frame_alloc();
    qint64 convertedKey = 0;
    AVPacket* packet = av_packet_alloc();
    bool ok = scaler != nullptr && frame != nullptr && converted != nullptr && packet != nullptr;
    auto drain = [&] {
        while (ok && avcodec_receive_packet(codec, packet) == 0) {
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            ok = av_interleaved_write_frame(format, packet) >= 0;
        }
    };
    for (int i = 0; ok && i < spec.frameCount; ++i) {
        QImage picture = spec.picture(i).convertToFormat(QImage::Format_RGB32);
        if (picture.size() != QSize(spec.width, spec.height)) picture = picture.scaled(spec.width, spec.height);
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
    if (ok) ok = avcodec_send_frame(codec, nullptr) >= 0;
    drain();
    if (ok && spec.sound) ok = sound.Finish();
    if (ok) ok = av_write_trailer(format) >= 0;
    av_packet_free(&packet);
    av_frame_free(&converted);
    av_frame_free(&frame);
    sws_freeContext(scaler);
    return ok ? AviResult::Written : fail("encoding or writing failed");
}

int AviKeyFrames(const QString& path) {
    AVFormatContext* format = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (avformat_open_input(&format, file.constData(), nullptr, nullptr) < 0) return -1;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket* packet = av_packet_alloc();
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
