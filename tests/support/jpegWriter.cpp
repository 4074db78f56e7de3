/*
 * Encodes a QImage to JPEG in memory with libjpeg. The picture is converted to RGB32, and the
 * component count and colour space are chosen by kind. Quality, per-component sampling factors and
 * progression are set after jpeg_set_defaults, and rows are written one scanline at a time from a
 * reused buffer.
 */
#include "support/jpegWriter.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace glimora::test {

QByteArray EncodeJpeg(const QImage& picture, JpegKind kind, const JpegLayout& layout) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = kind == JpegKind::Grey ? 1 : kind == JpegKind::Cmyk ? 4 : 3;
    info.in_color_space = kind == JpegKind::Grey ? JCS_GRAYSCALE : kind == JpegKind::Cmyk ? JCS_CMYK : JCS_RGB;
    // Defaults come first because they reset quality and sampling factors; the settings below
    // would otherwise be lost.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, layout.quality, TRUE);
    // Factors beyond the component count are ignored, and components without factors keep the
    // defaults.
    for (size_t c = 0; c < layout.factors.size() && c < size_t(info.num_components); ++c) {
        info.comp_info[c].h_samp_factor = layout.factors[c].first;
        info.comp_info[c].v_samp_factor = layout.factors[c].second;
    }
    if (layout.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // One row of 1, 3 or 4 samples per pixel, filled anew for each scanline.
    std::vector<JSAMPLE> row(static_cast<size_t>(image.width()) * static_cast<size_t>(info.input_components));
    while (info.next_scanline < info.image_height) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(info.next_scanline)));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = in[x];
            JSAMPLE* out = row.data() + static_cast<size_t>(x) * static_cast<size_t>(info.input_components);
            out[0] = static_cast<JSAMPLE>(qRed(pixel));  // inverted cyan = red
            // Grey stores only the red channel.
            if (kind == JpegKind::Grey) continue;
            out[1] = static_cast<JSAMPLE>(qGreen(pixel));
            out[2] = static_cast<JSAMPLE>(qBlue(pixel));
            if (kind == JpegKind::Cmyk) out[3] = 255;  // no black ink
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest allocated the buffer, so it is copied out and released with free.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return bytes;
}

}  // namespace glimora::test
