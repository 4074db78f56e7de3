#pragma once
// One animation file decoded into one slot, as the play list's decoding (decodingPool.cpp) takes
// it from the decoders: the file found, its frames decoded into a set of its own on any thread,
// then installed into its slot on the cache's thread with the outcome a decoding there and then
// would give. Only the imaging library includes this.

#include <QString>
#include <atomic>
#include <cstddef>
#include <memory>

#include "imaging/animationDecoder.h"
#include "imaging/listUnit.h"
#include "platform/notice.h"

namespace glimora::decoding {

// Where the pictures of one file take their room. Take() throws MediaError, naming the file,
// when a picture cannot have room; Step() tells how far the file's decoding has come, and may
// throw to stop it, or MediaError when the pictures kept already have no room. Once the room has
// refused a file, the file fails and keeps no picture.
class Room {
public:
    virtual ~Room() = default;
    virtual void Take(size_t bytes) = 0;
    // `done` frames of `total` (0: not known) are decoded.
    virtual void Step(int done, int total) {
        (void)done;
        (void)total;
    }
};

// The failure of a file whose pictures do not fit in a cache of `budget` bytes.
[[noreturn]] void NoRoom(const QString& name, size_t budget);

// One file to decode into one slot, found and named before any decoding starts.
struct Job {
    int slot = 0;
    QString name;  // as the record names it
    AnimationKind kind = AnimationKind::None;
    QString path;
    QString source;          // what the frames come from: slots of one source share them
    int maxVideoFrames = 0;  // a video of more frames is refused
    qint64 bytes = 0;        // the file's size, what its decoding costs roughly
    Notice planFailure;      // the file is missing or refused: told before anything else

    // What a decoding away from the cache made, for Install to judge; `decoded` says there was one.
    bool decoded = false;
    FrameSet frames;
    Notice failure;         // why it failed, empty when it did not
    size_t keptBefore = 0;  // the bytes of the pictures kept before it failed
    bool roomFirst = true;  // a picture that found no room before the failure is told instead
    // Set when the decoding is to stop; a video's source reads it too.
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
};

// Finds the job's file. Another kind needs nothing; a missing or refused file is its failure.
void Plan(Job& job, const QString& folder, int frameSize);

// Decodes the job's file into its frames (job.frames), taking their room as it goes. Every
// failure is a MediaError naming the file (unguarded, only the decoders' own refusals are); on a
// failure keptBefore and roomFirst tell what the decoding had kept. An exception of the room's
// own passes as it is.
void Decode(Job& job, Room& room, int frameSize, bool guarded = true);

// What decoding the job's file holds at once besides its frames, estimated from its header.
size_t TransientBytes(const Job& job, int frameSize);

// The job's frames into its slot, which is emptied first, as decoding the file alone would leave
// it: taken from another slot of the same source when one holds them, else decoded here with the
// room the cache has, or, when the job was decoded already, judged against that room. The slot
// keeps the failure; it is given, empty when none.
Notice Install(Tgifinfo& cache, Job& job, int frameSize, bool guarded);

}  // namespace glimora::decoding
