// Picture import: frames, bitmaps and any picture Qt reads turned into GIF frames; copies of
// whole images; the clipboard.

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <algorithm>
#include <cstring>
#include <optional>

#include "gif/GIFImage.h"

namespace glimora {

const char* const GIFClipboardFormatName = "GIF Image";
// This is the MIME type Qt uses for image data placed through QMimeData::setImageData.
const char* const BitmapClipboardFormatName = "application/x-qt-image";

namespace {

constexpr const char* kConverting = "Converting...";

// The pixels of a picture below half opacity, or nothing when it has none.
std::optional<gfx::Bitmap> AlphaMask(const QImage& picture) {
    // Pixels with alpha below 128 are masked, so alpha 127 is transparent and 128 opaque. A
    // picture with no alpha channel, or one with no such pixel, gives no mask, so no colour is
    // spent on transparency.
    if (!picture.hasAlphaChannel()) return std::nullopt;
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    gfx::Bitmap mask(argb.width(), argb.height(), gfx::PixelFormat::Mask1);
    bool any = false;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) < 128) {
                mask.setPixelIndex(x, y, 1);
                any = true;
            }
    }
    if (!any) return std::nullopt;
    return mask;
}

// A 1-bit picture keeps its two colours only as an indexed bitmap.
gfx::Bitmap BitmapOf(const QImage& picture) {
    // Converted to Indexed8 so the two colours survive as palette entries rather than being
    // expanded.
    if (picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB)
        return gfx::Bitmap::fromImage(picture.convertToFormat(QImage::Format_Indexed8));
    return gfx::Bitmap::fromImage(picture);
}

// Recently seen colours of a true-colour import and their indexes.
class RecentColors {
public:
    // The index of the colour, added to the map when it is new.
    int IndexOf(TGIFColorMap& map, uint32_t value) {
        // An eight-slot ring searched backwards from the latest entry; it stops at the first empty
        // slot. A hit moves current_ to that slot, so the next insert goes into the slot after it.
        int slot = current_;
        for (int n = 0; n < 8; ++n) {
            const Entry& e = slots_[static_cast<size_t>(slot)];
            // Slots fill from slot 1 onwards, because current_ advances before each write; on the
            // first call, slot 0 is empty and the search ends at once.
            if (e.index < 0) break;
            if (e.value == value) {
                current_ = slot;
                return e.index;
            }
            slot = slot == 0 ? 7 : slot - 1;
        }
        // On a miss the map is asked for the colour (value is 0x00RRGGBB), and the resulting index
        // overwrites the slot after current_.
        const int index =
            map.AddIfAbsent(gfx::Color::fromRgb(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)));
        current_ = (current_ + 1) % 8;
        slots_[static_cast<size_t>(current_)] = {value, index};
        return index;
    }

private:
    struct Entry {
        uint32_t value = 0;
        int index = -1;
    };
    std::array<Entry, 8> slots_{};
    int current_ = 0;
};

}  // namespace

// ----- Frames

void TGIFSubImage::Assign(const TGIFSubImage* source) {
    // Copying itself does nothing. A null or empty source leaves this frame cleared.
    if (source == this) return;
    Clear();
    if (!source || source->IsEmpty()) return;
    ImageDescriptor = source->ImageDescriptor;
    Transparent = source->Transparent;
    AllocData();
    if (!Data.empty() && !source->Data.empty())
        std::memcpy(Data.data(), source->Data.data(), std::min(DataSize, source->DataSize));
    ColorMap.Assign(source->ColorMap);
    if (source->Extensions.Count() > 0) {
        // Written and read back, so every extension is a copy of its own class.
        MemoryStream stream;
        // The cast is needed because SaveToStream is not const; the source's extensions are only
        // read.
        const_cast<TGIFExtensionList&>(source->Extensions).SaveToStream(stream);
        stream.Seek(0);
        Extensions.LoadFromStream(stream, *this);
    }
    // The cached bitmap is deep-copied, so the two frames share nothing.
    if (source->Bitmap) Bitmap = std::make_unique<gfx::Bitmap>(*source->Bitmap);
}

void TGIFSubImage::Assign(const gfx::Bitmap& bitmap, const gfx::Bitmap* mask) {
    Clear();
    // An empty bitmap leaves the frame cleared.
    if (bitmap.isEmpty()) return;
    CheckImageSize(bitmap.width(), bitmap.height());
    WriteBound(3, bitmap.width());
    WriteBound(4, bitmap.height());
    // 1-bit and 8-bit indexed bitmaps keep their pixels and palette; any other format goes through
    // colour reduction using the image's settings.
    if (bitmap.format() == gfx::PixelFormat::Mask1 || bitmap.format() == gfx::PixelFormat::Indexed8)
        Bitmap = std::make_unique<gfx::Bitmap>(bitmap);
    else
        Bitmap = ReduceBitmapColors(bitmap, Image ? Image->ReduceMethod : 6, Image ? Image->DitherKind : 0,
                                    Image ? Image->ReduceBits : 8);
    // A method or dither kind without a meaning gives no picture: nothing would be imported.
    if (Bitmap->isEmpty()) {
        // The bitmap is released before raising, so the frame keeps no unusable picture.
        ReleaseBitmap();
        RaiseGIFError("Invalid reduction method");
    }
    AllocData();
    if (Image) Image->Progress(this, TProgressStage::psStarting, 0, false, kConverting);
    try {
        const int width = Width(), height = Height();
        const TPixelFormat format = PixelFormatOf(*Bitmap);
        TDIBReader reader(*Bitmap, format);
        // The colour source depends on the format: a 1-bit bitmap gives its palette, an 8-bit one
        // its DIB colours, and true colour builds the map pixel by pixel.
        if (format == TPixelFormat::pf1bit) ColorMap.LoadPalette(MakePaletteHandle(Bitmap->palette()));
        if (format == TPixelFormat::pf8bit) ColorMap.LoadDIBColors(*Bitmap);
        RecentColors recent;
        int largest = 0;
        for (int y = 0; y < height; ++y) {
            // Progress is reported every 32 rows: with a height of 100, at rows 0, 32, 64 and 96,
            // giving 0, 32, 64 and 96 percent.
            if (y % 32 == 0 && Image)
                Image->Progress(this, TProgressStage::psRunning, static_cast<int>(int64_t(y) * 100 / height), false,
                                kConverting);
            const uint8_t* in = reader.ScanLine(y);
            uint8_t* out = Data.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
            switch (format) {
                case TPixelFormat::pf1bit:
                    // Bits are unpacked most significant first: for x = 10 that is byte 1, shifted
                    // right by 7 − 2 = 5.
                    for (int x = 0; x < width; ++x) out[x] = (in[x >> 3] >> (7 - (x & 7))) & 1;
                    break;
                case TPixelFormat::pf8bit:
                    std::memcpy(out, in, static_cast<size_t>(width));
                    largest = std::max<int>(largest, *std::max_element(out, out + width));
                    break;
                default:
                    for (int x = 0; x < width; ++x) {
                        const uint8_t* p = in + static_cast<size_t>(x) * 4;
                        // Bytes 0, 1 and 2 of each four-byte pixel are taken as blue, green and
                        // red.
                        const uint32_t value = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
                        out[x] = static_cast<uint8_t>(recent.IndexOf(ColorMap, value));
                    }
                    break;
            }
        }
        // Indexes past a short palette show black: the map says so, so the frame can be written.
        if (format == TPixelFormat::pf8bit)
            while (ColorMap.Count <= largest) ColorMap.Add(gfx::clBlack);
        // The mask is applied only once the colour map is complete, since it adds its own entry.
        if (mask) ApplyMask(*mask);
    } catch (...) {
        if (Image) Image->Progress(this, TProgressStage::psEnding, 0, false, kConverting);
        throw;
    }
    // The redraw flag asks for an immediate repaint only when the image's palette has been
    // modified.
    if (Image) Image->Progress(this, TProgressStage::psEnding, 100, Image->PaletteModified, kConverting);
}

void TGIFSubImage::Assign(const QImage& picture) {
    if (picture.isNull()) {
        Clear();
        return;
    }
    // The mask comes from the original picture, before BitmapOf converts it.
    const std::optional<gfx::Bitmap> mask = AlphaMask(picture);
    Assign(BitmapOf(picture), mask ? &*mask : nullptr);
}

void TGIFSubImage::ApplyMask(const gfx::Bitmap& mask) {
    ColorMap.SortByUse();
    // An empty map has nothing to sort, and a map of 256 colours leaves no byte index free for
    // transparency, so either case keeps the frame opaque.
    if (ColorMap.Count < 1 || ColorMap.Count > 255) return;
    const int index = ColorMap.Add(gfx::clBlack);
    // Works on a copy, so the caller's mask keeps its format.
    gfx::Bitmap bits = mask;
    if (bits.format() != gfx::PixelFormat::Mask1) bits.setFormat(gfx::PixelFormat::Mask1);
    // Only the overlap of the mask and the frame is used, but rows are addressed with the frame's
    // own width.
    const int width = std::min(Width(), bits.width()), height = std::min(Height(), bits.height());
    bool changed = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (bits.pixelIndex(x, y) != 0) {
                Data[static_cast<size_t>(y) * static_cast<size_t>(Width()) + static_cast<size_t>(x)] =
                    static_cast<uint8_t>(index);
                changed = true;
            }
    if (!changed) {
        // When no pixel was masked, the added entry is removed again, leaving the map as it was.
        ColorMap.Delete(index);
        return;
    }
    // The new entry is declared the transparent index through a graphic control extension, and the
    // cached bitmap and mask are dropped so they are rebuilt.
    auto gce = std::make_unique<TGIFGraphicControlExtension>(*this);
    gce->SetTransparent(true);
    gce->SetTransparentIndex(static_cast<uint8_t>(index));
    Extensions.Add(std::move(gce));
    ReleaseBitmap();
    ReleaseMask();
}

// ----- Images

int TGIFImage::Add(const gfx::Bitmap& bitmap, const gfx::Bitmap* mask) {
    auto frame = std::make_unique<TGIFSubImage>(this);
    // The frame is converted before being added, so a conversion that throws leaves the image
    // without the new frame.
    frame->Assign(bitmap, mask);
    return Add(std::move(frame));
}

int TGIFImage::Add(const QImage& picture) {
    auto frame = std::make_unique<TGIFSubImage>(this);
    frame->Assign(picture);
    return Add(std::move(frame));
}

void TGIFImage::Assign(const TGIFImage* source) {
    if (source == this) return;
    Clear();
    if (!source) return;
    // The source's listeners are borrowed for the copy so they see its progress. They are cleared
    // afterwards on both paths, leaving this image with no OnProgress or WarningEvent.
    OnProgress = source->OnProgress;
    WarningEvent = source->WarningEvent;
    const char* copying = "Copying...";
    Progress(this, TProgressStage::psStarting, 0, false, copying);
    try {
        Header.Assign(source->Header);
        PainterPriority = source->PainterPriority;
        BackgroundOverride = source->BackgroundOverride;
        PaintOptions = source->PaintOptions;
        ReduceMethod = source->ReduceMethod;
        DitherKind = source->DitherKind;
        OnPlayBegin = source->OnPlayBegin;
        OnFrameBegin = source->OnFrameBegin;
        OnFrameDone = source->OnFrameDone;
        OnPlayLoop = source->OnPlayLoop;
        OnPlayEnd = source->OnPlayEnd;
        const int count = source->Images.Count();
        for (int i = 0; i < count; ++i) {
            auto frame = std::make_unique<TGIFSubImage>(this);
            frame->Assign(&source->Images.Items(i));
            Add(std::move(frame));
            // An image with no frames never enters the loop, so there is no division by zero.
            Progress(this, TProgressStage::psRunning, (i + 1) * 100 / count, false, copying);
        }
    } catch (...) {
        Progress(this, TProgressStage::psEnding, 0, false, copying);
        OnProgress = nullptr;
        WarningEvent = nullptr;
        throw;
    }
    Progress(this, TProgressStage::psEnding, 100, false, copying);
    OnProgress = nullptr;
    WarningEvent = nullptr;
}

void TGIFImage::Assign(const gfx::Bitmap& bitmap, const gfx::Bitmap* mask) {
    // Cleared first; if conversion throws, the image stays empty.
    Clear();
    auto frame = std::make_unique<TGIFSubImage>(this);
    frame->Assign(bitmap, mask);
    Add(std::move(frame));
}

void TGIFImage::Assign(const QImage& picture) {
    Clear();
    // A null picture leaves the image empty.
    if (picture.isNull()) return;
    auto frame = std::make_unique<TGIFSubImage>(this);
    frame->Assign(picture);
    Add(std::move(frame));
}

// ----- Clipboard

void TGIFImage::LoadFromClipboardFormat(const QString& format, const QMimeData* data) {
    const bool gif = format == QLatin1String(GIFClipboardFormatName);
    const bool picture = format == QLatin1String(BitmapClipboardFormatName);
    // Only these two format names are accepted; any other raises an error before the clipboard is
    // read.
    if (!gif && !picture) RaiseGIFError("Unsupported clipboard format");
    // With no data given, the system clipboard is read, but only inside a GUI application;
    // otherwise the GIF path parses an empty stream and the picture path assigns a null image.
    if (!data && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        data = QGuiApplication::clipboard()->mimeData();
    if (gif) {
        const QByteArray bytes = data ? data->data(format) : QByteArray();
        SpanStream stream(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                   static_cast<size_t>(bytes.size())));
        LoadFromStream(stream);
        return;
    }
    Assign(data ? qvariant_cast<QImage>(data->imageData()) : QImage());
}

void TGIFImage::SaveToClipboardFormat() {
    // An empty image puts nothing on the clipboard.
    if (GetEmpty()) return;
    auto mime = std::make_unique<QMimeData>();
    // One QMimeData carries both a rendered bitmap and the encoded GIF bytes, so readers that do
    // not know the GIF name can still paste the picture.
    if (gfx::Bitmap* bitmap = GetBitmap()) mime->setImageData(bitmap->toImage());
    MemoryStream stream;
    SaveToStream(stream);
    const auto& bytes = stream.Bytes();
    mime->setData(QLatin1String(GIFClipboardFormatName),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    // Without a GUI application there is no clipboard; the mime object is then freed by its
    // unique_ptr.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        RaiseGIFError("Failed to store GIF on clipboard");
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard takes ownership of the released mime data.
    clipboard->setMimeData(mime.release());
    const QMimeData* stored = clipboard->mimeData();
    // Reading the clipboard back confirms the GIF format actually arrived there.
    if (!stored || !stored->hasFormat(QLatin1String(GIFClipboardFormatName)))
        RaiseGIFError("Failed to store GIF on clipboard");
}

}  // namespace glimora
