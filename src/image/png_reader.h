#pragma once
// PNG pictures through libpng: every colour type and bit depth, interlaced or not. The result
// is one 24-bit frame, with an alpha plane where the file has an alpha channel or a tRNS
// chunk. 16-bit samples are rounded to 8 bits; gamma, chromaticity, colour-profile and
// significant-bits chunks are ignored, so the stored sample values are the pixel values.
//
// The depth text is "{bits} bit {kind}": bits per sample (per index for indexed files) as
// stored, kind the colour type: "grey", "grey + alpha", "RGB", "RGBA", "indexed"; for example
// "1 bit grey", "8 bit RGBA", "16 bit RGB", "4 bit indexed". A tRNS chunk does not change it.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "image/picture_file.h"

namespace korvanta {

// Reads a whole PNG held in memory (signature included). The size limit is decided from the
// IHDR chunk before any pixel memory is taken; a damaged or cut file is Unreadable.
// Only the image rows are decoded: ancillary chunks other than tRNS are skipped unread, and
// after the image data nothing is read but the next chunk's header (the end chunk whole), so
// the work is bounded by the picture, not by the file.
PictureReadResult ReadPng(const std::uint8_t* data, std::size_t size,
                          const PictureLimits& limits = {});
// The same, streamed from an open file (at its start): only a row is held at a time.
PictureReadResult ReadPngFile(std::FILE* file, const PictureLimits& limits = {});

}  // namespace korvanta
