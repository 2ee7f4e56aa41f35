// ZX0: every input comes back byte for byte, the fast parse is as small as the plain one (and
// both as small as trying every parse on tiny inputs), and bad streams fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>

#include "compress/zx0.h"
#include "zx0_inputs.h"

namespace korvanta::zx0 {
namespace {

using Bytes = std::vector<std::uint8_t>;

long long StreamBytes(const std::vector<Block>& blocks) { return (ParseBits(blocks) + 7) / 8; }

TEST(Zx0, EveryInputOfTheTableComesBack) {
  for (const auto& [name, input] : test::RoundTripInputs(KORVANTA_TEST_DATA_DIR)) {
    SCOPED_TRACE(name);
    const Packed packed = Compress(input);
    EXPECT_EQ(Decompress(packed.bytes, input.size()), input);
    EXPECT_EQ(static_cast<long long>(packed.bytes.size()), StreamBytes(ParseFast(input)));
    if (input.size() <= 1024) {
      const Packed reference = CompressReference(input);
      EXPECT_EQ(packed.bytes.size(), reference.bytes.size());
      EXPECT_EQ(Decompress(reference.bytes, input.size()), input);
    }
  }
}

TEST(Zx0, CopiesReachTheLargestOffsetAndNoFurther) {
  std::mt19937 random(7);
  Bytes head(300);
  for (auto& b : head) b = static_cast<std::uint8_t>(random());
  auto with_gap = [&](std::size_t gap) {
    Bytes input = head;
    for (std::size_t i = 0; i < gap; ++i) input.push_back(static_cast<std::uint8_t>(random()));
    input.insert(input.end(), head.begin(), head.end());
    return input;
  };
  // The repeat 32640 bytes back is one copy; 32641 back it has to be literals again.
  const Bytes reach = with_gap(kMaxOffset - 300);
  const Bytes beyond = with_gap(kMaxOffset - 300 + 1);
  const Packed near = Compress(reach);
  const Packed far = Compress(beyond);
  EXPECT_EQ(Decompress(near.bytes), reach);
  EXPECT_EQ(Decompress(far.bytes), beyond);
  EXPECT_LT(near.bytes.size(), reach.size() - 280);
  EXPECT_GT(far.bytes.size(), beyond.size());
}

// Every parse of a tiny input, the smallest one's bits.
long long Exhaustive(const Bytes& data, std::size_t at, int last, bool afterLiteral, long long bits,
                     long long best) {
  const std::size_t n = data.size();
  if (bits >= best) return best;
  auto gamma = [](long long v) { return 2 * (std::bit_width(static_cast<unsigned long long>(v)) - 1) + 1; };
  if (at == n) return std::min<long long>(best, bits + 1 + gamma(256));
  if (!afterLiteral) {
    for (std::size_t length = 1; at + length <= n; ++length)
      best = Exhaustive(data, at + length, last, true, bits + (at == 0 ? 0 : 1) + gamma(length) + 8 * length, best);
  }
  if (at == 0) return best;
  auto same = [&](std::size_t offset, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
      if (data[at + i] != data[at + i - offset]) return false;
    return true;
  };
  if (afterLiteral && static_cast<std::size_t>(last) <= at) {
    for (std::size_t length = 1; at + length <= n && same(last, length); ++length)
      best = Exhaustive(data, at + length, last, false, bits + 1 + gamma(length), best);
  }
  for (std::size_t offset = 1; offset <= at; ++offset) {
    for (std::size_t length = 2; at + length <= n && same(offset, length); ++length)
      best = Exhaustive(data, at + length, static_cast<int>(offset), false,
                        bits + 1 + gamma((offset - 1) / 128 + 1) + 8 + gamma(length - 1) - 1, best);
  }
  return best;
}

TEST(Zx0, ThePlainParseIsAsSmallAsEveryParseTried) {
  std::mt19937 random(11);
  std::vector<Bytes> inputs;
  // Every two-letter word up to 9 letters, and three-letter ones.
  for (int length = 1; length <= 9; ++length)
    for (int bits = 0; bits < (1 << length); bits += (length > 7 ? 3 : 1)) {
      Bytes word;
      for (int i = 0; i < length; ++i) word.push_back(static_cast<std::uint8_t>((bits >> i) & 1));
      inputs.push_back(word);
    }
  for (int k = 0; k < 150; ++k) {
    Bytes word(1 + random() % 9);
    for (auto& b : word) b = static_cast<std::uint8_t>(random() % 3);
    inputs.push_back(word);
  }
  for (const Bytes& input : inputs) {
    const long long tried = Exhaustive(input, 0, 1, false, 0, 1LL << 40);
    const std::vector<Block> plain = ParseReference(input);
    ASSERT_EQ(ParseBits(plain), tried) << ::testing::PrintToString(input);
    ASSERT_EQ(ParseBits(ParseFast(input)), tried) << ::testing::PrintToString(input);
    ASSERT_EQ(Decompress(Encode(input, plain).bytes), input);
  }
}

TEST(Zx0, TheFastParseIsAsSmallAsThePlainOne) {
  std::mt19937 random(5);
  for (int k = 0; k < 400; ++k) {
    const std::size_t length = 1 + random() % 400;
    const int letters = 1 + static_cast<int>(random() % 5);
    Bytes input;
    // Pieces of fresh bytes, runs and repeats of earlier pieces, some changed a little.
    while (input.size() < length) {
      const int kind = static_cast<int>(random() % 4);
      const std::size_t piece = 1 + random() % 24;
      for (std::size_t i = 0; i < piece; ++i) {
        if (kind == 0 || input.size() < 40) {
          input.push_back(static_cast<std::uint8_t>(random() % letters));
        } else if (kind == 1) {
          input.push_back(input.back());
        } else {
          const std::size_t back = 1 + random() % std::min<std::size_t>(input.size(), 300);
          std::uint8_t b = input[input.size() - back];
          if (kind == 3 && random() % 8 == 0) b ^= 1;
          input.push_back(b);
        }
      }
    }
    input.resize(length);
    const std::vector<Block> fast = ParseFast(input);
    ASSERT_EQ(ParseBits(fast), ParseBits(ParseReference(input))) << ::testing::PrintToString(input);
    ASSERT_EQ(Decompress(Encode(input, fast).bytes), input);
  }
  // Longer inputs of the table too, the two-colour dither among them: there nearly every offset
  // starts or ends a run every few bytes, so the starting points of each offset turn over all
  // the time. (The plain parse's memory limits the length.)
  for (const auto& [name, input] : test::RoundTripInputs(KORVANTA_TEST_DATA_DIR)) {
    if (input.size() < 400 || input.size() > 1100) continue;
    SCOPED_TRACE(name);
    EXPECT_EQ(ParseBits(ParseFast(input)), ParseBits(ParseReference(input)));
  }
}

// Empty areas: runs of one byte far longer than the short copies dense data is made of, broken
// now and then, beside small drawn pieces repeated at other places. Long copies take their
// cheapest length from the length classes, and runs left unlooked-at stand in for their class
// by the oldest one still going on; each must give the plain parse's size.
TEST(Zx0, LongRunsBesideDrawnPiecesTakeThePlainParsesSize) {
  std::mt19937 random(11);
  Bytes piece(24);
  for (auto& b : piece) b = static_cast<std::uint8_t>(random() % 6);
  const auto background = [&](int length, int breakEvery) {
    Bytes bytes(static_cast<std::size_t>(length), 0);
    for (int at = breakEvery; breakEvery > 0 && at < length; at += breakEvery) bytes[static_cast<std::size_t>(at)] = 1;
    return bytes;
  };
  std::vector<Bytes> inputs = {background(1000, 0), background(1000, 97), background(1000, 300)};
  for (int copies : {1, 3, 8}) {
    Bytes screen = background(1000, copies == 3 ? 0 : 211);
    for (int k = 0; k < copies; ++k) {
      const std::size_t at = 40 + random() % 900;
      for (std::size_t i = 0; i < piece.size() && at + i < screen.size(); ++i) screen[at + i] = piece[i] ^ (k == 2 ? 1 : 0);
    }
    inputs.push_back(screen);
  }
  for (const Bytes& input : inputs) {
    const std::vector<Block> fast = ParseFast(input);
    ASSERT_EQ(ParseBits(fast), ParseBits(ParseReference(input))) << ::testing::PrintToString(input);
    ASSERT_EQ(Decompress(Encode(input, fast).bytes), input);
  }
}

// After a few bytes, fresh bytes where one offset matches now and then for a single byte: a
// literal and a one-byte copy from the last offset, over and over, can then beat the literals
// by up to 4 bits a time. An offset whose starting points had fallen far behind is left asleep
// only while that cannot bring it back (so the count of 4 must be exact).
TEST(Zx0, ChainsOfOneByteCopiesWakeSleepingOffsets) {
  std::mt19937 random(7);
  for (int k = 0; k < 400; ++k) {
    Bytes input;
    const int prefix = 1 + static_cast<int>(random() % 60), letters = 1 + static_cast<int>(random() % 4);
    const int gap = 1 + static_cast<int>(random() % 3), stretch = 10 + static_cast<int>(random() % 200);
    const std::size_t offset = 1 + random() % 3;
    for (int i = 0; i < prefix; ++i) input.push_back(static_cast<std::uint8_t>(random() % letters));
    for (int i = 0; i < stretch; ++i) {
      for (int g = 0; g < gap; ++g) input.push_back(static_cast<std::uint8_t>(random()));
      const std::uint8_t copied = input.size() >= offset ? input[input.size() - offset] : 0;
      input.push_back(copied);
    }
    ASSERT_EQ(ParseBits(ParseFast(input)), ParseBits(ParseReference(input))) << ::testing::PrintToString(input);
  }
}

// Unpacking in place: the packed bytes end `delta` bytes after the unpacked ones, in one
// buffer that the unpacking overwrites as it goes.
Bytes UnpackInPlace(const Packed& packed, std::size_t size) {
  Bytes memory(size + static_cast<std::size_t>(packed.delta));
  std::size_t in = memory.size() - packed.bytes.size();
  std::copy(packed.bytes.begin(), packed.bytes.end(), memory.begin() + static_cast<std::ptrdiff_t>(in));
  std::size_t out = 0;
  std::uint8_t bits = 0, mask = 0;
  bool shared = false, sharedBit = false;
  auto byte = [&] {
    EXPECT_LT(out, in + 1) << "an unread packed byte was overwritten";
    return memory.at(in++);
  };
  auto bit = [&] {
    if (shared) return shared = false, sharedBit;
    if (mask == 0) bits = byte(), mask = 0x80;
    const bool one = (bits & mask) != 0;
    mask >>= 1;
    return one;
  };
  auto gamma = [&](bool invert) {
    int v = 1;
    while (!bit()) v = v * 2 + (bit() != invert ? 1 : 0);
    return v;
  };
  auto put = [&](std::uint8_t b) {
    EXPECT_LT(out, in) << "an unread packed byte is being overwritten";
    memory.at(out++) = b;
  };
  int last = 1;
  bool afterLiteral = true;
  for (int n = gamma(false); n > 0; --n) put(byte());
  for (;;) {
    if (!bit()) {
      if (afterLiteral) {
        for (int n = gamma(false); n > 0; --n) put(memory[out - static_cast<std::size_t>(last)]);
      } else {
        for (int n = gamma(false); n > 0; --n) put(byte());
      }
      afterLiteral = !afterLiteral;
      continue;
    }
    const int msb = gamma(true);
    if (msb == 256) break;
    const std::uint8_t lsb = byte();
    last = (msb - 1) * 128 + (127 - (lsb >> 1)) + 1;
    shared = true, sharedBit = (lsb & 1) != 0;
    for (int n = gamma(false) + 1; n > 0; --n) put(memory[out - static_cast<std::size_t>(last)]);
    afterLiteral = false;
  }
  memory.resize(size);
  return memory;
}

TEST(Zx0, TheMarginLetsTheDataUnpackOverItself) {
  for (const auto& [name, input] : test::RoundTripInputs(KORVANTA_TEST_DATA_DIR)) {
    if (input.empty()) continue;
    SCOPED_TRACE(name);
    const Packed packed = Compress(input);
    EXPECT_EQ(UnpackInPlace(packed, input.size()), input);
    EXPECT_GE(packed.delta, 0);
    EXPECT_LT(packed.delta, 8) << "margins are a few bytes";
  }
}

TEST(Zx0, BadStreamsFailWithTheirFault) {
  const Bytes text = {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c', 'd'};
  const Packed good = Compress(text);
  auto fault = [](const Bytes& stream, std::size_t limit = 65536) {
    try {
      Decompress(stream, limit);
    } catch (const Zx0Error& error) {
      return std::optional<Fault>(error.Which());
    }
    return std::optional<Fault>();
  };
  // Every cut of a good stream ends before its end mark.
  for (std::size_t cut = 1; cut < good.bytes.size(); ++cut) {
    EXPECT_EQ(fault(Bytes(good.bytes.begin(), good.bytes.begin() + static_cast<std::ptrdiff_t>(cut))),
              Fault::Truncated)
        << cut;
  }
  // A copy from 2 bytes back after 1 byte.
  EXPECT_EQ(fault(Encode(text, {{1, 0}, {3, 2}}).bytes), Fault::OffsetBeforeStart);
  // Room for one byte less than the stream makes.
  EXPECT_EQ(fault(good.bytes, text.size() - 1), Fault::PastTheEnd);
  EXPECT_EQ(fault(good.bytes, text.size()), std::nullopt);
  // Zero bytes: lengths that double without end, stopped long before memory runs out.
  EXPECT_EQ(fault(Bytes(4000, 0)), Fault::PastTheEnd);
  // An offset MSB code above the end mark's (gamma 257 with inverted value bits).
  EXPECT_EQ(fault({0xD5, 'a', 0x55, 0x20}), Fault::BadOffset);
  Bytes longer = good.bytes;
  longer.push_back(0);
  EXPECT_EQ(fault(longer), Fault::TrailingBytes);
}

TEST(Zx0, RefusesInputsBeyondWhatAZ80CanHold) {
  EXPECT_THROW(Compress(Bytes(kMaxInput + 1)), ERangeError);
  EXPECT_NO_THROW(Compress(Bytes(kMaxInput)));
}

}  // namespace
}  // namespace korvanta::zx0
