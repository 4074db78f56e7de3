// The writing side's streams and the two frame encoders: the LZW encoder with its hash table,
// and the run-length encoder whose codes any LZW decoder understands.

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "gif/GIFImage.h"

namespace glimora {
namespace {

[[noreturn]] void InvalidStreamOperation() { throw std::logic_error("Invalid stream operation"); }

constexpr int kLargestStoredCode = 4094;

}  // namespace

// ----- Streams

size_t TGIFStream::Read(void*, size_t) { InvalidStreamOperation(); }
void TGIFStream::Write(const void*, size_t) { InvalidStreamOperation(); }
int64_t TGIFStream::Position() const { InvalidStreamOperation(); }
void TGIFStream::Seek(int64_t) { InvalidStreamOperation(); }
int64_t TGIFStream::Size() const { InvalidStreamOperation(); }

void TGIFStream::Notify(int32_t a, int32_t b) {
    if (OnNotify) OnNotify(a, b);
}

TGIFWriter::~TGIFWriter() {
    try {
        FlushBlock();
    } catch (...) {
        // A destructor must not throw; Encode flushes first, so its errors are seen there.
    }
}

void TGIFWriter::Write(const void* buffer, size_t count) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (count > 0) {
        const size_t room = Buffer.size() - static_cast<size_t>(FillCount);
        const size_t n = std::min(room, count);
        std::memcpy(Buffer.data() + FillCount, bytes, n);
        FillCount += static_cast<int32_t>(n);
        bytes += n;
        count -= n;
        if (FillCount >= static_cast<int32_t>(Buffer.size())) FlushBlock();
    }
}

void TGIFWriter::FlushBlock() {
    // An empty sub-block would read as the terminator.
    if (FillCount <= 1) return;
    Buffer[0] = static_cast<uint8_t>(FillCount - 1);
    const size_t n = static_cast<size_t>(FillCount);
    FillCount = 1;
    Target.Write(Buffer.data(), n);
}

// ----- Hash table

void THashTable::Free::operator()(uint16_t* cells) const { std::free(cells); }

THashTable::THashTable() : cells_(static_cast<uint16_t*>(std::calloc(kCells, sizeof(uint16_t)))) {
    if (cells_ == nullptr) throw std::bad_alloc();
}

void THashTable::Reset() {
    uint16_t* cells = cells_.get();
    for (size_t i = 0; i < usedCount_; ++i) cells[used_[i]] = 0;
    usedCount_ = 0;
}

void THashTable::Store(uint32_t key, int16_t code) {
    if (usedCount_ >= kMaxStored) throw std::length_error("LZW table full");
    key &= kCells - 1;
    cells_.get()[key] = static_cast<uint16_t>(code & 0xFFF);
    used_[usedCount_++] = key;
}

// ----- Encoder base

void TGIFEncoder::Encode(ByteStream& stream, uint8_t bitsPerPixel, int32_t rowLength, int32_t rowCount, bool interlaced,
                         std::span<const uint8_t> pixels, int32_t colorCount) {
    const bool hasPixels = !pixels.empty() && rowLength > 0 && rowCount > 0;
    if (hasPixels && (static_cast<size_t>(rowLength) * static_cast<size_t>(rowCount) > pixels.size() ||
                      int64_t(rowLength) * rowCount > INT32_MAX))
        throw std::invalid_argument("Pixel data smaller than the frame");
    ColorCount = colorCount;
    BitsPerPixel = std::clamp<uint8_t>(bitsPerPixel, 2, 8);
    Stream = &stream;
    RowLength = rowLength;
    RowCount = rowCount;
    Interlaced = interlaced;
    Data = pixels.data();
    InitialCodeWidth = BitsPerPixel + 1;

    PutByte(stream, BitsPerPixel);

    CodeWidth = InitialCodeWidth;
    MaxCode = MaxCodeFor(CodeWidth);
    ClearCode = 1 << (InitialCodeWidth - 1);
    EndCode = ClearCode + 1;
    FirstFreeCode = ClearCode + 2;
    BitBuffer = 0;
    BitsHeld = 0;
    ClearPending = false;

    PixelsLeft = interlaced ? rowLength : rowLength * (hasPixels ? rowCount : 0);
    CurrentRow = 0;
    Pass = 0;
    Cursor = Data;

    TGIFWriter writer(stream);
    writer.OnWarning = OnWarning;
    Writer = &writer;
    try {
        if (hasPixels) EncodePixels();
        EmitCode(EndCode);
        writer.FlushBlock();
    } catch (...) {
        // What was encoded before the failure is still written.
        try {
            writer.FlushBlock();
        } catch (...) {
        }
        Writer = nullptr;
        throw;
    }
    Writer = nullptr;
    PutByte(stream, 0);
}

void TGIFEncoder::EmitCode(int code) {
    BitBuffer |= static_cast<uint32_t>(code) << BitsHeld;
    BitsHeld += CodeWidth;
    while (BitsHeld >= 8) {
        Writer->WriteOneByte(static_cast<uint8_t>(BitBuffer & 0xFF));
        BitBuffer >>= 8;
        BitsHeld -= 8;
    }
    if (code == EndCode && BitsHeld > 0) {
        Writer->WriteOneByte(static_cast<uint8_t>(BitBuffer & 0xFF));
        BitBuffer = 0;
        BitsHeld = 0;
    }
}

void TGIFEncoder::EmitClear() {
    ClearPending = true;
    EmitCode(ClearCode);
}

int TGIFEncoder::ReadPixel() const {
    const int pixel = *Cursor;
    if (pixel >= ColorCount) RaiseGIFError("Color not in color table");
    return pixel;
}

bool TGIFEncoder::NextPixel() {
    if (--PixelsLeft >= 1) {
        ++Cursor;
        return true;
    }
    if (!Interlaced) return false;
    // Rows in the four passes of the standard: 0, 8, …; 4, 12, …; 2, 6, …; 1, 3, ….
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    PixelsLeft = RowLength;
    CurrentRow += kStep[Pass];
    while (CurrentRow >= RowCount && Pass < 3) {
        ++Pass;
        CurrentRow = kStart[Pass];
    }
    if (CurrentRow >= RowCount) return false;
    Cursor = Data + static_cast<size_t>(CurrentRow) * static_cast<size_t>(RowLength);
    return true;
}

// ----- LZW

// The same as EmitCode, for the pixel loop.
[[gnu::always_inline]] inline void TLZWEncoder::PutCode(int code) {
    BitBuffer |= static_cast<uint32_t>(code) << BitsHeld;
    BitsHeld += CodeWidth;
    while (BitsHeld >= 8) {
        Writer->WriteOneByte(static_cast<uint8_t>(BitBuffer & 0xFF));
        BitBuffer >>= 8;
        BitsHeld -= 8;
    }
    if (ClearPending) {
        CodeWidth = InitialCodeWidth;
        MaxCode = MaxCodeFor(CodeWidth);
        ClearPending = false;
    } else if (NextFreeCode > MaxCode) {
        ++CodeWidth;
        MaxCode = CodeWidth >= 12 ? 4096 : MaxCodeFor(CodeWidth);
        CodeWidth = std::min(CodeWidth, 12);
    }
}

void TLZWEncoder::EncodePixels() {
    // One table serves every frame the thread encodes: a frame's clear code empties it.
    thread_local THashTable threadTable;
    HashTable = &threadTable;
    struct Release {
        THashTable*& table;
        ~Release() { table = nullptr; }
    } release{HashTable};
    THashTable& table = *HashTable;

    // The key of a string is its last pixel above its prefix's 12 bits: the strings that end in
    // one pixel lie side by side, ordered by the codes of their prefixes, and a look-up's prefix is
    // a code made a moment before, as were those of the look-ups around it, so that in a picture
    // of many colours they fall on a few cache lines, where with the prefix above the pixel each
    // took a line of its own.
    NextFreeCode = FirstFreeCode;
    EmitClear();
    int32_t prefix = ReadPixel();
    // The pixels in file order, in runs that lie one after the other in the buffer: the whole
    // frame, or one row at a time when it is interlaced.
    auto encode = [&](const uint8_t* p, const uint8_t* end) {
        // One look at the run's largest value spares a test per pixel; a run that holds a value
        // past the table is encoded up to it, which then raises. A run can be empty: the first
        // pixel of a one-pixel-wide frame was read before.
        const bool inTable = ColorCount > 255 || p == end || *std::max_element(p, end) < ColorCount;
        // The search of THashTable::Find and the packing of PutCode, with the prefix, the next
        // code and the bits not yet written held in registers for the pixel loop. Whole bytes go
        // to the writer four at a time; Sync() hands the state back, whole bytes written, before
        // anything else reads it.
        uint16_t* const cells = table.Cells();
        uint32_t* const used = table.Used();
        size_t stored = table.StoredCount();
        uint32_t code = static_cast<uint32_t>(prefix);
        int32_t next = NextFreeCode;
        uint64_t bits = BitBuffer;
        int32_t held = BitsHeld;
        int32_t width = CodeWidth;
        int32_t maxCode = MaxCode;
        TGIFWriter& writer = *Writer;
        // Both lambdas are inlined whatever the compiler weighs: called, they would hold the
        // loop's state in memory rather than in registers.
        const auto sync = [&]() __attribute__((always_inline)) {
            table.SetStoredCount(stored);
            for (; held >= 8; held -= 8, bits >>= 8) writer.WriteOneByte(static_cast<uint8_t>(bits));
            BitBuffer = static_cast<uint32_t>(bits);
            BitsHeld = held;
            CodeWidth = width;
            MaxCode = maxCode;
            NextFreeCode = next;
        };
        // The loop with the test of each pixel against the colours, or without it.
        const auto run = [&](auto checked) __attribute__((always_inline)) {
            for (; p < end; ++p) {
                const uint32_t pixel = *p;
                if (checked && pixel >= static_cast<uint32_t>(ColorCount)) {
                    sync();
                    RaiseGIFError("Color not in color table");
                }
                const uint32_t key = (pixel << 12) | code;
                const uint32_t found = cells[key];
                if (found != 0) {
                    code = found;
                    continue;
                }
                // The prefix's code at the width both sides use until the table passes it.
                bits |= static_cast<uint64_t>(code) << held;
                held += width;
                if (held >= 32) {
                    writer.WriteFourBytes(static_cast<uint32_t>(bits));
                    bits >>= 32;
                    held -= 32;
                }
                if (next > maxCode) {
                    ++width;
                    maxCode = width >= 12 ? 4096 : MaxCodeFor(width);
                    width = std::min(width, 12);
                }
                code = pixel;
                if (next <= kLargestStoredCode) {
                    cells[key] = static_cast<uint16_t>(next);
                    used[stored++] = key;
                    ++next;
                } else {
                    sync();
                    EmitClear();
                    stored = table.StoredCount();
                    next = NextFreeCode;
                    bits = BitBuffer;
                    held = BitsHeld;
                    width = CodeWidth;
                    maxCode = MaxCode;
                }
            }
        };
        try {
            if (inTable)
                run(std::false_type{});
            else
                run(std::true_type{});
        } catch (...) {
            // A write that failed: the table still learns which cells it was given, so that its
            // next Reset empties them; a cell left behind would give the thread's later frames
            // codes their readers never defined.
            table.SetStoredCount(stored);
            throw;
        }
        sync();
        prefix = static_cast<int32_t>(code);
    };
    const size_t row = static_cast<size_t>(RowLength);
    if (!Interlaced) {
        encode(Data + 1, Data + row * static_cast<size_t>(RowCount));
    } else {
        static constexpr int kStart[4] = {0, 4, 2, 1};
        static constexpr int kStep[4] = {8, 8, 4, 2};
        bool first = true;
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < RowCount; y += kStep[pass]) {
                const uint8_t* begin = Data + static_cast<size_t>(y) * row;
                encode(begin + (first ? 1 : 0), begin + row);
                first = false;
            }
    }
    Prefix = prefix;
    PutCode(prefix);
}

void TLZWEncoder::EmitClear() {
    TGIFEncoder::EmitClear();
    HashTable->Reset();
    NextFreeCode = FirstFreeCode;
}

void TLZWEncoder::EmitCode(int code) {
    TGIFEncoder::EmitCode(code);
    // The decoder defines one entry per code after the first: once the next free code passes
    // the width's largest, both read the next code one bit wider.
    if (ClearPending) {
        CodeWidth = InitialCodeWidth;
        MaxCode = MaxCodeFor(CodeWidth);
        ClearPending = false;
    } else if (NextFreeCode > MaxCode) {
        ++CodeWidth;
        MaxCode = CodeWidth >= 12 ? 4096 : MaxCodeFor(CodeWidth);
        CodeWidth = std::min(CodeWidth, 12);
    }
}

// ----- Run-length encoding

int32_t IntSqrt(int32_t a) {
    if (a <= 1) return a;
    int32_t digits = 0;
    for (int32_t v = a; v > 0; v >>= 2) ++digits;
    int32_t x = 1 << digits;
    for (;;) {
        const int32_t y = (a / x + x) / 2;
        if (y == x || y == x + 1) return x;
        x = y;
    }
}

int32_t TriangleCount(int32_t count, int32_t limit) {
    int32_t cost = 0;
    const int64_t full = int64_t(limit) * (limit + 1) / 2;
    if (full > 0) {
        const int64_t runs = count / full;
        cost += static_cast<int32_t>(runs * limit);
        count -= static_cast<int32_t>(runs * full);
    }
    if (count > 0) {
        const int64_t twice = 2 * int64_t(count);
        int64_t n = IntSqrt(count);
        while (n > 0 && n * (n + 1) >= twice) --n;
        while (n * (n + 1) < twice) ++n;
        cost += static_cast<int32_t>(n);
    }
    return cost;
}

void TRLEEncoder::EncodePixels() {
    InitialBump = ClearCode - 1;
    InitialClear = BitsPerPixel <= 3 ? 9 : ClearCode - 2;
    CodesUntilFull = MaxCodeFor(12) - FirstFreeCode;
    EmitClear();
    RunPixel = -1;
    int32_t runLength = 0;
    do {
        const int pixel = ReadPixel();
        if (runLength > 0 && pixel != RunPixel) {
            FlushRun(runLength);
            runLength = 0;
        }
        if (pixel == RunPixel) {
            ++runLength;
        } else {
            RunPixel = pixel;
            runLength = 1;
        }
    } while (NextPixel());
    FlushRun(runLength);
}

void TRLEEncoder::EmitPlain(int code) {
    ClearPending = false;
    EmitCode(code);
    ++CodesSinceClear;
    // The decoder adds an entry per code and widens its codes when its table reaches the width.
    if (CodesSinceClear == NextBump) {
        NextBump += 1 << CodeWidth;
        ++CodeWidth;
    }
    if (CodesSinceClear >= ClearLimit) EmitClear();
}

void TRLEEncoder::EmitClear() {
    NextBump = InitialBump;
    ClearLimit = InitialClear;
    CodesSinceClear = 0;
    RunTableLength = 0;
    TGIFEncoder::EmitClear();
    CodeWidth = InitialCodeWidth;
}

void TRLEEncoder::OpenTable() { ClearLimit = CodesUntilFull; }

void TRLEEncoder::CloseTable() {
    ClearLimit = InitialClear;
    if (CodesSinceClear >= ClearLimit) EmitClear();
}

void TRLEEncoder::FlushRun(int32_t count) {
    if (count <= 0) return;
    if (count == 1)
        EmitPlain(RunPixel);
    else if (ClearPending)
        RunFromClear(count);
    else if (RunTableLength > 1 && RunTablePixel == RunPixel)
        RunWithTable(count);
    else
        RunClearOrRepeat(count);
}

void TRLEEncoder::RunFromClear(int32_t count) {
    // After a clear, a pixel code and then the codes first free, first free + 1, … make the
    // decoder define runs of 2, 3, … pixels, each code standing for the run it defines.
    OpenTable();
    RunTablePixel = RunPixel;
    int32_t step = 1;
    while (count > 0) {
        if (step == 1) {
            RunTableLength = 1;
            EmitPlain(RunPixel);
            --count;
        } else if (count < step) {
            ++RunTableLength;
            EmitPlain(count == 1 ? RunPixel : FirstFreeCode + count - 2);
            count = 0;
        } else {
            RunTableLength = step;
            EmitPlain(FirstFreeCode + step - 2);
            count -= step;
        }
        step = CodesSinceClear == 0 ? 1 : step + 1;
    }
    CloseTable();
}

void TRLEEncoder::RunClearOrRepeat(int32_t count) {
    if (TriangleCount(count, CodesUntilFull) + 1 < count) {
        EmitClear();
        RunFromClear(count);
        return;
    }
    for (int32_t i = 0; i < count; ++i) EmitPlain(RunPixel);
}

void TRLEEncoder::RunWithTable(int32_t count) {
    int32_t n = count / RunTableLength;
    int32_t rest = count % RunTableLength;
    int32_t extra = rest > 0 ? 1 : 0;
    if (n + CodesSinceClear + extra > CodesUntilFull) {
        n = CodesUntilFull - CodesSinceClear;
        rest = count - RunTableLength * n;
        extra = TriangleCount(rest, CodesUntilFull) + 1;
    }
    if (TriangleCount(count, CodesUntilFull) + 1 < n + extra) {
        EmitClear();
        RunFromClear(count);
        return;
    }
    OpenTable();
    for (int32_t i = 0; i < n; ++i) EmitPlain(FirstFreeCode + RunTableLength - 2);
    if (rest > 0) {
        if (ClearPending)
            RunFromClear(rest);
        else
            EmitPlain(rest == 1 ? RunPixel : FirstFreeCode + rest - 2);
    }
    CloseTable();
}

}  // namespace glimora
