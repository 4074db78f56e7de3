#pragma once
// The GIFImage unit: reads GIF files (87a and 89a) into an object model of header, frames,
// colour maps and extensions; renders frames into bitmaps with their transparency masks; draws
// them on a canvas; and paints them one by one, composed under their disposal methods, through
// the synchronous frame painter TGIFbmp. Errors are GIFExceptions with one fixed English text
// each; warnings and progress go to the image's events.
//
// The writing side encodes frames with a table-driven LZW encoder or a run-length encoder whose
// output any GIF decoder reads as LZW, and optimises animations; pictures are imported into
// frames (with colour reduction for true-colour ones) and moved through the clipboard; the
// animation painter TGIFPainter plays an image on a canvas, in the calling thread or its own.
//
// Platform mapping: palettes are shared gfx::Palette values (PaletteHandle), bitmaps are
// gfx::Bitmaps built directly, canvases are gfx::Canvas, streams are ByteStreams, pictures of
// other kinds are QImages, the clipboard is QClipboard, painter threads are std::threads whose
// paints and events run on the GUI thread (see CheckSynchronize).

#include <QFile>
#include <QString>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/notice.h"

class QImage;
class QMimeData;

namespace glimora {

class TGIFImage;
class TGIFSubImage;
class TGIFHeader;
class TGIFExtension;
class TGIFGraphicControlExtension;
class TGIFbmp;
class TGIFPainter;

// ---------------------------------------------------------------------------------------------
// Errors, limits and streams

// The unit's own error; carries only its message: one of the unit's fixed English texts, or a
// notice of the program's own.
class GIFException : public NoticeError {
public:
    explicit GIFException(const std::string& message) : NoticeError(Notice(QString::fromStdString(message))) {}
    explicit GIFException(const char* message) : GIFException(std::string(message)) {}
    explicit GIFException(Notice notice) : NoticeError(std::move(notice)) {}
};

// Out of memory while building a bitmap.
class GIFOutOfMemory : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises GIFException with the message; never returns.
[[noreturn]] void RaiseGIFError(const std::string& message);

// Largest frame the unit decodes or allocates: each side at most kMaxGIFSide, at most
// kMaxGIFPixels pixels. Larger frames raise "Image too large". The frames read from one stream
// hold at most kMaxGIFPixels pixels in all, after each was cut to the logical screen.
inline constexpr int kMaxGIFSide = 16384;
inline constexpr size_t kMaxGIFPixels = size_t(64) << 20;
// Raises "Image too large" when a width × height frame is past the limits above.
void CheckImageSize(int width, int height);

// The logical screen a GIF file declares, read from its header as TGIFImage::LoadFromFile reads
// it; (0, 0) when the file cannot be read or has no GIF header.
struct GIFScreen {
    int Width = 0, Height = 0;
};
GIFScreen ReadGIFScreen(const QString& fileName);

// A seekable byte stream. Reads may come up short; every position is clamped to 0..Size().
class ByteStream {
public:
    virtual ~ByteStream() = default;
    // Reads up to count bytes; returns how many were read. A short read sets EndReached().
    virtual size_t Read(void* buffer, size_t count) = 0;
    // Writes count bytes at the position (a read-only stream throws std::logic_error).
    virtual void Write(const void* buffer, size_t count) = 0;
    virtual int64_t Position() const = 0;
    // Moves to the position, clamped to 0..Size(); clears EndReached().
    virtual void Seek(int64_t position) = 0;
    virtual int64_t Size() const = 0;

    int64_t Remaining() const { return Size() - Position(); }
    // Moves forward by count bytes, stopping at the end.
    void Skip(int64_t count) { Seek(Position() + (count < Remaining() ? count : Remaining())); }
    // True after a read came up short, until the next Seek().
    bool EndReached() const { return endReached_; }

protected:
    bool endReached_ = false;
};

// The one reader of the unit: a bounded reader over bytes it does not own, which must outlive
// it. Every read is checked against the end; it cannot be written.
class SpanStream : public ByteStream {
public:
    explicit SpanStream(std::span<const uint8_t> bytes) : data_(bytes) {}

    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    int64_t Position() const override { return position_; }
    void Seek(int64_t position) override;
    int64_t Size() const override { return static_cast<int64_t>(data_.size()); }

protected:
    // Points the reader at other bytes, keeping the position (clamped to their size).
    void Rebind(std::span<const uint8_t> bytes);

    int64_t position_ = 0;

private:
    std::span<const uint8_t> data_;
};

// A stream over its own growable memory: read through the span reader, written by growing.
class MemoryStream : public SpanStream {
public:
    MemoryStream() : SpanStream({}) {}
    explicit MemoryStream(std::vector<uint8_t> bytes) : SpanStream({}), bytes_(std::move(bytes)) { Rebind(bytes_); }
    MemoryStream(MemoryStream&& other) noexcept;
    MemoryStream& operator=(MemoryStream&& other) noexcept;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    void Write(const void* buffer, size_t count) override;

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// A file read through a window of its bytes that follows the reader, so that a file of any size
// holds the window alone in memory. The size is the file's when it was opened; a file cut short
// meanwhile reads as far as it goes. A file that cannot be opened, or whose reading fails,
// throws std::runtime_error "Cannot open file "<name>". <reason>" (or "Cannot read ...").
class FileStream : public ByteStream {
public:
    static constexpr size_t kWindowBytes = size_t{64} << 10;

    explicit FileStream(const QString& fileName);

    size_t Read(void* buffer, size_t count) override;
    // Read-only: throws std::logic_error.
    void Write(const void* buffer, size_t count) override;
    int64_t Position() const override { return position_; }
    void Seek(int64_t position) override;
    int64_t Size() const override { return size_; }

private:
    // Reads the window from the position on; false when the file holds nothing there.
    bool Fill();

    QFile file_;
    std::vector<uint8_t> window_;
    int64_t windowStart_ = 0;
    size_t windowLength_ = 0;
    int64_t position_ = 0;
    int64_t size_ = 0;
};

// Writes one byte.
void PutByte(ByteStream& stream, uint8_t value);
// Reads one byte; at the end of the stream gives 0 and leaves the stream's EndReached() set.
uint8_t GetByte(ByteStream& stream);
// Reads exactly size bytes, else raises "Premature end of data".
void ReadExact(ByteStream& stream, void* buffer, int64_t size);
// Each string as data sub-blocks of at most 255 bytes, then one zero byte.
void WriteTextBlocks(ByteStream& stream, const std::vector<std::string>& strings);
// Empties the list, then adds one string per data sub-block up to a zero length or the end of
// the stream. A sub-block cut short raises "Premature end of data".
void ReadTextBlocks(ByteStream& stream, std::vector<std::string>& strings);
// True when the value occurs among the first length bytes of the buffer.
bool ContainsByte(const uint8_t* buffer, uint8_t value, int64_t length);

// ---------------------------------------------------------------------------------------------
// Bitmap access

// A shared, immutable colour table; null means "no palette".
using PaletteHandle = std::shared_ptr<const gfx::Palette>;
PaletteHandle MakePaletteHandle(gfx::Palette palette);

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

// Bytes of a row of count pixels at the bits per pixel, padded to the alignment in bits.
int64_t AlignedRowBytes(int64_t count, int bitsPerPixel, int alignment);
// The bitmap's pixel format: Mask1 is pf1bit, Indexed8 pf8bit, Rgb32 pf24bit (true colour).
TPixelFormat PixelFormatOf(const gfx::Bitmap& bitmap);
// Converts the bitmap: pf1bit to Mask1, pf4bit and pf8bit to Indexed8, the others to Rgb32.
void SetPixelFormatOf(gfx::Bitmap& bitmap, TPixelFormat format);

// Row access to a bitmap worked on (not owned).
class TDIB {
public:
    TDIB(gfx::Bitmap& bitmap, TPixelFormat format) : Bitmap(bitmap), PixelFormat(format) {}
    virtual ~TDIB() = default;
    // The pixels of a row, the top row first.
    virtual uint8_t* ScanLine(int row) = 0;

    gfx::Bitmap& Bitmap;
    TPixelFormat PixelFormat;
};

// Reads a bitmap's rows after converting it in place to the given format (the change stays).
class TDIBReader : public TDIB {
public:
    TDIBReader(gfx::Bitmap& bitmap, TPixelFormat format);
    uint8_t* ScanLine(int row) override;
};

// Builds a new 8-bit (with the palette) or true-colour picture of width × height and hands it to
// the bitmap when destroyed. Other formats raise "Unsupported PixelFormat", a width or height
// below 1 "Invalid image dimensions". Pixels are not cleared; writers fill every row.
class TDIBWriter : public TDIB {
public:
    TDIBWriter(gfx::Bitmap& bitmap, TPixelFormat format, int width, int height, PaletteHandle palette);
    ~TDIBWriter() override;
    // Builds the picture on first use ("Failed to allocate memory for GIF DIB" when that fails);
    // a row outside 0..height-1 throws std::out_of_range "Scan line index out of range".
    uint8_t* ScanLine(int row) override;

private:
    std::unique_ptr<gfx::Bitmap> pixels_;
    PaletteHandle palette_;
    int width_;
    int height_;
};

// Copies (sx, sy, sw, sh) of the source onto (dx, dy, dw, dh) of the destination, stretched
// when the sizes differ, leaving the destination where the mask bit is 1. Unstretched, the mask
// is read from (mx, my); stretched, from the source position. Always true.
bool MaskedStretchCopy(gfx::Canvas& dest, int dx, int dy, int dw, int dh, const gfx::Bitmap& source, int sx, int sy,
                       int sw, int sh, const gfx::Bitmap& mask, int mx, int my);

// ---------------------------------------------------------------------------------------------
// Colour lookups, palettes and dithering

// 0 for 0; else the least n ≥ 1 with 2^n ≥ count.
int BitsForColors(int count);

// Maps a true colour to a palette index and the colour of that entry.
class TColorLookup {
public:
    explicit TColorLookup(int colors) : FColors(colors) {}
    virtual ~TColorLookup() = default;
    virtual uint8_t Nearest(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                            uint8_t& outBlue) = 0;
    int Colors() const { return FColors; }

protected:
    int FColors;
};

// Nearest entry of a palette (least sum of channel differences), cached per 15-bit colour.
class TFastColorLookup : public TColorLookup {
public:
    explicit TFastColorLookup(const gfx::Palette& palette);
    uint8_t Nearest(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                    uint8_t& outBlue) override;

private:
    std::array<gfx::PaletteEntry, 256> entries_{};
    std::vector<int16_t> inverse_;
};

// The 216-colour cube: each channel to level (value + 3) / 51.
class TNetscapeColorLookup : public TColorLookup {
public:
    TNetscapeColorLookup() : TColorLookup(216) {}
    uint8_t Nearest(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                    uint8_t& outBlue) override;
};

// The grey of luminance (77 r + 150 g + 29 b) >> 8.
class TGrayScaleLookup : public TColorLookup {
public:
    TGrayScaleLookup() : TColorLookup(256) {}
    uint8_t Nearest(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                    uint8_t& outBlue) override;
};

// White (1) above luminance sum 0x7F00, else black (0).
class TMonochromeLookup : public TColorLookup {
public:
    TMonochromeLookup() : TColorLookup(2) {}
    uint8_t Nearest(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                    uint8_t& outBlue) override;
};

// Maps the pixels of rows scanned alternately left to right and right to left. By itself it
// maps each pixel to the nearest colour; the ditherers spread the error.
class TDitherEngine {
public:
    TDitherEngine(int width, TColorLookup& lookup);
    virtual ~TDitherEngine() = default;
    // Maps the pixel at the current column and moves the column by the direction.
    virtual uint8_t MapPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                             uint8_t& outBlue);
    // Flips the direction; the column goes to the new row's first pixel.
    virtual void NextRow();
    // Passes over the pixel at the current column without mapping it (its error cells too).
    virtual void StepColumn();

    int Direction() const { return FDirection; }
    int Column() const { return FColumn; }

protected:
    uint8_t MapNearest(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen, uint8_t& outBlue);

    int FDirection = 1;
    int FColumn = 0;
    TColorLookup& FLookup;
    int FWidth;
};

class TFloydSteinbergDitherer : public TDitherEngine {
public:
    TFloydSteinbergDitherer(int width, TColorLookup& lookup);
    uint8_t MapPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                     uint8_t& outBlue) override;
    void NextRow() override;
    void StepColumn() override;

private:
    std::array<std::vector<int32_t>, 3> errors_;
    int cell_ = 0;
    std::array<int32_t, 3> carried_{}, below_{}, belowPrev_{};
};

// An error-diffusion kernel: for each row below the current one (row 0 is the current row),
// the weights at offsets −margin..+margin counted in the scan direction.
struct DitherKernel {
    int divisor;
    int margin;
    int rows;
    std::array<std::array<int, 7>, 4> weights;  // weights[row][offset + 3]
};

// The kernels kept in error rows with a margin of cells on both sides.
class TKernelDitherer : public TDitherEngine {
public:
    TKernelDitherer(int width, TColorLookup& lookup, const DitherKernel& kernel);
    uint8_t MapPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                     uint8_t& outBlue) override;
    void NextRow() override;
    void StepColumn() override;

private:
    int FirstCell() const;
    const DitherKernel& kernel_;
    // rows_[channel][row] of width + 2 × margin cells.
    std::array<std::vector<std::vector<int32_t>>, 3> rows_;
    int cell_ = 0;
};

class T5by3Ditherer : public TKernelDitherer {
protected:
    using TKernelDitherer::TKernelDitherer;
};
class TStuckiDitherer : public T5by3Ditherer {
public:
    TStuckiDitherer(int width, TColorLookup& lookup);
};
class TSierraDitherer : public T5by3Ditherer {
public:
    TSierraDitherer(int width, TColorLookup& lookup);
};
class TJaJuNiDitherer : public T5by3Ditherer {
public:
    TJaJuNiDitherer(int width, TColorLookup& lookup);
};
class TSteveArcheDitherer : public TKernelDitherer {
public:
    TSteveArcheDitherer(int width, TColorLookup& lookup);
};
class TBurkesDitherer : public TKernelDitherer {
public:
    TBurkesDitherer(int width, TColorLookup& lookup);
};

// Fixed palettes; each call gives a new palette.
PaletteHandle NetscapeCubePalette();
PaletteHandle GreyRampPalette();
PaletteHandle BlackWhitePalette();
PaletteHandle FourGreyPalette();
PaletteHandle ScreenHalftonePalette();
// The 20 static colours of the system palette (the first ten and the last ten entries).
const std::array<gfx::PaletteEntry, 20>& SystemStaticColors();

// ---------------------------------------------------------------------------------------------
// Colour reduction

// A node of the octree colour quantizer: a leaf holds the sums of the colours that reached it.
struct TOctreeNode {
    bool Leaf = false;
    int64_t PixelCount = 0;
    int64_t RedSum = 0, GreenSum = 0, BlueSum = 0;
    TOctreeNode* NextReducible = nullptr;
    std::array<std::unique_ptr<TOctreeNode>, 8> Children;
};

// Octree quantizer: the colours of a picture merged into at most maxColors leaves.
class TColorQuantizer {
public:
    TColorQuantizer(int maxColors, int colorBits);
    ~TColorQuantizer();
    TColorQuantizer(const TColorQuantizer&) = delete;
    TColorQuantizer& operator=(const TColorQuantizer&) = delete;

    // Adds every pixel of the reader's true-colour bitmap; always true.
    bool AddBitmap(TDIB& reader);
    // One {blue, green, red, 0} entry per leaf, depth first, children in order 0 to 7.
    std::vector<std::array<uint8_t, 4>> FillColorTable() const;
    int LeafCount() const { return leafCount_; }

private:
    void AddColor(uint8_t red, uint8_t green, uint8_t blue);
    void Merge();

    std::unique_ptr<TOctreeNode> root_;
    int leafCount_ = 0;
    std::array<TOctreeNode*, 9> reducible_{};
    int maxColors_;
    int colorBits_;
};

// A palette of the colours of the reader's true-colour bitmap: colours entries from the
// quantizer, or with static colours 256 entries, the system's 20 static colours around 236
// quantized ones. Entries the quantizer does not fill repeat its last colour (black when none).
PaletteHandle QuantizedPalette(TDIB& reader, int colors, int colorBits, bool withStaticColors);
// QuantizedPalette of a true-colour copy of the bitmap.
PaletteHandle QuantizedPaletteOfBitmap(const gfx::Bitmap& bitmap, int colors, int colorBits, bool withStaticColors);

// A new bitmap of the source reduced by the method (0 a true-colour copy; 1 to 9 an 8-bit bitmap
// on the system colours, the screen halftone palette, four greys, black and white, the grey ramp,
// the 216-colour cube, 2^reductionBits quantized colours (bits clamped to 1..8), 236 quantized
// and the 20 static colours, the custom palette) with the dither kind (0 nearest colour, 1 to 6
// the error-diffusion kernels). An unknown method or dither kind, or a lookup without colours,
// gives an empty bitmap. The source is not changed.
std::unique_ptr<gfx::Bitmap> ReduceBitmapColors(const gfx::Bitmap& source, uint8_t method, uint8_t ditherKind,
                                                int32_t reductionBits, const PaletteHandle& customPalette = nullptr);

// ---------------------------------------------------------------------------------------------
// Object model

// The sender of warnings, progress and change events.
class GIFPersistent {
public:
    virtual ~GIFPersistent() = default;
};

enum class TProgressStage { psStarting, psRunning, psEnding };
using TProgressEvent = std::function<void(GIFPersistent* sender, TProgressStage stage, int percent, bool redrawNow,
                                          const gfx::Rect& rect, const std::string& message)>;
using TGIFWarning = std::function<void(GIFPersistent* sender, int severity, const std::string& message)>;
using TGIFNotifyEvent = std::function<void(GIFPersistent* sender)>;

using TGIFVersion = uint8_t;
inline constexpr TGIFVersion gvUnknown = 0;
inline constexpr TGIFVersion gv87a = 1;
inline constexpr TGIFVersion gv89a = 2;

// Every part of an image.
class TGIFItem : public GIFPersistent {
public:
    explicit TGIFItem(TGIFImage* image) : Image(image) {}
    virtual TGIFVersion Version() const { return gv87a; }
    virtual void ReportWarning(int severity, const std::string& message);
    virtual void SaveToStream(ByteStream& stream) = 0;
    virtual void LoadFromStream(ByteStream& stream) = 0;
    void SaveToFile(const QString& fileName);
    void LoadFromFile(const QString& fileName);

    TGIFImage* Image;
};

// A list that owns its items. A bad index throws std::out_of_range "List index out of bounds (n)".
class TGIFList : public GIFPersistent {
public:
    explicit TGIFList(TGIFImage* image) : Image(image) {}
    ~TGIFList() override { Clear(); }
    TGIFList(const TGIFList&) = delete;
    TGIFList& operator=(const TGIFList&) = delete;

    virtual void ReportWarning(int severity, const std::string& message);
    virtual void SaveToStream(ByteStream& stream);

    TGIFItem& Items(int index) const;
    int Count() const { return static_cast<int>(items_.size()); }
    int Add(std::unique_ptr<TGIFItem> item);
    // Removes the item at the index and destroys it.
    void Delete(int index);
    // Unlinks the item without destroying it; gives it back (null when absent).
    std::unique_ptr<TGIFItem> Remove(TGIFItem* item);
    int IndexOf(const TGIFItem* item) const;
    void Clear();

    TGIFImage* Image;

private:
    std::vector<std::unique_ptr<TGIFItem>> items_;
};

// ----- Colour maps

// A GIF colour table of up to 256 {red, green, blue} entries.
class TGIFColorMap : public GIFPersistent {
public:
    static constexpr int kMaxColors = 256;

    TGIFColorMap() = default;
    TGIFColorMap(const TGIFColorMap&) = delete;
    TGIFColorMap& operator=(const TGIFColorMap&) = delete;

    void Assign(const TGIFColorMap& source);
    virtual void ReportWarning(int severity, const std::string& message);
    // Adds one to histogram[p].count for every pixel p of the map's users.
    struct HistogramEntry {
        int32_t Count;
        int32_t Index;
    };
    virtual void BuildHistogram(std::array<HistogramEntry, 256>& histogram) = 0;
    // Renumbers the users' pixels (and transparent indexes) through the table.
    virtual void MapImages(const std::array<uint8_t, 256>& remap) = 0;
    virtual bool SortByUse();
    virtual void Changed() = 0;

    void Clear();
    // Clear, then count entries read exactly ("Premature end of data"); at most 256.
    void LoadFromStream(ByteStream& stream, int count);
    // The entries padded with zero entries to 2^BitsPerPixel; nothing for an empty map.
    void SaveToStream(ByteStream& stream) const;
    // The entry's colour; a bad index warns "Invalid color index" and gives entry 0, or raises
    // "Color table is empty" when there is none.
    gfx::Color ColorAt(int index);
    // A sorted map gives the first match, an unsorted one the last; −1 when absent.
    int IndexOf(gfx::Color color) const;
    // Appends; the 257th raises "Color table overflow".
    int Add(gfx::Color color);
    int AddIfAbsent(gfx::Color color);
    // Removes an entry; a bad index raises "Invalid color index".
    void Delete(int index);
    void LoadPalette(const PaletteHandle& palette);
    // Takes blue, green, red from bytes 0, 1, 2 of each quadruple; at most 256 entries.
    void LoadColorTable(const uint8_t* quads, int count);
    void LoadDIBColors(const gfx::Bitmap& bitmap);
    // A palette of the entries with the no-collapse flag; null for an empty map.
    PaletteHandle MakePalette() const;
    int BitsPerPixel() const { return BitsForColors(Count); }

    // The colour of a pixel value as frames show it: black past the count.
    gfx::Color ColorOfPixel(int index) const;

    std::vector<uint8_t> Entries;  // Capacity × 3 bytes
    int Count = 0;
    int Capacity = 0;
    bool Sorted = false;

protected:
    void Grow(int wanted);
    bool CommonSortByUse();
};

class TGIFGlobalColorMap : public TGIFColorMap {
public:
    explicit TGIFGlobalColorMap(TGIFHeader* header) : Header(header) {}
    void ReportWarning(int severity, const std::string& message) override;
    void BuildHistogram(std::array<HistogramEntry, 256>& histogram) override;
    void MapImages(const std::array<uint8_t, 256>& remap) override;
    bool SortByUse() override;
    void Changed() override;

    TGIFHeader* Header;
};

class TGIFLocalColorMap : public TGIFColorMap {
public:
    explicit TGIFLocalColorMap(TGIFSubImage* subImage) : SubImage(subImage) {}
    void ReportWarning(int severity, const std::string& message) override;
    void BuildHistogram(std::array<HistogramEntry, 256>& histogram) override;
    void MapImages(const std::array<uint8_t, 256>& remap) override;
    void Changed() override;

    TGIFSubImage* SubImage;
};

// ----- Header and trailer

struct TLogicalScreenDescriptor {
    uint16_t ScreenWidth = 0;
    uint16_t ScreenHeight = 0;
    uint8_t PackedFields = 0;
    uint8_t BackgroundColorIndex = 0;
    uint8_t AspectRatio = 0;
};

class TGIFHeader : public TGIFItem {
public:
    explicit TGIFHeader(TGIFImage* image);
    void Assign(const TGIFHeader& source);
    void Assign(const TGIFColorMap& source);
    TGIFVersion Version() const override;
    void SaveToStream(ByteStream& stream) override;
    void LoadFromStream(ByteStream& stream) override;

    void Clear();
    void PackScreenByte();
    gfx::Color BackgroundColor();
    int BitsPerPixel() const { return ColorMap.BitsPerPixel(); }
    int ColorResolution() const { return BitsPerPixel() - 1; }

    TLogicalScreenDescriptor LogicalScreenDescriptor;
    TGIFGlobalColorMap ColorMap;
};

class TGIFTrailer : public TGIFItem {
public:
    using TGIFItem::TGIFItem;
    void SaveToStream(ByteStream& stream) override;
    void LoadFromStream(ByteStream& stream) override;
};

// ----- Extensions

// How a label (or an application identifier) picks the class that reads an extension.
struct TGIFExtensionClass {
    const char* Name;
    uint8_t Label;
    std::unique_ptr<TGIFExtension> (*Create)(TGIFSubImage& frame);
    // The class that reads the extension whose label was just read; may read on.
    const TGIFExtensionClass* (*ResolveClass)(const TGIFExtensionClass& self, ByteStream& stream);
};

// The label registry (0x01 text, 0xF9 graphic control, 0xFE comment, 0xFF application); a
// lookup searches from the last entry to the first.
class TExtensionList {
public:
    struct Entry {
        const TGIFExtensionClass* Class;
        uint8_t Label;
    };
    static TExtensionList& Instance();
    const TGIFExtensionClass* Find(uint8_t label) const;
    std::vector<Entry> Entries;
};

// The application identifier registry ("NETSCAPE2.0" and "ANIMEXTS1.0": loop extension).
class TAppExtensionList {
public:
    struct Entry {
        const TGIFExtensionClass* Class;
        std::array<uint8_t, 11> Ident;
    };
    static TAppExtensionList& Instance();
    const TGIFExtensionClass* Find(const std::array<uint8_t, 11>& ident) const;
    std::vector<Entry> Entries;
};

// The class that reads the extension at the stream position (left unchanged); null when none.
const TGIFExtensionClass* FindExtensionClass(ByteStream& stream);

class TGIFExtension : public TGIFItem {
public:
    explicit TGIFExtension(TGIFSubImage& frame);
    TGIFVersion Version() const override { return gv89a; }
    // Writes 0x21 and the label.
    void SaveToStream(ByteStream& stream) override;
    // Reads and checks the introducer and the label.
    void LoadFromStream(ByteStream& stream) override;
    virtual uint8_t ExtensionLabel() const = 0;

    TGIFSubImage* Frame;
};

struct TGraphicControlBlock {
    uint8_t BlockSize = 4;
    uint8_t PackedFields = 0;
    uint16_t DelayTime = 0;
    uint8_t TransparentColorIndex = 0;
    uint8_t Terminator = 0;
};

class TGIFGraphicControlExtension : public TGIFExtension {
public:
    static const TGIFExtensionClass Class;
    explicit TGIFGraphicControlExtension(TGIFSubImage& frame);
    ~TGIFGraphicControlExtension() override;
    uint8_t ExtensionLabel() const override { return 0xF9; }
    void SaveToStream(ByteStream& stream) override;
    void LoadFromStream(ByteStream& stream) override;

    bool Transparent() const { return GCExtension.PackedFields & 0x01; }
    void SetTransparent(bool value);
    uint8_t TransparentIndex() const { return GCExtension.TransparentColorIndex; }
    // An index at or past the active map's count (when it has entries) warns "Invalid color
    // index" and stores 0.
    void SetTransparentIndex(uint8_t index);
    uint16_t Delay() const { return GCExtension.DelayTime; }
    void SetDelay(uint16_t delay) { GCExtension.DelayTime = delay; }
    bool UserInput() const { return GCExtension.PackedFields & 0x02; }
    uint8_t Disposal() const { return (GCExtension.PackedFields >> 2) & 7; }
    void SetDisposal(uint8_t disposal);

    TGraphicControlBlock GCExtension;
};

struct TPlainTextBlock {
    uint8_t BlockSize = 12;
    uint16_t Left = 0;
    uint16_t Top = 0;
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint8_t CellWidth = 0;
    uint8_t CellHeight = 0;
    uint8_t TextFGColorIndex = 0;
    uint8_t TextBGColorIndex = 0;
};

class TGIFTextExtension : public TGIFExtension {
public:
    static const TGIFExtensionClass Class;
    using TGIFExtension::TGIFExtension;
    uint8_t ExtensionLabel() const override { return 0x01; }
    void SaveToStream(ByteStream& stream) override;
    void LoadFromStream(ByteStream& stream) override;

    std::vector<std::string> Text;
    TPlainTextBlock PlainTextExtension;
};

class TGIFCommentExtension : public TGIFExtension {
public:
    static const TGIFExtensionClass Class;
    using TGIFExtension::TGIFExtension;
    uint8_t ExtensionLabel() const override { return 0xFE; }
    void SaveToStream(ByteStream& stream) override;
    void LoadFromStream(ByteStream& stream) override;

    std::vector<std::string> Text;
};

class TGIFApplicationExtension : public TGIFExtension {
public:
    static const TGIFExtensionClass Class;
    using TGIFExtension::TGIFExtension;
    uint8_t ExtensionLabel() const override { return 0xFF; }
    void SaveToStream(ByteStream& stream) override;
    void LoadFromStream(ByteStream& stream) override;
    virtual void WritePayload(ByteStream& stream) = 0;
    virtual void ReadPayload(ByteStream& stream) = 0;
    static const TGIFExtensionClass* ResolveClass(const TGIFExtensionClass& self, ByteStream& stream);

    std::array<uint8_t, 11> Ident{};
};

// A raw data sub-block.
struct TGIFBlock {
    explicit TGIFBlock(uint8_t size) : Size(size), Data(size, 0) {}
    void SaveToStream(ByteStream& stream) const;
    void LoadFromStream(ByteStream& stream) { ReadExact(stream, Data.data(), Size); }

    uint8_t Size;
    std::vector<uint8_t> Data;
};

class TGIFUnknownAppExtension : public TGIFApplicationExtension {
public:
    static const TGIFExtensionClass Class;
    using TGIFApplicationExtension::TGIFApplicationExtension;
    void WritePayload(ByteStream& stream) override;
    void ReadPayload(ByteStream& stream) override;

    std::vector<TGIFBlock> Blocks;
};

class TGIFAppExtNSLoop : public TGIFApplicationExtension {
public:
    static const TGIFExtensionClass Class;
    explicit TGIFAppExtNSLoop(TGIFSubImage& frame);
    void WritePayload(ByteStream& stream) override;
    void ReadPayload(ByteStream& stream) override;

    uint16_t Loops = 0;
    uint32_t BufferSize = 0;
};

// A frame's extensions in file order.
class TGIFExtensionList : public TGIFList {
public:
    using TGIFList::TGIFList;
    // Reads the extensions in front of an image descriptor for the frame.
    void LoadFromStream(ByteStream& stream, TGIFSubImage& frame);
    TGIFExtension& ItemAt(int index) const { return static_cast<TGIFExtension&>(Items(index)); }
};

// ----- Frames

struct TImageDescriptor {
    uint8_t Separator = 0x2C;
    uint16_t Left = 0;
    uint16_t Top = 0;
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint8_t PackedFields = 0;
};

// One frame: its extensions, descriptor, local colour map and pixels (one colour index per
// pixel, rows from the top); its bitmap and transparency mask are built on demand.
class TGIFSubImage : public TGIFItem {
public:
    explicit TGIFSubImage(TGIFImage* image);
    ~TGIFSubImage() override;
    TGIFVersion Version() const override;
    void SaveToStream(ByteStream& stream) override;
    void LoadFromStream(ByteStream& stream) override;

    // Bounds and derived values.
    int Left() const { return ImageDescriptor.Left; }
    int Top() const { return ImageDescriptor.Top; }
    int Width() const { return ImageDescriptor.Width; }
    int Height() const { return ImageDescriptor.Height; }
    int ReadBound(int index) const;
    void WriteBound(int index, int value);
    // Stores the bounds; a new width or height replaces the pixels by zeros; grows the logical
    // screen when the frame passes it (with warnings when the screen was not empty).
    void ChangeBounds(int left, int top, int width, int height);
    gfx::Rect BoundsRect() const { return gfx::Rect{Left(), Top(), Left() + Width(), Top() + Height()}; }
    gfx::Rect FrameRect() const { return gfx::Rect{0, 0, Width(), Height()}; }
    bool Interlaced() const { return ImageDescriptor.PackedFields & 0x40; }
    bool IsEmpty() const;
    TGIFColorMap& ActiveColorMap();
    int BitsPerPixel() const { return ColorMap.BitsPerPixel(); }
    int ColorResolution() const { return BitsPerPixel() - 1; }

    // The rendered frame, built on first use; null for an empty frame.
    gfx::Bitmap* ObtainBitmap();
    // Rebuilds the bitmap when a mask is still needed; true when a mask exists.
    bool EnsureMask();
    PaletteHandle ObtainPalette();
    void ApplyPalette(PaletteHandle palette);

    // Pixel access: a place outside the frame raises "Invalid pixel coordinates".
    uint8_t GetPixel(int x, int y);
    uint8_t* ScanLine(int y);
    // Raises "Image is empty" when the frame has no pixels.
    void EnsureData();
    // Width × height zero bytes ("Image too large" past the limits), or none when 0.
    void AllocData();
    void ReleaseData();
    void ReleaseBitmap();
    void ReleaseMask();
    bool HasBitmap() const { return Bitmap != nullptr; }
    void Clear();
    void PackDescriptor();
    void CropToOpaque();
    void HideUnchangedPixels(TGIFSubImage* previous);

    // Picture import. A frame: its descriptor, pixels, colour map, extensions and bitmap are
    // copied (itself: nothing; null: Clear). A bitmap: Mask1 and Indexed8 bitmaps are taken as
    // they are, true colour is reduced with the image's ReduceMethod, DitherKind and ReduceBits;
    // a mask (Mask1, a set bit marks a transparent pixel) makes those pixels transparent when
    // the colour map has room for one more colour. A QImage: its pixels as a bitmap, and where
    // it has an alpha channel, pixels below half opacity as the mask. True colour with more
    // than 256 colours and ReduceMethod 0 raises "Color table overflow"; a reduction that gives
    // no picture raises "Invalid reduction method".
    void Assign(const TGIFSubImage* source);
    void Assign(const gfx::Bitmap& bitmap, const gfx::Bitmap* mask = nullptr);
    void Assign(const QImage& picture);

    // Drawing on a canvas: the frame at its place on the logical screen scaled into the
    // rectangle, or tiled at the logical screen's steps; transparent pixels left undrawn when
    // transparent is asked.
    void Draw(gfx::Canvas& canvas, const gfx::Rect& rect, bool transparent, bool tile);
    void StretchDraw(gfx::Canvas& canvas, const gfx::Rect& rect, bool transparent, bool tile);
    // The frame's place on the logical screen scaled into the rectangle; empty when the logical
    // screen has no width or height.
    gfx::Rect FitRect(const gfx::Rect& rect) const;
    // The tile positions of the frame in the rectangle (none when the logical screen is empty).
    std::vector<gfx::Rect> TileRects(const gfx::Rect& rect) const;

    // The transparent index of the graphic control extension (0 without one).
    uint8_t TransparentIndex() const;
    // Writes the compressed pixels (the frame encoders).
    void EncodeData(ByteStream& stream);

    std::unique_ptr<gfx::Bitmap> Bitmap;
    std::unique_ptr<gfx::Bitmap> Mask;  // Mask1; a set bit marks a transparent pixel
    bool NeedMask = true;
    PaletteHandle LocalPalette;
    std::vector<uint8_t> Data;
    size_t DataSize = 0;
    TGIFLocalColorMap ColorMap;
    TImageDescriptor ImageDescriptor;
    TGIFExtensionList Extensions;
    bool Transparent = false;
    TGIFGraphicControlExtension* GraphicControlExtension = nullptr;

private:
    // Decodes the data of a frame declared at `declared` into the pixels of the frame's own
    // (visible) rectangle.
    void Decompress(ByteStream& stream, const gfx::Rect& declared);
    // Puts the rows of an interlaced frame, decoded in file order (rows[k] arriving k-th), at
    // their places.
    void PutRowsInPlace(const std::vector<int>& rows);
    void ApplyMask(const gfx::Bitmap& mask);
    std::unique_ptr<gfx::Bitmap> RenderPlain();
    std::unique_ptr<gfx::Bitmap> RenderDithered();
    std::unique_ptr<gfx::Bitmap> MakeMask(const std::vector<uint8_t>& rows, size_t stride) const;
};

class TGIFImageList : public TGIFList {
public:
    using TGIFList::TGIFList;
    void SaveToStream(ByteStream& stream) override;
    void LoadFromStream(ByteStream& stream, TGIFImage& parent);
    TGIFSubImage& Items(int index) const { return static_cast<TGIFSubImage&>(TGIFList::Items(index)); }
};

// ----- Image

// PaintOptions bits.
enum TGIFDrawOption : uint16_t {
    poThreaded = 0x001,
    poTransparent = 0x002,
    poAnimate = 0x004,
    poLoop = 0x008,
    poLoopForever = 0x010,
    poCheckCanvas = 0x020,
    poDirectPaint = 0x040,
    poClearAtFirst = 0x080,
    poTile = 0x100,
    poDither = 0x200,
    poDitherLowColour = 0x400,
};
inline constexpr uint16_t kDefaultPaintOptions = 0x060F;

// True when the screen has at most 8 bits per pixel.
extern bool LowColourDisplay;
// When true every frame builds its bitmap right after it is read.
extern bool RenderOnLoad;
// The clipboard format number recorded for "GIF Image".
extern const int GIFClipboardFormat;
// The clipboard format of GIF data: "GIF Image", used as a MIME type.
extern const char* const GIFClipboardFormatName;
// The clipboard format of pictures (Qt's image data).
extern const char* const BitmapClipboardFormatName;
// When set, WriteData optimises the image first (all options, reduction method 0).
extern bool OptimizeWhenStreamed;

// The options of TGIFImage::OptimizeFrames.
namespace TGIFOptimizeOption {
// Crops transparent borders; drops frames that become empty where nothing is lost.
inline constexpr uint8_t CropFrames = 0x01;
// Makes pixels that repeat the earlier frame transparent.
inline constexpr uint8_t MergeFrames = 0x02;
// Drops unused transparency, needless disposal, comments, texts, unknown application blocks,
// redundant loop blocks, needless graphic control extensions and empty frames.
inline constexpr uint8_t Cleanup = 0x04;
// Sorts the global and every local colour map by use, dropping unused colours.
inline constexpr uint8_t OptimizeColorMaps = 0x08;
// Reduces nothing; only checks the reduction method.
inline constexpr uint8_t ReduceColors = 0x10;
}  // namespace TGIFOptimizeOption

// A registered picture format.
struct TPictureFormat {
    std::string Extension;
    std::string Description;
    std::unique_ptr<TGIFImage> (*Create)();
};
// The picture formats registered in this process ("GIF", "GIF Image").
const std::vector<TPictureFormat>& PictureFormats();

class TGIFImage : public GIFPersistent {
public:
    TGIFImage();
    ~TGIFImage() override;
    TGIFImage(const TGIFImage&) = delete;
    TGIFImage& operator=(const TGIFImage&) = delete;

    // Reads the file through LoadFromStream.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName);
    // Replaces the content by the GIF at the stream's position. On an error the stream goes
    // back to where it was, what was read stays, and the error goes on.
    void LoadFromStream(ByteStream& stream);
    void SaveToStream(ByteStream& stream);

    int GetWidth() const { return Header.LogicalScreenDescriptor.ScreenWidth; }
    int GetHeight() const { return Header.LogicalScreenDescriptor.ScreenHeight; }
    void SetWidth(int width);
    void SetHeight(int height);
    bool GetEmpty() const { return Images.Count() == 0; }
    // The logical screen with frame 0 in it; null for an empty image.
    gfx::Bitmap* GetBitmap();
    PaletteHandle GetPalette();
    void SetPalette(PaletteHandle palette);
    int Add(std::unique_ptr<TGIFSubImage> frame);
    // Imports the picture into a new frame (TGIFSubImage::Assign) and appends it; a failed
    // import adds nothing.
    int Add(const gfx::Bitmap& bitmap, const gfx::Bitmap* mask = nullptr);
    int Add(const QImage& picture);

    // Another image: its header, settings, events and frames (itself: nothing; null: Clear);
    // ReduceBits, FrameEncoding and SpeedPercent stay, and the progress and warning events are
    // cleared afterwards. A picture: one frame imported from it.
    void Assign(const TGIFImage* source);
    void Assign(const gfx::Bitmap& bitmap, const gfx::Bitmap* mask = nullptr);
    void Assign(const QImage& picture);

    // Rewrites the frames so that the file gets smaller and every composed frame stays as it
    // was. ReduceColors without Cleanup and reduction method 9 raises "Invalid reduction
    // method". Stops the painters first.
    void OptimizeFrames(uint8_t options, uint8_t reductionMethod, uint8_t ditherKind, int32_t reductionBits);
    // SaveToStream, optimised first when OptimizeWhenStreamed is set.
    void WriteData(ByteStream& stream);

    // Clipboard. Load: the data in the format (from the clipboard when data is null):
    // GIFClipboardFormatName is read as a GIF, BitmapClipboardFormatName imported as a picture,
    // any other format raises "Unsupported clipboard format". Save: an empty image puts nothing;
    // otherwise the image's bitmap and the GIF go onto the clipboard, and a clipboard that does
    // not take them raises "Failed to store GIF on clipboard".
    void LoadFromClipboardFormat(const QString& format, const QMimeData* data = nullptr);
    void SaveToClipboardFormat();
    void Clear();
    void ResetImage() { Clear(); }
    bool Equals(const TGIFImage* other) const { return other == this; }

    TGIFVersion Version() const;
    int ColorResolution() const;
    int BitsPerPixel() const;
    gfx::Color BackgroundColor() { return Header.BackgroundColor(); }
    TGIFGlobalColorMap& GlobalColorMap() { return Header.ColorMap; }
    bool DitherWanted() const;

    void ReportWarning(GIFPersistent* sender, int severity, const std::string& message);
    void Progress(GIFPersistent* sender, TProgressStage stage, int percent, bool redrawNow, const std::string& message);
    void Changed(GIFPersistent* sender);

    // Drawing (the whole image on a canvas).
    void Draw(gfx::Canvas& canvas, const gfx::Rect& rect);
    void StopPainting();
    void HaltPainters();
    void PrepareBitmap();
    void ReleaseBitmap();

    // The synchronous frame painter: DrawFrames makes a painter for the canvas and rectangle
    // and shows the first picture; PaintFrame(i) composes frame i on what the earlier ones left.
    void DrawFrames(gfx::Canvas& canvas, const gfx::Rect& rect);
    void PaintFrame(int index);
    TGIFbmp* CreateFramePainter(TGIFbmp*& reference, gfx::Canvas& canvas, const gfx::Rect& rect, uint16_t options);
    void DrawFramesBitmap(gfx::Canvas& canvas, const gfx::Rect& rect, const gfx::Bitmap& bitmap);
    // An animation painter for the canvas (whose bitmap must outlive it) and rectangle. Null for
    // an empty image or rectangle. Threaded: returned unstarted (TGIFPainter::Launch). Otherwise
    // the whole play runs here, and null is returned; an error of the play is raised here.
    TGIFPainter* CreatePainter(TGIFPainter*& reference, gfx::Canvas& canvas, const gfx::Rect& rect, uint16_t options);

    bool IsDrawing = false;
    bool InGetPalette = false;
    TGIFImageList Images;
    TGIFHeader Header;
    PaletteHandle CachedPalette;
    // The animation painters of this image. Locked by the GUI thread only; recursive, because
    // a painter's clean-up may run inside a wait that holds it.
    std::vector<TGIFPainter*> Painters;
    std::recursive_mutex PaintersLock;
    uint16_t PaintOptions = kDefaultPaintOptions;
    uint8_t ReduceMethod = 6;
    int32_t ReduceBits = 8;
    uint8_t DitherKind = 0;
    uint8_t FrameEncoding = 0;
    TGIFWarning WarningEvent;
    TProgressEvent OnProgress;
    TGIFNotifyEvent OnChange;
    std::unique_ptr<gfx::Bitmap> CachedBitmap;
    TGIFPainter* DrawPainter = nullptr;
    // The frame painters made for this image; they live as long as the image.
    std::vector<std::unique_ptr<TGIFbmp>> FramePainters;
    std::recursive_mutex FramePaintersLock;
    TGIFbmp* FramePainter = nullptr;
    uint8_t PainterPriority = 3;
    int32_t SpeedPercent = 100;
    gfx::Color BackgroundOverride = gfx::clNone;
    TGIFNotifyEvent OnPlayBegin, OnFrameBegin, OnFrameDone, OnPlayLoop, OnPlayEnd;
    // Set when a palette change dropped a bitmap.
    bool PaletteModified = false;
    // Pixels the frames read since the last Clear hold; a frame that would pass kMaxGIFPixels
    // is refused before its pixels are allocated.
    size_t LoadedPixels = 0;
    // When given, loading ends by throwing DecodingStopped soon after the flag is set, within a
    // frame's data as well as between blocks.
    const std::atomic<bool>* Stop = nullptr;
    // Throws DecodingStopped when the flag is set.
    void ThrowIfStopped() const;

private:
    // BitsPerPixel while SaveToStream runs, when the frames cannot change: each frame without a
    // table of its own asks for it.
    int savingBitsPerPixel_ = -1;
};

// ---------------------------------------------------------------------------------------------
// The synchronous frame painter

class TGIFbmp : public GIFPersistent {
public:
    TGIFbmp(TGIFImage* image, gfx::Canvas& canvas, const gfx::Rect& rect, uint16_t options);
    // A new painter, stored into the reference, which it remembers.
    static std::unique_ptr<TGIFbmp> CreateFor(TGIFbmp*& reference, TGIFImage* image, gfx::Canvas& canvas,
                                              const gfx::Rect& rect, uint16_t options);
    ~TGIFbmp() override;

    // Paints frame index onto the canvas, composed on what the earlier frames left. Errors while
    // painting are dropped.
    void PaintFrame(int index);

    TGIFImage* Image;
    gfx::Canvas* Canvas;
    gfx::Rect Rect;
    uint16_t Options;
    int32_t ActiveImage = -1;
    uint8_t Disposal = 1;
    std::unique_ptr<gfx::Bitmap> FrameBuffer;
    std::unique_ptr<gfx::Bitmap> BackgroundSnapshot;
    TGIFbmp** OwnerRef = nullptr;
    TGIFNotifyEvent OnFrameBegin;
    gfx::Color BackgroundColor;

private:
    void PaintDirect(TGIFSubImage& frame);
    void PaintBuffered(TGIFSubImage& frame);
    void RestoreBackground(TGIFSubImage& frame);
    // Copies an area of the frame buffer to the same place of the target rectangle.
    void ShowBuffer(const gfx::Rect& area);

    // Where the target may differ from the frame buffer: all of it until the first buffered
    // frame, then the area of the last frame when it was disposed of.
    gfx::Rect Stale;
};

// The disposal method a painter uses for a frame: that of its last graphic control extension,
// 1 without one; the undefined values 4 to 7 count as 1.
uint8_t FrameDisposal(const TGIFSubImage& frame);

// ---------------------------------------------------------------------------------------------
// Composition for the animation decoders

// The pictures an image shows after each of its frames, painted in order from the first: what
// the frame painter shows on a black target that covers the logical screen, with the default
// options and without dithering. They are kept on a grid of width × height points of the
// screen, the points a stretch of the screen to that size reads (the one nearest-source rule),
// so a picture needed at a small size is never made at the screen's size; at the screen's own
// size every pixel is kept. Each frame costs the part of the grid it covers.
class TGIFComposer {
public:
    // A composer for the image's frames, which must stay as they are while it is used. A grid
    // of no points, or an image whose logical screen has none, composes nothing.
    TGIFComposer(TGIFImage& image, int width, int height);

    // Composes frame index on the pictures of the frames before it. Gives false when the
    // picture stayed as it was: the frame is empty or has no colour table to be shown with.
    bool PaintFrame(int index);
    // The picture after the last frame painted (black before the first), width × height RGB.
    const gfx::Bitmap& Picture() const { return picture_; }

private:
    struct Span {
        int first = 0, end = 0;
        bool empty() const { return first >= end; }
    };
    // The grid columns (rows) whose screen points lie in [from, to).
    Span Columns(int from, int to) const;
    Span Rows(int from, int to) const;
    void Restore();

    TGIFImage& image_;
    gfx::Bitmap picture_;
    bool identity_ = false;
    std::vector<int> columns_;  // the screen column of each grid column
    std::vector<int> rows_;     // the screen row of each grid row
    // What the next frame finds once the last one is disposed of: its area cleared (2), or
    // given back what it covered (3).
    uint8_t pendingDisposal_ = 0;
    Span pendingColumns_, pendingRows_;
    std::vector<uint32_t> covered_;
    // The colours of the last frame's palette, kept while the next frames use the same.
    PaletteHandle palette_;
    std::vector<QRgb> colours_;
};

// ---------------------------------------------------------------------------------------------
// Writing: data sub-blocks and the frame encoders

// A write-only stream into another stream. Its reads, seeks, position and size, and a write on
// the plain stream itself, throw std::logic_error "Invalid stream operation".
class TGIFStream : public ByteStream {
public:
    explicit TGIFStream(ByteStream& target) : Target(target) {}
    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    int64_t Position() const override;
    void Seek(int64_t position) override;
    int64_t Size() const override;
    // Passes the values to OnNotify when one is assigned.
    void Notify(int32_t a, int32_t b);

    TGIFWarning OnWarning;
    std::function<void(int32_t, int32_t)> OnNotify;

protected:
    ByteStream& Target;
    std::array<uint8_t, 256> Buffer{};  // byte 0 is the sub-block length
    int32_t FillCount = 1;              // bytes used, the length byte included
};

// Cuts what is written into data sub-blocks of up to 255 bytes. The terminator is not its job.
class TGIFWriter : public TGIFStream {
public:
    using TGIFStream::TGIFStream;
    // Writes what is held; an error of the target is dropped here, so flush first to see it.
    ~TGIFWriter() override;
    void Write(const void* buffer, size_t count) override;
    // The encoders write byte by byte: this is their path, inline.
    void WriteOneByte(uint8_t value) {
        Buffer[static_cast<size_t>(FillCount++)] = value;
        if (FillCount >= static_cast<int32_t>(Buffer.size())) FlushBlock();
    }
    // Four bytes, the lowest first, with one test of the room left: the LZW encoder's path.
    void WriteFourBytes(uint32_t value) {
        if (FillCount + 4 < static_cast<int32_t>(Buffer.size())) {
            uint8_t* out = Buffer.data() + FillCount;
            out[0] = static_cast<uint8_t>(value);
            out[1] = static_cast<uint8_t>(value >> 8);
            out[2] = static_cast<uint8_t>(value >> 16);
            out[3] = static_cast<uint8_t>(value >> 24);
            FillCount += 4;
            return;
        }
        for (int i = 0; i < 4; ++i, value >>= 8) WriteOneByte(static_cast<uint8_t>(value));
    }
    // Writes the bytes held as one sub-block; nothing when none is held.
    void FlushBlock();
    bool PendingData() const { return FillCount > 1; }
};

// The LZW encoder's string table, indexed by the key itself: the key of a string (its prefix code
// and its last pixel, at most 20 bits) is the cell, which holds the string's code, 0 when it has
// none (the encoder stores no code 0). A search is one read, with nothing to compare. Reset
// empties only the cells stored since the last Reset: the encoder stores at most 4094 codes
// between two, of the million cells, and the pages it never touches are never mapped.
class THashTable {
public:
    static constexpr uint32_t kCells = uint32_t{1} << 20;
    // The codes stored between two Resets at most.
    static constexpr size_t kMaxStored = 4096;
    THashTable();
    void Reset();
    // Stores the code (1..4095) for the key (below kCells); a code past kMaxStored since the last
    // Reset throws std::length_error.
    void Store(uint32_t key, int16_t code);
    // The code stored for the key, −1 when absent.
    int16_t Find(uint32_t key) const {
        const uint16_t code = cells_.get()[key & (kCells - 1)];
        return code != 0 ? static_cast<int16_t>(code) : -1;
    }
    // The cells and the list of those stored since the last Reset, for a search and stores
    // written out in the encoder's loop, which keeps within kMaxStored and tells how many it
    // stored.
    uint16_t* Cells() { return cells_.get(); }
    uint32_t* Used() { return used_.data(); }
    size_t StoredCount() const { return usedCount_; }
    void SetStoredCount(size_t count) { usedCount_ = count; }

private:
    struct Free {
        void operator()(uint16_t* cells) const;
    };
    std::unique_ptr<uint16_t[], Free> cells_;
    std::array<uint32_t, kMaxStored> used_{};
    size_t usedCount_ = 0;
};

// What both encoders share: the pixel walk (interlaced rows included), code packing and the
// sub-block writer.
class TGIFEncoder {
public:
    virtual ~TGIFEncoder() = default;
    // Writes one image-data section: the minimum code size (bits per pixel, at least 2), the
    // code stream in sub-blocks and the terminator. A pixel not below colorCount raises "Color
    // not in color table"; what was written stays, the last sub-block included. pixels must
    // hold rowLength × rowCount bytes (std::invalid_argument otherwise).
    void Encode(ByteStream& stream, uint8_t bitsPerPixel, int32_t rowLength, int32_t rowCount, bool interlaced,
                std::span<const uint8_t> pixels, int32_t colorCount);
    // 2^width − 1.
    static int16_t MaxCodeFor(int width) { return static_cast<int16_t>((1 << width) - 1); }

    TGIFWarning OnWarning;

protected:
    virtual void EmitCode(int code);
    virtual void EmitClear();
    virtual void EncodePixels() = 0;
    // The pixel under the cursor, checked against the colour count.
    int ReadPixel() const;
    // Moves to the next pixel in file order; false after the last one.
    bool NextPixel();

    int32_t ColorCount = 0;
    uint8_t BitsPerPixel = 0;
    ByteStream* Stream = nullptr;
    int32_t RowLength = 0;
    int32_t RowCount = 0;
    bool Interlaced = false;
    const uint8_t* Data = nullptr;
    TGIFWriter* Writer = nullptr;
    uint32_t BitBuffer = 0;
    int32_t BitsHeld = 0;
    bool ClearPending = false;
    int32_t CodeWidth = 0;
    int32_t InitialCodeWidth = 0;
    int32_t MaxCode = 0;
    int32_t ClearCode = 0;
    int32_t EndCode = 0;
    int32_t FirstFreeCode = 0;
    const uint8_t* Cursor = nullptr;
    int32_t PixelsLeft = 0;
    int32_t CurrentRow = 0;
    int32_t Pass = 0;
};

// The variable-length-code LZW of the GIF standard with a 12-bit limit.
class TLZWEncoder : public TGIFEncoder {
protected:
    void EmitCode(int code) override;
    void EmitClear() override;
    void EncodePixels() override;

private:
    // EmitCode without the virtual call, for the pixel loop.
    void PutCode(int code);

    int32_t Prefix = 0;
    int32_t NextFreeCode = 0;
    THashTable* HashTable = nullptr;  // while EncodePixels runs
};

// Emits single pixel codes and the codes the decoder's own table builds from runs of one pixel
// value, so any GIF decoder reads the output as LZW.
class TRLEEncoder : public TGIFEncoder {
protected:
    void EmitClear() override;
    void EncodePixels() override;

private:
    void EmitPlain(int code);
    void OpenTable();
    void CloseTable();
    void FlushRun(int32_t count);
    void RunFromClear(int32_t count);
    void RunClearOrRepeat(int32_t count);
    void RunWithTable(int32_t count);

    int32_t CodesUntilFull = 0;
    int32_t InitialBump = 0;
    int32_t InitialClear = 0;
    int32_t RunPixel = -1;
    int32_t RunTableLength = 0;
    int32_t RunTablePixel = 0;
    int32_t CodesSinceClear = 0;
    int32_t ClearLimit = 0;
    int32_t NextBump = 0;
};

// The number of codes the run-length encoder needs for count pixels of one value when runs
// may be at most limit codes long.
int32_t TriangleCount(int32_t count, int32_t limit);
// The integer square root.
int32_t IntSqrt(int32_t a);

// ---------------------------------------------------------------------------------------------
// The animation painter

// Runs, on the GUI thread, the paints and events that painter threads hand over, and frees the
// painters that have ended. The GUI thread's event loop calls it by itself; a GUI thread that
// waits without one calls it. A painter that ended with an error has it raised here. Off the
// GUI thread it does nothing and gives false.
bool CheckSynchronize();

// Plays an image on a canvas: every frame with its delay and disposal, looping as the image's
// loop extension and the options say, firing the image's five painter events. With poThreaded
// it runs in its own thread, and every paint and event runs on the GUI thread; without, the
// whole play runs in the calling thread, which keeps handling its events during the delays.
class TGIFPainter : public GIFPersistent {
public:
    // Milliseconds per delay unit, the default, smallest and (unthreaded) largest delay in units.
    static constexpr int kUnitMs = 12;
    static constexpr int kDefaultDelay = 10;
    static constexpr int kMinimumDelay = 3;
    static constexpr int kMaximumDelay = 1000;

    TGIFPainter(TGIFImage* image, gfx::Canvas& canvas, const gfx::Rect& rect, uint16_t options);
    // A new painter stored into the reference, which it clears when it ends.
    static TGIFPainter* CreateLinked(TGIFPainter** reference, TGIFImage* image, gfx::Canvas& canvas,
                                     const gfx::Rect& rect, uint16_t options);
    ~TGIFPainter() override;
    TGIFPainter(const TGIFPainter&) = delete;
    TGIFPainter& operator=(const TGIFPainter&) = delete;

    // Starts the thread of a threaded painter (once); nothing otherwise.
    void Launch();
    // Ends the play at its next step, a delay at once; no further event fires.
    void Halt();
    // The play.
    void Execute();
    bool Terminated() const { return terminated_; }
    bool Threaded() const { return Options & poThreaded; }

    TGIFImage* Image;  // GUI thread only; null once the image has gone
    gfx::Canvas Canvas;
    gfx::Rect Rect;
    uint16_t Options;
    int32_t Speed;
    std::atomic<int32_t> ActiveImage{-1};
    uint8_t Disposal = 1;
    uint8_t PreviousDisposal = 1;
    std::unique_ptr<gfx::Bitmap> BackupBuffer;
    std::unique_ptr<gfx::Bitmap> FrameBuffer;
    std::unique_ptr<gfx::Bitmap> Background;
    std::atomic<bool> Painted{false};
    TGIFPainter** Reference = nullptr;
    gfx::Color BackgroundColor;
    TGIFNotifyEvent OnPlayBegin, OnFrameBegin, OnFrameDone, OnPlayLoop, OnPlayEnd;

private:
    friend class TGIFImage;

    // What the play reads of each frame, taken on the GUI thread when the painter is made.
    struct FrameInfo {
        bool empty = true;
        bool hasLoop = false;
        uint16_t loops = 0;
        uint16_t delay = 0;    // of the first graphic control extension
        uint8_t disposal = 1;  // of the last one; 1 without
    };

    void Run();
    void RunInPaintContext(const std::function<void()>& method);
    void RaiseEvent(const TGIFNotifyEvent& event);
    void WaitForFrame(int32_t units);
    bool WaitForWake(int64_t milliseconds);
    void ProcessEventsFor(int64_t milliseconds);
    void PaintPlain();
    void PaintWithDisposal();
    void RestoreArea(TGIFSubImage& frame);
    TGIFSubImage* ActiveFrame() const;
    void Cleanup();

    std::vector<FrameInfo> frames_;
    std::atomic<bool> terminated_{false};
    std::exception_ptr error_;
    std::thread thread_;
    bool launched_ = false;
    const uint8_t* recordedBits_ = nullptr;
    int recordedWidth_ = 0, recordedHeight_ = 0;
    int64_t lastTime_ = 0;
    int64_t lastWait_ = 0;
    std::mutex wakeLock_;
    std::condition_variable wakeCondition_;
    bool wakeSignalled_ = false;
    bool hasWakeEvent_ = false;
};

}  // namespace glimora
