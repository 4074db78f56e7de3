#include "platform/media/mediaError.h"
#include "platform/media/pictureFile.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace glimora {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return. Throwing through its C
// frames is not allowed, so error_exit jumps back to DecodeJpeg's setjmp. Everything that needs
// cleaning up lives in the caller's frame (JpegDecoder, the FILE, the QImage), never in a frame
// the jump skips.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

struct JpegDecoder {
    jpeg_decompress_struct info;
    JpegErrorManager error;
    // libjpeg calls the progress monitor inside jpeg_start_decompress for every row of blocks a
    // progressive file's scans bring, where most of such a file's work is done, and on every
    // jpeg_read_scanlines: a stop asked is seen there and leaves libjpeg as an error does.
    jpeg_progress_mgr progress;
    const std::atomic<bool>* stop;
    bool stopped;
};

[[noreturn]] void ExitByJump(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, error->text);
    std::longjmp(error->jump, 1);
}

bool StopAsked(JpegDecoder& decoder) {
    if (decoder.stop == nullptr || !decoder.stop->load(std::memory_order_relaxed)) return false;
    decoder.stopped = true;
    return true;
}

void JumpOutWhenStopped(j_common_ptr info) {
    auto& decoder = *static_cast<JpegDecoder*>(info->client_data);
    if (StopAsked(decoder)) std::longjmp(decoder.error.jump, 1);
}

// Whether jpeg_skip_scanlines gives the rows that reading every row gives. Checked with
// libjpeg-turbo 2.1 on baseline, progressive and arithmetic-coded files, whole, cut and damaged:
// it does when only the first component is sampled more finely, as 4:2:0, 4:2:2, 4:4:0 and 4:1:1
// pictures are. With other factors skipped rows come out different (4:1:0; a grey picture or
// every component at 1 x 2), and 1 x 4 over 1 x 2 never ends: those are read row by row.
bool SkipKeepsPixels(const jpeg_decompress_struct& info) {
    const int components = info.num_components;
    if (components != 1 && components != 3 && components != 4) return false;
    const int h = info.comp_info[0].h_samp_factor, v = info.comp_info[0].v_samp_factor;
    const bool usual = (v == 1 && (h == 1 || h == 2 || h == 4)) || (v == 2 && (h == 1 || h == 2));
    if (!usual || (components == 1 && (h != 1 || v != 1))) return false;
    for (int c = 1; c < components; ++c)
        if (info.comp_info[c].h_samp_factor != 1 || info.comp_info[c].v_samp_factor != 1) return false;
    return true;
}

// Warnings would otherwise go to stderr.
void IgnoreMessage(j_common_ptr) {}

inline uchar Scale(int value, int by) { return static_cast<uchar>((value * by + 127) / 255); }

// Pixel c of the output row from pixel map[c] of the decoded row (c itself without a map).
void ConvertRow(const JSAMPLE* in, QRgb* out, int count, const int* map, int components) {
    if (components == 1) {
        for (int c = 0; c < count; ++c) {
            const int x = map != nullptr ? map[c] : c;
            out[c] = qRgb(in[x], in[x], in[x]);
        }
    } else if (components == 3) {
        for (int c = 0; c < count; ++c) {
            const int x = map != nullptr ? map[c] : c;
            out[c] = qRgb(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
        }
    } else {
        // Adobe's CMYK JPEGs store every ink inverted (255 = no ink), the form all programs that
        // write CMYK JPEGs use.
        for (int c = 0; c < count; ++c) {
            const JSAMPLE* p = in + 4 * (map != nullptr ? map[c] : c);
            out[c] = qRgb(Scale(p[0], p[3]), Scale(p[1], p[3]), Scale(p[2], p[3]));
        }
    }
}

// Fills `image` (sampled onto sample × sample when sample > 0); false with decoder.error.text set when libjpeg gave up,
// with `problem` set when the header announced a picture we refuse to allocate or there was no memory for it, or with
// decoder.stopped set when the stop was asked. No object with a destructor may live in this frame: a longjmp out of
// libjpeg lands here.
bool DecodeJpeg(JpegDecoder& decoder, std::FILE* file, QImage& image, Notice& problem, int sample, SampleRule rule) {
    jpeg_decompress_struct& info = decoder.info;
    info.err = jpeg_std_error(&decoder.error.base);
    decoder.error.base.error_exit = ExitByJump;
    decoder.error.base.output_message = IgnoreMessage;
    if (setjmp(decoder.error.jump) != 0) return false;

    jpeg_create_decompress(&info);
    if (decoder.stop != nullptr) {
        info.client_data = &decoder;
        decoder.progress.progress_monitor = JumpOutWhenStopped;
        info.progress = &decoder.progress;
    }
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    switch (info.jpeg_color_space) {
        case JCS_GRAYSCALE:
            info.out_color_space = JCS_GRAYSCALE;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            info.out_color_space = JCS_CMYK;
            break;
        default:
            info.out_color_space = JCS_RGB;
            break;
    }
    jpeg_calc_output_dimensions(&info);
    problem = PictureSizeProblem(info.output_width, info.output_height);
    if (!problem.IsEmpty()) return false;

    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    // Sampled, output row r and column c take source row NearestSource(r) and column
    // NearestSource(c); the rows come in order, so each source row fills the output rows that
    // take it as it passes.
    image = sample > 0 ? QImage(sample, sample, QImage::Format_RGB32) : QImage(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        problem = Notice(NoticeId::OutOfMemory);
        return false;
    }
    // The row buffer belongs to libjpeg's pool, so jpeg_destroy_decompress frees it on every path.
    const int components = info.output_components;
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * static_cast<JDIMENSION>(components), 1);
    // The column each output pixel takes: its own, or the one sampled. In libjpeg's pool, as
    // nothing with a destructor may live here.
    const int columns = sample > 0 ? sample : width;
    int* map = nullptr;
    if (sample > 0) {
        map = static_cast<int*>((*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                         sizeof(int) * static_cast<size_t>(sample)));
        for (int c = 0; c < sample; ++c) map[c] = rule(c, width, sample);
    }
    // Sampled, the rows between those sampled are skipped where that keeps the pixels: they are
    // still entropy-decoded, but not transformed, upsampled or converted. The last row is read
    // all the same, so that the end of the picture's data is read as reading every row reads it
    // (a bad marker there fails the file either way).
    const bool skip = sample > 0 && SkipKeepsPixels(info);
    const auto source = [&](int r) { return sample > 0 ? rule(r, height, sample) : r; };
    int next = 0;  // the next output row
    while (info.output_scanline < info.output_height) {
        if (StopAsked(decoder)) return false;
        if (skip) {
            const int wanted = next < image.height() ? source(next) : height - 1;
            if (wanted > static_cast<int>(info.output_scanline))
                jpeg_skip_scanlines(&info, static_cast<JDIMENSION>(wanted) - info.output_scanline);
        }
        const int y = static_cast<int>(info.output_scanline);
        if (jpeg_read_scanlines(&info, row, 1) != 1) {
            // Only a suspending data source returns no line; ours never suspends.
            problem = Notice(NoticeId::JpegStalled);
            return false;
        }
        for (; next < image.height() && source(next) == y; ++next)
            ConvertRow(row[0], reinterpret_cast<QRgb*>(image.scanLine(next)), columns, map, components);
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

namespace {

QImage ReadJpeg(const QString& path, int sample, SampleRule rule, const std::atomic<bool>* stop) {
    const auto failure = [&path](const Notice& reason) {
        return MediaError(Notice(NoticeId::CannotReadJpeg, {QDir::toNativeSeparators(path), reason}));
    };
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (file == nullptr) throw failure(Notice::SystemReason(errno));

    JpegDecoder decoder;
    std::memset(&decoder, 0, sizeof decoder);
    decoder.stop = stop;
    QImage image;
    Notice problem;
    const bool decoded = DecodeJpeg(decoder, file, image, problem, sample, rule);
    jpeg_destroy_decompress(&decoder.info);
    std::fclose(file);
    if (decoder.stopped) throw DecodingStopped();
    if (!problem.IsEmpty()) throw failure(problem);
    // libjpeg words its own refusals, in English.
    if (!decoded) throw failure(QString::fromLocal8Bit(decoder.error.text));
    return image;
}

}  // namespace

QImage ReadJpegFile(const QString& path, const std::atomic<bool>* stop) { return ReadJpeg(path, 0, nullptr, stop); }

QImage ReadJpegFileSampled(const QString& path, int size, SampleRule rule, const std::atomic<bool>* stop) {
    return ReadJpeg(path, std::max(size, 1), rule, stop);
}

}  // namespace glimora
