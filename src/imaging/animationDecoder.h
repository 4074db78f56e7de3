#pragma once
// The animation decoders: an animation file named by a project record, decoded into one slot of
// the frame cache. ".GIF" and ".CRS" give one frame per GIF frame, ".BMP" and ".JPG" one frame,
// ".AVI" one frame per 100 ms of video, all at the edition's frame size; any other extension
// gives no frame. The cache is touched only on the caller's thread; a play list's files are
// decoded side by side on worker threads, each into frames of its own, which the caller's thread
// then adds to the cache in play-list order.

#include <QImage>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "imaging/listUnit.h"
#include "platform/codePage.h"
#include "platform/gfx/bitmap.h"
#include "platform/notice.h"
#include "project/projectModel.h"

namespace glimora {

// How a file is decoded, by its extension compared without regard to case.
enum class AnimationKind { None, Gif, Bitmap, Jpeg, Video };

// The kind of the file name's extension (the text from its last dot): ".GIF" and ".CRS" Gif,
// ".BMP" Bitmap, ".JPG" Jpeg, ".AVI" Video, anything else (".jpeg", ".png", none) None.
AnimationKind AnimationKindOf(const QString& name);

// Decodes the animation file `name` of `folder` into `slot` of the cache, replacing what the
// slot held. Every frame is stored at most frameSize × frameSize, which is what the display, the
// previews and the encoder sample any picture to: still pictures and video frames stretched by
// the graphics layer's nearest-neighbour rule, GIF frames composed on the screen points that
// stretch reads (a GIF screen smaller than the frame size keeps its size). A video of more than
// maxVideoFrames frames (the edition's upload limit: it could never be sent) is refused before
// any picture is decoded. A slot whose frames were decoded from the same file, unchanged, shares
// them instead of decoding it again. A name of another kind leaves the slot empty and is no
// error. The name is looked up as ResolveAnimationFile does. When the file is missing, refused,
// unreadable or broken, or its frames do not fit in the cache's budget, the slot is left empty
// and MediaError is thrown, its text naming the file.
void DecodeAnimationFile(Tgifinfo& cache, int slot, const QString& folder, const QString& name, int frameSize,
                         int maxVideoFrames);

// DecodeAnimationFile where only the decoders' own refusals are MediaError: a failed allocation,
// an index out of range or any other exception leaves the slot empty and propagates as it is,
// so that the fuzz targets see it for the fault it is.
void DecodeAnimationFileUnguarded(Tgifinfo& cache, int slot, const QString& folder, const QString& name, int frameSize,
                                  int maxVideoFrames);

// The picture stretched over a size × size RGB bitmap with the one nearest-neighbour rule of
// every stretch, without copying the source first.
gfx::Bitmap StretchToSquare(const QImage& picture, int size);

// What the main window's decoders need of its state.
struct AnimationSources {
    QString AnimationsFolder;  // the Animations folder, separator included or not
    ProjectModel& Project;     // the records naming the files, and the play list
    CodePage NamePage;         // the code page of the records' file names
    Tgifinfo& FrameCache;      // the cache filled
    int FrameSize;             // the edition's cross: 48, or 96
    int MaxVideoFrames;        // the edition's upload limit: a longer video is refused
};

// Animation record n into slot n; nothing for n outside 0..99. Throws as DecodeAnimationFile.
void LoadAnimation(const AnimationSources& sources, int n);

// How many of a play list's files are decoded at once, and what they may hold meanwhile.
struct DecodingPool {
    // Room for a frame of a 4K screen beside several smaller files.
    static constexpr size_t kDefaultBudgetBytes = size_t{16} << 20;

    // The threads beside the caller's; with none, the caller's thread decodes every file.
    int Workers = 0;
    // What may be held at once by the files being decoded (what reading each holds, estimated
    // from its header before it is taken) and by the frames decoded but not yet added to the
    // cache. A file that does not fit is decoded while no other is.
    size_t BudgetBytes = kDefaultBudgetBytes;

    // One worker per processor but one, the caller's; or as many as GLIMORA_DECODE_THREADS says
    // (0 to 256), to see a machine of another size.
    static DecodingPool ForThisMachine();
};

// Every play-list entry whose code is an animation record (0..99), in play-list order, into the
// slot of its code: the same frames, and the same failures, as decoding them one after another.
// The files are decoded side by side on the pool's workers, within its budget. A file that
// fails, or does not fit in the cache, leaves its slot empty and the others are still decoded;
// then one MediaError reports every failure, one line per file, in play-list order.
void LoadPlayListAnimations(const AnimationSources& sources, const DecodingPool& pool = DecodingPool::ForThisMachine());

// One animation file to decode into one slot of the cache, named as its record names it.
struct SlotFile {
    int Slot = 0;
    QString Name;
};

// The play list's files: every entry whose code is an animation record (0..99), in play-list
// order, each code once, into the slot of its code.
std::vector<SlotFile> PlayListFiles(const AnimationSources& sources);
// Animation record n's file, into slot n (n in 0..99).
SlotFile AnimationFile(const AnimationSources& sources, int n);
// i = 100: the parking record's right-arrow file into slot 100; any other i: the left-arrow file
// into slot 101.
SlotFile ArrowFile(const AnimationSources& sources, int i);

// Animation files decoded into their slots while the caller's thread goes on: every file is
// decoded on threads of the decoding's own (one at least, whatever the pool's size), and the
// caller's thread only adds the frames to the cache, in the files' order, as they come. The
// frames, the failures and their order are those of decoding the files one after another
// (DecodeAnimationFile); a slot named twice takes what the last file gives. Meanwhile the cache
// must not be changed but by Install, nor the slots read as complete; the records may change.
class BackgroundDecoding {
public:
    // Starts decoding. `progress` is called on a decoding thread whenever a file is done or has
    // come some way further: it should only ask the caller's thread to call Install.
    BackgroundDecoding(const AnimationSources& sources, const std::vector<SlotFile>& files,
                       const DecodingPool& pool = DecodingPool::ForThisMachine(), std::function<void()> progress = {});
    // Stops the decoding soon (at the next frame of the files being decoded) and adds nothing
    // more.
    ~BackgroundDecoding();
    BackgroundDecoding(const BackgroundDecoding&) = delete;
    BackgroundDecoding& operator=(const BackgroundDecoding&) = delete;

    // Adds the frames of the files decoded so far, in the files' order, without waiting for any
    // decoding; true once every file is in (the work bitmap is then at the frame size again).
    bool Install();
    // How far the decoding has come, 0..1000: the files by their sizes.
    int Permille() const;
    // What there is to decode (each file by its size, at least 1) and how much of it is done, for
    // one progress over several decodings.
    qint64 Work() const;
    qint64 WorkDone() const;

    // Leaves out every file into `slot` not installed yet: its decoding stops soon, its frames
    // never reach the cache and its failure is not told. The slot is left as it is.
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

// i = 100: the parking record's right-arrow file into slot 100; any other i: the left-arrow file
// into slot 101. Throws as DecodeAnimationFile.
void LoadArrowAnimation(const AnimationSources& sources, int i);

// The decoding behind a double-click on row `row` (1-based, below the header) of the animation
// grid: animation record row − 1 into the preview slot 102. Returns nothing, having done
// nothing, when the row is not one of the records. Otherwise returns the big preview's new
// PreviewAnimation: the row when the file's kind is one of the five, 0 (preview stopped) for any
// other. A file that cannot be decoded leaves slot 102 empty and throws MediaError: the preview
// then has nothing to show and should be stopped.
std::optional<int32_t> DecodePreviewAnimation(const AnimationSources& sources, int row);

}  // namespace glimora
