#pragma once
// The nearest allowed colour in Oklab for every 24-bit colour, filled lazily and kept between
// passes: a picture has hundreds of thousands of colours, and moving a slider converts the same
// picture again and again.
//
// The table holds one 16-bit word per cube of 4 x 4 x 4 levels: 0 while unknown, value + 1
// when the whole cube takes one value, otherwise kMixed plus the number of the cube's 64
// answers (value + 1 in Morton order, 0 while not worked out) in a pool that holds only such
// cubes, close together in the order they were met, so that lookups stay in the cache.
//
// On the first lookup into a cube, its Oklab bounding box (interval arithmetic through the
// linear, LMS and cube-root stages, all monotonic or linear) bounds every colour's distance
// from below and above, and the colours that cannot be the nearest anywhere in the box are
// dropped; so is every colour that another is nearer to at every corner of the box of cube
// roots (the difference of two squared distances is linear in the cube roots). One colour
// left answers for the whole cube; otherwise each of its eight boxes of 2 x 2 x 2 levels is
// tried the same way, and the entries of boxes still undecided are worked out one by one when
// looked up, among the colours left: with fast cube roots when the nearest colour leads
// clearly, else in exactly the arithmetic of the full comparison. The answer is therefore
// always the one the full comparison gives: the smallest squared Oklab distance, ties to the
// earlier colour in tie order.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/types.h"

namespace korvanta {

class NearestTable {
 public:
  // colourOfValue: the TVC colour of each value; tieOrder: the count values in tie order.
  NearestTable(const std::array<int, 16>& colourOfValue, const std::array<int, 16>& tieOrder,
               int count);

  int Lookup(RgbPixel p) {
    const std::uint32_t at = IndexOf(p);
    const std::uint32_t cube = cubes_.get()[at >> 6];
    if (cube >= kMixed) {
      if (cube == kUnstored) return Exact(p.red, p.green, p.blue, (1u << distinct_) - 1) - 1;
      const std::size_t entry = (cube - kMixed) * kCubeEntries + (at & 63);
      const std::uint8_t v = pool_[entry];
      return v != 0 ? v - 1 : FillEntry(p, entry);
    }
    return cube != 0 ? static_cast<int>(cube) - 1 : FillCube(p);
  }

  // The answer for a cell of 8 x 8 x 8 levels (red / 8 << 10 | green / 8 << 5 | blue / 8):
  // the nearest colour of the cell's middle colour (each level 8i + 4), which is every
  // colour's answer wherever the cell takes one value throughout. For dithering: each of its
  // lookups waits for the one before, and its adjusted colours jump about the colour space, so
  // the cube words and the pool would mostly come from beyond the caches nearest the core; the
  // cells take 32 KiB. Where a cell is mixed its colours lie within a few levels of a boundary,
  // the values on either side nearly equally near, and the error passes on.
  int LookupCell(std::uint32_t cell) {
    const std::uint8_t known = cells_.get()[cell];
    return known != 0 ? known - 1 : FillCell(cell);
  }
  static std::uint32_t CellOf(RgbPixel p) {
    return static_cast<std::uint32_t>(p.red >> 3) << 10 |
           static_cast<std::uint32_t>(p.green >> 3) << 5 | static_cast<std::uint32_t>(p.blue >> 3);
  }

  // Whether the table answers for these allowed colours.
  bool Serves(const std::array<int, 16>& colourOfValue, const std::array<int, 16>& tieOrder,
              int count) const;

  static std::uint32_t IndexOf(RgbPixel p) {
    // Bits 0..2 of a level spread to bits 0, 3, 6.
    static constexpr std::uint32_t kSpread[8] = {0, 1, 8, 9, 64, 65, 72, 73};
    const std::uint32_t block = static_cast<std::uint32_t>(p.red >> 3) << 10 |
                                static_cast<std::uint32_t>(p.green >> 3) << 5 |
                                static_cast<std::uint32_t>(p.blue >> 3);
    return block << 9 | kSpread[p.red & 7] << 2 | kSpread[p.green & 7] << 1 | kSpread[p.blue & 7];
  }

 private:
  static constexpr std::uint32_t kMixed = 17;
  // A mixed cube beyond what the pool can number (more than any set of TVC colours makes).
  static constexpr std::uint32_t kUnstored = 0xFFFF;
  static constexpr std::size_t kCubeEntries = 64;

  struct FreeDeleter {
    void operator()(std::uint16_t* p) const;
  };

  int FillCube(RgbPixel p);
  int FillCell(std::uint32_t cell);
  int FillEntry(RgbPixel p, std::size_t entry);
  void FillBox(int r0, int g0, int b0, int size, std::uint32_t candidates, std::uint8_t* out);
  std::uint8_t Exact(int r, int g, int b, std::uint32_t candidates) const;

  std::array<int, 16> colourOfValue_{};
  std::array<int, 16> tieOrder_{};
  int count_ = 0;
  // The distinct colours in tie order (a later slot holding the same colour never wins).
  int distinct_ = 0;
  std::array<int, 16> valueAt_{};
  std::array<std::array<double, 3>, 16> labAt_{};
  // beats_[k]: for every j, |x - colour k|^2 - |x - colour j|^2 as a linear function of the
  // cube roots of l, m and s (weight[n][j], constant[j]; minus infinity where j is k or no
  // colour), laid out so that all sixteen are tried at once.
  struct Beats {
    double weight[3][16];
    double constant[16];
  };
  std::array<Beats, 16> beats_{};
  std::unique_ptr<std::uint16_t, FreeDeleter> cubes_;
  // Per cell of 8 x 8 x 8 levels: 0 while unknown, else value + 1.
  std::unique_ptr<std::uint8_t[]> cells_;
  std::vector<std::uint8_t> pool_;             // 0 for an answer not yet worked out
  std::vector<std::uint16_t> poolCandidates_;  // per pool cube: the colours that can win there
};

// A table for the allowed colours, taken from the tables kept since earlier passes when one
// fits (a table serves one matcher at a time), handed back when the lease ends.
class NearestTableLease {
 public:
  NearestTableLease(const std::array<int, 16>& colourOfValue, const std::array<int, 16>& tieOrder,
                    int count);
  ~NearestTableLease();
  NearestTableLease(NearestTableLease&&) noexcept = default;
  NearestTableLease& operator=(NearestTableLease&&) noexcept = default;

  NearestTable& operator*() { return *table_; }
  NearestTable* operator->() { return table_.get(); }

  // Drops every kept table (for measuring the first pass over a picture).
  static void DropKeptTables();

 private:
  std::unique_ptr<NearestTable> table_;
};

}  // namespace korvanta
