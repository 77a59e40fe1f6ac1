#!/usr/bin/env python3
"""Writes each image of an icon file as SIZE.png, so the desktop icons are the program icon's own.

Usage: ico_to_png.py ICON OUTPUT_FOLDER SIZE...
Standard library only; reads PNG entries as they are and 32-bit DIB entries (BGRA, bottom-up).
"""
import os
import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png(width, height, rgba_rows):
    raw = b"".join(b"\0" + row for row in rgba_rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (PNG_SIGNATURE +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib_to_png(blob, size):
    _, width, height2, _, bits = struct.unpack("<IiiHH", blob[:16])
    if bits != 32 or width != size or height2 != 2 * size:
        raise SystemExit(f"{size}x{size}: only 32-bit images of the stated size are read")
    stride = 4 * width
    pixels = blob[40:40 + stride * size]
    rows = []
    for y in reversed(range(size)):
        row = bytearray(pixels[y * stride:(y + 1) * stride])
        row[0::4], row[2::4] = row[2::4], row[0::4]  # BGRA -> RGBA
        rows.append(bytes(row))
    return png(width, size, rows)


def main():
    icon, out, *sizes = sys.argv[1:]
    data = open(icon, "rb").read()
    count = struct.unpack("<HHH", data[:6])[2]
    images = {}
    for i in range(count):
        w, _, _, _, _, _, length, offset = struct.unpack("<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        size = w or 256
        blob = data[offset:offset + length]
        images[size] = blob if blob.startswith(PNG_SIGNATURE) else dib_to_png(blob, size)
    os.makedirs(out, exist_ok=True)
    for size in map(int, sizes):
        if size not in images:
            raise SystemExit(f"{icon} has no {size}x{size} image")
        with open(os.path.join(out, f"{size}.png"), "wb") as f:
            f.write(images[size])


if __name__ == "__main__":
    main()
