// Writing and reading ZX0 streams (the format is described in zx0.h).
#include <algorithm>
#include <bit>

#include "compress/zx0.h"

namespace korvanta::zx0 {
namespace {

int GammaBits(int value) { return 2 * (std::bit_width(static_cast<unsigned>(value)) - 1) + 1; }

class BitWriter {
 public:
  std::vector<std::uint8_t> out;

  void Bit(bool one) {
    if (shareNext_) {
      // The first flag of a new offset's length rides in bit 0 of the offset's LSB byte.
      if (one) out.back() |= 1;
      shareNext_ = false;
      return;
    }
    if (mask_ == 0) {
      mask_ = 0x80;
      bitByte_ = out.size();
      out.push_back(0);
    }
    if (one) out[bitByte_] |= mask_;
    mask_ >>= 1;
  }
  void Gamma(int value, bool invert) {
    for (int bit = std::bit_width(static_cast<unsigned>(value)) - 2; bit >= 0; --bit) {
      Bit(false);
      Bit((((value >> bit) & 1) != 0) != invert);
    }
    Bit(true);
  }
  void Byte(std::uint8_t byte) { out.push_back(byte); }
  void OffsetLsb(int offset) {
    out.push_back(static_cast<std::uint8_t>((127 - (offset - 1) % 128) << 1));
    shareNext_ = true;
  }

 private:
  std::size_t bitByte_ = 0;
  std::uint8_t mask_ = 0;
  bool shareNext_ = false;
};

}  // namespace

long long ParseBits(const std::vector<Block>& blocks) {
  long long bits = 0;
  bool first = true;
  bool afterLiteral = false;
  int lastOffset = 1;
  for (const Block& block : blocks) {
    if (block.offset == 0) {
      bits += (first ? 0 : 1) + GammaBits(block.length) + 8LL * block.length;
      afterLiteral = true;
    } else if (afterLiteral && block.offset == lastOffset) {
      bits += 1 + GammaBits(block.length);
      afterLiteral = false;
    } else {
      bits += 1 + GammaBits((block.offset - 1) / 128 + 1) + 8 + GammaBits(block.length - 1) - 1;
      lastOffset = block.offset;
      afterLiteral = false;
    }
    first = false;
  }
  return blocks.empty() ? 0 : bits + 1 + GammaBits(256);
}

Packed Encode(std::span<const std::uint8_t> data, const std::vector<Block>& blocks) {
  Packed packed;
  if (blocks.empty()) return packed;
  BitWriter writer;
  bool first = true;
  bool afterLiteral = false;
  int lastOffset = 1;
  std::size_t done = 0;
  // The most by which the unpacked bytes run ahead of the packed bytes read, at any block's
  // end (inside a block it only grows towards the end).
  long long ahead = 0;
  for (const Block& block : blocks) {
    if (block.offset == 0) {
      if (!first) writer.Bit(false);
      writer.Gamma(block.length, false);
      for (int i = 0; i < block.length; ++i) writer.Byte(data[done + static_cast<std::size_t>(i)]);
      afterLiteral = true;
    } else if (afterLiteral && block.offset == lastOffset) {
      writer.Bit(false);
      writer.Gamma(block.length, false);
      afterLiteral = false;
    } else {
      writer.Bit(true);
      writer.Gamma((block.offset - 1) / 128 + 1, true);
      writer.OffsetLsb(block.offset);
      writer.Gamma(block.length - 1, false);
      lastOffset = block.offset;
      afterLiteral = false;
    }
    first = false;
    done += static_cast<std::size_t>(block.length);
    ahead = std::max(ahead, static_cast<long long>(done) - static_cast<long long>(writer.out.size()));
  }
  writer.Bit(true);
  writer.Gamma(256, true);
  packed.bytes = std::move(writer.out);
  // Unpacked byte i is written once r bytes are read; it must land below the first unread one.
  const long long margin = ahead + static_cast<long long>(packed.bytes.size()) -
                           static_cast<long long>(data.size());
  packed.delta = static_cast<int>(std::max(0LL, margin));
  return packed;
}

Zx0Error::Zx0Error(Fault fault, std::size_t at)
    : KorvantaError("EZX0Error", FaultText(fault)), fault_(fault), at_(at) {}

Message FaultText(Fault fault) {
  switch (fault) {
    case Fault::Truncated:
      return MessageId::Zx0Truncated;
    case Fault::OffsetBeforeStart:
      return MessageId::Zx0OffsetBeforeStart;
    case Fault::PastTheEnd:
      return MessageId::Zx0PastTheEnd;
    case Fault::BadOffset:
      return MessageId::Zx0BadOffset;
    case Fault::TrailingBytes:
      return MessageId::Zx0TrailingBytes;
  }
  return {};
}

namespace {

// Reads one stream; every read is checked against the end of the data.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> packed, std::size_t limit) : in_(packed), limit_(limit) {}

  std::vector<std::uint8_t> Run() {
    if (in_.empty()) return {};
    int lastOffset = 1;
    Literal();
    bool afterLiteral = true;
    for (;;) {
      if (!Bit()) {
        // A 0 after a literal copies from the last offset; after a copy it starts a literal.
        if (afterLiteral) {
          Copy(lastOffset, Gamma(false));
        } else {
          Literal();
        }
        afterLiteral = !afterLiteral;
        continue;
      }
      const long long msb = Gamma(true);
      if (msb == 256) break;
      if (msb > 256) throw Zx0Error(Fault::BadOffset, pos_);
      const std::uint8_t lsb = Byte();
      lastOffset = static_cast<int>((msb - 1) * 128 + (127 - (lsb >> 1)) + 1);
      shared_ = true;
      sharedBit_ = (lsb & 1) != 0;
      Copy(lastOffset, Gamma(false) + 1);
      afterLiteral = false;
    }
    return Finish();
  }

 private:
  std::vector<std::uint8_t> Finish() {
    if (pos_ != in_.size()) throw Zx0Error(Fault::TrailingBytes, pos_);
    return std::move(out_);
  }
  std::uint8_t Byte() {
    if (pos_ >= in_.size()) throw Zx0Error(Fault::Truncated, pos_);
    return in_[pos_++];
  }
  bool Bit() {
    if (shared_) {
      shared_ = false;
      return sharedBit_;
    }
    if (mask_ == 0) {
      if (pos_ >= in_.size()) throw Zx0Error(Fault::Truncated, pos_);
      bits_ = in_[pos_++];
      mask_ = 0x80;
    }
    const bool one = (bits_ & mask_) != 0;
    mask_ >>= 1;
    return one;
  }
  // A gamma code; values beyond what any real stream holds are cut off early, so a run of
  // zero flags cannot loop long or overflow.
  long long Gamma(bool invert) {
    long long value = 1;
    while (!Bit()) {
      value = value * 2 + ((Bit() != invert) ? 1 : 0);
      if (value > (1LL << 20)) throw Zx0Error(invert ? Fault::BadOffset : Fault::PastTheEnd, pos_);
    }
    return value;
  }
  void Literal() {
    const long long length = Gamma(false);
    Room(length);
    if (static_cast<long long>(in_.size() - pos_) < length) throw Zx0Error(Fault::Truncated, in_.size());
    out_.insert(out_.end(), in_.begin() + static_cast<std::ptrdiff_t>(pos_),
                in_.begin() + static_cast<std::ptrdiff_t>(pos_ + static_cast<std::size_t>(length)));
    pos_ += static_cast<std::size_t>(length);
  }
  void Copy(int offset, long long length) {
    if (static_cast<std::size_t>(offset) > out_.size()) throw Zx0Error(Fault::OffsetBeforeStart, pos_);
    Room(length);
    // Byte by byte: a copy may overlap the bytes it is producing.
    std::size_t from = out_.size() - static_cast<std::size_t>(offset);
    for (long long i = 0; i < length; ++i) out_.push_back(out_[from++]);
  }
  void Room(long long length) {
    if (static_cast<long long>(limit_ - out_.size()) < length) throw Zx0Error(Fault::PastTheEnd, pos_);
  }

  std::span<const std::uint8_t> in_;
  std::size_t limit_;
  std::size_t pos_ = 0;
  std::uint8_t bits_ = 0;
  std::uint8_t mask_ = 0;
  bool shared_ = false;
  bool sharedBit_ = false;
  std::vector<std::uint8_t> out_;
};

}  // namespace

std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> packed, std::size_t limit) {
  return Reader(packed, limit).Run();
}

}  // namespace korvanta::zx0
