#!/usr/bin/env python3
"""Draws the program icon, the hand pointer and the drag pointer (standard library only).

Run from anywhere; writes vantrel.ico, HAND-M.CUR and drag.ico beside this folder.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.dirname(HERE)


def png(width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(width, height, pixels):
    """A 32-bit BMP image as icon directories store it: bottom-up, with an AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    body = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask_row = ((width + 31) // 32) * 4
    mask = b"".join(
        bytes(
            sum((0x80 >> bit) for bit in range(8)
                if x * 8 + bit < width and row[x * 8 + bit][3] == 0)
            for x in range(mask_row)) for row in reversed(pixels))
    return header + body + mask


def icon_file(images, kind=1, hotspot=(0, 0)):
    """images: list of (size, bytes). kind 1 = icon, 2 = cursor."""
    out = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    data = b""
    for size, blob in images:
        dim = 0 if size >= 256 else size
        f1, f2 = (1, 32) if kind == 1 else hotspot
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, f1, f2, len(blob), offset + len(data))
        data += blob
    return out + data


def app_icon(size):
    """A rounded tile: a sunset photo turning into a page, for 'picture becomes JPEG'."""
    px = []
    r = size * 0.18
    for y in range(size):
        row = []
        for x in range(size):
            # Distance outside the rounded square, for an anti-aliased edge.
            dx = max(r - x - 0.5, 0, x + 0.5 - (size - r))
            dy = max(r - y - 0.5, 0, y + 0.5 - (size - r))
            d = math.hypot(dx, dy) - r
            a = max(0.0, min(1.0, 0.5 - d))
            t = y / size
            sky = (int(40 + 180 * t), int(60 + 80 * t), int(160 - 60 * t))
            sun = math.hypot(x - size * 0.62, y - size * 0.42) < size * 0.14
            hill = y > size * (0.66 + 0.08 * math.sin(x / size * math.pi * 2))
            if hill:
                c = (30, int(90 + 40 * t), 60)
            elif sun:
                c = (255, 214, 90)
            else:
                c = sky
            row.append((c[0], c[1], c[2], int(255 * a)))
        px.append(row)
    return px


HAND = [
    "      ##                ",
    "     #..#               ",
    "     #..#               ",
    "     #..#               ",
    "     #..###             ",
    "     #..#..###          ",
    "     #..#..#..##        ",
    "  ## #..#..#..#.#       ",
    " #..##........#..#      ",
    " #...#...........#      ",
    "  #..............#      ",
    "  #..............#      ",
    "   #.............#      ",
    "   #............#       ",
    "    #...........#       ",
    "    #..........#        ",
    "     #.........#        ",
    "     ###########        ",
]

DRAG = [
    "#                       ",
    "##                      ",
    "#.#                     ",
    "#..#                    ",
    "#...#                   ",
    "#....#                  ",
    "#.....#                 ",
    "#......#                ",
    "#.......#               ",
    "#....#####              ",
    "#..#..#                 ",
    "#.# #..#                ",
    "##  #..#                ",
    "     ##  ###########    ",
    "         #.........#    ",
    "         #.#######.#    ",
    "         #.........#    ",
    "         #.#######.#    ",
    "         #.........#    ",
    "         ###########    ",
]


def sprite(art, size=32):
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y, line in enumerate(art):
        for x, ch in enumerate(line):
            if ch == "#":
                px[y][x] = (0, 0, 0, 255)
            elif ch == ".":
                px[y][x] = (255, 255, 255, 255)
    return px


def main():
    images = []
    for size in (32, 48, 128, 256):
        pixels = app_icon(size)
        blob = png(size, size, pixels) if size >= 128 else dib(size, size, pixels)
        images.append((size, blob))
    with open(os.path.join(OUT, "vantrel.ico"), "wb") as f:
        f.write(icon_file(images))
    with open(os.path.join(OUT, "HAND-M.CUR"), "wb") as f:
        f.write(icon_file([(32, dib(32, 32, sprite(HAND)))], kind=2, hotspot=(6, 0)))
    with open(os.path.join(OUT, "drag.ico"), "wb") as f:
        f.write(icon_file([(32, dib(32, 32, sprite(DRAG)))]))


if __name__ == "__main__":
    main()
