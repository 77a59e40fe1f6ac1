#!/usr/bin/env python3
"""Renders the three sample pictures and encodes them as JPEG XR (standard library only).

Needs JxrEncApp on PATH. Run from anywhere; writes beside this folder, into Samples/:
  meadow.jxr       a photo-like 8-bit picture (lossy)
  sunset-hdr.jxr   a half-float scene whose sun and reflections go above SDR white
  badge-alpha.jxr  a picture with transparent and half-transparent parts
"""
import math
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "Samples")

W, H = 320, 200


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def noise(x, y):
    """Cheap repeatable value noise in 0..1."""
    n = (x * 374761393 + y * 668265263) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n & 0xFFFF) / 65535.0


def meadow(x, y):
    """Linear RGB of a sky, hills, a lake and a tree line; values 0..1."""
    u, v = x / W, y / H
    horizon = 0.55 + 0.06 * math.sin(u * 7.0) + 0.03 * math.sin(u * 19.0 + 1.0)
    if v < horizon:
        t = v / horizon
        r, g, b = 0.25 + 0.45 * t, 0.45 + 0.35 * t, 0.85 + 0.1 * t
        cloud = smooth((math.sin(u * 11 + v * 5) * math.sin(u * 3 - v * 13) - 0.35) * 3)
        r, g, b = (c + (0.95 - c) * cloud * 0.7 for c in (r, g, b))
        return r, g, b
    t = (v - horizon) / (1 - horizon)
    grain = noise(x, y) * 0.08
    if 0.35 < u < 0.75 and t > 0.45 and (u - 0.55) ** 2 * 6 + (t - 0.7) ** 2 < 0.04:
        return 0.1 + grain, 0.3 + grain, 0.55 + t * 0.2
    return 0.2 + 0.2 * t + grain, 0.45 + 0.15 * math.sin(u * 20) * 0.2 + grain, 0.12 + grain


SCENE_WHITE = 203.0 / 80.0


def sunset(x, y):
    """Linear scene-referred RGB; 1.0 is SDR white, the sun reaches about 12."""
    u, v = x / W, y / H
    sx, sy = 0.62, 0.42
    d = math.hypot((u - sx) * W / H, v - sy)
    if v < 0.6:
        t = v / 0.6
        r, g, b = 0.9 - 0.3 * (1 - t), 0.35 + 0.25 * t, 0.35 * (1 - t) + 0.1
        glow = 3.0 * math.exp(-d * 9.0)
        r, g, b = r + glow, g + glow * 0.7, b + glow * 0.3
        if d < 0.05:
            r, g, b = 12.0, 10.0, 7.0
        return r, g, b
    # Water: a darker copy of the sky with bright glints under the sun.
    my = min(1.2 - v, 0.59)
    r, g, b = sunset(x, int(my * H))
    ripple = 0.5 + 0.5 * math.sin(v * 140 + math.sin(u * 30) * 2)
    glint = 4.0 * math.exp(-abs(u - sx) * 25) * ripple
    return r * 0.35 + glint, g * 0.35 + glint * 0.8, b * 0.4 + glint * 0.5


def badge(x, y):
    """RGBA 0..1: a round badge with a soft shadow on a transparent ground."""
    cx, cy = W / 2, H / 2
    d = math.hypot(x - cx, y - cy)
    radius = 80.0
    if d < radius:
        a = smooth(radius - d)
        ring = 1.0 if d > radius - 10 else 0.0
        stripe = 1.0 if int((x + y) / 14) % 2 == 0 else 0.0
        r = 0.9 * ring + (1 - ring) * (0.2 + 0.6 * stripe)
        g = 0.6 * ring + (1 - ring) * (0.4 + 0.3 * stripe)
        b = 0.1 * ring + (1 - ring) * 0.8
        return r, g, b, a
    shadow = 0.5 * smooth((radius + 14 - math.hypot(x - cx - 6, y - cy - 6)) / 14)
    return 0.0, 0.0, 0.0, shadow


def to_srgb8(c):
    c = max(0.0, min(1.0, c))
    s = c * 12.92 if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055
    return int(round(s * 255))


def half(value):
    return struct.pack("<e", value)


def tiff(path, width, height, samples, bits, sample_format, pixel_bytes, extra_alpha=False):
    """A little-endian, uncompressed, single-strip TIFF."""
    data = b"".join(pixel_bytes)
    entries = [
        (256, 4, [width]), (257, 4, [height]), (258, 3, [bits] * samples), (259, 3, [1]),
        (262, 3, [2]), (273, 4, [0]), (277, 3, [samples]), (278, 4, [height]),
        (279, 4, [len(data)]), (284, 3, [1]), (339, 3, [sample_format] * samples),
    ]
    if extra_alpha:
        entries.append((338, 3, [2]))  # unassociated alpha
    entries.sort()
    ifd_offset = 8
    ifd_size = 2 + 12 * len(entries) + 4
    extra = b""
    extra_offset = ifd_offset + ifd_size
    packed = []
    for tag, kind, values in entries:
        fmt = "<H" if kind == 3 else "<I"
        raw = b"".join(struct.pack(fmt, v) for v in values)
        if len(raw) <= 4:
            packed.append([tag, kind, len(values), raw.ljust(4, b"\0")])
        else:
            packed.append([tag, kind, len(values), struct.pack("<I", extra_offset + len(extra))])
            extra += raw
    data_offset = extra_offset + len(extra)
    for e in packed:
        if e[0] == 273:
            e[3] = struct.pack("<I", data_offset)
    ifd = struct.pack("<H", len(packed)) + b"".join(
        struct.pack("<HHI", t, k, n) + v for t, k, n, v in packed) + struct.pack("<I", 0)
    with open(path, "wb") as f:
        f.write(b"II*\0" + struct.pack("<I", ifd_offset) + ifd + extra + data)


def encode(source, target, pixel_format, *options):
    subprocess.run(["JxrEncApp", "-i", source, "-o", target, "-c", str(pixel_format), *options],
                   check=True, stdout=subprocess.DEVNULL)


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        photo = os.path.join(tmp, "meadow.pnm")
        with open(photo, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (W, H))
            f.write(bytes(to_srgb8(c) for y in range(H) for x in range(W) for c in meadow(x, y)))
        encode(photo, os.path.join(OUT, "meadow.jxr"), 9, "-q", "0.85")

        # Stored as scRGB, where 1.0 is 80 nits: the scene's white goes to 203 nits, the
        # level the converter gives a picture that carries no white of its own.
        hdr = os.path.join(tmp, "sunset.tif")
        tiff(hdr, W, H, 3, 16, 3,
             [half(c * SCENE_WHITE) for y in range(H) for x in range(W) for c in sunset(x, y)])
        encode(hdr, os.path.join(OUT, "sunset-hdr.jxr"), 12, "-q", "0.9")

        alpha = os.path.join(tmp, "badge.tif")
        tiff(alpha, W, H, 4, 8, 1,
             [bytes([to_srgb8(r), to_srgb8(g), to_srgb8(b), int(round(a * 255))])
              for y in range(H) for x in range(W) for r, g, b, a in [badge(x, y)]],
             extra_alpha=True)
        encode(alpha, os.path.join(OUT, "badge-alpha.jxr"), 22, "-a", "2")
    return 0


if __name__ == "__main__":
    sys.exit(main())
