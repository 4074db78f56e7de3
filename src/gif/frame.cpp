// Frames: reading, bounds, pixel access, rendering into a bitmap with its mask, and the frame
// edits that the optimiser uses.

#include <algorithm>
#include <cstring>
#include <memory>

#include "gif/GIFImage.h"
#include "gif/lzw.h"

namespace glimora {

// A GIF frame: its pixels are stored as one palette index per byte in Data, Width × Height bytes
// row by row, placed on the logical screen by its descriptor's bounds. LoadFromStream reads the
// extensions, descriptor and local colour table, clips the frame to the screen and hands the LZW
// data to Decompress, which also puts interlaced rows in order. ObtainBitmap turns Data into a
// cached 8-bit bitmap, plain or dithered, and builds a 1-bit Mask of the transparent pixels.
// Bitmap, Mask, NeedMask and LocalPalette are caches: changing the size, the pixels or the palette
// must release them so the next render rebuilds them. CropToOpaque and HideUnchangedPixels rewrite
// Data in place for the optimiser.
TGIFSubImage::TGIFSubImage(TGIFImage* image) : TGIFItem(image), ColorMap(this), Extensions(image) {}

TGIFSubImage::~TGIFSubImage() {
    // The frame has left its image: emptying it must not touch the image.
    Image = nullptr;
    Extensions.Image = nullptr;
    // Clear goes through WriteBound and ChangeBounds, which return before they reach the image
    // once Image is null.
    Clear();
    LocalPalette.reset();
}

// A sorted local colour table or any extension needs the 89a format; anything else can be written
// as 87a.
TGIFVersion TGIFSubImage::Version() const { return (ColorMap.Sorted || Extensions.Count() > 0) ? gv89a : gv87a; }

bool TGIFSubImage::IsEmpty() const { return Data.empty() || DataSize == 0 || Width() == 0 || Height() == 0; }

// The local table wins when it has entries, then a non-empty global table; otherwise the empty
// local table is returned, so callers always get a map to read or add to.
TGIFColorMap& TGIFSubImage::ActiveColorMap() {
    if (ColorMap.Count > 0) return ColorMap;
    if (Image && Image->Header.ColorMap.Count > 0) return Image->Header.ColorMap;
    return ColorMap;
}

// With no graphic control extension this gives 0, so callers test Transparent before trusting the
// index.
uint8_t TGIFSubImage::TransparentIndex() const {
    return GraphicControlExtension ? GraphicControlExtension->TransparentIndex() : 0;
}

// ----- Bounds and pixels

int TGIFSubImage::ReadBound(int index) const {
    // Bounds are numbered 1 to 4 as left, top, width, height; any other index reads as 0.
    switch (index) {
        case 1:
            return Left();
        case 2:
            return Top();
        case 3:
            return Width();
        case 4:
            return Height();
        default:
            return 0;
    }
}

void TGIFSubImage::WriteBound(int index, int value) {
    int bounds[4] = {Left(), Top(), Width(), Height()};
    // An index outside 1 to 4 changes nothing, but the frame still goes through ChangeBounds and
    // the screen-size check there.
    if (index >= 1 && index <= 4) bounds[index - 1] = value;
    ChangeBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
}

void TGIFSubImage::ChangeBounds(int left, int top, int width, int height) {
    // The size is compared before the descriptor is written. Values are clamped to the 16-bit
    // field, e.g. a width of 70000 becomes 65535 and a left of -5 becomes 0.
    const bool resized = width != Width() || height != Height();
    ImageDescriptor.Left = static_cast<uint16_t>(std::clamp(left, 0, 65535));
    ImageDescriptor.Top = static_cast<uint16_t>(std::clamp(top, 0, 65535));
    ImageDescriptor.Width = static_cast<uint16_t>(std::clamp(width, 0, 65535));
    ImageDescriptor.Height = static_cast<uint16_t>(std::clamp(height, 0, 65535));
    // Only a new size drops the pixels: AllocData gives a zeroed buffer, while a pure move keeps
    // Data as it is.
    if (resized) {
        ReleaseBitmap();
        ReleaseMask();
        AllocData();
    }
    // The logical screen grows to hold the frame. A screen whose size is still 0 is sized
    // silently; e.g. a 100-wide screen with a frame at left 80 and width 40 becomes 120 wide with
    // a warning.
    if (!Image) return;
    bool warned = false;
    if (Image->GetWidth() < Left() + Width()) {
        if (Image->GetWidth() > 0) {
            ReportWarning(1, "Image width too small for contained frames");
            warned = true;
        }
        Image->SetWidth(Left() + Width());
    }
    if (Image->GetHeight() < Top() + Height()) {
        if (Image->GetHeight() > 0) {
            ReportWarning(1, "Image height too small for contained frames");
            warned = true;
        }
        Image->SetHeight(Top() + Height());
    }
    // One summary warning follows either dimension warning.
    if (warned) ReportWarning(1, "Image exceeds Logical Screen size");
}

void TGIFSubImage::AllocData() {
    ReleaseData();
    // Both factors are at most 65535, so the product fits in size_t; a zero area leaves Data empty
    // with DataSize 0.
    const size_t size = static_cast<size_t>(Width()) * static_cast<size_t>(Height());
    if (size == 0) return;
    CheckImageSize(Width(), Height());
    Data.assign(size, 0);
    DataSize = size;
}

void TGIFSubImage::ReleaseData() {
    Data.clear();
    Data.shrink_to_fit();
    DataSize = 0;
}

void TGIFSubImage::ReleaseBitmap() { Bitmap.reset(); }

void TGIFSubImage::ReleaseMask() {
    Mask.reset();
    // Setting NeedMask makes the next render build the transparency mask again.
    NeedMask = true;
}

void TGIFSubImage::EnsureData() {
    // Pixels are allocated lazily on first access; a frame with zero width or height stays empty
    // and raises an error.
    if (Data.empty() && Width() > 0 && Height() > 0) AllocData();
    if (DataSize == 0) RaiseGIFError("Image is empty");
}

uint8_t TGIFSubImage::GetPixel(int x, int y) {
    // Only x is checked here; ScanLine checks y.
    if (x < 0 || x >= Width()) RaiseGIFError("Invalid pixel coordinates");
    return ScanLine(y)[x];
}

uint8_t* TGIFSubImage::ScanLine(int y) {
    if (y < 0 || y >= Height()) RaiseGIFError("Invalid pixel coordinates");
    EnsureData();
    // Rows have no padding: row y starts at y × Width.
    return Data.data() + static_cast<size_t>(y) * static_cast<size_t>(Width());
}

void TGIFSubImage::Clear() {
    Extensions.Clear();
    ColorMap.Clear();
    ReleaseData();
    // Height and then width go to 0 through WriteBound, each a resize through ChangeBounds.
    WriteBound(4, 0);
    WriteBound(3, 0);
    Transparent = false;
    GraphicControlExtension = nullptr;
    // ChangeBounds only drops the caches on a size change, so a frame that was already 0 × 0 still
    // needs these releases.
    ReleaseBitmap();
    ReleaseMask();
}

// ----- Reading

void TGIFSubImage::LoadFromStream(ByteStream& stream) {
    // The frame is emptied first so nothing from an earlier load survives.
    Clear();
    Extensions.LoadFromStream(stream, *this);
    uint8_t b = 0;
    // One byte is peeked: at the end of the stream the frame stays empty.
    if (stream.Read(&b, 1) != 1) return;
    // The byte is put back, since it is the first of the ten descriptor bytes read below.
    stream.Seek(stream.Position() - 1);
    // The trailer byte 0x3B or a 0 means no image follows, so the frame stays empty.
    if (b == 0x3B || b == 0) return;

    // Leniency: any other byte is read as the image separator, so a file whose separator was
    // damaged (or that has a stray byte after its extensions) still shows its picture. The
    // separator is kept as 0x2C, so a copy written back is a valid file.
    uint8_t bytes[10];
    // Descriptor layout: separator, then left, top, width and height as little-endian 16-bit
    // values, then the packed byte.
    ReadExact(stream, bytes, 10);
    ImageDescriptor = {0x2C,
                       uint16_t(bytes[1] | (bytes[2] << 8)),
                       uint16_t(bytes[3] | (bytes[4] << 8)),
                       uint16_t(bytes[5] | (bytes[6] << 8)),
                       uint16_t(bytes[7] | (bytes[8] << 8)),
                       bytes[9]};
    bool warned = false;
    // A zero width or height is replaced by the whole screen's size, or by 0 when there is no
    // image.
    if (ImageDescriptor.Width == 0 || ImageDescriptor.Height == 0) {
        ImageDescriptor.Width = static_cast<uint16_t>(Image ? Image->GetWidth() : 0);
        ImageDescriptor.Height = static_cast<uint16_t>(Image ? Image->GetHeight() : 0);
        ReportWarning(1, "Image exceeds Logical Screen size");
        warned = true;
    }
    CheckImageSize(Width(), Height());
    // Bit 0x80 marks a local colour table of 2 << (low three bits) entries: low bits 0 give 2
    // colours, 7 give 256.
    if (ImageDescriptor.PackedFields & 0x80) ColorMap.LoadFromStream(stream, 2 << (ImageDescriptor.PackedFields & 7));

    // Pixels off the logical screen are never shown: the frame keeps only what lies on it, so a
    // small file cannot ask for a frame buffer larger than its screen.
    const gfx::Rect declared = BoundsRect();
    gfx::Rect visible = declared;
    if (Image) {
        // The visible part is the declared rectangle cut to the screen: on a 100 × 100 screen a
        // frame at left 90 and width 30 keeps columns 90 to 99, width 10.
        visible = gfx::Rect{std::max(declared.left, 0), std::max(declared.top, 0),
                            std::min(declared.right, Image->GetWidth()), std::min(declared.bottom, Image->GetHeight())};
        if (visible.isEmpty()) visible = gfx::Rect{};
        if (visible != declared && !warned) ReportWarning(1, "Image exceeds Logical Screen size");
        const size_t area = static_cast<size_t>(visible.width()) * static_cast<size_t>(visible.height());
        // LoadedPixels counts visible pixels across all frames of the image; the std::min keeps
        // the subtraction from wrapping when the total has already reached kMaxGIFPixels.
        if (area > kMaxGIFPixels - std::min(Image->LoadedPixels, kMaxGIFPixels))
            throw GIFException(Notice(NoticeId::ImageTooLarge));
        Image->LoadedPixels += area;
    }
    // From here the descriptor holds the visible bounds; the declared rectangle goes to
    // Decompress, because the stream's rows still have the declared width.
    ImageDescriptor.Left = static_cast<uint16_t>(visible.left);
    ImageDescriptor.Top = static_cast<uint16_t>(visible.top);
    ImageDescriptor.Width = static_cast<uint16_t>(visible.width());
    ImageDescriptor.Height = static_cast<uint16_t>(visible.height());
    Decompress(stream, declared);
    if (RenderOnLoad) ObtainBitmap();
}

void TGIFSubImage::Decompress(ByteStream& stream, const gfx::Rect& declared) {
    // Pixels the data does not reach keep the fill: the transparent index, or 0.
    const uint8_t fill = Transparent ? TransparentIndex() : 0;
    ReleaseData();
    DataSize = static_cast<size_t>(Width()) * static_cast<size_t>(Height());
    Data.assign(DataSize, fill);

    // Decoder warnings come back to this frame's ReportWarning through the self pointer; the
    // image's Stop is passed, or null when there is no image.
    LzwDecoder decoder(
        stream, [](void* self, const char* message) { static_cast<TGIFSubImage*>(self)->ReportWarning(1, message); },
        this, Image ? Image->Stop : nullptr);
    // SkipRest below runs even when the decoder does not start or the frame has no pixels.
    if (decoder.Start() && !Data.empty()) {
        const size_t width = static_cast<size_t>(declared.width());
        const int height = declared.height();
        // Rows arrive in file order; an interlaced frame's in four passes: 0, 8, 16, …; 4, 12, …;
        // 2, 6, …; 1, 3, …. rows[k] is the frame row that arrives k-th.
        std::vector<int> rows;
        // For a height of 5 the arrival order is 0, 4, 2, 1, 3.
        if (Interlaced()) {
            static constexpr int kStart[4] = {0, 4, 2, 1};
            static constexpr int kStep[4] = {8, 8, 4, 2};
            rows.reserve(static_cast<size_t>(height));
            for (int pass = 0; pass < 4; ++pass)
                for (int row = kStart[pass]; row < height; row += kStep[pass]) rows.push_back(row);
        }
        // When nothing was clipped the data goes straight into Data, and interlaced rows are then
        // moved to their places.
        if (BoundsRect() == declared) {
            decoder.Decode(std::span<uint8_t>(Data));
            if (Interlaced()) PutRowsInPlace(rows);
        } else {
            // Only the visible part of each row is kept. The data is decoded into a buffer of
            // the declared size whose pages are only touched as far as the data reaches, so a
            // descriptor's claim costs nothing by itself.
            const size_t skipLeft = static_cast<size_t>(Left() - declared.left);
            const size_t keep = static_cast<size_t>(Width());
            const int firstRow = Top() - declared.top, endRow = firstRow + Height();
            // Nothing past the last visible pixel in file order is needed.
            size_t needed = width * static_cast<size_t>(height);
            // Without interlacing only the data up to the last visible pixel is decoded: for a
            // declared width of 10, visible rows ending at row 5 (endRow), skipLeft 3 and keep 4,
            // that is 4 × 10 + 3 + 4 = 47 bytes. Interlaced rows arrive in any order, so the whole
            // area is decoded.
            if (!Interlaced()) needed = (static_cast<size_t>(endRow) - 1) * width + skipLeft + keep;
            const auto decoded = std::make_unique_for_overwrite<uint8_t[]>(needed);
            const size_t got = decoder.Decode(std::span<uint8_t>(decoded.get(), needed));
            // Each arriving row k starts at k × width in the decoded buffer. Short data stops the
            // loop, so rows it never reached keep the fill, and a row that is cut off copies only
            // the n pixels it has.
            for (size_t k = 0; k * width < got; ++k) {
                const int row = Interlaced() ? rows[k] : static_cast<int>(k);
                if (row < firstRow || row >= endRow) continue;
                const size_t start = k * width + skipLeft;
                if (start >= got) continue;
                const size_t n = std::min(keep, got - start);
                std::copy_n(decoded.get() + start, n,
                            Data.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(row - firstRow) * keep));
            }
        }
    }
    // Codes past the last pixel and the rest of the sub-blocks are passed over, so that the next
    // block is read where it starts.
    decoder.SkipRest();
}

void TGIFSubImage::PutRowsInPlace(const std::vector<int>& rows) {
    // Row k of the buffer holds frame row rows[k]: each row moves once, along the cycles of
    // that permutation, through one spare row.
    const size_t width = static_cast<size_t>(Width());
    // The rows vector lists every frame row exactly once, so its size is the frame height.
    const size_t height = rows.size();
    std::vector<uint32_t> holder(height);  // holder[r]: the buffer row that holds frame row r
    for (size_t k = 0; k < height; ++k) holder[static_cast<size_t>(rows[k])] = static_cast<uint32_t>(k);
    std::vector<bool> placed(height, false);
    std::vector<uint8_t> spare(width);
    auto row = [&](size_t r) { return Data.begin() + static_cast<ptrdiff_t>(r * width); };
    for (size_t first = 0; first < height; ++first) {
        // A row that is already in its place, or was moved within an earlier cycle, is skipped.
        if (placed[first] || holder[first] == first) continue;
        std::copy_n(row(first), width, spare.begin());
        size_t at = first;
        for (;;) {
            // Each row move checks for a stop request, so a long reorder can be cancelled.
            if (Image) Image->ThrowIfStopped();
            placed[at] = true;
            const size_t from = holder[at];
            // With rows 0, 4, 2, 1, 3 the cycle from row 1 copies buffer row 3 into row 1 and row
            // 4 into row 3, then reaches holder[4] = 1 and writes the spare (the old row 1, frame
            // row 4) into row 4.
            if (from == first) {
                std::copy(spare.begin(), spare.end(), row(at));
                break;
            }
            std::copy_n(row(from), width, row(at));
            at = from;
        }
    }
}

// ----- Rendering

std::unique_ptr<gfx::Bitmap> TGIFSubImage::MakeMask(const std::vector<uint8_t>& rows, size_t stride) const {
    // Each mask row is copied as stride packed bytes, one bit per pixel with the highest bit
    // first; set bits mark transparent pixels.
    auto mask = std::make_unique<gfx::Bitmap>(Width(), Height(), gfx::PixelFormat::Mask1);
    for (int y = 0; y < Height(); ++y)
        std::memcpy(mask->scanLine(y).data(), rows.data() + static_cast<size_t>(y) * stride, stride);
    return mask;
}

gfx::Bitmap* TGIFSubImage::ObtainBitmap() {
    // The cached bitmap is returned as long as it exists; an empty frame gives null.
    if (Bitmap || IsEmpty()) return Bitmap.get();
    if (Image) Image->Progress(this, TProgressStage::psStarting, 0, false, "Rendering...");
    // PaletteModified is read before rendering, so the ending progress report carries the state
    // from before the render.
    const bool redraw = Image && Image->PaletteModified;
    try {
        Bitmap = (Image && Image->DitherWanted()) ? RenderDithered() : RenderPlain();
    } catch (...) {
        if (Image) Image->Progress(this, TProgressStage::psEnding, 0, redraw, "Rendering...");
        throw;
    }
    if (Image) {
        Image->Progress(this, TProgressStage::psEnding, 100, redraw, "Rendering...");
        if (Image->PaletteModified) Image->Changed(this);
    }
    return Bitmap.get();
}

std::unique_ptr<gfx::Bitmap> TGIFSubImage::RenderPlain() {
    auto bitmap = std::make_unique<gfx::Bitmap>();
    const int width = Width(), height = Height();
    // The mask is built only when one is pending and the frame is transparent; clearing NeedMask
    // stops EnsureMask from rendering again.
    const bool wantMask = NeedMask && Transparent;
    NeedMask = false;
    const uint8_t transparent = TransparentIndex();
    // Mask rows use one bit per pixel rounded up to whole bytes: a width of 10 needs 2 bytes.
    const size_t stride = (static_cast<size_t>(width) + 7) / 8;
    std::vector<uint8_t> maskRows(wantMask ? stride * static_cast<size_t>(height) : 0, 0);
    bool anyMasked = false;
    {
        TDIBWriter writer(*bitmap, TPixelFormat::pf8bit, width, height, ObtainPalette());
        for (int y = 0; y < height; ++y) {
            // Progress is reported every 32 rows; the percentage is computed in 64 bits so y × 100
            // cannot overflow.
            if (y % 32 == 0 && Image)
                Image->Progress(this, TProgressStage::psRunning, static_cast<int>(int64_t(y) * 100 / height), false,
                                "Rendering...");
            const uint8_t* row = Data.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
            std::memcpy(writer.ScanLine(y), row, static_cast<size_t>(width));
            if (!wantMask) continue;
            uint8_t* maskRow = maskRows.data() + static_cast<size_t>(y) * stride;
            for (int x = 0; x < width; ++x)
                if (row[x] == transparent) {
                    // Pixel x sets bit 0x80 >> (x & 7) of byte x >> 3: x = 10 sets 0x20 in byte 1.
                    maskRow[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
                    anyMasked = true;
                }
        }
    }
    // When no pixel matches the transparent index, Mask is left as it was rather than replaced.
    if (anyMasked) Mask = MakeMask(maskRows, stride);
    return bitmap;
}

std::unique_ptr<gfx::Bitmap> TGIFSubImage::RenderDithered() {
    auto bitmap = std::make_unique<gfx::Bitmap>();
    const int width = Width(), height = Height();
    ObtainPalette();
    TNetscapeColorLookup lookup;
    TFloydSteinbergDitherer ditherer(width, lookup);
    TGIFColorMap& map = ActiveColorMap();
    const bool wantMask = NeedMask && Transparent;
    NeedMask = false;
    const uint8_t transparent = TransparentIndex();
    uint8_t fillIndex = 0;
    if (wantMask) {
        // Masked pixels are written as the cube entry for the transparent colour: 36·r/51 + 6·g/51
        // + b/51 + 1, so pure red (255, 0, 0) gives 180 + 0 + 0 + 1 = 181.
        const gfx::Color c = map.ColorOfPixel(transparent);
        fillIndex =
            static_cast<uint8_t>(gfx::mulDiv(36, c.red(), 51) + gfx::mulDiv(6, c.green(), 51) + c.blue() / 51 + 1);
    }
    const size_t stride = (static_cast<size_t>(width) + 7) / 8;
    std::vector<uint8_t> maskRows(wantMask ? stride * static_cast<size_t>(height) : 0, 0);
    bool anyMasked = false;
    {
        TDIBWriter writer(*bitmap, TPixelFormat::pf8bit, width, height, NetscapeCubePalette());
        for (int y = 0; y < height; ++y) {
            if (y % 32 == 0 && Image)
                Image->Progress(this, TProgressStage::psRunning, static_cast<int>(int64_t(y) * 100 / height), false,
                                "Rendering...");
            const uint8_t* row = Data.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
            uint8_t* out = writer.ScanLine(y);
            uint8_t* maskRow = wantMask ? maskRows.data() + static_cast<size_t>(y) * stride : nullptr;
            if (wantMask) std::memset(out, fillIndex, static_cast<size_t>(width));
            // The ditherer chooses the order in which columns are visited; x always comes from
            // Column(), never from i.
            for (int x = ditherer.Column(), i = 0; i < width; ++i, x = ditherer.Column()) {
                const uint8_t p = row[x];
                if (wantMask && p == transparent) {
                    maskRow[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
                    anyMasked = true;
                    // Transparent pixels are stepped over without being mapped, so the ditherer's
                    // column stays in step; they keep the fill written above.
                    ditherer.StepColumn();
                    continue;
                }
                const gfx::Color c = map.ColorOfPixel(p);
                uint8_t r, g, b;
                // MapPixel returns the cube index; the r, g, b it fills are not used here.
                out[x] = ditherer.MapPixel(c.red(), c.green(), c.blue(), r, g, b);
            }
            ditherer.NextRow();
        }
    }
    if (anyMasked) Mask = MakeMask(maskRows, stride);
    return bitmap;
}

bool TGIFSubImage::EnsureMask() {
    // Only a pending mask on a transparent frame forces a new render; the result is false when no
    // pixel is transparent.
    if (NeedMask && Transparent) {
        ReleaseBitmap();
        ObtainBitmap();
    }
    return Mask != nullptr;
}

PaletteHandle TGIFSubImage::ObtainPalette() {
    // Priority: the palette of an existing indexed bitmap, then the cached LocalPalette, then a
    // new cube palette when dithering or one made from the local table; with neither, the image's
    // palette is returned without being cached.
    if (Bitmap && Bitmap->format() == gfx::PixelFormat::Indexed8 && !Bitmap->palette().isEmpty())
        return MakePaletteHandle(Bitmap->palette());
    if (LocalPalette) return LocalPalette;
    if (Image && Image->DitherWanted())
        LocalPalette = NetscapeCubePalette();
    else if (ColorMap.Count > 0)
        LocalPalette = ColorMap.MakePalette();
    else
        return Image ? Image->GetPalette() : nullptr;
    return LocalPalette;
}

void TGIFSubImage::ApplyPalette(PaletteHandle palette) {
    // The same handle changes nothing; otherwise a bitmap whose palette differs from the new one
    // is dropped, and the image is told its palette changed.
    if (palette == LocalPalette) return;
    LocalPalette = std::move(palette);
    if (Bitmap && (LocalPalette ? Bitmap->palette() != *LocalPalette : !Bitmap->palette().isEmpty())) {
        ReleaseBitmap();
        if (Image) {
            Image->PaletteModified = true;
            Image->Changed(this);
        }
    }
}

// ----- Writing

void TGIFSubImage::PackDescriptor() {
    // A local table sets bit 0x80, bit 0x20 when sorted, and the size as bits per pixel minus 1 in
    // the low three bits.
    if (ColorMap.Count > 0) {
        uint8_t packed = 0x80;
        if (ColorMap.Sorted) packed |= 0x20;
        packed |= static_cast<uint8_t>((ColorMap.BitsPerPixel() - 1) & 7);
        ImageDescriptor.PackedFields = packed;
    } else {
        // Without a local table the table flag, sort flag and size bits are cleared; the interlace
        // bit 0x40 and bits 0x10 and 0x08 stay.
        ImageDescriptor.PackedFields &= 0x58;
    }
}

void TGIFSubImage::SaveToStream(ByteStream& stream) {
    // Extensions are written even for an empty frame, which then writes no descriptor or pixels.
    Extensions.SaveToStream(stream);
    if (IsEmpty()) return;
    PackDescriptor();
    const TImageDescriptor& d = ImageDescriptor;
    const uint8_t bytes[10] = {d.Separator,           uint8_t(d.Left & 0xFF),   uint8_t(d.Left >> 8),
                               uint8_t(d.Top & 0xFF), uint8_t(d.Top >> 8),      uint8_t(d.Width & 0xFF),
                               uint8_t(d.Width >> 8), uint8_t(d.Height & 0xFF), uint8_t(d.Height >> 8),
                               d.PackedFields};
    stream.Write(bytes, 10);
    ColorMap.SaveToStream(stream);
    EncodeData(stream);
}

// ----- Frame edits

void TGIFSubImage::CropToOpaque() {
    // Only a transparent frame with pixels is cropped: border columns and rows made only of the
    // transparent index are removed.
    if (IsEmpty() || !Transparent) return;
    const uint8_t t = TransparentIndex();
    const int width = Width(), height = Height();
    auto at = [&](int x, int y) {
        return Data[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    auto columnOpaque = [&](int x) {
        for (int y = 0; y < height; ++y)
            if (at(x, y) != t) return true;
        return false;
    };
    int first = 0;
    while (first < width && !columnOpaque(first)) ++first;
    // A frame whose every pixel is transparent is emptied.
    if (first == width) {
        Clear();
        return;
    }
    int last = width - 1;
    while (!columnOpaque(last)) --last;
    auto rowOpaque = [&](int y) {
        for (int x = first; x <= last; ++x)
            if (at(x, y) != t) return true;
        return false;
    };
    int top = 0;
    while (!rowOpaque(top)) ++top;
    int bottom = height - 1;
    while (!rowOpaque(bottom)) --bottom;

    // E.g. with width 10 and only columns 3 to 7 opaque, first is 3, last is 7, the new width is 5
    // and Left grows by 3.
    const int newWidth = last - first + 1, newHeight = bottom - top + 1;
    std::vector<uint8_t> cropped(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight));
    for (int y = 0; y < newHeight; ++y)
        std::memcpy(
            cropped.data() + static_cast<size_t>(y) * static_cast<size_t>(newWidth),
            Data.data() + static_cast<size_t>(top + y) * static_cast<size_t>(width) + static_cast<size_t>(first),
            static_cast<size_t>(newWidth));
    Data = std::move(cropped);
    DataSize = Data.size();
    // The descriptor is written directly, not through ChangeBounds, so the cropped pixels are kept
    // and the screen is not checked.
    ImageDescriptor.Left = static_cast<uint16_t>(Left() + first);
    ImageDescriptor.Top = static_cast<uint16_t>(Top() + top);
    ImageDescriptor.Width = static_cast<uint16_t>(newWidth);
    ImageDescriptor.Height = static_cast<uint16_t>(newHeight);
    ReleaseBitmap();
    ReleaseMask();
}

void TGIFSubImage::HideUnchangedPixels(TGIFSubImage* previous) {
    // Pixels that look the same as the previous frame's at the same screen position become
    // transparent, so this frame draws only what changed.
    if (!previous || previous == this || IsEmpty() || previous->IsEmpty()) return;
    if (previous->GraphicControlExtension) {
        const uint8_t disposal = previous->GraphicControlExtension->Disposal();
        // Disposal 2 or 3 removes the previous frame's pixels before this frame is drawn, so they
        // cannot stand in for this frame's.
        if (disposal == 2 || disposal == 3) return;
    }
    const gfx::Rect a = BoundsRect(), b = previous->BoundsRect();
    // The overlap is in screen coordinates; each frame's pixel is found by subtracting its own
    // left and top.
    const gfx::Rect inter{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                          std::min(a.bottom, b.bottom)};
    if (inter.isEmpty()) return;

    const bool wasTransparent = Transparent;
    int t = wasTransparent ? TransparentIndex() : -1;
    if (!wasTransparent) {
        const int local = ColorMap.Count;
        const int global = Image ? Image->Header.ColorMap.Count : 0;
        // An opaque frame needs room for a transparent index: a local table with fewer than 256
        // entries, or a global table with 1 to 255 entries.
        const bool possible = local > 0 ? local < 256 : (global >= 1 && global <= 255);
        if (!possible) return;
    }
    const bool previousTransparent = previous->Transparent;
    const uint8_t previousT = previous->TransparentIndex();
    bool used = false;
    for (int y = inter.top; y < inter.bottom; ++y)
        for (int x = inter.left; x < inter.right; ++x) {
            uint8_t& p =
                Data[static_cast<size_t>(y - Top()) * static_cast<size_t>(Width()) + static_cast<size_t>(x - Left())];
            const uint8_t q =
                previous->Data[static_cast<size_t>(y - previous->Top()) * static_cast<size_t>(previous->Width()) +
                               static_cast<size_t>(x - previous->Left())];
            // Pixels already transparent here, and places where the previous frame showed nothing,
            // are left alone.
            if (t >= 0 && p == t) continue;
            if (previousTransparent && q == previousT) continue;
            TGIFColorMap& mine = ActiveColorMap();
            TGIFColorMap& theirs = previous->ActiveColorMap();
            // Pixels match on the same index in the same map, or on equal colours in any maps.
            const bool equal = (&mine == &theirs && p == q) || mine.ColorOfPixel(p) == theirs.ColorOfPixel(q);
            if (!equal) continue;
            if (t < 0) {
                if (ColorMap.Count == 0 && Image) {
                    // Only an index this frame's pixels do not use: those pixels must stay visible.
                    for (int i = 0; i < Image->Images.Count() && t < 0; ++i) {
                        TGIFSubImage& other = Image->Images.Items(i);
                        if (&other != this && other.Transparent && other.ColorMap.Count == 0 &&
                            !ContainsByte(Data.data(), other.TransparentIndex(), static_cast<int64_t>(DataSize)))
                            t = other.TransparentIndex();
                    }
                }
                // Otherwise black is added to the active map and its index becomes the transparent
                // one.
                if (t < 0) t = ActiveColorMap().Add(gfx::clBlack);
            }
            p = static_cast<uint8_t>(t);
            used = true;
        }
    // A graphic control extension is created when needed, and transparency is switched on only if
    // some pixel was hidden.
    if (!wasTransparent && used) {
        if (!GraphicControlExtension) Extensions.Add(std::make_unique<TGIFGraphicControlExtension>(*this));
        GraphicControlExtension->SetTransparent(true);
        GraphicControlExtension->SetTransparentIndex(static_cast<uint8_t>(t));
    }
    // The caches are dropped even when no pixel changed.
    ReleaseBitmap();
    ReleaseMask();
}

}  // namespace glimora
