// Colour reduction: the octree quantizer, the palettes it builds, and the reduction of a
// true-colour bitmap to 8 bits through a palette, a colour lookup and a ditherer.

#include <algorithm>

#include "gif/GIFImage.h"

namespace glimora {
namespace {

// Rows of a true-colour reader hold 0xFFRRGGBB words: blue, green, red, then a pad byte.
constexpr int kTrueColorBytes = 4;

// The quad is read as blue, green, red, then a fourth byte, the order FillColorTable writes, so a
// quad {10, 20, 30, 0} gives the entry red 30, green 20, blue 10.
gfx::PaletteEntry EntryOf(const std::array<uint8_t, 4>& quad) { return {quad[2], quad[1], quad[0], quad[3]}; }

}  // namespace

// ----- Octree quantizer

TColorQuantizer::TColorQuantizer(int maxColors, int colorBits)
    : maxColors_(std::max(1, maxColors)), colorBits_(std::clamp(colorBits, 1, 8)) {}

// Children are freed by their parents; a deep tree is only 9 levels.
TColorQuantizer::~TColorQuantizer() = default;

// Each level takes one bit of each channel, from the most significant down, and missing nodes are
// made on the way. A new node at depth colorBits_ is a leaf and counted; any other new node is
// pushed onto its level's reducible list. A leaf can also be met higher up, where Merge folded a
// subtree, and it then takes the colour's sums.
void TColorQuantizer::AddColor(uint8_t red, uint8_t green, uint8_t blue) {
    std::unique_ptr<TOctreeNode>* slot = &root_;
    for (int level = 0;; ++level) {
        if (!*slot) {
            *slot = std::make_unique<TOctreeNode>();
            TOctreeNode* node = slot->get();
            if (level == colorBits_) {
                node->Leaf = true;
                ++leafCount_;
            } else {
                node->NextReducible = reducible_[static_cast<size_t>(level)];
                reducible_[static_cast<size_t>(level)] = node;
            }
        }
        TOctreeNode* node = slot->get();
        if (node->Leaf) {
            ++node->PixelCount;
            node->RedSum += red;
            node->GreenSum += green;
            node->BlueSum += blue;
            return;
        }
        const int mask = 0x80 >> level, shift = 7 - level;
        // The child index puts red's bit at 4, green's at 2 and blue's at 1: at level 0, red 200,
        // green 100 and blue 150 have top bits 1, 0, 1, giving child 5.
        const int child = (((red & mask) >> shift) << 2) | (((green & mask) >> shift) << 1) | ((blue & mask) >> shift);
        slot = &node->Children[static_cast<size_t>(child)];
    }
}

// Merge takes the head of the deepest non-empty reducible list, trying level 0 last, and folds all
// its children's counts and sums into it. Those children are deleted and it becomes one leaf, so
// three children cost two leaves: a count of 10 becomes 8.
void TColorQuantizer::Merge() {
    int level = colorBits_ - 1;
    while (level > 0 && !reducible_[static_cast<size_t>(level)]) --level;
    TOctreeNode* node = reducible_[static_cast<size_t>(level)];
    if (!node) return;
    reducible_[static_cast<size_t>(level)] = node->NextReducible;
    int children = 0;
    for (auto& child : node->Children) {
        if (!child) continue;
        node->PixelCount += child->PixelCount;
        node->RedSum += child->RedSum;
        node->GreenSum += child->GreenSum;
        node->BlueSum += child->BlueSum;
        child.reset();
        ++children;
    }
    node->Leaf = true;
    leafCount_ -= children - 1;
}

// Reads each pixel's blue, green and red bytes and merges right after each colour, so the tree
// never holds more than maxColors_ leaves for long. The loop stops when a merge changes nothing
// and level 0 has no node left to fold. The result is always true.
bool TColorQuantizer::AddBitmap(TDIB& reader) {
    const int width = reader.Bitmap.width(), height = reader.Bitmap.height();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = reader.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * kTrueColorBytes;
            AddColor(p[2], p[1], p[0]);
            while (leafCount_ > maxColors_) {
                const int before = leafCount_;
                Merge();
                if (leafCount_ == before && !reducible_[0]) break;
            }
        }
    }
    return true;
}

// One entry per leaf, in depth-first child order, with each channel the mean of its sums: a red
// sum of 300 over 2 pixels gives 150. A leaf that counted no pixels leaves all four bytes at zero.
std::vector<std::array<uint8_t, 4>> TColorQuantizer::FillColorTable() const {
    std::vector<std::array<uint8_t, 4>> table;
    auto visit = [&](auto&& self, const TOctreeNode* node) -> void {
        if (!node) return;
        if (node->Leaf) {
            std::array<uint8_t, 4> entry{};
            if (node->PixelCount > 0) {
                entry[0] = static_cast<uint8_t>(node->BlueSum / node->PixelCount);
                entry[1] = static_cast<uint8_t>(node->GreenSum / node->PixelCount);
                entry[2] = static_cast<uint8_t>(node->RedSum / node->PixelCount);
            }
            table.push_back(entry);
            return;
        }
        for (const auto& child : node->Children) self(self, child.get());
    };
    visit(visit, root_.get());
    return table;
}

// ----- Palettes

PaletteHandle QuantizedPalette(TDIB& reader, int colors, int colorBits, bool withStaticColors) {
    colors = std::clamp(colors, 1, 256);
    gfx::Palette palette;
    const auto& statics = SystemStaticColors();
    // With static colours, 236 are computed whatever colors asks for: 10 statics, then 236, then
    // 10 more make 256 entries. It reads entries 0 to 19 of SystemStaticColors.
    const int computed = withStaticColors ? 236 : colors;
    TColorQuantizer quantizer(computed, colorBits);
    quantizer.AddBitmap(reader);
    const auto table = quantizer.FillColorTable();
    if (withStaticColors)
        for (int i = 0; i < 10; ++i) palette.add(statics[static_cast<size_t>(i)]);
    for (int i = 0; i < computed; ++i) {
        // Entries past the leaves repeat the last colour, so no colour foreign to the picture
        // can be chosen for it.
        const size_t k = std::min(static_cast<size_t>(i), table.empty() ? 0 : table.size() - 1);
        palette.add(table.empty() ? gfx::PaletteEntry{} : EntryOf(table[k]));
    }
    if (withStaticColors)
        for (int i = 10; i < 20; ++i) palette.add(statics[static_cast<size_t>(i)]);
    return MakePaletteHandle(std::move(palette));
}

PaletteHandle QuantizedPaletteOfBitmap(const gfx::Bitmap& bitmap, int colors, int colorBits, bool withStaticColors) {
    // The reader is handed a local bitmap rather than the caller's const one.
    gfx::Bitmap copy = bitmap;
    TDIBReader reader(copy, TPixelFormat::pf24bit);
    return QuantizedPalette(reader, colors, colorBits, withStaticColors);
}

// ----- Reduction

std::unique_ptr<gfx::Bitmap> ReduceBitmapColors(const gfx::Bitmap& source, uint8_t method, uint8_t ditherKind,
                                                int32_t reductionBits, const PaletteHandle& customPalette) {
    auto result = std::make_unique<gfx::Bitmap>();
    // Method 0 reduces nothing: a 32-bit bitmap is returned. An empty source returns an empty
    // bitmap.
    if (method == 0) {
        *result = source;
        result->setFormat(gfx::PixelFormat::Rgb32);
        return result;
    }
    if (source.isEmpty()) return result;

    gfx::Bitmap work = source;
    TDIBReader reader(work, TPixelFormat::pf24bit);
    const int width = work.width(), height = work.height();

    PaletteHandle palette;
    // Method 7 asks for 2 to the clamped bits: 4 gives 16 colours, 0 gives 2. Method 8 computes
    // 236 and adds the statics. Method 9 without a custom palette leaves palette empty. An unknown
    // method returns the empty bitmap.
    switch (method) {
        case 1: {
            gfx::Palette statics;
            for (const gfx::PaletteEntry& e : SystemStaticColors()) statics.add(e);
            palette = MakePaletteHandle(std::move(statics));
            break;
        }
        case 2:
            palette = ScreenHalftonePalette();
            break;
        case 3:
            palette = FourGreyPalette();
            break;
        case 4:
            palette = BlackWhitePalette();
            break;
        case 5:
            palette = GreyRampPalette();
            break;
        case 6:
            palette = NetscapeCubePalette();
            break;
        case 7:
            palette = QuantizedPalette(reader, 1 << std::clamp(reductionBits, 1, 8), 8, false);
            break;
        case 8:
            palette = QuantizedPalette(reader, 256, 8, true);
            break;
        case 9:
            if (customPalette) palette = MakePaletteHandle(*customPalette);
            break;
        default:
            return result;
    }

    std::unique_ptr<TColorLookup> lookup;
    // Methods 4, 5 and 6 use lookups made for their fixed palettes; every other method looks
    // colours up in the palette it chose, or in an empty one when there is none.
    if (method == 4)
        lookup = std::make_unique<TMonochromeLookup>();
    else if (method == 5)
        lookup = std::make_unique<TGrayScaleLookup>();
    else if (method == 6)
        lookup = std::make_unique<TNetscapeColorLookup>();
    else
        lookup = std::make_unique<TFastColorLookup>(palette ? *palette : gfx::Palette());
    // A lookup without colours gives the empty bitmap.
    if (lookup->Colors() == 0) return result;

    std::unique_ptr<TDitherEngine> engine;
    // Kind 0 is the plain engine and kinds 1 to 6 the named ditherers; any other kind gives the
    // empty bitmap.
    switch (ditherKind) {
        case 0:
            engine = std::make_unique<TDitherEngine>(width, *lookup);
            break;
        case 1:
            engine = std::make_unique<TFloydSteinbergDitherer>(width, *lookup);
            break;
        case 2:
            engine = std::make_unique<TStuckiDitherer>(width, *lookup);
            break;
        case 3:
            engine = std::make_unique<TSierraDitherer>(width, *lookup);
            break;
        case 4:
            engine = std::make_unique<TJaJuNiDitherer>(width, *lookup);
            break;
        case 5:
            engine = std::make_unique<TSteveArcheDitherer>(width, *lookup);
            break;
        case 6:
            engine = std::make_unique<TBurkesDitherer>(width, *lookup);
            break;
        default:
            return result;
    }

    {
        // The writer exists only inside this block, so it is destroyed before result is returned.
        TDIBWriter writer(*result, TPixelFormat::pf8bit, width, height, palette);
        for (int y = 0; y < height; ++y) {
            const uint8_t* in = reader.ScanLine(y);
            uint8_t* out = writer.ScanLine(y);
            // The engine walks the rows alternately left to right and right to left.
            for (int x = engine->Column(); x >= 0 && x < width; x = engine->Column()) {
                const uint8_t* p = in + static_cast<size_t>(x) * kTrueColorBytes;
                uint8_t r, g, b;
                out[x] = engine->MapPixel(p[2], p[1], p[0], r, g, b);
            }
            engine->NextRow();
        }
    }
    return result;
}

}  // namespace glimora
