// The optimal parse in one pass over positions, looking at an offset only where something
// happens to it.
//
// Values are bits so far; for each position j (bytes done) and offset o the parse needs
//   copy(j, o): the fewest bits to do j bytes ending with a copy from offset o,
// and per position the cheapest copy ending there, the cheapest literal ending there and the
// cheaper of the two (best(j)). Five facts keep the work small:
//  1. A copy from offset o ending at j only exists inside a run of positions whose bytes equal
//     the bytes o back. A new-offset copy of length L costs best(j - L) + gamma(L - 1) plus a
//     part that depends on o only, so for each j the least of best(j - L) + gamma(L - 1) over
//     L up to a run's length serves every offset (CopyLengths).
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
//  4. Inside a run, past its first byte, the copy from the last offset does no better than a
//     new-offset copy of the same offset and length unless the literal before it cost less than
//     best(run start) + the offset's part - 1 (the new copy can start where the run does). For
//     a run without such a literal, copy(j, o) is then fact 1's value at the run's length plus
//     the offset's part; and of the offsets whose part is the same (eight classes, by the
//     length of the offset's high byte in gamma), the one whose run started first is as cheap
//     as any. So such a run needs a look only where it starts and where it ends (its value is
//     then offered for fact 2), and the cheapest copy at j takes the oldest run of each class
//     (ClassRuns) besides the runs looked at.
//  5. Most offsets' starting points stay out of the running for long stretches; such an offset
//     sleeps: its starts are not looked at, only a bound below their keys. A literal from a
//     start with key k to a run start S costs at least k + 8S + 2, so while the bound is at
//     least best(S) + the offset's part - 1 - 8S - 2, no run of the offset is a rival (fact 4)
//     and its copies are new-offset copies. The starts a run adds keep the bound: a run of one
//     byte can only be a one-byte copy from the last offset (2 bits) after such a literal,
//     which ends at S + 1 with a key of at least k - 4 (and costs no less than best(S + 1)); a
//     longer run adds its new-offset copy's key. Where that key is at or below the bound, its
//     start is the only one worth keeping (fact 3): it replaces the others, kept as its key and
//     its copy's start until a node is needed. Where the bound falls short at a run start, the
//     offset wakes: its starts are worked out again, run by run, from where they were last
//     known, exactly as if it had been awake (a sleeping offset changed nothing else).
// Finding the offsets with something to do must not cost a look at each: the pass keeps the
// data back to front, so that the bytes 1, 2, 3... back from a position lie side by side, and
// compares them with the current byte and with the next one eight at a time (one 64-bit word,
// its zero bytes found without a branch); with flag bytes for the runs going on, the runs whose
// literal may win and the runs in their class's list, a word says which of its eight offsets
// start a run, end one, need a look or join a list. A long run of one byte (an empty screen)
// then costs a word per eight offsets per position and nothing more. Where nearly every
// matching offset starts or ends a run (dithered or noisy data), finding them costs more than
// looking at each: there the pass goes through the earlier positions of the current byte (a list
// per byte value), which are the matching offsets and no others, and looks at every match of
// an awake offset (of a sleeping one, only its run and, where the run ends, its key); whether
// a run starts or ends there comes from the bytes beside the match.
// Fact 1's value for a run longer than 64 comes from the length classes above 64, where
// gamma(L - 1) is the same for L - 1 from 2^k to 2^(k+1) - 1: one range minimum over best[]
// each, from a table that grows as best[] does.
// The blocks of the paths live in nodes; those no kept state leads through are cleared out
// now and then, so memory follows the live states instead of all pairs. A node holds the node
// before it, its start and its offset, and not its end: a block ends where the next block of
// its path starts. (Dense data writes a node at nearly every run end, megabytes per 2 KB.)
#include <algorithm>
#include <cstdint>
#include <vector>

#include "compress/zx0.h"
#include "compress/zx0_parse_parts.h"

namespace korvanta::zx0 {

using namespace parse;

namespace {

// Where a sleeping offset's starts were last known (waking works them out again from there);
// past a run end whose key replaced them all, that one start, as its key and the start of its
// copy (from >= 0) until its node is made.
struct Known {
  int at = 0;
  int key = 0;
  int from = -1;
};

// What the dense pass reads and writes per offset, and what it knows of the position.
struct DenseStep {
  const std::uint8_t* bytes;
  int* runStartAt;
  int* sleepKeyAt;
  const std::uint8_t* asleepAt;
  Known* knownAt;
  const CopyLengths* lengths;
  int here;
  std::uint8_t previousByte;
  std::uint8_t nextByte;
};

// The dense pass over one class's stretch of the byte's list (at down to stop, rising
// offsets), apart from the rest of the parse so that its state stays in registers. A sleeping
// offset that stays asleep is done here; `awake` does an awake offset's match, or a start where
// the offset wakes (false: it fell asleep there instead), and `longEnd` the end of a sleeping
// run too long for the prefix. Adds the starts and ends to changes; gives the class's oldest
// sleeping run.
template <typename Awake, typename LongEnd>
[[gnu::noinline]] void DenseClass(const DenseStep& step, const int* at, const int* stop, int part, int threshold,
                                  int& changes, int& oldest, int& oldestOffset, Awake& awake, LongEnd& longEnd) {
  const std::uint8_t* const bytes = step.bytes;
  int* const runStartAt = step.runStartAt;
  int* const sleepKeyAt = step.sleepKeyAt;
  const std::uint8_t* const asleepAt = step.asleepAt;
  const int here = step.here;
  const std::uint8_t previousByte = step.previousByte;
  const std::uint8_t nextByte = step.nextByte;
  const int ends8 = part - 8 * here;
  int changed = 0;
  int first = oldest;
  int firstOffset = oldestOffset;
  while (at != stop) {
    const int p = *--at;
    const int o = here - 1 - p;
    const auto u = static_cast<std::size_t>(o);
    const bool ends = bytes[p + 1] != nextByte;
    const bool starts = p == 0 || bytes[p - 1] != previousByte;
    changed += ends + starts;
    // (lookSleeping's test and step. A sleeping offset's rival flag is clear: it was cleared
    // where the offset fell asleep.)
    if (asleepAt[u] == 0 || (starts && sleepKeyAt[u] < threshold)) {
      if (awake(o, starts, ends)) continue;
    }
    const int runStart = starts ? here - 1 : runStartAt[u];
    runStartAt[u] = runStart;
    if (runStart < first) first = runStart, firstOffset = o;
    if (!ends) continue;
    const int run = here - runStart;
    if (run == 1) {
      sleepKeyAt[u] -= 4;
    } else if (run <= CopyLengths::kShort) {
      const int key = step.lengths->ShortBits(run) + ends8;
      if (key <= sleepKeyAt[u]) {
        sleepKeyAt[u] = key;
        step.knownAt[u] = Known{here, key, here - step.lengths->ShortLength(run)};
      }
    } else {
      longEnd(o);
    }
  }
  changes += changed;
  oldest = first;
  oldestOffset = firstOffset;
}

// Whether a word of eight offsets has nothing to change at this position: its matching lanes
// are runs going on, none ends here, none needs a look and all are listed. Inside long runs of
// one byte (empty areas) most words are such words.
inline bool Quiet(std::uint64_t matches, std::uint64_t running, std::uint64_t nexts, std::uint64_t rivals,
                  std::uint64_t listed) {
  return matches == running && (matches & ~nexts) == 0 && (matches & rivals) == 0 && listed == matches;
}

// The quiet words from base on (whole words up to offset `offsets`; words where nothing matches
// or runs are skipped too), in a loop of their own, out of line, so that its few values stay in
// registers. Gives the first word with something to do, and adds the skipped words' matches to
// matched.
[[gnu::noinline]] int SkipQuietWords(const std::uint8_t* back, const std::uint8_t* inRun, const std::uint8_t* rivals,
                                     const std::uint8_t* listed, std::uint64_t pattern, std::uint64_t nextPattern,
                                     int base, int offsets, int& matched) {
  int quiet = 0;
  for (; base + kLanes - 1 <= offsets; base += kLanes) {
    const std::uint64_t matches = ZeroBytes(Load8(back + base) ^ pattern);
    const std::uint64_t running = Load8(inRun + base);
    if ((matches | running) == 0) continue;
    if (!Quiet(matches, running, ZeroBytes(Load8(back + base - 1) ^ nextPattern), Load8(rivals + base), Load8(listed + base)))
      break;
    quiet += Lanes(matches);
  }
  matched += quiet;
  return base;
}

}  // namespace

std::vector<Block> ParseFast(std::span<const std::uint8_t> data) {
  if (data.size() > kMaxInput) throw ERangeError();
  const int n = static_cast<int>(data.size());
  if (n == 0) return {};
  const int width = std::min(n - 1, kMaxOffset);
  Nodes nodes;

  // Per offset, side by side in one record so that a look touches one place: the value of its
  // copy at the last look and where it came from (a new offset's start position, or -1 for a
  // copy from the last offset), the literal that reached the run start (its value, its node
  // once made, and which of the offset's starting points it came from: they do not change
  // before the run ends), and the starting points themselves.
  struct Offset {
    int copyBits = kNone;
    int copyFrom = 0;
    int literalBits = kNone;
    int literalNode = -1;
    int literalFrom = -1;
    Starts starts;
  };
  const std::size_t slots = static_cast<std::size_t>(std::max(width, 1)) + 1;
  std::vector<Offset> state(slots);
  // Apart, for the pass over dense positions, which reads them for every offset: where the run
  // going on started, whether the offset sleeps (fact 5) and the bound below its starts' keys.
  std::vector<int> runStarts(slots, -1);
  std::vector<std::uint8_t> asleep(slots, 0);
  std::vector<int> sleepKeys(slots, kNone);
  std::vector<Known> known(slots);
  // (Plain pointers where the pass over dense positions writes: a store through a byte pointer
  // could change a vector's own, so the compiler would read that again after each flag.)
  int* const sleepKeyAt = sleepKeys.data();
  Known* const knownAt = known.data();
  // Flag bytes (0x80) per offset, read eight at a time: the runs going on after the last
  // position, ...
  std::vector<std::uint8_t> inRun(slots + kLanes, 0);
  // ... the runs whose copy from the last offset may win (fact 4), looked at on every byte ...
  std::vector<std::uint8_t> rivals(slots + kLanes, 0);
  // ... and the runs in their class's list.
  std::vector<std::uint8_t> listed(slots + kLanes, 0);
  // The data back to front, so that the bytes o back from a position lie at rising addresses
  // as o rises (padded for the last word).
  std::vector<std::uint8_t> reversed(static_cast<std::size_t>(n) + kLanes, 0);
  for (int i = 0; i < n; ++i) reversed[static_cast<std::size_t>(n - 1 - i)] = data[static_cast<std::size_t>(i)];
  // The positions done so far of each byte value, rising, each value's in a stretch of its own
  // (the dense pass goes through the offsets that match and no others).
  std::vector<int> positions(static_cast<std::size_t>(n));
  int valueBegin[257] = {};
  int valueFill[256] = {};
  for (const std::uint8_t b : data) ++valueBegin[b + 1];
  for (int v = 0; v < 256; ++v) valueBegin[v + 1] += valueBegin[v];
  // The very first literal starts at 0 with last offset 1 and no kind bit (value -1).
  state[1].starts.Keep(Start{0, -1, -1});
  Starts anyStarts;
  anyStarts.Keep(Start{0, -1, -1});

  std::vector<int> best(static_cast<std::size_t>(n) + 1, kNone);
  std::vector<int> bestNode(best.size(), -1);
  CopyLengths lengths(best);
  // An offset's own bits in a new-offset copy (kind bit, the MSB's gamma, the LSB's seven bits)
  // and its class: the length of that gamma, which sorts the offsets into 1-128, 129-384,
  // 385-896 and so on.
  constexpr int kClasses = 8;
  std::vector<int> msbBits(static_cast<std::size_t>(width) + 1, 0);
  std::vector<std::uint8_t> classOf(msbBits.size(), 0);
  ClassRuns classRuns[kClasses];
  int classMsb[kClasses] = {};
  {
    int counts[kClasses] = {};
    for (int o = 1; o <= width; ++o) {
      const int msbGamma = GammaBits((o - 1) / 128 + 1);
      msbBits[static_cast<std::size_t>(o)] = 1 + msbGamma + 7;
      classOf[static_cast<std::size_t>(o)] = static_cast<std::uint8_t>(msbGamma / 2);
      classMsb[msbGamma / 2] = 1 + msbGamma + 7;
      ++counts[msbGamma / 2];
    }
    for (int c = 0; c < kClasses; ++c) classRuns[c].SweepPast(counts[c]);
  }
  // The class lists hold the runs going on unlooked-at, oldest first; after dense positions,
  // which keep no lists, they are built again from the runs going on before position j.
  bool listsStale = false;
  constexpr int kStayDense = 4;
  int calm = kStayDense;  // positions since one was found dense
  int matched = 0;  // offsets matched at the last position
  int changes = 0;  // runs that started or ended there
  // The runs going on as start << 16 | offset (both below 65536), sorted by start and, for the
  // same start, by offset.
  std::vector<std::uint32_t> going;
  std::vector<std::uint32_t> sorting;
  auto rebuildClassRuns = [&](int j) {
    // The dense pass leaves the run flags behind: the runs going on are those matching at j - 1.
    const std::uint8_t* back = reversed.data() + (n - j + 1);
    const std::uint64_t pattern = kOnes * data[static_cast<std::size_t>(j - 2)];
    const int offsets = std::min(j - 2, width);
    going.clear();
    // (Offsets past those of j - 1 have never had a flag set.)
    for (int base = 1; base <= offsets; base += kLanes) {
      const std::uint64_t lanes = base + kLanes - 1 > offsets ? (std::uint64_t{1} << (8 * (offsets - base + 1))) - 1 : ~std::uint64_t{0};
      const std::uint64_t matches = ZeroBytes(Load8(back + base) ^ pattern) & lanes;
      Store8(inRun.data() + base, matches);
      Store8(listed.data() + base, matches);
      for (std::uint64_t m = matches; m != 0; m &= m - 1) {
        const int o = base + std::countr_zero(m) / 8;
        going.push_back(static_cast<std::uint32_t>(runStarts[static_cast<std::size_t>(o)]) << 16 | static_cast<std::uint32_t>(o));
      }
    }
    // Two passes of a stable counting sort, on the start's low byte and then its high byte
    // (rising offsets stay in order within a start).
    sorting.resize(going.size());
    for (const int shift : {16, 24}) {
      int counts[257] = {};
      for (const std::uint32_t run : going) ++counts[(run >> shift & 0xFF) + 1];
      if (counts[(going.empty() ? 0 : (going[0] >> shift & 0xFF)) + 1] == static_cast<int>(going.size())) continue;
      for (int v = 0; v < 256; ++v) counts[v + 1] += counts[v];
      for (const std::uint32_t run : going) sorting[static_cast<std::size_t>(counts[run >> shift & 0xFF]++)] = run;
      going.swap(sorting);
    }
    for (ClassRuns& runs : classRuns) runs.Clear();
    for (const std::uint32_t run : going) {
      const int o = static_cast<int>(run & 0xFFFF);
      classRuns[classOf[static_cast<std::size_t>(o)]].Add(o, static_cast<int>(run >> 16));
    }
  };

  // The node of the copy from offset o at its last look (its value is copyBits).
  auto copyNode = [&](int o) {
    Offset& s = state[static_cast<std::size_t>(o)];
    if (s.copyFrom < 0) {
      if (s.literalNode < 0) {
        const Start& from = s.starts[s.literalFrom];
        s.literalNode = nodes.Make(from.node, from.position, 0);
      }
      return nodes.Make(s.literalNode, runStarts[static_cast<std::size_t>(o)], o);
    }
    return nodes.Make(bestNode[static_cast<std::size_t>(s.copyFrom)], s.copyFrom, o);
  };
  // Wakes offset o at the run start upTo: its starts as they would be had it been awake since
  // they were last known, its runs in between done again as startRun, visit and endRun do them
  // (best[] is final there; a sleeping offset changed none of it).
  auto wake = [&](int o, int upTo) {
    const auto u = static_cast<std::size_t>(o);
    Offset& s = state[u];
    if (knownAt[u].from >= 0) {
      s.starts.Clear();
      s.starts.Keep(Start{knownAt[u].at, knownAt[u].key,
                          nodes.Make(bestNode[static_cast<std::size_t>(knownAt[u].from)], knownAt[u].from, o)});
    }
    for (int q = knownAt[u].at; q < upTo;) {
      if (q < o || data[static_cast<std::size_t>(q)] != data[static_cast<std::size_t>(q - o)]) {
        ++q;
        continue;
      }
      const int start = q;
      while (q < upTo && data[static_cast<std::size_t>(q)] == data[static_cast<std::size_t>(q - o)]) ++q;
      runStarts[u] = start;
      s.literalNode = -1;
      s.literalBits = s.starts.Cheapest(start, s.literalFrom);
      const int run = q - start;
      int length = 0;
      const int fresh = run >= 2 ? lengths.BitsAt(q, run, length) + msbBits[u] : kNone;
      const int again = s.literalBits + 1 + GammaBits(run);
      const bool isFresh = fresh < again;
      s.copyBits = isFresh ? fresh : again;
      s.copyFrom = isFresh ? q - length : -1;
      const int key = s.copyBits - 8 * q;
      if (s.copyBits < kNone && s.starts.Wants(key)) s.starts.Keep(Start{q, key, copyNode(o)});
    }
    asleep[u] = 0;
  };

  for (int j = 1; j <= n; ++j) {
    const std::uint8_t byte = data[static_cast<std::size_t>(j - 1)];
    const bool last = j == n;
    lengths.At(j);
    int copyBest = kNone;
    int copyBestOffset = 0;
    const int offsets = std::min(j - 1, width);
    const std::uint8_t* back = reversed.data() + (n - j);
    const std::uint64_t pattern = kOnes * byte;
    const std::uint64_t nextPattern = kOnes * (last ? 0 : data[static_cast<std::size_t>(j)]);
    const int bestBefore = best[static_cast<std::size_t>(j - 1)];
    // A run starting here is no rival while the offset's least key is at least this plus the
    // offset's part (fact 5: best(S) + part - 1 - 8S - 2, with S = j - 1).
    const int sleepFrom = bestBefore - 1 - 8 * (j - 1) - 2;
    // A run that starts here; says whether it is a rival (fact 4). An offset whose least key
    // is past the threshold falls asleep, one whose bound is short of it wakes (fact 5).
    auto startRun = [&](int o) {
      const auto u = static_cast<std::size_t>(o);
      Offset& s = state[u];
      const int threshold = sleepFrom + msbBits[u];
      if (asleep[u] != 0 && sleepKeyAt[u] < threshold) wake(o, j - 1);
      runStarts[u] = j - 1;
      if (asleep[u] != 0) return false;
      s.literalNode = -1;
      if (s.starts.LeastKey() >= threshold) {
        asleep[u] = 1;
        sleepKeyAt[u] = s.starts.LeastKey();
        knownAt[u] = Known{j - 1, 0, -1};
        s.literalBits = kNone;
        return false;
      }
      s.literalBits = s.starts.Cheapest(j - 1, s.literalFrom);
      return s.literalBits < bestBefore + msbBits[u] - 1;
    };
    // A sleeping offset's run that ends here with its key (fact 5).
    auto endSleepingRun = [&](std::size_t u, int run, int key, int from) {
      if (run == 1) {
        sleepKeyAt[u] -= 4;
      } else if (key <= sleepKeyAt[u]) {
        sleepKeyAt[u] = key;
        knownAt[u] = Known{j, key, from};
      }
    };
    // A new-offset copy from offset o of a run this long (fact 1), taken as the cheapest copy
    // here if it is one; its bits, and its length in `length`.
    auto newCopy = [&](int o, int run, int& length) {
      const int bits = lengths.Bits(run, length) + msbBits[static_cast<std::size_t>(o)];
      if (bits < copyBest) {
        state[static_cast<std::size_t>(o)].copyBits = bits;
        state[static_cast<std::size_t>(o)].copyFrom = j - length;
        copyBest = bits;
        copyBestOffset = o;
      }
      return bits;
    };
    // A sleeping offset's run that starts or ends here, where the offset stays asleep (false:
    // it is awake or wakes here, and takes the full way). A start only moves the run; an end
    // gives the new-offset copy's value, for the cheapest copy here and for the bound.
    auto lookSleeping = [&](int o, bool starts, bool ends) {
      const auto u = static_cast<std::size_t>(o);
      if (asleep[u] == 0 || (starts && sleepKeyAt[u] < sleepFrom + msbBits[u])) return false;
      if (starts) runStarts[u] = j - 1;
      if (!ends) return true;
      const int run = j - runStarts[u];
      if (run == 1) {
        sleepKeyAt[u] -= 4;
        return true;
      }
      int length = 0;
      const int bits = newCopy(o, run, length);
      endSleepingRun(u, run, bits - 8 * j, j - length);
      return true;
    };
    // A run that ends here: its copy is a starting point for later literals (fact 2). The node
    // of the literal before it, once made, stays valid for the copy at this position.
    auto endRun = [&](int o) {
      Offset& s = state[static_cast<std::size_t>(o)];
      const int key = s.copyBits - 8 * j;
      if (asleep[static_cast<std::size_t>(o)] != 0) {
        endSleepingRun(static_cast<std::size_t>(o), j - runStarts[static_cast<std::size_t>(o)], key, s.copyFrom);
        return;
      }
      if (s.copyBits < kNone && s.starts.Wants(key)) s.starts.Keep(Start{j, key, copyNode(o)});
    };
    auto visit = [&](int o) {
      Offset& s = state[static_cast<std::size_t>(o)];
      const int run = j - runStarts[static_cast<std::size_t>(o)];
      int length = 0;
      const int fresh = run >= 2 ? lengths.Bits(run, length) + msbBits[static_cast<std::size_t>(o)] : kNone;
      const int again = s.literalBits + 1 + GammaBits(run);
      const bool isFresh = fresh < again;
      const int bits = isFresh ? fresh : again;
      s.copyBits = bits;
      s.copyFrom = isFresh ? j - length : -1;
      if (bits < copyBest) copyBest = bits, copyBestOffset = o;
    };
    // Where most of the runs that matched at the last position started or ended there (dithered
    // or noisy data), nearly every run is short and gets looked at anyway: such positions, and
    // the next few (so that the two ways do not take turns), look at every matching offset from
    // the byte's list, which costs less per match than finding it in the words, and keep no
    // class lists, which are built again, oldest first, from the runs going on when the runs
    // grow longer. (Long runs of one byte match everywhere, but start and end nowhere: they stay
    // with the words, as does the last position, where no run ends.)
    calm = 2 * changes > matched ? 0 : calm + 1;
    const bool dense = calm < kStayDense && !last;
    if (!dense && listsStale) {
      rebuildClassRuns(j);
      listsStale = false;
    }
    listsStale = listsStale || dense;
    matched = 0;
    changes = 0;
    if (dense) {
      // Every matching offset in turn, from the list of the byte's earlier positions, class by
      // class (offsets 1-128, 129-384, ...: DenseClass). A sleeping offset's copy is a
      // new-offset copy as cheap as the oldest run's of its class (fact 4), so only that run is
      // looked at, after the pass; where a sleeping offset's run ends, its key comes from the
      // prefix of copy lengths. Awake offsets and long sleeping runs take the full steps, out of
      // line (called, not inlined, so that the loop keeps its own state in registers).
      std::uint8_t* const rivalAt = rivals.data();
      const std::uint8_t* const asleepAt = asleep.data();
      lengths.Extend(j);
      const DenseStep step{data.data(), runStarts.data(), sleepKeyAt, asleepAt, knownAt, &lengths, j,
                           data[static_cast<std::size_t>(j - 2)], data[static_cast<std::size_t>(j)]};
      auto awake = [&](int o, bool starts, bool ends) __attribute__((noinline)) {
        const auto u = static_cast<std::size_t>(o);
        if (starts) rivalAt[u] = startRun(o) ? 0x80 : 0;
        if (asleepAt[u] != 0) return false;
        visit(o);
        if (ends) endRun(o);
        return true;
      };
      auto longEnd = [&](int o) __attribute__((noinline)) {
        visit(o);
        endRun(o);
      };
      const int* const first = positions.data() + valueBegin[byte];
      const int* at = first + valueFill[byte];
      int classStart[kClasses];
      int classOffset[kClasses];
      for (int c = 0; c < kClasses; ++c) {
        classStart[c] = j;
        classOffset[c] = 0;
        const int* const stop = std::lower_bound(first, at, j - 1 - std::min(offsets, 128 * ((2 << c) - 1)));
        DenseClass(step, at, stop, classMsb[c], sleepFrom + classMsb[c], changes, classStart[c], classOffset[c], awake, longEnd);
        matched += static_cast<int>(at - stop);
        at = stop;
      }
      for (int c = 0; c < kClasses; ++c) {
        int length = 0;
        if (j - classStart[c] >= 2) newCopy(classOffset[c], j - classStart[c], length);
      }
    }
    // Otherwise a word of eight offsets at a time: which match here and which at the next
    // position (at the last one every run counts as going on: nothing is offered past the end).
    for (int base = 1; !dense && base <= offsets; base += kLanes) {
      const std::uint64_t lanes = base + kLanes - 1 > offsets ? (std::uint64_t{1} << (8 * (offsets - base + 1))) - 1 : ~std::uint64_t{0};
      const std::uint64_t matches = ZeroBytes(Load8(back + base) ^ pattern) & lanes;
      const std::uint64_t running = Load8(inRun.data() + base);
      if ((matches | running) == 0) continue;
      const std::uint64_t nexts = last ? matches : ZeroBytes(Load8(back + base - 1) ^ nextPattern);
      if (Quiet(matches, running, nexts, Load8(rivals.data() + base), Load8(listed.data() + base))) {
        matched += Lanes(matches);
        if (!last)
          base = SkipQuietWords(back, inRun.data(), rivals.data(), listed.data(), pattern, nextPattern, base + kLanes,
                                offsets, matched) - kLanes;
        continue;
      }
      Store8(inRun.data() + base, matches);
      if (matches == 0) {
        Store8(listed.data() + base, 0);
        continue;
      }
      matched += Lanes(matches);
      const std::uint64_t started = matches & ~running;
      const std::uint64_t ending = matches & ~nexts;
      changes += Lanes(started | ending);
      // One pass over the lanes to look at, in rising offsets (clearing the lowest set bit moves
      // to the next lane): a run's start, its copy's value, and its end. (The rival flags of the
      // runs that start are gathered in a word and stored with the rest: a word read right after
      // byte stores into it would wait for them.)
      const std::uint64_t oldRivals = Load8(rivals.data() + base);
      std::uint64_t startedRivals = 0;
      for (std::uint64_t m = started | ending | (matches & oldRivals); m != 0; m &= m - 1) {
        const int lane = std::countr_zero(m);
        const int o = base + lane / 8;
        const std::uint64_t bit = std::uint64_t{1} << lane;
        if (lookSleeping(o, (started & bit) != 0, (ending & bit) != 0)) continue;
        if (started & bit) {
          if (startRun(o)) startedRivals |= bit;
        }
        visit(o);
        if (ending & bit) endRun(o);
      }
      const std::uint64_t rivalRuns = (oldRivals & ~started) | startedRivals;
      if (started != 0) Store8(rivals.data() + base, rivalRuns);
      // Runs going on unlooked-at here join their class's list (at their second byte: the first
      // is always looked at, and so is a run's last, found by the next position's word). A flag
      // stays only while its run goes on (a rebuilt list flags runs that may end right here).
      const std::uint64_t unlooked = matches & running & nexts & ~rivalRuns;
      const std::uint64_t wasListed = Load8(listed.data() + base);
      Store8(listed.data() + base, ((wasListed & matches) | unlooked) & nexts);
      for (std::uint64_t m = unlooked & ~wasListed; m != 0; m &= m - 1) {
        const int o = base + std::countr_zero(m) / 8;
        classRuns[classOf[static_cast<std::size_t>(o)]].Add(o, j - 2);
      }
    }
    // The oldest run of each class stands for the runs not looked at (fact 4).
    for (int c = 0; c < (dense ? 0 : kClasses); ++c) {
      auto live = [&](const ClassRuns::Run& r) {
        return inRun[static_cast<std::size_t>(r.offset)] != 0 && runStarts[static_cast<std::size_t>(r.offset)] == r.start;
      };
      if (classRuns[c].NeedsSweep()) classRuns[c].SweepWith(live);
      const ClassRuns::Run* oldest = classRuns[c].Oldest(live);
      int length = 0;
      if (oldest != nullptr && j - oldest->start >= 2) newCopy(oldest->offset, j - oldest->start, length);
    }
    const auto uj = static_cast<std::size_t>(j);
    int literalFrom = -1;
    const int literalCost = anyStarts.Cheapest(j, literalFrom);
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
    lengths.Added(j);
    positions[static_cast<std::size_t>(valueBegin[byte] + valueFill[byte]++)] = j - 1;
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
