#!/usr/bin/python3
# Writes png_references.txt: for chosen PngSuite files, the FNV-1a 64 hash of the picture as
# 8-bit RGBA bytes (rows from the top). ImageMagick decodes each file to 16-bit RGBA samples
# (`convert F -depth 16 -endian MSB rgba:-`), with the gamma, chromaticity, colour-profile and
# significant-bits chunks taken out first, so that the samples are the stored values; each
# sample v then becomes round(v / 257) (ImageMagick's own `-depth 8` rounds some values down).
# Run: tests/image/data/make_png_references.py ../shared/pngsuite
# Files of 8 bits or fewer are checked against Pillow as a second opinion (Pillow misses the
# transparent grey level of tbbn0g04: it compares the 4-bit tRNS value with 8-bit levels).
import os, struct, subprocess, sys, tempfile

FILES = """basn0g01 basn0g02 basn0g04 basn0g08 basn0g16 basn2c08 basn2c16 basn3p01 basn3p02
basn3p04 basn3p08 basn4a08 basn4a16 basn6a08 basn6a16 tbbn0g04 tbbn2c16 tbbn3p08 tbrn2c08
tbwn0g16 tm3n3p02 tp1n3p08 g03n2c08 g25n0g16 g25n3p04 cs3n2c16 ccwn2c08 s35n3p04""".split()
IGNORED = {b"gAMA", b"cHRM", b"iCCP", b"sRGB", b"sBIT"}


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for b in data:
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def strip(png):
    out, pos = bytearray(png[:8]), 8
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        if kind not in IGNORED:
            out += png[pos:pos + 12 + length]
        pos += 12 + length
    return bytes(out)


def main(suite):
    lines = ["# file width height fnv1a64-of-RGBA8 (see make_png_references.py)"]
    for name in FILES:
        png = open(os.path.join(suite, name + ".png"), "rb").read()
        width, height, depth = struct.unpack(">IIB", png[16:25])
        with tempfile.NamedTemporaryFile(suffix=".png") as tmp:
            tmp.write(strip(png))
            tmp.flush()
            rgba16 = subprocess.run(["convert", tmp.name, "-depth", "16", "-endian", "MSB", "rgba:-"],
                                    check=True, capture_output=True).stdout
        samples = struct.unpack(">%dH" % (len(rgba16) // 2), rgba16)
        rgba = bytes(round(v / 257) for v in samples)
        assert len(rgba) == width * height * 4, name
        if depth <= 8:
            from PIL import Image
            pil = Image.open(os.path.join(suite, name + ".png")).convert("RGBA").tobytes()
            if pil != rgba:
                print(name + ": Pillow decodes it differently", file=sys.stderr)
        lines.append("%s %d %d %016x" % (name, width, height, fnv1a64(rgba)))
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "png_references.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


main(sys.argv[1])
