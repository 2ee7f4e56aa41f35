// The plain optimal parse, kept as the yardstick for the fast one.
//
// A state is (bytes done, last offset, whether the last block was a literal); its value is the
// fewest bits that reach it. Every state relaxes every block that may follow it: a literal of
// any length (not after a literal), a copy of any matching length from the last offset (only
// after a literal), and from the cheapest state of each position a copy from every new offset
// of every matching length of at least 2. The answer is the cheapest state at the end; the
// stream's size is its bits plus the end mark, rounded up to bytes.
#include <bit>
#include <limits>

#include "compress/zx0.h"

namespace korvanta::zx0 {
namespace {

constexpr long long kNone = std::numeric_limits<long long>::max() / 4;

int GammaBits(long long value) { return 2 * (std::bit_width(static_cast<unsigned long long>(value)) - 1) + 1; }

struct State {
  long long bits = kNone;
  int from = -1;        // position of the previous state
  int fromOffset = 0;   // its last offset (0: the start)
  bool fromLiteral = false;
};

}  // namespace

std::vector<Block> ParseReference(std::span<const std::uint8_t> data) {
  const int n = static_cast<int>(data.size());
  if (data.size() > kReferenceMaxInput) throw ERangeError();
  if (n == 0) return {};
  const int width = std::min(n, kMaxOffset);
  // match[position][offset] and literal[position][offset]: offset 1..width.
  std::vector<State> match(static_cast<std::size_t>(n + 1) * (width + 1));
  std::vector<State> literal(match.size());
  auto at = [&](std::vector<State>& table, int position, int offset) -> State& {
    return table[static_cast<std::size_t>(position) * (width + 1) + offset];
  };
  auto relax = [](State& to, long long bits, int from, int fromOffset, bool fromLiteral) {
    if (bits < to.bits) to = State{bits, from, fromOffset, fromLiteral};
  };
  auto matching = [&](int position, int offset) {
    int length = 0;
    while (position + length < n && data[position + length] == data[position + length - offset]) ++length;
    return length;
  };
  // The first block: a literal with no kind bit, last offset 1.
  for (int length = 1; length <= n; ++length) relax(at(literal, length, 1), GammaBits(length) + 8LL * length, 0, 0, false);
  for (int position = 1; position < n; ++position) {
    long long cheapest = kNone;
    int cheapestOffset = 0;
    bool cheapestLiteral = false;
    for (int offset = 1; offset <= width; ++offset) {
      const State& m = at(match, position, offset);
      if (m.bits < kNone) {
        for (int length = 1; position + length <= n; ++length)
          relax(at(literal, position + length, offset), m.bits + 1 + GammaBits(length) + 8LL * length, position, offset, false);
        if (m.bits < cheapest) cheapest = m.bits, cheapestOffset = offset, cheapestLiteral = false;
      }
      const State& l = at(literal, position, offset);
      if (l.bits < kNone) {
        if (offset <= position) {
          const int longest = matching(position, offset);
          for (int length = 1; length <= longest; ++length)
            relax(at(match, position + length, offset), l.bits + 1 + GammaBits(length), position, offset, true);
        }
        if (l.bits < cheapest) cheapest = l.bits, cheapestOffset = offset, cheapestLiteral = true;
      }
    }
    for (int offset = 1; offset <= std::min(position, width); ++offset) {
      const int longest = matching(position, offset);
      const long long head = cheapest + 1 + GammaBits((offset - 1) / 128 + 1) + 8 - 1;
      for (int length = 2; length <= longest; ++length)
        relax(at(match, position + length, offset), head + GammaBits(length - 1), position, cheapestOffset, cheapestLiteral);
    }
  }
  // Walk back from the cheapest final state.
  long long best = kNone;
  int offset = 0;
  bool isLiteral = false;
  for (int o = 1; o <= width; ++o) {
    if (at(match, n, o).bits < best) best = at(match, n, o).bits, offset = o, isLiteral = false;
    if (at(literal, n, o).bits < best) best = at(literal, n, o).bits, offset = o, isLiteral = true;
  }
  std::vector<Block> blocks;
  int position = n;
  while (position > 0) {
    const State& s = isLiteral ? at(literal, position, offset) : at(match, position, offset);
    blocks.push_back(Block{position - s.from, isLiteral ? 0 : offset});
    position = s.from;
    offset = s.fromOffset;
    isLiteral = s.fromLiteral;
  }
  return {blocks.rbegin(), blocks.rend()};
}

Packed CompressReference(std::span<const std::uint8_t> data) { return Encode(data, ParseReference(data)); }

}  // namespace korvanta::zx0
