#include "support/aviWriter.h"

#include <QFile>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace glimora::test {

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
        ok = avcodec_send_frame(codec, frame) >= 0;
        av_frame_unref(frame);
        drain();
    }
    if (ok) ok = avcodec_send_frame(codec, nullptr) >= 0;
    drain();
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
