#pragma once
// The records the one-pass ZX0 parse (zx0_parse_fast.cpp, whose head comment gives the
// algorithm and the facts named here) keeps its states in: the nodes of the paths, the
// starting points of literals, the cheapest new-copy lengths and the oldest runs per offset
// class. Internal to the packer.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "compress/zx0.h"

namespace korvanta::zx0::parse {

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
  // The least key kept (the oldest start's, as keys rise), or kNone.
  int LeastKey() const { return size_ == 0 ? kNone : kept_[0].key; }
  void Clear() { size_ = 0; }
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

// How many lanes of such a word are set (a multiply adds the eight lanes into the top byte;
// cheaper than a population count where the processor has no instruction for it).
inline int Lanes(std::uint64_t flags) { return static_cast<int>(((flags >> 7) * kOnes) >> 56); }

// The cheapest way to end a new-offset copy of length at most `run` at position j, leaving out
// the offset's own part: the least of best(j - L) + gamma(L - 1) over L from 2 to run, and the
// L that gives it (the shortest on ties). Short runs, which dense data is full of, read a prefix
// minimum built up as far as the position needs it; longer ones add the length classes above
// it, where gamma(L - 1) is the same for L - 1 from 2^k to 2^(k+1) - 1, each class one range
// minimum over best[] from a table that grows as best[] does.
class CopyLengths {
 public:
  static constexpr int kShortClass = 6;
  static constexpr int kShort = 1 << kShortClass;
  explicit CopyLengths(const std::vector<int>& best) : best_(best) {
    int levels = 1;
    while ((std::size_t{1} << levels) < best.size()) ++levels;
    least_.resize(static_cast<std::size_t>(levels));
    for (auto& level : least_) level.assign(best.size(), 0);
  }
  // best[position] is final.
  void Added(int position) {
    least_[0][static_cast<std::size_t>(position)] = position;
    for (std::size_t k = 1; k < least_.size(); ++k) {
      const int from = position - (1 << k) + 1;
      if (from < 0) break;
      least_[k][static_cast<std::size_t>(from)] =
          Lesser(least_[k - 1][static_cast<std::size_t>(from)], least_[k - 1][static_cast<std::size_t>(from + (1 << (k - 1)))]);
    }
  }
  void At(int j) {
    j_ = j;
    done_ = 1;
  }
  // Builds the prefix for runs up to min(run, kShort) at the current position; ShortBits and
  // ShortLength then read it (a run of 1 has no copy: kNone).
  void Extend(int run) {
    const int shortRun = std::min(run, kShort);
    for (; done_ < shortRun; ++done_) {
      const int l = done_ + 1;
      const int value = best_[static_cast<std::size_t>(j_ - l)] + GammaBits(l - 1);
      const bool shorter = value < bits_[l - 1];
      bits_[l] = shorter ? value : bits_[l - 1];
      arg_[l] = shorter ? l : arg_[l - 1];
    }
  }
  int ShortBits(int run) const { return bits_[run]; }
  int ShortLength(int run) const { return arg_[run]; }
  [[gnu::always_inline]] int Bits(int run, int& length) {
    const int shortRun = std::min(run, kShort);
    Extend(shortRun);
    length = arg_[shortRun];
    return Longer(j_, run, bits_[shortRun], length);
  }
  // The same for a copy that ended at an earlier position j, without the prefix.
  int BitsAt(int j, int run, int& length) const {
    int bits = kNone;
    length = 0;
    for (int l = 2; l <= std::min(run, kShort); ++l) {
      const int value = best_[static_cast<std::size_t>(j - l)] + GammaBits(l - 1);
      if (value < bits) bits = value, length = l;
    }
    return Longer(j, run, bits, length);
  }

 private:
  // The length classes above kShort, for a run that long.
  int Longer(int j, int run, int bits, int& length) const {
    for (int k = kShortClass; (1 << k) < run; ++k) {
      const int shortest = (1 << k) + 1;
      const int longest = std::min(run, 1 << (k + 1));
      const int at = Least(j - longest, j - shortest);
      const int value = best_[static_cast<std::size_t>(at)] + 2 * k + 1;
      if (value < bits) bits = value, length = j - at;
    }
    return bits;
  }
  // Of two positions, the one with less bits; the later on ties (the shorter copy).
  int Lesser(int a, int b) const {
    return best_[static_cast<std::size_t>(a)] < best_[static_cast<std::size_t>(b)] ? a : b;
  }
  int Least(int from, int to) const {
    const int k = std::bit_width(static_cast<unsigned>(to - from + 1)) - 1;
    return Lesser(least_[static_cast<std::size_t>(k)][static_cast<std::size_t>(from)],
                  least_[static_cast<std::size_t>(k)][static_cast<std::size_t>(to - (1 << k) + 1)]);
  }
  const std::vector<int>& best_;
  std::vector<std::vector<int>> least_;
  int bits_[kShort + 1] = {kNone, kNone};
  int arg_[kShort + 1] = {0, 0};
  int j_ = 0;
  int done_ = 1;
};

// The runs going on unlooked-at in one class of offsets (those whose copies cost the same bits
// beside their length), oldest first: the oldest one still going on is the class's longest
// copy (fact 4). A run joins at its second byte, so they join in the order they started; ended
// ones are dropped once found at the front, and swept out further in when the list has grown
// past twice the class's offsets (Live says whether a run is still going on).
class ClassRuns {
 public:
  struct Run {
    int offset;
    int start;
  };
  // Sweeps once the list holds more runs than twice the class's `offsets` (and some).
  void SweepPast(int offsets) { sweepAt_ = 2 * static_cast<std::size_t>(offsets) + 64; }
  void Add(int offset, int start) { runs_.push_back(Run{offset, start}); }
  // The oldest run going on, or nullptr.
  template <typename Live>
  const Run* Oldest(Live live) {
    while (head_ < runs_.size() && !live(runs_[head_])) ++head_;
    return head_ < runs_.size() ? &runs_[head_] : nullptr;
  }
  template <typename Live>
  void SweepWith(Live live) {
    std::size_t kept = 0;
    for (std::size_t k = head_; k < runs_.size(); ++k)
      if (live(runs_[k])) runs_[kept++] = runs_[k];
    runs_.resize(kept);
    head_ = 0;
  }
  void Clear() {
    runs_.clear();
    head_ = 0;
  }
  bool NeedsSweep() const { return runs_.size() - head_ > sweepAt_ || (head_ > 4096 && 2 * head_ > runs_.size()); }

 private:
  std::vector<Run> runs_;
  std::size_t head_ = 0;
  std::size_t sweepAt_ = 64;
};

}  // namespace korvanta::zx0::parse
