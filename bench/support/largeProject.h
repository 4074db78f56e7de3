#pragma once
// The large project the open, memory and playback benchmarks share: 100 play-list entries and
// about 3000 frames, 92 of the files GIFs of 36 MB (most of them sign-sized, some of larger
// screens up to 1024 × 768 that the decoder samples down) and 8 still pictures, written by code
// into a folder laid out as a program's: Animations/, the project file and the recent list that
// opens it at start.

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

#include "support/gifWriter.h"

namespace glimora::bench {

struct ProjectEntry {
    QString name;  // the file's name in Animations/
    int frames;    // what the decoder makes of it
};

// The files of the project, in play-list order (entry n is animation record n).
std::vector<ProjectEntry> LargeProjectEntries();

// Writes Animations/ with every file into `folder`, the project `large.plst` and the recent list
// `recentName` (CROSSFILE1.DAT for the two editions it serves) naming it first. With
// `stillsOnly` the play list holds the 8 still pictures alone. False, with a line on stderr, when
// anything could not be written.
bool WriteLargeProject(const QString& folder, bool stillsOnly = false,
                       const QString& recentName = QStringLiteral("CROSSFILE1.DAT"));

// The clips a user records: a phone's (H.264 1280 × 720 at 30 pictures a second with B frames,
// and AAC sound), a camera's in full HD (the same at 1920 × 1080) and a screen recorder's or
// camera's uncompressed one (640 × 480 at 10 a second). Writes `seconds` of it to `path`; false,
// with a line on stderr, when it cannot.
enum class Clip { Phone, FullHd, Uncompressed };
bool WriteClip(const QString& path, Clip clip, int seconds);

// Puts `clip` into `folder`'s Animations/ (a link to it, or a copy) and writes the project
// `clip.plst` whose play list holds it alone, and the recent list naming it first.
bool WriteClipProject(const QString& folder, const QString& clip,
                      const QString& recentName = QStringLiteral("CROSSFILE1.DAT"));
// The same for several clips, in play-list order.
bool WriteClipsProject(const QString& folder, const QStringList& clips,
                       const QString& recentName = QStringLiteral("CROSSFILE1.DAT"));

// Writes a 48 × 48 GIF of `frames` pictures to `path`, each a new one: every frame paints one
// point over the one before, in a colour no earlier frame gave that point. False, with a line
// on stderr, when it cannot.
bool WriteDotsGif(const QString& path, int frames);

// A GIF of moving blocks over a textured background, so that the frames compress and change as
// a real animation's do: a full first frame, then rectangles 1 / part of the screen's width and
// height with every disposal, half of them with transparent pixels.
test::GifAnimation MovingBlocks(int width, int height, int frames, unsigned seed, int part = 3);

// A picture of smooth gradients and a fine pattern, as a photo would load the JPEG and BMP readers.
QImage Photo(int width, int height, int seed);

// Writes only the animation files into `animations` (a folder that exists).
bool WriteLargeProjectAnimations(const QString& animations);

}  // namespace glimora::bench
