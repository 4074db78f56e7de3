// The image object: items and lists, header and trailer, stream structure, settings, palette
// and bitmap of the image, and the picture-format registration.

#include <QFile>
#include <algorithm>
#include <cctype>

#include "gif/GIFImage.h"
#include "platform/media/mediaError.h"
#include "platform/saveFile.h"
#include "platform/scopedFlag.h"

namespace glimora {

bool LowColourDisplay = false;  // the displays this runs on have more than 8 bits per pixel
bool RenderOnLoad = false;
const int GIFClipboardFormat = 0xC100;  // recorded only; no clipboard is told of it

// The list is built once, on the first call, and is shared by every later call. The unary plus
// turns the captureless lambda into a plain function pointer, so each entry holds a factory that
// returns a new, empty TGIFImage.
const std::vector<TPictureFormat>& PictureFormats() {
    static const std::vector<TPictureFormat> formats{
        {"GIF", "GIF Image", +[]() -> std::unique_ptr<TGIFImage> { return std::make_unique<TGIFImage>(); }}};
    return formats;
}

namespace {

// The whole encoded stream is handed to SaveFileContents in one call. If that call fails, the
// Notice it filled in is rethrown as NoticeError, so callers get either a finished call or an
// exception.
void WriteFile(const QString& fileName, const MemoryStream& stream) {
    const auto& bytes = stream.Bytes();
    Notice error;
    if (!SaveFileContents(fileName, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &error))
        throw NoticeError(error);
}

}  // namespace

// ----- Items and lists

void TGIFItem::ReportWarning(int severity, const std::string& message) {
    // Warnings reach the image's WarningEvent only while the item belongs to an image; on a
    // detached item they are dropped.
    if (Image) Image->ReportWarning(this, severity, message);
}

// The item is encoded into memory first, so an exception thrown while encoding happens before the
// file is touched.
void TGIFItem::SaveToFile(const QString& fileName) {
    MemoryStream stream;
    SaveToStream(stream);
    WriteFile(fileName, stream);
}

void TGIFItem::LoadFromFile(const QString& fileName) {
    FileStream stream(fileName);
    LoadFromStream(stream);
}

void TGIFList::ReportWarning(int severity, const std::string& message) {
    if (Image) Image->ReportWarning(this, severity, message);
}

// Items are written one after another in list order, with no count or separator between them.
void TGIFList::SaveToStream(ByteStream& stream) {
    for (auto& item : items_) item->SaveToStream(stream);
}

TGIFItem& TGIFList::Items(int index) const {
    // A bad index throws std::out_of_range with the index in the message; for example, index 3 on
    // a three-item list fails.
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return *items_[static_cast<size_t>(index)];
}

int TGIFList::Add(std::unique_ptr<TGIFItem> item) {
    items_.push_back(std::move(item));
    return Count() - 1;
}

void TGIFList::Delete(int index) {
    // Called only for its bounds check: a bad index throws before anything is moved out of the
    // list.
    Items(index);
    // Out of the list first, so the item's destructor sees a consistent list.
    std::unique_ptr<TGIFItem> item = std::move(items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    item.reset();
}

// Unlike Delete, this hands ownership back to the caller instead of destroying the item. An item
// that is not in the list gives nullptr and leaves the list unchanged.
std::unique_ptr<TGIFItem> TGIFList::Remove(TGIFItem* item) {
    const int index = IndexOf(item);
    if (index < 0) return nullptr;
    std::unique_ptr<TGIFItem> owned = std::move(items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    return owned;
}

// Matches by pointer identity, not by content, in a linear scan; returns -1 when the item is
// absent.
int TGIFList::IndexOf(const TGIFItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<int>(i);
    return -1;
}

// Each item goes through Delete, so it is out of the list before its destructor runs.
void TGIFList::Clear() {
    while (!items_.empty()) Delete(0);
}

// ----- Header and trailer

TGIFHeader::TGIFHeader(TGIFImage* image) : TGIFItem(image), ColorMap(this) { Clear(); }

// Copies the colour map and the whole screen descriptor, packed byte included; the owning image is
// not changed.
void TGIFHeader::Assign(const TGIFHeader& source) {
    if (&source == this) return;
    ColorMap.Assign(source.ColorMap);
    LogicalScreenDescriptor = source.LogicalScreenDescriptor;
}

// Clear runs first, so the size, background index and aspect ratio are reset and only the colours
// come from the source.
void TGIFHeader::Assign(const TGIFColorMap& source) {
    Clear();
    ColorMap.Assign(source);
}

// The sort flag and a non-zero aspect ratio are GIF89a features, so either one forces 89a;
// otherwise 87a is enough.
TGIFVersion TGIFHeader::Version() const {
    return (ColorMap.Sorted || LogicalScreenDescriptor.AspectRatio != 0) ? gv89a : gv87a;
}

void TGIFHeader::Clear() {
    ColorMap.Clear();
    LogicalScreenDescriptor = {};
}

// Packed byte layout: bit 7 marks a global table, bits 4–6 hold the colour resolution, bit 3 is
// the sort flag and bits 0–2 hold the bits per pixel minus one. Example: a sorted map whose
// BitsPerPixel() is 4, with resolution 7, gives 0x80|0x70|0x08|0x03 = 0xFB.
void TGIFHeader::PackScreenByte() {
    uint8_t packed = 0;
    if (ColorMap.Count > 0) {
        packed |= 0x80;
        if (ColorMap.Sorted) packed |= 0x08;
    }
    // When the header is attached to an image, the resolution is the image's maximum over the
    // header and all frames, not just the header's own value.
    const int resolution = Image ? Image->ColorResolution() : ColorResolution();
    packed |= static_cast<uint8_t>((resolution << 4) & 0x70);
    packed |= static_cast<uint8_t>((ColorMap.BitsPerPixel() - 1) & 7);
    LogicalScreenDescriptor.PackedFields = packed;
}

// Looks the index up in the global map only; frames' local maps are not consulted.
gfx::Color TGIFHeader::BackgroundColor() { return ColorMap.ColorAt(LogicalScreenDescriptor.BackgroundColorIndex); }

void TGIFHeader::SaveToStream(ByteStream& stream) {
    // The version comes from the image's frames. A detached header, or an image with no frames,
    // yields gvUnknown and throws before any byte is written.
    const TGIFVersion version = Image ? Image->Version() : gvUnknown;
    if (version == gvUnknown) RaiseGIFError("Unsupported GIF version");
    stream.Write("GIF", 3);
    stream.Write(version == gv87a ? "87a" : "89a", 3);
    // The packed byte is recomputed just before writing, so it matches the current map and
    // resolution.
    PackScreenByte();
    const TLogicalScreenDescriptor& d = LogicalScreenDescriptor;
    // Width and height are written low byte first, as GIF's little-endian fields require.
    const uint8_t bytes[7] = {uint8_t(d.ScreenWidth & 0xFF),
                              uint8_t(d.ScreenWidth >> 8),
                              uint8_t(d.ScreenHeight & 0xFF),
                              uint8_t(d.ScreenHeight >> 8),
                              d.PackedFields,
                              d.BackgroundColorIndex,
                              d.AspectRatio};
    stream.Write(bytes, 7);
    // The table is written only when the packed byte just computed says one is present, so the
    // flag and the data stay consistent.
    if (d.PackedFields & 0x80) ColorMap.SaveToStream(stream);
}

void TGIFHeader::LoadFromStream(ByteStream& stream) {
    const int64_t position = stream.Position();
    uint8_t signature[6];
    ReadExact(stream, signature, 6);
    auto isGif = [&] {
        return std::toupper(signature[0]) == 'G' && std::toupper(signature[1]) == 'I' &&
               std::toupper(signature[2]) == 'F';
    };
    // When the first three bytes are not "GIF" (compared case-insensitively), the read is retried
    // four bytes past the starting position to step over a four-byte prefix. The three version
    // characters are read but never checked.
    if (!isGif()) {
        stream.Seek(position + 4);
        ReadExact(stream, signature, 6);
        if (!isGif()) RaiseGIFError("Invalid GIF signature");
    }
    uint8_t bytes[7];
    ReadExact(stream, bytes, 7);
    LogicalScreenDescriptor = {uint16_t(bytes[0] | (bytes[1] << 8)), uint16_t(bytes[2] | (bytes[3] << 8)), bytes[4],
                               bytes[5], bytes[6]};
    // The table size is 2 << n: n = 0 gives 2 entries and n = 7 gives 256, which is why
    // ReadGIFScreen reads 3 * 256 table bytes.
    if (bytes[4] & 0x80)
        ColorMap.LoadFromStream(stream, 2 << (bytes[4] & 7));
    else
        ColorMap.Clear();
}

void TGIFTrailer::SaveToStream(ByteStream& stream) { PutByte(stream, 0x3B); }

void TGIFTrailer::LoadFromStream(ByteStream& stream) {
    uint8_t b = 0;
    // A stream that ends before the trailer passes silently; only a byte other than 0x3B raises a
    // severity-1 warning.
    if (stream.Read(&b, 1) == 1 && b != 0x3B) ReportWarning(1, "Invalid Image trailer");
}

// ----- Frame list

void TGIFImageList::SaveToStream(ByteStream& stream) {
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        Items(i).SaveToStream(stream);
        // The percentage is computed in 64 bits; with three frames it reports 33, 66 and 100. An
        // empty list never reaches the division.
        if (Image)
            Image->Progress(this, TProgressStage::psRunning, static_cast<int>(int64_t(i + 1) * 100 / count), false,
                            "Saving...");
    }
}

void TGIFImageList::LoadFromStream(ByteStream& stream, TGIFImage& parent) {
    uint8_t b = 0;
    for (;;) {
        // The stop flag is checked once per block, so a long single frame is not interrupted here.
        parent.ThrowIfStopped();
        do {
            // Zero bytes between blocks are skipped. End of stream returns from inside the loop,
            // bypassing the final step back.
            if (stream.Read(&b, 1) != 1) return;
        } while (b == 0);
        if (b == 0x3B) break;
        // 0x21 starts an extension and 0x2C an image descriptor. Stepping back one byte lets the
        // frame's own loader read that introducer.
        if (b == 0x21 || b == 0x2C) {
            stream.Seek(stream.Position() - 1);
            auto frame = std::make_unique<TGIFSubImage>(&parent);
            frame->LoadFromStream(stream);
            Add(std::move(frame));
            const int64_t size = stream.Size();
            // Rounds to the nearest percent: position 150 of 400 gives (15000 + 200) / 400 = 38. A
            // stream with no known size reports 100.
            const int percent = size > 0 ? static_cast<int>((stream.Position() * 100 + size / 2) / size) : 100;
            parent.Progress(this, TProgressStage::psRunning, percent, RenderOnLoad, "Loading...");
        } else {
            ReportWarning(1, "Unknown GIF block type");
            // One step back here and one after the loop: the trailer check then reads the byte
            // before the unknown block.
            stream.Seek(stream.Position() - 1);
            break;
        }
    }
    // After a 0x3B this steps back onto that byte, so the trailer loader reads it again.
    stream.Seek(stream.Position() - 1);
}

// ----- Image

TGIFImage::TGIFImage() : Images(this), Header(this) { ResetImage(); }

TGIFImage::~TGIFImage() {
    // Painters stop first because they may still read the frames and bitmap that Clear frees.
    HaltPainters();
    {
        // Painters that could not be waited for (one whose call is running now, further up this
        // thread) outlive the image and must not reach back into it.
        std::lock_guard lock(PaintersLock);
        for (TGIFPainter* painter : Painters) painter->Image = nullptr;
        Painters.clear();
        DrawPainter = nullptr;
    }
    {
        std::lock_guard lock(FramePaintersLock);
        for (auto& painter : FramePainters) painter->Image = nullptr;
        FramePainters.clear();
        FramePainter = nullptr;
    }
    // By this point both painter lists are empty and every remaining painter has its Image set to
    // null.
    Clear();
}

void TGIFImage::ReportWarning(GIFPersistent* sender, int severity, const std::string& message) {
    if (WarningEvent) WarningEvent(sender, severity, message);
}

void TGIFImage::ThrowIfStopped() const {
    // Stop is an optional shared flag; when it is null, loading never stops. The exception leaves
    // through TGIFImage::LoadFromStream, which rewinds the stream.
    if (Stop != nullptr && Stop->load(std::memory_order_relaxed)) throw DecodingStopped();
}

void TGIFImage::Progress(GIFPersistent* sender, TProgressStage stage, int percent, bool redrawNow,
                         const std::string& message) {
    // Always passes an empty rectangle; only the stage, percentage and message carry information.
    if (OnProgress) OnProgress(sender, stage, percent, redrawNow, gfx::Rect{}, message);
}

void TGIFImage::Changed(GIFPersistent* sender) {
    if (OnChange) OnChange(sender);
}

void TGIFImage::LoadFromFile(const QString& fileName) {
    FileStream stream(fileName);
    LoadFromStream(stream);
}

GIFScreen ReadGIFScreen(const QString& fileName) {
    // A file that cannot be opened, or a header that throws GIFException, gives a
    // default-constructed GIFScreen instead of an error.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The signature, perhaps four bytes in, the screen descriptor and the largest colour table.
    const QByteArray bytes = file.read(4 + 6 + 7 + 3 * 256);
    SpanStream stream(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
    // A throwaway image, used only so the header has an owner while it parses.
    TGIFImage image;
    try {
        image.Header.LoadFromStream(stream);
    } catch (const GIFException&) {
        return {};
    }
    return {image.GetWidth(), image.GetHeight()};
}

void TGIFImage::SaveToFile(const QString& fileName) {
    MemoryStream stream;
    SaveToStream(stream);
    WriteFile(fileName, stream);
}

void TGIFImage::LoadFromStream(ByteStream& stream) {
    // The starting report comes before Clear, so listeners see the start even if clearing takes
    // time.
    Progress(this, TProgressStage::psStarting, 0, false, "Loading...");
    bool failed = true;
    // Old content is dropped first. If parsing fails later, any frames already loaded stay in the
    // image.
    Clear();
    const int64_t position = stream.Position();
    try {
        Header.LoadFromStream(stream);
        Images.LoadFromStream(stream, *this);
        // The trailer is a temporary; nothing of it is kept in the image.
        TGIFTrailer trailer(this);
        trailer.LoadFromStream(stream);
        failed = false;
    } catch (...) {
        // On any failure the stream is put back where the load began, psEnding is reported with 0,
        // and the exception propagates.
        stream.Seek(position);
        Progress(this, TProgressStage::psEnding, 0, false, "Loading...");
        throw;
    }
    Progress(this, TProgressStage::psEnding, failed ? 0 : 100, false, "Loading...");
}

void TGIFImage::SaveToStream(ByteStream& stream) {
    Progress(this, TProgressStage::psStarting, 0, false, "Saving...");
    // The cache is set to -1 first so BitsPerPixel() computes a fresh value rather than returning
    // a stale snapshot. Every call made during the save then gets the same snapshot.
    savingBitsPerPixel_ = -1;
    savingBitsPerPixel_ = BitsPerPixel();
    // The guard restores -1 on every exit, exceptions included, so later BitsPerPixel calls
    // compute again.
    const struct Saved {
        int& bits;
        ~Saved() { bits = -1; }
    } saved{savingBitsPerPixel_};
    try {
        Header.SaveToStream(stream);
        Images.SaveToStream(stream);
        // The trailer byte is written directly rather than through a TGIFTrailer object.
        PutByte(stream, 0x3B);
    } catch (...) {
        Progress(this, TProgressStage::psEnding, 0, false, "Saving...");
        throw;
    }
    Progress(this, TProgressStage::psEnding, 100, false, "Saving...");
}

TGIFVersion TGIFImage::Version() const {
    TGIFVersion version = gvUnknown;
    for (int i = 0; i < Images.Count(); ++i) {
        // Relies on the enum order gvUnknown < gv87a < gv89a. The loop stops at 89a because
        // nothing ranks higher. An image with no frames gives gvUnknown.
        version = std::max(version, Images.Items(i).Version());
        if (version == gv89a) break;
    }
    return version;
}

int TGIFImage::ColorResolution() const {
    int resolution = Header.ColorResolution();
    for (int i = 0; i < Images.Count(); ++i) resolution = std::max(resolution, Images.Items(i).ColorResolution());
    return resolution;
}

int TGIFImage::BitsPerPixel() const {
    // While a save is in progress, this returns the snapshot taken at its start.
    if (savingBitsPerPixel_ >= 0) return savingBitsPerPixel_;
    int bits = Header.BitsPerPixel();
    for (int i = 0; i < Images.Count(); ++i) bits = std::max(bits, Images.Items(i).BitsPerPixel());
    return bits;
}

bool TGIFImage::DitherWanted() const {
    // Dithering needs poDither. When poDitherLowColour is also set, it applies only on a
    // low-colour display; with both flags set and LowColourDisplay false, there is no dither.
    return (PaintOptions & poDither) && (!(PaintOptions & poDitherLowColour) || LowColourDisplay);
}

void TGIFImage::SetWidth(int width) {
    for (int i = 0; i < Images.Count(); ++i) {
        const TGIFSubImage& frame = Images.Items(i);
        // Every frame must fit: a frame at left 10 with width 20 needs a screen width of at least
        // 30.
        if (width < frame.Left() + frame.Width()) RaiseGIFError("Image width too small for contained frames");
    }
    if (width != Header.LogicalScreenDescriptor.ScreenWidth) {
        // The value is clamped to the 16-bit field. Setting the current width again neither drops
        // the bitmap nor sends a change notice.
        Header.LogicalScreenDescriptor.ScreenWidth = static_cast<uint16_t>(std::clamp(width, 0, 65535));
        ReleaseBitmap();
        Changed(this);
    }
}

void TGIFImage::SetHeight(int height) {
    for (int i = 0; i < Images.Count(); ++i) {
        const TGIFSubImage& frame = Images.Items(i);
        if (height < frame.Top() + frame.Height()) RaiseGIFError("Image height too small for contained frames");
    }
    if (height != Header.LogicalScreenDescriptor.ScreenHeight) {
        Header.LogicalScreenDescriptor.ScreenHeight = static_cast<uint16_t>(std::clamp(height, 0, 65535));
        ReleaseBitmap();
        Changed(this);
    }
}

int TGIFImage::Add(std::unique_ptr<TGIFSubImage> frame) {
    // A null frame raises an error; otherwise the image takes ownership and becomes the frame's
    // owner.
    if (!frame) RaiseGIFError("Object type not supported for operation");
    frame->Image = this;
    const int index = Images.Add(std::move(frame));
    // The cached composite may no longer match the frames, so it is released.
    ReleaseBitmap();
    Changed(this);
    return index;
}

void TGIFImage::Clear() {
    // Painters are halted before the frames and bitmap they use are freed.
    HaltPainters();
    CachedBitmap.reset();
    Images.Clear();
    LoadedPixels = 0;
    Header.ColorMap.Clear();
    Header.LogicalScreenDescriptor.ScreenWidth = 0;
    Header.LogicalScreenDescriptor.ScreenHeight = 0;
    Header.PackScreenByte();
    // Called after the bitmap is already gone, so SetPalette neither releases anything nor sends a
    // change notice. Clear itself notifies no one.
    SetPalette(nullptr);
}

gfx::Bitmap* TGIFImage::GetBitmap() {
    if (GetEmpty()) return nullptr;
    if (CachedBitmap) return CachedBitmap.get();
    // Only the first frame is rendered. A frame covering the whole screen is copied directly (an
    // empty bitmap if it gives none); a smaller frame is drawn onto a screen-sized bitmap.
    TGIFSubImage& frame = Images.Items(0);
    if (frame.Width() == GetWidth() && frame.Height() == GetHeight()) {
        gfx::Bitmap* bitmap = frame.ObtainBitmap();
        CachedBitmap = std::make_unique<gfx::Bitmap>(bitmap ? *bitmap : gfx::Bitmap());
    } else {
        auto bitmap = std::make_unique<gfx::Bitmap>(GetWidth(), GetHeight());
        if (PaletteHandle palette = GetPalette()) bitmap->setPalette(*palette);
        gfx::Canvas canvas(*bitmap);
        frame.Draw(canvas, gfx::Rect{0, 0, GetWidth(), GetHeight()}, false, false);
        CachedBitmap = std::move(bitmap);
    }
    return CachedBitmap.get();
}

void TGIFImage::PrepareBitmap() {
    // Reuses the existing bitmap object when there is one, resetting it to Rgb32 at screen size
    // with the current palette.
    if (!CachedBitmap) CachedBitmap = std::make_unique<gfx::Bitmap>();
    CachedBitmap->setFormat(gfx::PixelFormat::Rgb32);
    if (PaletteHandle palette = GetPalette()) CachedBitmap->setPalette(*palette);
    CachedBitmap->setSize(GetWidth(), GetHeight());
}

void TGIFImage::ReleaseBitmap() {
    // The painter of Draw paints into the cached bitmap: it stops before the bitmap goes.
    if (DrawPainter)
        StopPainting();
    else
        CachedBitmap.reset();
}

PaletteHandle TGIFImage::GetPalette() {
    // A nested call during palette lookup raises an error instead of recursing; ScopedFlag sets
    // the flag and restores it to false on every exit.
    if (InGetPalette) RaiseGIFError("No global or local color table defined");
    const ScopedFlag guard(InGetPalette, true, false);

    // Lookup order: the palette of a non-mask cached bitmap, then the cached palette, then the
    // Netscape cube when dithering, then the global map. The first frame's palette is the last
    // resort and is not cached.
    if (CachedBitmap && CachedBitmap->format() != gfx::PixelFormat::Mask1 && !CachedBitmap->palette().isEmpty())
        return MakePaletteHandle(CachedBitmap->palette());
    if (CachedPalette) return CachedPalette;
    if (DitherWanted())
        CachedPalette = NetscapeCubePalette();
    else if (Header.ColorMap.Count > 0)
        CachedPalette = Header.ColorMap.MakePalette();
    else
        return Images.Count() > 0 ? Images.Items(0).ObtainPalette() : nullptr;
    return CachedPalette;
}

void TGIFImage::SetPalette(PaletteHandle palette) {
    // Handles are compared, so passing the same handle again does nothing.
    if (palette == CachedPalette) return;
    CachedPalette = std::move(palette);
    // The bitmap is released, and the palette marked modified, only when a cached bitmap exists
    // and its palette differs from the new one; otherwise the palette is just stored.
    if (CachedBitmap &&
        (CachedPalette ? CachedBitmap->palette() != *CachedPalette : !CachedBitmap->palette().isEmpty())) {
        ReleaseBitmap();
        PaletteModified = true;
        Changed(this);
    }
}

}  // namespace glimora
