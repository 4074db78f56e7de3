#pragma once
// A string of fixed capacity as the record files store it: one length byte, then N character
// bytes of which the first `Length` are the text. Bytes past the text are kept as they are.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace glimora {

template <size_t N>
struct FixedString {
    static_assert(N >= 1 && N <= 255, "the length is one byte");
    static constexpr size_t Capacity = N;

    uint8_t Length;
    char Chars[N];

    // The text length; a length byte above N (a damaged file) reads as N.
    size_t size() const { return std::min<size_t>(Length, N); }
    bool empty() const { return size() == 0; }
    std::string_view view() const { return {Chars, size()}; }
    std::string str() const { return std::string(view()); }

    // Stores `text`, cut to N bytes; bytes past it keep their old values.
    void assign(std::string_view text) {
        const size_t n = std::min(text.size(), N);
        if (n != 0) std::memcpy(Chars, text.data(), n);
        Length = static_cast<uint8_t>(n);
    }
    // Empties the string by writing the length byte only.
    void clear() { Length = 0; }
    // Repairs a length byte above the capacity.
    void clampLength() { Length = static_cast<uint8_t>(size()); }
};

}  // namespace glimora
