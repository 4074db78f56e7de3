/*
 * Decodes a clip's best video stream with libavformat and libavcodec, and times that under Google
 * Benchmark. DecodeEveryPicture opens, decodes and tears down on each call.
 * TimeDecodingEveryPicture runs it once per iteration and reports the last count.
 */
#include "ffmpegPeer.h"

#include <malloc.h>
#include <QFile>

#include "benchMain.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace glimora::bench {

int DecodeEveryPicture(const QString& path, int threads) {
    const QByteArray file = QFile::encodeName(path);
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.constData(), nullptr, nullptr) < 0) return -1;
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return -1;
    }
    const AVCodec* decoder = nullptr;
    // A negative stream means there is no video stream or no decoder for it; codec is then null,
    // so the failure branch below runs.
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    AVCodecContext* codec = stream >= 0 ? avcodec_alloc_context3(decoder) : nullptr;
    // The comma operator sets thread_count before avcodec_open2 opens the codec with it.
    if (codec == nullptr || avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0 ||
        (codec->thread_count = threads, avcodec_open2(codec, decoder, nullptr)) < 0) {
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        return -1;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int pictures = 0;
    auto receive = [&] {
        while (avcodec_receive_frame(codec, frame) == 0) {
            ++pictures;
            av_frame_unref(frame);
        }
    };
    // Frames are drained after every read, so decoded pictures do not pile up inside the codec.
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
        receive();
    }
    // A null packet starts draining, which hands back the pictures the decoder still holds, such
    // as those delayed by B frames or frame threads.
    avcodec_send_packet(codec, nullptr);
    receive();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return pictures;
}

void TimeDecodingEveryPicture(benchmark::State& state, const QString& path, int threads) {
    int pictures = 0;
    // Freed heap is returned to the system first and the peak is reset next, so peakRiseMB covers
    // only the decoding.
    malloc_trim(0);
    ResetPeakMemory();
    const size_t before = PeakMemory();
    for (auto _ : state) {
        pictures = DecodeEveryPicture(path, threads);
        if (pictures < 0) {
            state.SkipWithError("cannot decode the clip");
            return;
        }
    }
    state.counters["pictures"] = pictures;
    state.counters["peakRiseMB"] = double(PeakMemory() - before) / 1e6;
    state.counters["load"] = LoadAverage();
}

}  // namespace glimora::bench
