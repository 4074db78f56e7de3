#!/usr/bin/env python3
"""Writes the two parking-arrow animations, Animations/arrow-right.gif and arrow-left.gif.

Each is a 48 x 48 GIF89a of six frames (100 ms each, looping): an arrow on black that moves one
step of 8 pixels per frame across the cross's middle bar, in red, yellow and green by turns. The
left arrow is the right one mirrored. The GIF bytes, LZW included, are written here by hand so
that the files need nothing but Python to remake:

    python3 tools/makeArrowGifs.py
"""

import os
import struct

SIZE = 48
FRAMES = 6
STEP = 8
DELAY = 10  # hundredths of a second
# Black, red, green, yellow.
PALETTE = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (255, 255, 0)]
COLOURS = [1, 3, 2]  # red, yellow, green by turns


def arrow_right(offset, colour):
    """One frame: the arrow's shaft (rows 20..27) and head (a triangle from x 24 to 43,
    rows 8..39), moved right by `offset` and wrapped around the picture's width."""
    pixels = [[0] * SIZE for _ in range(SIZE)]

    def put(x, y):
        pixels[y][(x + offset) % SIZE] = colour

    for y in range(20, 28):
        for x in range(4, 24):
            put(x, y)
    for x in range(24, 44):
        half = (44 - x) * 16 // 20  # the head narrows to its tip at x 43
        for y in range(24 - half, 24 + half):
            put(x, y)
    return pixels


def mirrored(pixels):
    return [list(reversed(row)) for row in pixels]


def lzw_encode(indices, min_code_size):
    """GIF LZW: a clear code first, codes of growing width up to 12 bits, a clear code whenever
    the table is full, and the end code last. Returns the packed bytes."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bit_buffer = 0
    bit_count = 0

    def emit(code, width):
        nonlocal bit_buffer, bit_count
        bit_buffer |= code << bit_count
        bit_count += width
        while bit_count >= 8:
            out.append(bit_buffer & 0xFF)
            bit_buffer >>= 8
            bit_count -= 8

    def fresh_table():
        return {(i,): i for i in range(clear)}

    table = fresh_table()
    next_code = end + 1
    width = min_code_size + 1
    emit(clear, width)
    prefix = (indices[0],)
    for index in indices[1:]:
        candidate = prefix + (index,)
        if candidate in table:
            prefix = candidate
            continue
        emit(table[prefix], width)
        if next_code < 4096:
            table[candidate] = next_code
            # The decoder widens its codes once the next free code needs another bit.
            if next_code == (1 << width) and width < 12:
                width += 1
            next_code += 1
        else:
            emit(clear, width)
            table = fresh_table()
            next_code = end + 1
            width = min_code_size + 1
        prefix = (index,)
    emit(table[prefix], width)
    emit(end, width)
    if bit_count:
        out.append(bit_buffer & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def gif(frames):
    out = bytearray(b"GIF89a")
    # Logical screen: global colour table of 4 entries (size field 1), background 0.
    out += struct.pack("<HHBBB", SIZE, SIZE, 0x80 | 0x10 | 0x01, 0, 0)
    for r, g, b in PALETTE:
        out += bytes((r, g, b))
    # Loop for ever.
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for pixels in frames:
        # Graphic control: disposal 1 (leave in place), no transparency.
        out += b"\x21\xF9\x04" + struct.pack("<BHB", 0x04, DELAY, 0) + b"\x00"
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        min_code_size = 2
        out.append(min_code_size)
        out += sub_blocks(lzw_encode([i for row in pixels for i in row], min_code_size))
    out += b"\x3B"
    return bytes(out)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "Animations")
    os.makedirs(folder, exist_ok=True)
    right = [arrow_right(STEP * k, COLOURS[k % len(COLOURS)]) for k in range(FRAMES)]
    left = [mirrored(p) for p in right]
    for name, frames in (("arrow-right.gif", right), ("arrow-left.gif", left)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(gif(frames))


if __name__ == "__main__":
    main()
