#include "convert/nearest/nearest_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "convert/nearest/oklab.h"

namespace korvanta {
namespace {

constexpr std::size_t kCubes = std::size_t{1} << 18;
constexpr int kCube = 4;
// Tables kept between passes: the sixteen colours plus a few palettes or pairs.
constexpr std::size_t kKeptTables = 3;
// Rounding in the bounds and in the per-colour Oklab values is far below this.
constexpr double kMargin = 1e-9;

constexpr double kLms[3][3] = {{0.4122214708, 0.5363325363, 0.0514459929},
                               {0.2119034982, 0.6806995451, 0.1073969566},
                               {0.0883024619, 0.2817188376, 0.6299787005}};
constexpr double kLab[3][3] = {{0.2104542553, 0.7936177850, -0.0040720468},
                               {1.9779984951, -2.4285922050, 0.4505937099},
                               {0.0259040371, 0.7827717662, -0.8086757660}};

// Fast cube roots (FastCubeRoot) serve bounds and clear decisions only: kRootSlack widens the
// box of cube roots far beyond their error, so the bounds still hold.
constexpr double kRootSlack = 1e-12;

std::mutex& KeptMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<std::unique_ptr<NearestTable>>& Kept() {
  static std::vector<std::unique_ptr<NearestTable>> kept;
  return kept;
}

}  // namespace

void NearestTable::FreeDeleter::operator()(std::uint16_t* p) const {
  std::free(p);
}

NearestTable::NearestTable(const std::array<int, 16>& colourOfValue,
                           const std::array<int, 16>& tieOrder, int count)
    : colourOfValue_(colourOfValue), tieOrder_(tieOrder), count_(count) {
  // calloc: the zero pages come from the system untouched, so only parts in use cost memory.
  auto* cubes = static_cast<std::uint16_t*>(std::calloc(kCubes, sizeof(std::uint16_t)));
  if (cubes == nullptr) throw std::bad_alloc();
  cubes_.reset(cubes);
  cells_ = std::make_unique<std::uint8_t[]>(kCubes / 8);
  const auto& tvc = TvcOklabTable();
  for (int i = 0; i < count; ++i) {
    const int v = tieOrder[i];
    bool seen = false;
    for (int k = 0; k < distinct_; ++k)
      seen = seen || colourOfValue[valueAt_[k]] == colourOfValue[v];
    if (seen) continue;
    valueAt_[distinct_] = v;
    const Oklab& lab = tvc[colourOfValue[v]];
    labAt_[distinct_] = {lab.L, lab.a, lab.b};
    ++distinct_;
  }
  // |x - q_k|^2 - |x - q_j|^2 = 2 x.(q_j - q_k) + |q_k|^2 - |q_j|^2, and x = kLab u for the
  // cube roots u of l, m and s: linear in u.
  for (int k = 0; k < distinct_; ++k) {
    Beats& beats = beats_[k];
    for (int j = 0; j < 16; ++j) {
      if (j == k || j >= distinct_) {
        beats.constant[j] = -INFINITY;
        for (int n = 0; n < 3; ++n) beats.weight[n][j] = 0;
        continue;
      }
      double qk2 = 0, qj2 = 0;
      for (int i = 0; i < 3; ++i) {
        qk2 += labAt_[k][i] * labAt_[k][i];
        qj2 += labAt_[j][i] * labAt_[j][i];
      }
      beats.constant[j] = qk2 - qj2;
      for (int n = 0; n < 3; ++n) {
        double w = 0;
        for (int i = 0; i < 3; ++i) w += 2 * kLab[i][n] * (labAt_[j][i] - labAt_[k][i]);
        beats.weight[n][j] = w;
      }
    }
  }
}

bool NearestTable::Serves(const std::array<int, 16>& colourOfValue,
                          const std::array<int, 16>& tieOrder, int count) const {
  return count == count_ &&
         std::equal(colourOfValue.begin(), colourOfValue.begin() + count, colourOfValue_.begin()) &&
         std::equal(tieOrder.begin(), tieOrder.begin() + count, tieOrder_.begin());
}

int NearestTable::FillCube(RgbPixel p) {
  FillBox(p.red & ~(kCube - 1), p.green & ~(kCube - 1), p.blue & ~(kCube - 1), kCube,
          (std::uint32_t{1} << distinct_) - 1, nullptr);
  return Lookup(p);
}

std::uint8_t NearestTable::Exact(int r, int g, int b, std::uint32_t candidates) const {
  // First with the fast cube roots: their Oklab values are within 1e-13 of the full
  // computation's, so a winner ahead by more than kClearLead is the full computation's winner
  // too. Near ties are decided by the same arithmetic as the full comparison.
  constexpr double kClearLead = 1e-9;
  const auto& linear = SrgbToLinearTable();
  const double lin[3] = {linear[r], linear[g], linear[b]};
  double root[3];
  for (int i = 0; i < 3; ++i) {
    root[i] = FastCubeRoot(kLms[i][0] * lin[0] + kLms[i][1] * lin[1] + kLms[i][2] * lin[2]);
  }
  double lab[3];
  for (int i = 0; i < 3; ++i) {
    lab[i] = kLab[i][0] * root[0] + kLab[i][1] * root[1] + kLab[i][2] * root[2];
  }
  int best = -1;
  double bestDistance = INFINITY, secondDistance = INFINITY;
  for (int k = 0; k < distinct_; ++k) {
    if ((candidates >> k & 1) == 0) continue;
    const double dL = lab[0] - labAt_[k][0];
    const double da = lab[1] - labAt_[k][1];
    const double db = lab[2] - labAt_[k][2];
    const double d = dL * dL + da * da + db * db;
    if (d < bestDistance) {
      secondDistance = bestDistance;
      best = k;
      bestDistance = d;
    } else {
      secondDistance = std::min(secondDistance, d);
    }
  }
  if (secondDistance - bestDistance > kClearLead) {
    return static_cast<std::uint8_t>(valueAt_[best] + 1);
  }
  const Oklab full = ToOklab(RgbPixel{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                                      static_cast<std::uint8_t>(r)});
  best = -1;
  for (int k = 0; k < distinct_; ++k) {
    if ((candidates >> k & 1) == 0) continue;
    const double dL = full.L - labAt_[k][0];
    const double da = full.a - labAt_[k][1];
    const double db = full.b - labAt_[k][2];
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
  // The box's Oklab bounds. Linear light rises with each level and the LMS matrix has only
  // positive entries, so the lowest and highest corners bound l, m and s; the cube root keeps
  // the order; the last matrix takes each bound by the sign of its entry.
  const auto& linear = SrgbToLinearTable();
  const int last = size - 1;
  const double lo[3] = {linear[r0], linear[g0], linear[b0]};
  const double hi[3] = {linear[r0 + last], linear[g0 + last], linear[b0 + last]};
  double rootLo[3], rootHi[3];
  for (int i = 0; i < 3; ++i) {
    rootLo[i] = FastCubeRoot(kLms[i][0] * lo[0] + kLms[i][1] * lo[1] + kLms[i][2] * lo[2]) *
                (1 - kRootSlack);
    rootHi[i] = FastCubeRoot(kLms[i][0] * hi[0] + kLms[i][1] * hi[1] + kLms[i][2] * hi[2]) *
                (1 + kRootSlack);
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
    if (lower[k] > bestUpper * (1 + kMargin) + kMargin) continue;
    // Dropped as well when another colour is nearer everywhere in the box of cube roots; the
    // difference of squared distances is linear there, so its least value is at a corner.
    const Beats& beats = beats_[k];
    double most = -INFINITY;
    for (int j = 0; j < 16; ++j) {
      const double least =
          beats.constant[j] +
          std::min(beats.weight[0][j] * rootLo[0], beats.weight[0][j] * rootHi[0]) +
          std::min(beats.weight[1][j] * rootLo[1], beats.weight[1][j] * rootHi[1]) +
          std::min(beats.weight[2][j] * rootLo[2], beats.weight[2][j] * rootHi[2]);
      most = std::max(most, least);
    }
    const bool beaten = most > kMargin;
    if (beaten) continue;
    left |= std::uint32_t{1} << k;
    only = k;
  }
  const std::size_t entries = static_cast<std::size_t>(size) * size * size;
  const bool whole = (left & (left - 1)) == 0;
  if (entries == kCubeEntries) {
    std::uint16_t& cube =
        cubes_.get()[IndexOf(RgbPixel{static_cast<std::uint8_t>(b0), static_cast<std::uint8_t>(g0),
                                      static_cast<std::uint8_t>(r0)}) >>
                     6];
    if (whole) {
      cube = static_cast<std::uint16_t>(valueAt_[only] + 1);
      return;
    }
    const std::size_t number = pool_.size() / kCubeEntries;
    if (kMixed + number >= kUnstored) {
      cube = kUnstored;
      return;
    }
    cube = static_cast<std::uint16_t>(kMixed + number);
    pool_.resize(pool_.size() + kCubeEntries);
    poolCandidates_.push_back(static_cast<std::uint16_t>(left));
    out = pool_.data() + pool_.size() - kCubeEntries;
  } else {
    // Two levels along each channel (within a cube's pool entries): a mixed box's entries are
    // worked out when first looked up, among the cube's candidates.
    if (whole) std::memset(out, valueAt_[only] + 1, entries);
    return;
  }
  const int half = size / 2;
  for (int part = 0; part < 8; ++part) {
    FillBox(r0 + (part >> 2 & 1) * half, g0 + (part >> 1 & 1) * half, b0 + (part & 1) * half, half,
            left, out + static_cast<std::size_t>(part) * (entries / 8));
  }
  if (*out != 0 &&
      std::all_of(out + 1, out + kCubeEntries, [&](std::uint8_t v) { return v == *out; })) {
    // The bounds are not tight: a cube found whole after all is answered without the pool (it
    // is the pool's last cube).
    cubes_.get()[IndexOf(RgbPixel{static_cast<std::uint8_t>(b0), static_cast<std::uint8_t>(g0),
                                  static_cast<std::uint8_t>(r0)}) >>
                 6] = *out;
    pool_.resize(pool_.size() - kCubeEntries);
    poolCandidates_.pop_back();
  }
}

int NearestTable::FillCell(std::uint32_t cell) {
  const auto middle = [](std::uint32_t coordinate) {
    return static_cast<std::uint8_t>((coordinate & 31) * 8 + 4);
  };
  const int value = Lookup(RgbPixel{middle(cell), middle(cell >> 5), middle(cell >> 10)});
  cells_.get()[cell] = static_cast<std::uint8_t>(value + 1);
  return value;
}

int NearestTable::FillEntry(RgbPixel p, std::size_t entry) {
  std::uint8_t& value = pool_[entry];
  value = Exact(p.red, p.green, p.blue, poolCandidates_[entry / kCubeEntries]);
  return value - 1;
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
