#pragma once
// The animation decoders: an animation file named by a project record, decoded into one slot of
// the frame cache. ".GIF" and ".CRS" give one frame per GIF frame, ".BMP" and ".JPG" one frame,
// ".AVI" one frame per 100 ms of video, all at the edition's frame size; any other extension
// gives no frame. The cache is touched only on the caller's thread. A play list's files are
// decoded side by side by the decoding pool (decodingPool.h).

#include <QImage>
#include <QString>
#include <cstddef>
#include <cstdint>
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
