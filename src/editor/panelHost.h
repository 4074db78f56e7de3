#pragma once
// What the main window's panels ask of the window they sit in and tell it, and the form's
// pictures they draw with. The window implements both; a panel built in a test stands on a
// stand-in instead, so no panel knows the window.

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "editor/editionTexts.h"
#include "imaging/animationDecoder.h"
#include "platform/codePage.h"
#include "platform/notice.h"
#include "platform/ui/prompts.h"

namespace glimora {

namespace gfx {
class Bitmap;
}
class CrossBackgrounds;
class Tgifinfo;

// The Tags of the cross pictures: + the cross colour.
constexpr int kFilledCrossTag = 1;
constexpr int kOutlineCrossTag = 8;

class PanelHost {
public:
    virtual ~PanelHost() = default;

    // ---- What the panels ask
    // The code page of the records' texts and names: the window's language's.
    virtual CodePage RecordPage() const = 0;
    // The window's language, 0..5, and a message's or an item's text in it.
    virtual int Language() const = 0;
    virtual QString Text(PromptText text) const = 0;
    // True while an operation on the signs runs: a command that would hold the line waits.
    virtual bool SignsBusy() = 0;
    // The frame cache; nullptr before the window's start-up made it and after its close.
    virtual Tgifinfo* FrameCache() = 0;
    // The folder of the animation files, its separator included.
    virtual QString AnimationsFolder() const = 0;

    // ---- What the panels tell
    // The user edited the project: it differs from its file.
    virtual void Edited() = 0;
    // The play list changed and is shown again; `resized` when an entry came or went, so that the
    // list shows its last entries.
    virtual void PlayListChanged(bool resized) = 0;
    // A message box with the program's caption; while an operation on the signs runs it waits
    // for the operation's end.
    virtual void ShowMessage(Prompts::Kind kind, const Notice& message) = 0;
    // Decodes the animation files into their slots of the frame cache without holding the
    // window, after any decoding asked before; `done` runs on the window's thread once all are
    // in, with each failure in the files' order. Without a frame cache nothing is decoded, and
    // `done` never runs when the window closes first.
    // What was asked before for the same slots is left out; `done` does not run either when
    // every file of its request was left out before it came in.
    using DecodingDone = std::function<void(const std::vector<Notice>& failures)>;
    virtual void DecodeAnimations(std::vector<SlotFile> files, DecodingDone done) = 0;
    // Nobody needs the frames of `slot` any more: the files asked for it that wait or are being
    // decoded are left out, and never reach the cache; the slot is left as it is.
    virtual void CancelDecoding(int slot) = 0;
    // Animation record i was deleted: the frame cache's slots, and the files still to come into
    // them, move up with the records after it; the files of record i are left out.
    virtual void AnimationDeleted(int i) = 0;
};

// The pictures the form holds, drawn at start-up for the edition's cross.
class FormPictures {
public:
    virtual ~FormPictures() = default;
    virtual const gfx::Bitmap& Black() const = 0;
    // The temperature's glyph beside its reading.
    virtual const gfx::Bitmap& TemperatureGlyph() const = 0;
    // The icon of a play-list row showing an entry of `code`.
    virtual const gfx::Bitmap& PlayItemIcon(int32_t code) const = 0;
    // The cross picture of `tag` (kFilledCrossTag or kOutlineCrossTag plus the colour), or
    // nullptr where the edition has no such colour.
    virtual const gfx::Bitmap* CrossPicture(int tag) const = 0;
    // What clock and text items stand on.
    virtual const CrossBackgrounds& Backgrounds() const = 0;
};

}  // namespace glimora
