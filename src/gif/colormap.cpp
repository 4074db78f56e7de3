// Colour maps: the global map of the header and the local maps of frames.

#include <algorithm>
#include <cstring>

#include "gif/GIFImage.h"

namespace glimora {

void TGIFColorMap::ReportWarning(int, const std::string&) {}

// Resets to the state of a new map: no storage, no colours, not sorted. It does not call Changed,
// so whoever needs listeners told must do it.
void TGIFColorMap::Clear() {
    Entries.clear();
    Entries.shrink_to_fit();
    Count = 0;
    Capacity = 0;
    Sorted = false;
}

// Capacity only ever grows here. Up to 16 colours it becomes 16; above that it is rounded up to a
// multiple of 32 and capped at kMaxColors. For example, 17 gives (17+31)/32*32 = 32, and 33 gives
// 64. The resize keeps the existing bytes and zero-fills the new ones, three bytes per colour.
void TGIFColorMap::Grow(int wanted) {
    if (wanted < Capacity) return;
    int capacity = wanted <= 16 ? 16 : (wanted + 31) / 32 * 32;
    capacity = std::min(capacity, kMaxColors);
    Entries.resize(static_cast<size_t>(capacity) * 3, 0);
    Capacity = capacity;
}

// Self-assignment would clear the source before the copy, so it returns early. Only Count colours
// are copied; the rest of the capacity stays zero.
void TGIFColorMap::Assign(const TGIFColorMap& source) {
    if (&source == this) return;
    Clear();
    Capacity = std::min(source.Capacity, kMaxColors);
    Count = std::min(source.Count, Capacity);
    Sorted = source.Sorted;
    Entries.assign(static_cast<size_t>(Capacity) * 3, 0);
    std::copy_n(source.Entries.begin(), static_cast<size_t>(Count) * 3, Entries.begin());
    Changed();
}

void TGIFColorMap::LoadFromStream(ByteStream& stream, int count) {
    Clear();
    // A negative or oversized count is clamped, so at most kMaxColors triplets are read. Count is
    // set after the read, and Changed is not called here.
    count = std::clamp(count, 0, kMaxColors);
    Grow(count);
    ReadExact(stream, Entries.data(), int64_t(count) * 3);
    Count = count;
}

void TGIFColorMap::SaveToStream(ByteStream& stream) const {
    if (Count == 0) return;
    stream.Write(Entries.data(), static_cast<size_t>(Count) * 3);
    // The map is padded with black (zero) triplets up to the power of two that BitsPerPixel gives.
    // With 5 colours and 3 bits per pixel, that is 8 slots, so 3 zero triplets (9 bytes) follow
    // the 15 colour bytes.
    const int padded = 1 << BitsPerPixel();
    const std::vector<uint8_t> zeros(static_cast<size_t>(padded - Count) * 3, 0);
    if (!zeros.empty()) stream.Write(zeros.data(), zeros.size());
}

gfx::Color TGIFColorMap::ColorAt(int index) {
    // A bad index is reported, then falls back to colour 0. Only an empty map, where no fallback
    // exists, raises an error.
    if (index < 0 || index >= Count) {
        ReportWarning(1, "Invalid color index");
        if (Count == 0) RaiseGIFError("Color table is empty");
        index = 0;
    }
    const size_t i = static_cast<size_t>(index) * 3;
    return gfx::Color::fromRgb(Entries[i], Entries[i + 1], Entries[i + 2]);
}

gfx::Color TGIFColorMap::ColorOfPixel(int index) const {
    // Unlike ColorAt, this neither warns nor raises: any index outside the map reads as black.
    if (index < 0 || index >= Count) return gfx::clBlack;
    const size_t i = static_cast<size_t>(index) * 3;
    return gfx::Color::fromRgb(Entries[i], Entries[i + 1], Entries[i + 2]);
}

int TGIFColorMap::IndexOf(gfx::Color color) const {
    auto matches = [&](int i) {
        const size_t k = static_cast<size_t>(i) * 3;
        return Entries[k] == color.red() && Entries[k + 1] == color.green() && Entries[k + 2] == color.blue();
    };
    // A sorted map has its most used colour first, so the front-to-back search finds the most used
    // duplicate. An unsorted map is searched from the back and returns the last added duplicate.
    // Both return -1 when no colour matches.
    if (Sorted) {
        for (int i = 0; i < Count; ++i)
            if (matches(i)) return i;
    } else {
        for (int i = Count - 1; i >= 0; --i)
            if (matches(i)) return i;
    }
    return -1;
}

int TGIFColorMap::Add(gfx::Color color) {
    // The overflow check comes before Grow, which caps capacity at kMaxColors and could not make
    // room anyway.
    if (Count >= kMaxColors) RaiseGIFError("Color table overflow");
    if (Count >= Capacity) Grow(Count + 1);
    const size_t k = static_cast<size_t>(Count) * 3;
    Entries[k] = color.red();
    Entries[k + 1] = color.green();
    Entries[k + 2] = color.blue();
    const int index = Count++;
    // An appended colour has no usage count, so the map no longer counts as sorted.
    Sorted = false;
    Changed();
    return index;
}

int TGIFColorMap::AddIfAbsent(gfx::Color color) {
    const int index = IndexOf(color);
    return index >= 0 ? index : Add(color);
}

void TGIFColorMap::Delete(int index) {
    if (index < 0 || index >= Count) RaiseGIFError("Invalid color index");
    const auto first = Entries.begin() + static_cast<ptrdiff_t>(index) * 3;
    // Later colours move down one slot, which shifts their indices by one. The last old slot keeps
    // its bytes but lies beyond Count.
    std::copy(first + 3, Entries.begin() + static_cast<ptrdiff_t>(Count) * 3, first);
    --Count;
    Sorted = false;
    Changed();
}

void TGIFColorMap::LoadPalette(const PaletteHandle& palette) {
    Clear();
    // A missing or empty palette leaves the map empty.
    if (!palette || palette->isEmpty()) return;
    const int n = std::min(palette->size(), kMaxColors);
    Grow(n);
    for (int i = 0; i < n; ++i) {
        const gfx::PaletteEntry& e = palette->entry(i);
        const size_t k = static_cast<size_t>(i) * 3;
        Entries[k] = e.red;
        Entries[k + 1] = e.green;
        Entries[k + 2] = e.blue;
    }
    Count = n;
    Changed();
}

void TGIFColorMap::LoadColorTable(const uint8_t* quads, int count) {
    Clear();
    count = std::clamp(count, 0, kMaxColors);
    if (count == 0 || quads == nullptr) return;
    Grow(count);
    for (int i = 0; i < count; ++i) {
        const size_t k = static_cast<size_t>(i) * 3;
        const uint8_t* q = quads + static_cast<size_t>(i) * 4;
        // Each source entry takes four bytes stored blue, green, red, and the fourth byte is
        // skipped. A quad {0x10, 0x20, 0x30, x} becomes red 0x30, green 0x20, blue 0x10.
        Entries[k] = q[2];
        Entries[k + 1] = q[1];
        Entries[k + 2] = q[0];
    }
    Count = count;
    Changed();
}

void TGIFColorMap::LoadDIBColors(const gfx::Bitmap& bitmap) {
    Clear();
    const gfx::Palette palette = bitmap.palette();
    // The palette is written into quads in blue-green-red order, so LoadColorTable turns it back
    // into RGB. 1024 bytes hold 256 four-byte entries.
    std::array<uint8_t, 1024> quads{};
    const int n = std::min(palette.size(), kMaxColors);
    for (int i = 0; i < n; ++i) {
        const gfx::PaletteEntry& e = palette.entry(i);
        quads[static_cast<size_t>(i) * 4] = e.blue;
        quads[static_cast<size_t>(i) * 4 + 1] = e.green;
        quads[static_cast<size_t>(i) * 4 + 2] = e.red;
    }
    LoadColorTable(quads.data(), n);
    Changed();
}

PaletteHandle TGIFColorMap::MakePalette() const {
    if (Count == 0) return nullptr;
    gfx::Palette palette;
    for (int i = 0; i < Count; ++i) {
        const size_t k = static_cast<size_t>(i) * 3;
        palette.add({Entries[k], Entries[k + 1], Entries[k + 2], 4});
    }
    return MakePaletteHandle(std::move(palette));
}

bool TGIFColorMap::SortByUse() { return CommonSortByUse(); }

namespace {

using Histogram = std::array<TGIFColorMap::HistogramEntry, 256>;

// Largest counts first.
void QuickSort(Histogram& h, int low, int high) {
    // Sorts h[low..high] inclusive by Count, largest first, with a Hoare partition. It recurses on
    // the left part and loops on the right part.
    int i = 0;
    do {
        i = low;
        int j = high;
        const int32_t pivot = h[static_cast<size_t>((low + high) >> 1)].Count;
        do {
            while (h[static_cast<size_t>(i)].Count > pivot) ++i;
            while (h[static_cast<size_t>(j)].Count < pivot) --j;
            if (i <= j) {
                std::swap(h[static_cast<size_t>(i)], h[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (low < j) QuickSort(h, low, j);
        low = i;
    } while (i < high);
}

}  // namespace

bool TGIFColorMap::CommonSortByUse() {
    // With fewer than two colours there is no order to change, so it returns false and Sorted is
    // left as it was.
    if (Count < 2) return false;
    Sorted = true;
    Histogram histogram;
    // Entries past the count stay defined, so pixels beyond the map are counted and left as they are.
    for (int i = 0; i < 256; ++i) histogram[static_cast<size_t>(i)] = {0, i};
    BuildHistogram(histogram);
    // Only the first Count entries are sorted. Entries past Count keep their own index, so their
    // remap stays the identity.
    QuickSort(histogram, 0, Count - 1);

    bool moved = false;
    for (int i = 0; i < Count; ++i)
        if (histogram[static_cast<size_t>(i)].Index != i) moved = true;
    if (!moved) return true;

    std::array<uint8_t, 256> remap{};
    for (int i = 0; i < 256; ++i) remap[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    // remap takes an old index to its new position. For counts {5, 9, 0} the sorted indices are
    // [1, 0, 2], so remap[1]=0, remap[0]=1 and remap[2]=2.
    for (int i = 0; i < Count; ++i)
        remap[static_cast<size_t>(histogram[static_cast<size_t>(i)].Index)] = static_cast<uint8_t>(i);
    MapImages(remap);

    // Colours are gathered from a snapshot, because copying in place would overwrite colours not
    // yet moved.
    const std::vector<uint8_t> old = Entries;
    for (int i = 0; i < Count; ++i)
        std::copy_n(old.begin() + static_cast<ptrdiff_t>(histogram[static_cast<size_t>(i)].Index) * 3, 3,
                    Entries.begin() + static_cast<ptrdiff_t>(i) * 3);
    // Counts are in descending order, so everything from the first zero count onward is unused and
    // dropped. In the example above, Count becomes 2.
    for (int i = 0; i < Count; ++i)
        if (histogram[static_cast<size_t>(i)].Count == 0) {
            Count = i;
            break;
        }
    Changed();
    return true;
}

namespace {

void CountPixels(TGIFSubImage& frame, std::array<TGIFColorMap::HistogramEntry, 256>& histogram) {
    if (frame.IsEmpty()) return;
    // Each byte of the frame data is one colour index into this histogram.
    for (size_t i = 0; i < frame.DataSize; ++i) ++histogram[frame.Data[i]].Count;
}

void RemapPixels(TGIFSubImage& frame, const std::array<uint8_t, 256>& remap) {
    if (frame.IsEmpty()) return;
    for (size_t i = 0; i < frame.DataSize; ++i) frame.Data[i] = remap[frame.Data[i]];
    // The cached bitmap was built from the old indices, so it is released. The transparent index
    // is remapped too, so it names the same colour as before.
    frame.ReleaseBitmap();
    if (frame.Transparent && frame.GraphicControlExtension)
        frame.GraphicControlExtension->SetTransparentIndex(remap[frame.GraphicControlExtension->TransparentIndex()]);
}

}  // namespace

void TGIFGlobalColorMap::ReportWarning(int severity, const std::string& message) {
    if (Header && Header->Image) Header->Image->ReportWarning(this, severity, message);
}

void TGIFGlobalColorMap::BuildHistogram(std::array<HistogramEntry, 256>& histogram) {
    if (!Header || !Header->Image) return;
    TGIFImageList& frames = Header->Image->Images;
    bool used = false;
    // Only frames whose active map is this one are counted; frames with their own local map are
    // skipped.
    for (int i = 0; i < frames.Count(); ++i)
        if (&frames.Items(i).ActiveColorMap() == this) {
            CountPixels(frames.Items(i), histogram);
            used = true;
        }
    // Painters show the background colour: a map in use keeps it.
    const uint8_t background = Header->LogicalScreenDescriptor.BackgroundColorIndex;
    if (used && background < Count) ++histogram[background].Count;
}

void TGIFGlobalColorMap::MapImages(const std::array<uint8_t, 256>& remap) {
    if (!Header || !Header->Image) return;
    TGIFImageList& frames = Header->Image->Images;
    for (int i = 0; i < frames.Count(); ++i)
        if (&frames.Items(i).ActiveColorMap() == this) RemapPixels(frames.Items(i), remap);
    uint8_t& background = Header->LogicalScreenDescriptor.BackgroundColorIndex;
    // The background index is remapped with the pixels, so it keeps naming the same colour.
    background = remap[background];
}

bool TGIFGlobalColorMap::SortByUse() {
    // With no frames there are no pixels to count, so it returns false without sorting.
    if (!Header || !Header->Image || Header->Image->Images.Count() == 0) return false;
    return CommonSortByUse();
}

void TGIFGlobalColorMap::Changed() {
    // Passes nullptr to the owning image's SetPalette. A detached map does nothing here.
    if (Header && Header->Image) Header->Image->SetPalette(nullptr);
}

void TGIFLocalColorMap::ReportWarning(int severity, const std::string& message) {
    if (SubImage && SubImage->Image) SubImage->Image->ReportWarning(this, severity, message);
}

void TGIFLocalColorMap::BuildHistogram(std::array<HistogramEntry, 256>& histogram) {
    // A local map belongs to one frame, so only that frame's pixels are counted and remapped.
    if (SubImage) CountPixels(*SubImage, histogram);
}

void TGIFLocalColorMap::MapImages(const std::array<uint8_t, 256>& remap) {
    if (SubImage) RemapPixels(*SubImage, remap);
}

void TGIFLocalColorMap::Changed() {
    if (SubImage) SubImage->ApplyPalette(nullptr);
}

}  // namespace glimora
