#pragma once
// The decoding pool: a play list's animation files decoded side by side on threads, each into
// frames of its own, which the cache's thread adds to the cache in the files' order. Whatever
// the files, the budgets and the number of threads, the cache ends as decoding the files one
// after another (DecodeAnimationFile) leaves it, with the same failures in the same order.

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "imaging/animationDecoder.h"
#include "platform/notice.h"

namespace glimora {

// How many of a play list's files are decoded at once, and what they may hold meanwhile.
// Lets no thread made from now on take a heap of its own: what a decoding thread frees is then
// reused by the others and can go back to the system once the decoding ends. Called by every
// pool; a program calls it before its first thread (its window's), so that no heap is kept
// apart. Safe to call more than once.
void ShareDecodingHeaps();

struct DecodingPool {
    // Room for a frame of a 4K screen beside several smaller files.
    static constexpr size_t kDefaultBudgetBytes = size_t{16} << 20;
    // What the decoders of the videos being decoded may hold together: what one video's FFmpeg
    // threads are sized for (videoSource.h).
    static constexpr size_t kDefaultVideoBudgetBytes = size_t{256} << 20;

    // The threads beside the caller's; with none, the caller's thread decodes every file.
    int Workers = 0;
    // What may be held at once by the files being decoded (what reading each holds, estimated
    // from its header before it is taken) and by the frames decoded but not yet added to the
    // cache. A file that does not fit is decoded when it is the next to be added, whatever the
    // others hold.
    size_t BudgetBytes = kDefaultBudgetBytes;
    // The same for the videos' decoders, which hold pictures of the video's own size.
    size_t VideoBudgetBytes = kDefaultVideoBudgetBytes;
    // For tests: called on a decoding thread, with the file's name as its record names it, as each
    // new picture of a file the pool's threads decode is about to take its room. It may hold the
    // decoding there, as a reader slow to stop would.
    std::function<void(const QString& name)> OnPicture;

    // One worker per processor but one, the caller's; or as many as GLIMORA_DECODE_THREADS says
    // (0 to 256), to see a machine of another size.
    static DecodingPool ForThisMachine();
    // For tests of a whole window: ForThisMachine gives `pool` from now on; with none, the
    // machine's again.
    static void OverrideForTests(std::optional<DecodingPool> pool);
};

// The threads of the decodings in the background end on their own, once their files are in or
// left out (a file's decoding stops soon). Waits for every one of them, at most `limit`: true
// when none is left. A program calls it at its end, its decodings stopped, before its static
// objects go.
bool EndLeftoverDecodings(std::chrono::milliseconds limit);

// Every play-list entry whose code is an animation record (0..99), in play-list order, into the
// slot of its code: the same frames, and the same failures, as decoding them one after another.
// The files are decoded side by side on the pool's workers, within its budgets. A file that
// fails, or does not fit in the cache, leaves its slot empty and the others are still decoded;
// then one MediaError reports every failure, one line per file, in play-list order.
void LoadPlayListAnimations(const AnimationSources& sources, const DecodingPool& pool = DecodingPool::ForThisMachine());

// Animation files decoded into their slots while the caller's thread goes on: every file is
// decoded on threads of the decoding's own (one at least, whatever the pool's size), and the
// caller's thread only adds the frames to the cache, in the files' order, as they come. The
// frames, the failures and their order are those of decoding the files one after another
// (DecodeAnimationFile) at their installs; a slot named twice takes what the last file gives.
// Meanwhile the cache may lose frames (a slot emptied, the slots shifted as ShiftSlots says) but
// gains them only by Install, and its slots are not to be read as complete; the records may
// change.
class BackgroundDecoding {
public:
    // Starts decoding. `progress` is called on a decoding thread whenever a file is done or has
    // come some way further, and never once the decoding is destroyed: it should only ask the
    // caller's thread to call Install.
    BackgroundDecoding(const AnimationSources& sources, const std::vector<SlotFile>& files,
                       const DecodingPool& pool = DecodingPool::ForThisMachine(), std::function<void()> progress = {});
    // Stops the decoding (every file at its next frame, or sooner) and adds nothing more. Returns
    // at once: the threads end on their own as their files' decodings stop.
    ~BackgroundDecoding();
    BackgroundDecoding(const BackgroundDecoding&) = delete;
    BackgroundDecoding& operator=(const BackgroundDecoding&) = delete;

    // Adds the frames of the files decoded so far, in the files' order, without waiting for any
    // decoding; true once every file is in or left out (the work bitmap is then at the frame
    // size again).
    bool Install();
    // How far the decoding has come, 0..1000: the files by their sizes.
    int Permille() const;
    // What there is to decode (each file by its size, at least 1) and how much of it is done, for
    // one progress over several decodings.
    qint64 Work() const;
    qint64 WorkDone() const;

    // Leaves out every file into `slot` not installed yet: its decoding stops soon, its frames
    // never reach the cache and its failure is not told; Install and Needed stop waiting for it
    // at once. The slot is left as it is.
    void Cancel(int slot);
    // Animation record i was deleted and the cache's slots shifted with it (Tgifinfo::ShiftSlots):
    // the files into slot i are left out, those into slots i + 1..99 go into the slot below.
    void ShiftSlots(int i);
    // Whether a file not left out is still to be installed into `slot`.
    bool Pending(int slot) const;
    // Whether any file not left out is still to be installed.
    bool Needed() const;
    // Each failure so far, one per file, in the files' order: why its slot is empty.
    const std::vector<Notice>& Failures() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace glimora
