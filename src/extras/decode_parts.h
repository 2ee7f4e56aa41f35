#pragma once
// The pieces the sprite-file readers share: each layout's reader lives in a file of its own
// (include files, C headers, binary files), the picture making and the file handling in
// decode.cpp.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "extras/decode.h"

namespace korvanta::decoding {

// "4 bájt soronként (8 képpont, Graphics 4-ben)".
Message RowWords(int bytesPerRow, int width, int graphicsMode);

std::string Lower(std::string_view text);
bool IsSpace(char c);
std::string Trimmed(std::string_view text);

// Row sizes and heights a file may state: refused beyond any TVC picture.
void CheckStatedSize(const Message& what, int rowBytes, int rows);

// The TVC colours of palette register values; empty when a value is no colour's or the count
// is not the mode's.
std::vector<int> PaletteColours(const std::vector<std::uint8_t>& values, int graphicsMode);

// The readers of each layout.
SpriteFile IncludeSprites(const std::vector<std::uint8_t>& data, const DecodeRequest& request);
SpriteFile CHeaderSprites(const std::vector<std::uint8_t>& data, const DecodeRequest& request);
// Rows of plain or mask + sprite bytes from data[offset..], rows of them or all there are.
SpriteBytes BinaryBytes(const std::vector<std::uint8_t>& data, std::size_t offset, bool mask,
                        int bytesPerRow, std::optional<int> rows, const DecodeRequest& request);
// A plain binary with its mask: the sprite block then the mask block in one file (the one-file
// save), or the mask in a file of its own.
SpriteBytes BinWithMask(const std::vector<std::uint8_t>& data, int bytesPerRow,
                        const std::optional<std::vector<std::uint8_t>>& maskFile,
                        const DecodeRequest& request);
SpriteBytes TrseBytes(const std::vector<std::uint8_t>& data, const DecodeRequest& request,
                      int& width);
// The bytes of a packed binary save: one ZX0 stream (a file of its own, or the one-file save
// packed as a whole), or the one-file save's table of 16-bit offsets followed by a stream per
// picture, whose pictures are put back one after the other as the unpacked file holds them.
// Raises zx0::Zx0Error.
std::vector<std::uint8_t> UnpackBinary(const std::vector<std::uint8_t>& packed);
// One named stream of a packed include file or C header (a label, an array). A few bytes of
// stream can stand for 64 KB, so all streams of one file together (unpacked: what came out so
// far, which grows by this stream's bytes) stay within what decode reads from a file. A bad
// stream raises EDecodeError naming it.
std::vector<std::uint8_t> UnpackNamedStream(std::span<const std::uint8_t> stream,
                                            const std::string& name, std::size_t& unpacked);

}  // namespace korvanta::decoding
