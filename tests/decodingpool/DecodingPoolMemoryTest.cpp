// A play list decoded by a pool of many workers holds no more than the pool's budget at once,
// counted where the memory is taken: this program's operator new counts every large block
// while it lives. And the frames are those of a decoding on the caller's thread alone.

#include <gtest/gtest.h>
#include <malloc.h>

#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "editions/edition48.h"
#include "gif/GIFImage.h"
#include "imaging/animationDecoder.h"
#include "imaging/cacheContents.h"
#include "imaging/decodingPool.h"
#include "imaging/listUnit.h"
#include "platform/media/mediaError.h"
#include "project/playProjectModel.h"
#include "support/fileHelpers.h"
#include "support/gifWriter.h"

namespace {

// A frame's pixels or a file's window is this large or larger; a kept 48 × 48 picture and the
// decoding's bookkeeping are smaller.
constexpr size_t kLargeBlock = size_t{32} << 10;
std::atomic<size_t> liveLarge{0}, mostLarge{0};

void* Allocate(size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    if (const size_t bytes = malloc_usable_size(block); bytes >= kLargeBlock) {
        const size_t now = liveLarge += bytes;
        size_t most = mostLarge.load();
        while (now > most && !mostLarge.compare_exchange_weak(most, now)) {
        }
    }
    return block;
}

void Free(void* block) noexcept {
    if (block == nullptr) return;
    if (const size_t bytes = malloc_usable_size(block); bytes >= kLargeBlock) liveLarge -= bytes;
    std::free(block);
}

void* AllocateOrNull(size_t size) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, size_t) noexcept { Free(block); }
void operator delete[](void* block, size_t) noexcept { Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }

namespace glimora {
namespace {

using test::Contents;

// Full frames of a screen, each of its own stripes, so that every frame is a new picture.
test::GifAnimation Stripes(int width, int height, int frames, int seed) {
    test::GifAnimation animation;
    animation.width = width;
    animation.height = height;
    animation.globalColors = test::DistinctColours(64);
    for (int k = 0; k < frames; ++k) {
        test::GifFrame frame;
        frame.width = width;
        frame.height = height;
        frame.pixels.resize(size_t(width) * size_t(height));
        for (size_t i = 0; i < frame.pixels.size(); ++i)
            frame.pixels[i] = static_cast<uint8_t>((i / size_t(width) / 4 + i % size_t(width) / (3 + k) + seed) % 64);
        animation.frames.push_back(std::move(frame));
    }
    return animation;
}

class DecodingPoolMemory : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        std::memset(&project.Records().AnimationList, 0, sizeof(AnimationListRecord));
        std::memset(&project.Records().PlayList, 0, sizeof(PlayListRecord));
        // Six GIFs of a 320 × 240 screen and six sign-sized ones, in turn.
        auto& animations = project.Records().AnimationList;
        auto& playList = project.Records().PlayList;
        for (int i = 0; i < 12; ++i) {
            const bool large = i % 2 == 0;
            const QByteArray name = QStringLiteral("anim%1.gif").arg(i).toLatin1();
            const std::vector<uint8_t> bytes =
                test::EncodeGif(Stripes(large ? 320 : 48, large ? 240 : 48, large ? 8 : 5, i));
            test::WriteFileBytes(dir.filePath(name),
                                 QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
            animations.Records[i].FileName.assign(name.constData());
            playList.Items[i].Code = i;
        }
        animations.Count = playList.Count = 12;
    }

    // Opens the play list into `cache` on the pool; gives the most the large blocks held at once
    // meanwhile, beyond what they held before.
    size_t Open(Tgifinfo& cache, const DecodingPool& pool) {
        const size_t before = liveLarge.load();
        mostLarge = before;
        LoadPlayListAnimations({dir.path(), project, CodePage::Western, cache, 48, kUpload48.MaxFrames}, pool);
        return mostLarge.load() - before;
    }

    QTemporaryDir dir;
    PlayProjectModel project;
};

TEST_F(DecodingPoolMemory, ManyWorkersHoldNoMoreThanTheBudgetAndGiveTheFramesOfOneThread) {
    Tgifinfo alone;
    Open(alone, DecodingPool{});
    ASSERT_EQ(alone.FrameCount(0), 8);
    ASSERT_EQ(alone.FrameCount(1), 5);

    // A large file holds one frame's pixels and the window it is read through; the allocator
    // may round each block up a little.
    const size_t file = size_t(test::ReadFileBytes(dir.filePath("anim0.gif")).size());
    const size_t oneLargeFile = 320 * 240 + std::min(file, FileStream::kWindowBytes) + 256;
    const struct {
        size_t budget;
        size_t most;  // what the large blocks may hold at once
    } cases[] = {
        {3 * oneLargeFile, 3 * oneLargeFile},
        // No file fits: each is decoded while no other is.
        {1, oneLargeFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("budget " + std::to_string(c.budget));
        Tgifinfo together;
        const size_t most = Open(together, DecodingPool{.Workers = 16, .BudgetBytes = c.budget});
        EXPECT_LE(most, c.most);
        // The count saw the decoding: a frame's pixels at least.
        EXPECT_GE(most, size_t{320 * 240});
        EXPECT_TRUE(Contents(together) == Contents(alone));
        EXPECT_EQ(together.UsedBytes(), alone.UsedBytes());
    }
}

}  // namespace
}  // namespace glimora
