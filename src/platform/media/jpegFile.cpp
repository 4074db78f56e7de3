#include "platform/media/mediaError.h"
#include "platform/media/pictureFile.h"

#include <QDir>
#include <QFile>
#include <algorithm>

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
};

[[noreturn]] void ExitByJump(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, error->text);
    std::longjmp(error->jump, 1);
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
// or with `problem` set when the header announced a picture we refuse to allocate or there was no memory for it. No
// object with a destructor may live in this frame: a longjmp out of libjpeg lands here.
bool DecodeJpeg(JpegDecoder& decoder, std::FILE* file, QImage& image, Notice& problem, int sample, SampleRule rule) {
    jpeg_decompress_struct& info = decoder.info;
    info.err = jpeg_std_error(&decoder.error.base);
    decoder.error.base.error_exit = ExitByJump;
    decoder.error.base.output_message = IgnoreMessage;
    if (setjmp(decoder.error.jump) != 0) return false;

    jpeg_create_decompress(&info);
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
    int next = 0;  // the next output row
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        if (jpeg_read_scanlines(&info, row, 1) != 1) {
            // Only a suspending data source returns no line; ours never suspends.
            problem = Notice(NoticeId::JpegStalled);
            return false;
        }
        for (; next < image.height() && (sample > 0 ? rule(next, height, sample) : next) == y; ++next)
            ConvertRow(row[0], reinterpret_cast<QRgb*>(image.scanLine(next)), columns, map, components);
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

namespace {

QImage ReadJpeg(const QString& path, int sample, SampleRule rule) {
    const auto failure = [&path](const Notice& reason) {
        return MediaError(Notice(NoticeId::CannotReadJpeg, {QDir::toNativeSeparators(path), reason}));
    };
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (file == nullptr) throw failure(Notice::SystemReason(errno));

    JpegDecoder decoder;
    std::memset(&decoder, 0, sizeof decoder);
    QImage image;
    Notice problem;
    const bool decoded = DecodeJpeg(decoder, file, image, problem, sample, rule);
    jpeg_destroy_decompress(&decoder.info);
    std::fclose(file);
    if (!problem.IsEmpty()) throw failure(problem);
    // libjpeg words its own refusals, in English.
    if (!decoded) throw failure(QString::fromLocal8Bit(decoder.error.text));
    return image;
}

}  // namespace

QImage ReadJpegFile(const QString& path) { return ReadJpeg(path, 0, nullptr); }

QImage ReadJpegFileSampled(const QString& path, int size, SampleRule rule) {
    return ReadJpeg(path, std::max(size, 1), rule);
}

}  // namespace glimora
