// The optimal parse in one pass over (position, offset) pairs.
//
// Values are bits so far; for each position j (bytes done) and offset o the pass keeps
//   copy(j, o): the fewest bits to do j bytes ending with a copy from offset o,
// and per position the cheapest copy ending there, the cheapest literal ending there and the
// cheaper of the two (best(j)). Three facts make one step per pair enough:
//  1. A copy from offset o ending at j only exists inside a run of positions whose bytes equal
//     the bytes o back. A new-offset copy of length L costs best(j - L) + gamma(L - 1) plus a
//     part that depends on o only, so for each j the prefix minima over L of
//     best(j - L) + gamma(L - 1) serve every offset: the run's length bounds L.
//  2. A copy from the last offset follows a literal whose previous block was a copy from the
//     same offset. That earlier copy can be taken to end where its run ends (growing a copy by
//     d bytes costs at most 2d + 2 bits, never more than the 8d the literal saves), and the
//     copy from the last offset can be taken to start where its own run starts (a literal
//     byte costs more than growing the copy). So each run start asks, once, for the cheapest
//     literal from an earlier run end of the same offset, and each run end offers its value.
//  3. A literal from i to j costs (value at i) - 8i + 8j + gamma(j - i) + 1. Of two starting
//     points, the earlier one with the higher or equal value - 8i never wins again; and since
//     gamma of a length below 65536 lies between 1 and 31 bits, a start 30 or more bits above
//     the oldest one kept never wins either. So the starting points kept per offset (and for
//     the literals that end at every position) are at most 30, usually one or two.
// Most (position, offset) pairs are neither in a run nor at its end, and need nothing: the pass
// keeps the data back to front, so that the bytes 1, 2, 3... back from a position lie side by
// side, compares them with the current byte eight at a time (one 64-bit word, its zero bytes
// found without a branch), ORs in a flag byte per offset whose run is going on, and visits only
// the offsets whose flag comes out set, in three branch-free-by-kind passes (runs that ended,
// runs that start, matches); the word of matches is then the flags of the runs going on. Where
// most offsets matched at the last position (a two-colour dither, long runs of one byte) the
// skipping saves little and its irregular loops cost mispredicted branches, so such positions
// take one plain pass over every offset instead; both ways do the same steps in the same order
// of offsets.
// On such data nearly every offset starts or ends a run every few positions, so the work per
// visit is what counts: the per-offset values and the offset's starting points sit together in
// one record; a starting point is kept as its value - 8 x position (the key fact 3 compares),
// and a run start remembers which of its offset's starting points the literal came from (they
// do not change before the run ends) instead of a copy of it.
// The blocks of the paths live in nodes; those no kept state leads through are cleared out
// now and then, so memory follows the live states instead of all pairs. A node holds the node
// before it, its start and its offset, and not its end: a block ends where the next block of
// its path starts. (Dense data writes a node at nearly every run end, megabytes per 2 KB.)
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>

#include "compress/zx0.h"

namespace korvanta::zx0 {
namespace {

constexpr int kNone = std::numeric_limits<int>::max() / 4;

// Values are at least 1; the count of leading zeros without a branch for 0.
inline int GammaBits(int value) { return 2 * (31 - __builtin_clz(static_cast<unsigned>(value))) + 1; }

// A block of a path: the node before it, where it starts and its offset (0: a literal), the
// last two in one word (a position fits 16 bits, an offset 15). It ends where the next block
// of the path starts (the last one at the end of the data), so the end is not kept: the store
// is written once per run end on dense data, and its size is what it costs.
struct Node {
  int parent;
  std::uint32_t startAndOffset;
  int Start() const { return static_cast<int>(startAndOffset & 0xFFFF); }
  int Offset() const { return static_cast<int>(startAndOffset >> 16); }
};

// Nodes are appended and never freed one by one: a parent is always older than its children,
// so when the store grows large the nodes reachable from the kept states are marked and moved
// down in order, each parent before its children, and the kept references renumbered.
class Nodes {
 public:
  Nodes() { nodes_.reserve(limit_); }
  int Make(int parent, int start, int offset) {
    nodes_.push_back(Node{parent, static_cast<std::uint32_t>(start) | static_cast<std::uint32_t>(offset) << 16});
    return static_cast<int>(nodes_.size() - 1);
  }
  const Node& operator[](int id) const { return nodes_[static_cast<std::size_t>(id)]; }
  bool Crowded() const { return nodes_.size() >= limit_; }
  // forEachRoot(f) calls f(int&) on every kept reference.
  template <typename Roots>
  void Collect(Roots forEachRoot) {
    std::vector<int> renumbered(nodes_.size(), -1);
    forEachRoot([&](int& id) {
      for (int at = id; at >= 0 && renumbered[static_cast<std::size_t>(at)] == -1;
           at = nodes_[static_cast<std::size_t>(at)].parent)
        renumbered[static_cast<std::size_t>(at)] = 0;
    });
    std::size_t kept = 0;
    for (std::size_t id = 0; id < nodes_.size(); ++id) {
      if (renumbered[id] == -1) continue;
      Node node = nodes_[id];
      if (node.parent >= 0) node.parent = renumbered[static_cast<std::size_t>(node.parent)];
      renumbered[id] = static_cast<int>(kept);
      nodes_[kept++] = node;
    }
    nodes_.resize(kept);
    forEachRoot([&](int& id) {
      if (id >= 0) id = renumbered[static_cast<std::size_t>(id)];
    });
    limit_ = std::max<std::size_t>(limit_, 2 * kept);
    nodes_.reserve(limit_);
  }

 private:
  std::vector<Node> nodes_;
  std::size_t limit_ = std::size_t{1} << 20;
};

// A place a literal may start from: its position, its key (the value there - 8 x position,
// so that a literal's value is key + 8 x its end + 1 + gamma(length)), and the node reaching it.
struct Start {
  int position;
  int key;
  int node;
};

// The starting points worth keeping (fact 3), oldest first: their keys rise and stay below the
// first one's + 30, so there are at most 30. Keep a start only where Wants says it would stay
// (so that its node is only made then); the storage grows in a function of its own, which keeps
// Keep itself free of calls.
class Starts {
 public:
  bool Wants(int key) const { return size_ == 0 || key < kept_[0].key + 30; }
  // A start that Wants; the kept ones with a key as high or higher never win again. (Sizes and
  // the array are read into locals: the stores to the starts would otherwise make the compiler
  // load them again after each.)
  void Keep(Start start) {
    int size = size_;
    Start* kept = kept_.get();
    while (size > 0 && kept[size - 1].key >= start.key) --size;
    if (size == capacity_) {
      size_ = size;
      kept = Grow();
    }
    kept[size] = start;
    size_ = size + 1;
  }
  template <typename F>
  void ForEachNode(F&& f) {
    for (int k = 0; k < size_; ++k) f(kept_[k].node);
  }
  // The value of the cheapest literal ending at `end` and the index of its start (-1: none).
  int Cheapest(int end, int& index) const {
    const int size = size_;
    const Start* kept = kept_.get();
    int least = kNone;
    int at = -1;
    for (int k = 0; k < size; ++k) {
      const int value = kept[k].key + GammaBits(end - kept[k].position);
      if (value < least) least = value, at = k;
    }
    index = at;
    return at < 0 ? kNone : least + 8 * end + 1;
  }
  // A start by the index Cheapest gave; valid until the next Keep.
  const Start& operator[](int index) const { return kept_[index]; }

 private:
  [[gnu::noinline]] Start* Grow() {
    capacity_ = capacity_ == 0 ? 2 : 2 * capacity_;
    auto grown = std::make_unique<Start[]>(static_cast<std::size_t>(capacity_));
    std::copy(kept_.get(), kept_.get() + size_, grown.get());
    kept_ = std::move(grown);
    return kept_.get();
  }
  std::unique_ptr<Start[]> kept_;
  int size_ = 0;
  int capacity_ = 0;
};

// Eight flag bytes at a time: a word of eight bytes, and the bytes of a word that are zero
// (0x80 in each, exactly: no borrow runs between bytes).
constexpr int kLanes = 8;
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;

inline std::uint64_t Load8(const std::uint8_t* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

inline void Store8(std::uint8_t* at, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(at, &word, sizeof word);
}

inline std::uint64_t ZeroBytes(std::uint64_t word) {
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

}  // namespace

std::vector<Block> ParseFast(std::span<const std::uint8_t> data) {
  if (data.size() > kMaxInput) throw ERangeError();
  const int n = static_cast<int>(data.size());
  if (n == 0) return {};
  const int width = std::min(n - 1, kMaxOffset);
  Nodes nodes;

  // Per offset, side by side in one record so that a visit touches one place: the run of equal
  // bytes going on (its first position), the value of the copy ending at the current position
  // and where it came from (a new offset's start position, or -1 for a copy from the last
  // offset), the literal that reached the run start (its value, its node once made, and which
  // of the offset's starting points it came from: they do not change before the run ends), and
  // the starting points themselves.
  struct Offset {
    int runStart = -1;
    int copyBits = kNone;
    int copyFrom = 0;
    int literalBits = kNone;
    int literalNode = -1;
    int literalFrom = -1;
    Starts starts;
  };
  const std::size_t slots = static_cast<std::size_t>(std::max(width, 1)) + 1;
  std::vector<Offset> state(slots);
  // The offsets in a run, as one flag byte each (0x80), read eight at a time beside the data.
  std::vector<std::uint8_t> inRun(slots + kLanes, 0);
  // The data back to front, so that the bytes o back from a position lie at rising addresses
  // as o rises (padded for the last word).
  std::vector<std::uint8_t> reversed(static_cast<std::size_t>(n) + kLanes, 0);
  for (int i = 0; i < n; ++i) reversed[static_cast<std::size_t>(n - 1 - i)] = data[static_cast<std::size_t>(i)];
  // The very first literal starts at 0 with last offset 1 and no kind bit (value -1).
  state[1].starts.Keep(Start{0, -1, -1});
  Starts anyStarts;
  anyStarts.Keep(Start{0, -1, -1});

  std::vector<int> best(static_cast<std::size_t>(n) + 1, kNone);
  std::vector<int> bestNode(best.size(), -1);
  // Prefix minima over new-copy lengths at the current position (fact 1); length 1 is none.
  std::vector<int> lengthBits(best.size() + 1, kNone);
  std::vector<int> lengthArg(best.size() + 1, 0);
  std::vector<int> msbBits(static_cast<std::size_t>(width) + 1, 0);
  for (int o = 1; o <= width; ++o) msbBits[static_cast<std::size_t>(o)] = 1 + GammaBits((o - 1) / 128 + 1) + 8 - 1;

  // The node of the copy from offset o that ends at the current position, or at the run end
  // (its value is copyBits).
  auto copyNode = [&](int o) {
    Offset& s = state[static_cast<std::size_t>(o)];
    if (s.copyFrom < 0) {
      if (s.literalNode < 0) {
        const Start& from = s.starts[s.literalFrom];
        s.literalNode = nodes.Make(from.node, from.position, 0);
      }
      return nodes.Make(s.literalNode, s.runStart, o);
    }
    return nodes.Make(bestNode[static_cast<std::size_t>(s.copyFrom)], s.copyFrom, o);
  };

  bool dense = false;  // whether most offsets matched at the last position
  for (int j = 1; j <= n; ++j) {
    const std::uint8_t byte = data[static_cast<std::size_t>(j - 1)];
    int lengthsDone = 1;
    int copyBest = kNone;
    int copyBestOffset = 0;
    const int offsets = std::min(j - 1, width);
    // Only offsets whose byte matches or whose run has just ended need a look: a word of eight
    // offsets at a time says which (most pairs on any data are neither).
    const std::uint8_t* back = reversed.data() + (n - j);
    const std::uint64_t pattern = kOnes * byte;
    // What a run's end, a run's start and a matching byte do to an offset's record.
    auto endRun = [&](int o) {
      Offset& s = state[static_cast<std::size_t>(o)];
      // The run ended at j - 1: its copy is a starting point for later literals (fact 2).
      const int key = s.copyBits - 8 * (j - 1);
      if (s.copyBits < kNone && s.starts.Wants(key)) s.starts.Keep(Start{j - 1, key, copyNode(o)});
      s.literalNode = -1;
    };
    auto startRun = [&](int o) {
      Offset& s = state[static_cast<std::size_t>(o)];
      s.runStart = j - 1;
      s.literalBits = s.starts.Cheapest(j - 1, s.literalFrom);
    };
    auto match = [&](int o) {
      Offset& s = state[static_cast<std::size_t>(o)];
      const int run = j - s.runStart;
      for (; lengthsDone < run; ++lengthsDone) {
        const int length = lengthsDone + 1;
        const int value = best[static_cast<std::size_t>(j - length)] + GammaBits(length - 1);
        const auto l = static_cast<std::size_t>(length);
        const bool shorter = value < lengthBits[l - 1];
        lengthBits[l] = shorter ? value : lengthBits[l - 1];
        lengthArg[l] = shorter ? length : lengthArg[l - 1];
      }
      // Without a literal before the run this stays above kNone, which counts as none; so does
      // a new copy of length 1.
      const auto r = static_cast<std::size_t>(run);
      const int again = s.literalBits + 1 + GammaBits(run);
      const int fresh = lengthBits[r] + msbBits[static_cast<std::size_t>(o)];
      const bool isFresh = fresh < again;
      const int bits = isFresh ? fresh : again;
      s.copyBits = bits;
      s.copyFrom = isFresh ? j - lengthArg[r] : -1;
      if (bits < copyBest) copyBest = bits, copyBestOffset = o;
    };
    int matched = 0;
    if (dense) {
      // Where most offsets match (two-colour dithers, long runs of one byte), skipping saves
      // little and its irregular loops cost mispredicted branches: one plain pass instead.
      for (int o = 1; o <= offsets; ++o) {
        if (back[o] == byte) {
          if (inRun[static_cast<std::size_t>(o)] == 0) startRun(o);
          inRun[static_cast<std::size_t>(o)] = 0x80;
          match(o);
          ++matched;
        } else if (inRun[static_cast<std::size_t>(o)] != 0) {
          endRun(o);
          inRun[static_cast<std::size_t>(o)] = 0;
        }
      }
    } else {
      for (int base = 1; base <= offsets; base += kLanes) {
        // The last word with the lanes past `offsets` cleared.
        std::uint64_t matches = ZeroBytes(Load8(back + base) ^ pattern);
        if (base + kLanes - 1 > offsets) matches &= (std::uint64_t{1} << (8 * (offsets - base + 1))) - 1;
        const std::uint64_t running = Load8(inRun.data() + base);
        if ((matches | running) == 0) continue;
        Store8(inRun.data() + base, matches);  // the runs going on after this position
        // Three passes over the lanes, each lane holding at most its top bit (clearing the
        // lowest set bit moves to the next), so that no pass branches on the kind of lane: runs
        // that ended, runs that start, then every matching offset in rising order.
        for (std::uint64_t endedRuns = running & ~matches; endedRuns != 0; endedRuns &= endedRuns - 1)
          endRun(base + std::countr_zero(endedRuns) / 8);
        for (std::uint64_t startedRuns = matches & ~running; startedRuns != 0; startedRuns &= startedRuns - 1)
          startRun(base + std::countr_zero(startedRuns) / 8);
        for (; matches != 0; matches &= matches - 1) {
          match(base + std::countr_zero(matches) / 8);
          ++matched;
        }
      }
    }
    dense = 3 * matched > offsets;
    const auto uj = static_cast<std::size_t>(j);
    int literalFrom = -1;
    const int literalCost = anyStarts.Cheapest(j, literalFrom);
    // The best copy's node is made only where something keeps it.
    const bool copyWins = copyBest < kNone && copyBest <= literalCost;
    const bool copyStarts = copyBest < kNone && anyStarts.Wants(copyBest - 8 * j);
    const int copyAt = copyWins || copyStarts ? copyNode(copyBestOffset) : -1;
    if (copyWins) {
      best[uj] = copyBest;
      bestNode[uj] = copyAt;
    } else {
      const Start& from = anyStarts[literalFrom];
      best[uj] = literalCost;
      bestNode[uj] = nodes.Make(from.node, from.position, 0);
    }
    if (copyStarts) anyStarts.Keep(Start{j, copyBest - 8 * j, copyAt});
    if (nodes.Crowded()) {
      nodes.Collect([&](auto&& visit) {
        for (int& id : bestNode) visit(id);
        for (Offset& s : state) {
          visit(s.literalNode);
          s.starts.ForEachNode(visit);
        }
        anyStarts.ForEachNode(visit);
      });
    }
  }

  std::vector<Block> blocks;
  for (int id = bestNode[static_cast<std::size_t>(n)], end = n; id >= 0; end = nodes[id].Start(), id = nodes[id].parent)
    blocks.push_back(Block{end - nodes[id].Start(), nodes[id].Offset()});
  return {blocks.rbegin(), blocks.rend()};
}

Packed Compress(std::span<const std::uint8_t> data) { return Encode(data, ParseFast(data)); }

}  // namespace korvanta::zx0
