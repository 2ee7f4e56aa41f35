#include "convert/nearest_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "convert/oklab.h"

namespace korvanta {
namespace {

constexpr std::size_t kEntries = std::size_t{1} << 24;
constexpr std::size_t kCubeEntries = 64;
constexpr int kBlock = 8;
constexpr int kBlockEntries = kBlock * kBlock * kBlock;
// Tables kept between passes: the sixteen colours plus a few palettes or pairs.
constexpr std::size_t kKeptTables = 3;
// Rounding in the bounds and in the per-colour Oklab values is far below this.
constexpr double kMargin = 1e-9;

double Cbrt(double v) {
  return std::cbrt(v);
}

std::mutex& KeptMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<std::unique_ptr<NearestTable>>& Kept() {
  static std::vector<std::unique_ptr<NearestTable>> kept;
  return kept;
}

}  // namespace

void NearestTable::FreeDeleter::operator()(std::uint8_t* p) const {
  std::free(p);
}

NearestTable::NearestTable(const std::array<int, 16>& colourOfValue,
                           const std::array<int, 16>& tieOrder, int count)
    : colourOfValue_(colourOfValue), tieOrder_(tieOrder), count_(count) {
  // calloc: the zero pages come from the system untouched, so only blocks in use cost memory.
  auto* entries = static_cast<std::uint8_t*>(std::calloc(kEntries, 1));
  if (entries == nullptr) throw std::bad_alloc();
  entries_.reset(entries);
  auto* summary = static_cast<std::uint8_t*>(std::calloc(kEntries / kCubeEntries, 1));
  if (summary == nullptr) throw std::bad_alloc();
  summary_.reset(summary);
  const auto& tvc = TvcOklabTable();
  for (int i = 0; i < count; ++i) {
    const int v = tieOrder[i];
    bool seen = false;
    for (int k = 0; k < distinct_; ++k) seen = seen || colourOfValue[valueAt_[k]] == colourOfValue[v];
    if (seen) continue;
    valueAt_[distinct_] = v;
    const Oklab& lab = tvc[colourOfValue[v]];
    labAt_[distinct_] = {lab.L, lab.a, lab.b};
    ++distinct_;
  }
}

bool NearestTable::Serves(const std::array<int, 16>& colourOfValue,
                          const std::array<int, 16>& tieOrder, int count) const {
  return count == count_ && std::equal(colourOfValue.begin(), colourOfValue.begin() + count,
                                       colourOfValue_.begin()) &&
         std::equal(tieOrder.begin(), tieOrder.begin() + count, tieOrder_.begin());
}

int NearestTable::FillBlock(RgbPixel p, std::uint32_t at) {
  const std::uint32_t first = at & ~static_cast<std::uint32_t>(kBlockEntries - 1);
  FillBox(p.red & ~(kBlock - 1), p.green & ~(kBlock - 1), p.blue & ~(kBlock - 1), kBlock,
          (std::uint32_t{1} << distinct_) - 1, entries_.get() + first);
  return Lookup(p);
}

std::uint8_t NearestTable::Exact(int r, int g, int b, std::uint32_t candidates) const {
  // The same arithmetic as the full comparison, over the colours that can still win.
  const Oklab lab = ToOklab(RgbPixel{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                                     static_cast<std::uint8_t>(r)});
  int best = -1;
  double bestDistance = 0;
  for (int k = 0; k < distinct_; ++k) {
    if ((candidates >> k & 1) == 0) continue;
    const double dL = lab.L - labAt_[k][0];
    const double da = lab.a - labAt_[k][1];
    const double db = lab.b - labAt_[k][2];
    const double d = dL * dL + da * da + db * db;
    if (best < 0 || d < bestDistance) {
      best = k;
      bestDistance = d;
    }
  }
  return static_cast<std::uint8_t>(valueAt_[best] + 1);
}

void NearestTable::FillBox(int r0, int g0, int b0, int size, std::uint32_t candidates,
                           std::uint8_t* out) {
  if (size == 1) {
    *out = Exact(r0, g0, b0, candidates);
    return;
  }
  // The box's Oklab bounds. Linear light rises with each level and the LMS matrix has only
  // positive entries, so the lowest and highest corners bound l, m and s; the cube root keeps
  // the order; the last matrix takes each bound by the sign of its entry.
  const auto& linear = SrgbToLinearTable();
  const int last = size - 1;
  const double lo[3] = {linear[r0], linear[g0], linear[b0]};
  const double hi[3] = {linear[r0 + last], linear[g0 + last], linear[b0 + last]};
  static constexpr double kLms[3][3] = {{0.4122214708, 0.5363325363, 0.0514459929},
                                        {0.2119034982, 0.6806995451, 0.1073969566},
                                        {0.0883024619, 0.2817188376, 0.6299787005}};
  static constexpr double kLab[3][3] = {{0.2104542553, 0.7936177850, -0.0040720468},
                                        {1.9779984951, -2.4285922050, 0.4505937099},
                                        {0.0259040371, 0.7827717662, -0.8086757660}};
  double rootLo[3], rootHi[3];
  for (int i = 0; i < 3; ++i) {
    rootLo[i] = Cbrt(kLms[i][0] * lo[0] + kLms[i][1] * lo[1] + kLms[i][2] * lo[2]);
    rootHi[i] = Cbrt(kLms[i][0] * hi[0] + kLms[i][1] * hi[1] + kLms[i][2] * hi[2]);
  }
  double boxLo[3], boxHi[3];
  for (int i = 0; i < 3; ++i) {
    boxLo[i] = boxHi[i] = 0;
    for (int j = 0; j < 3; ++j) {
      const double c = kLab[i][j];
      boxLo[i] += c * (c > 0 ? rootLo[j] : rootHi[j]);
      boxHi[i] += c * (c > 0 ? rootHi[j] : rootLo[j]);
    }
    boxLo[i] -= kMargin;
    boxHi[i] += kMargin;
  }
  double lower[16];
  double bestUpper = INFINITY;
  for (int k = 0; k < distinct_; ++k) {
    if ((candidates >> k & 1) == 0) continue;
    double low = 0, high = 0;
    for (int i = 0; i < 3; ++i) {
      const double q = labAt_[k][i];
      const double outside = std::max({boxLo[i] - q, q - boxHi[i], 0.0});
      low += outside * outside;
      const double far = std::max(q - boxLo[i], boxHi[i] - q);
      high += far * far;
    }
    lower[k] = low;
    bestUpper = std::min(bestUpper, high);
  }
  std::uint32_t left = 0;
  int only = -1;
  for (int k = 0; k < distinct_; ++k) {
    if ((candidates >> k & 1) == 0) continue;
    if (lower[k] <= bestUpper * (1 + kMargin) + kMargin) {
      left |= std::uint32_t{1} << k;
      only = k;
    }
  }
  const std::size_t entries = static_cast<std::size_t>(size) * size * size;
  const bool whole = (left & (left - 1)) == 0;
  if (entries >= kCubeEntries) {
    const std::size_t cube = static_cast<std::size_t>(out - entries_.get()) / kCubeEntries;
    std::memset(summary_.get() + cube, whole ? valueAt_[only] + 1 : kMixed,
                entries / kCubeEntries);
  }
  if (whole) {
    // Cubes the summary answers for need no entries.
    if (entries < kCubeEntries) std::memset(out, valueAt_[only] + 1, entries);
    return;
  }
  const int half = size / 2;
  for (int part = 0; part < 8; ++part) {
    FillBox(r0 + (part >> 2 & 1) * half, g0 + (part >> 1 & 1) * half, b0 + (part & 1) * half,
            half, left, out + static_cast<std::size_t>(part) * (entries / 8));
  }
}

NearestTableLease::NearestTableLease(const std::array<int, 16>& colourOfValue,
                                     const std::array<int, 16>& tieOrder, int count) {
  {
    std::lock_guard<std::mutex> lock(KeptMutex());
    auto& kept = Kept();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
      if ((*it)->Serves(colourOfValue, tieOrder, count)) {
        table_ = std::move(*it);
        kept.erase(it);
        return;
      }
    }
  }
  table_ = std::make_unique<NearestTable>(colourOfValue, tieOrder, count);
}

NearestTableLease::~NearestTableLease() {
  if (!table_) return;
  std::lock_guard<std::mutex> lock(KeptMutex());
  auto& kept = Kept();
  kept.insert(kept.begin(), std::move(table_));
  if (kept.size() > kKeptTables) kept.pop_back();
}

void NearestTableLease::DropKeptTables() {
  std::lock_guard<std::mutex> lock(KeptMutex());
  Kept().clear();
}

}  // namespace korvanta
