// The points the video source gathers are handed to swscale with the slack it reads past them:
// each buffer is placed right before a page that cannot be read, so a read past the slack faults.

#include "platform/media/scalerSlack.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace glimora {
namespace {

// Readable pages followed by one that is not: `bytes` end kScalerReadSlack bytes before it.
class GuardedBuffer {
public:
    explicit GuardedBuffer(size_t bytes) {
        const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        readable_ = (bytes + kScalerReadSlack + page - 1) / page * page;
        void* mapped = mmap(nullptr, readable_ + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return;
        base_ = static_cast<uint8_t*>(mapped);
        if (mprotect(base_ + readable_, page, PROT_NONE) != 0) return;
        mapped_ = readable_ + page;
        data_ = base_ + readable_ - kScalerReadSlack - bytes;
    }
    ~GuardedBuffer() {
        if (base_ != nullptr) munmap(base_, mapped_ > 0 ? mapped_ : readable_);
    }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    uint8_t* data() const { return data_; }

private:
    uint8_t* base_ = nullptr;
    uint8_t* data_ = nullptr;
    size_t readable_ = 0;
    size_t mapped_ = 0;
};

// Converts side x side points of `format`, gathered as the source gathers them (one plane of
// packed pixels, or three planes of 4:4:4 one after another), to 32-bit RGB as the source does.
void ConvertGathered(AVPixelFormat format, int side) {
    SwsContext* scaler = sws_getContext(side, side, format, side, side, AV_PIX_FMT_RGB32, SWS_POINT | SWS_ACCURATE_RND,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(scaler, nullptr) << av_get_pix_fmt_name(format);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    const bool planar = (descriptor->flags & AV_PIX_FMT_FLAG_PLANAR) != 0;
    const auto points = static_cast<size_t>(side) * static_cast<size_t>(side);
    const int step = planar ? 1 : descriptor->comp[0].step;
    const size_t bytes = points * static_cast<size_t>(step) * (planar ? 3 : 1);
    GuardedBuffer source(bytes);
    ASSERT_NE(source.data(), nullptr);
    std::memset(source.data(), 0x80, bytes);
    const uint8_t* planes[4] = {source.data(), planar ? source.data() + points : nullptr,
                                planar ? source.data() + 2 * points : nullptr, nullptr};
    const int lines[4] = {side * step, planar ? side : 0, planar ? side : 0, 0};
    std::vector<uint8_t> out(points * 4);
    uint8_t* rows[4] = {out.data(), nullptr, nullptr, nullptr};
    const int rowLines[4] = {side * 4, 0, 0, 0};
    EXPECT_EQ(sws_scale(scaler, planes, lines, 0, side, rows, rowLines), side) << av_get_pix_fmt_name(format);
    sws_freeContext(scaler);
}

TEST(VideoScalerSlack, GatheredPointsAreReadWithinTheirSlack) {
    // What uncompressed AVI video holds, and the planes gathered from planar YUV; for each sign's
    // side and sides that leave an odd end.
    const AVPixelFormat formats[] = {AV_PIX_FMT_BGR24,    AV_PIX_FMT_RGB24,    AV_PIX_FMT_BGRA,
                                     AV_PIX_FMT_RGB555LE, AV_PIX_FMT_RGB565LE, AV_PIX_FMT_YUV444P};
    for (const AVPixelFormat format : formats)
        for (const int side : {1, 3, 7, 48, 96, 97}) {
            SCOPED_TRACE(side);
            ConvertGathered(format, side);
        }
}

}  // namespace
}  // namespace glimora
