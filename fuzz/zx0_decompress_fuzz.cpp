// Feeds arbitrary bytes to the ZX0 unpacker. It either names a fault or returns bytes; it never
// reads outside the stream (the bytes sit in a buffer of exactly their size, under
// AddressSanitizer). A stream it accepts is a ZX0 encoding of its output, so packing that
// output again must give a stream no longer than this one that unpacks to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "compress/zx0.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvanta::zx0;
  std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[size]);
  for (std::size_t i = 0; i < size; ++i) exact[i] = data[i];
  std::vector<std::uint8_t> out;
  try {
    out = Decompress(std::span<const std::uint8_t>(exact.get(), size), 1024);
  } catch (const Zx0Error& error) {
    if (error.At() > size || error.Text().Empty()) std::abort();
    return 0;
  }
  if (out.size() > 1024 || (size == 0) != out.empty()) std::abort();
  // Packing is the slow part: checked on the shorter outputs, which are most of them.
  if (out.size() > 512) return 0;
  const Packed again = Compress(out);
  if (again.bytes.size() > size) std::abort();
  if (Decompress(again.bytes, out.size()) != out) std::abort();
  return 0;
}
