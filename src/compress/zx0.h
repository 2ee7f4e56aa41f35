#pragma once
// ZX0 (version 2, forward): the LZ format Z80 programs unpack with a few dozen bytes of code.
//
// The stream is three kinds of block, told apart by one bit, with lengths in interlaced Elias
// gamma (for each bit after the leading 1: a 0 flag and the bit; then a 1 flag):
//   literal          0  gamma(length)  length bytes
//   last offset      0  gamma(length)                      (only right after a literal)
//   new offset       1  gamma(offset MSB + 1, bits inverted)  LSB byte  gamma(length - 1)
// The first block is always a literal and has no kind bit. Offsets run from 1 to 32640: the
// MSB is (offset - 1) / 128, the LSB byte holds 127 - (offset - 1) % 128 in its upper seven
// bits and the first flag bit of the length in bit 0. An MSB gamma of 256 ends the stream.
// Flag and value bits come from bit bytes read lazily, most significant bit first, in stream
// order between the data bytes. The last offset starts as 1.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/errors.h"

namespace korvanta::zx0 {

inline constexpr int kMaxOffset = 32640;
// The Z80 routines count lengths in BC, and nothing larger fits in its memory anyway.
inline constexpr std::size_t kMaxInput = 65535;

struct Packed {
  std::vector<std::uint8_t> bytes;
  // The in-place margin: unpacking over the packed data works when the packed data ends at
  // least this many bytes after the end of the unpacked data.
  int delta = 0;
};

// One block of a parse: a literal run (offset 0) or a copy from `offset` bytes back.
struct Block {
  int length = 0;
  int offset = 0;
};

// The smallest ZX0 stream of the data (see zx0_parse_fast.cpp for the algorithm). An empty
// input gives an empty stream: ZX0 has no block for nothing, and nobody unpacks nothing.
// Throws ERangeError above kMaxInput bytes.
Packed Compress(std::span<const std::uint8_t> data);

// The same size by the plain dynamic programme over every (position, offset, block kind)
// state; quadratic memory, so for inputs of at most kReferenceMaxInput bytes (tests, bench).
inline constexpr std::size_t kReferenceMaxInput = 4096;
Packed CompressReference(std::span<const std::uint8_t> data);

// The parses themselves, and the stream of a parse; the size of a parse in bits (the stream
// is that rounded up to whole bytes).
std::vector<Block> ParseFast(std::span<const std::uint8_t> data);
std::vector<Block> ParseReference(std::span<const std::uint8_t> data);
Packed Encode(std::span<const std::uint8_t> data, const std::vector<Block>& blocks);
long long ParseBits(const std::vector<Block>& blocks);

// What is wrong with a stream that cannot be unpacked.
enum class Fault {
  // The data ends before the end mark. (A stream's bits before any block always leave a
  // spare bit in their byte, so running out always happens inside some block.)
  Truncated,
  OffsetBeforeStart,  // a copy from before the first unpacked byte
  PastTheEnd,         // more bytes than the unpacked data may have
  BadOffset,          // an offset MSB code above the end mark's
  TrailingBytes,      // bytes after the end mark
};

class Zx0Error : public KorvantaError {
 public:
  Zx0Error(Fault fault, std::size_t at);
  Fault Which() const { return fault_; }
  std::size_t At() const { return at_; }  // the packed byte being read when it was found

 private:
  Fault fault_;
  std::size_t at_;
};

// The Hungarian sentence of a fault (the catalogue has its English).
Message FaultText(Fault fault);

// Unpacks a whole stream that must end exactly at the end of `packed`, into at most `limit`
// bytes. Never reads outside `packed`; throws Zx0Error.
std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> packed,
                                     std::size_t limit = 65536);

}  // namespace korvanta::zx0
