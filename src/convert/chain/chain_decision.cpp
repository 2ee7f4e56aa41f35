#include "convert/chain/chain_decision.h"

#include "convert/chain/tolerances.h"

namespace korvanta {
namespace {

int AbsDiff(int a, int b) {
  return a < b ? b - a : a - b;
}

// Fills in the deciding test and the slider comparisons that made it apply.
class Decider {
 public:
  Decider(ChainDecision& decision) : d_(decision) {}

  void Test(ChainTest test, int tolerance, TvcColor color) {
    d_.test = test;
    d_.tolerance = tolerance;
    d_.color = color;
    d_.comparisonCount = 0;
  }
  void Compare(char channel, int value, CompareOp op, int threshold) {
    d_.comparisons[static_cast<std::size_t>(d_.comparisonCount++)] = {channel, value, op,
                                                                      threshold};
  }

 private:
  ChainDecision& d_;
};

constexpr CompareOp kLess = CompareOp::kLess;
constexpr CompareOp kGreater = CompareOp::kGreater;
constexpr CompareOp kAtLeast = CompareOp::kAtLeast;

}  // namespace

// The same tests in the same order as ClassifyColor; each branch records the slider
// comparisons of its own test. Kept in step with ClassifyColor by a test over every colour.
ChainDecision DecideColor(RgbPixel pixel, const ColorTolerances& t) {
  const int r = pixel.red;
  const int g = pixel.green;
  const int b = pixel.blue;
  ChainDecision decision;
  Decider d(decision);

  if (r > 100 && r < 190 && g > 100 && g < 190 && b > 100 && b < 190 && AbsDiff(r, g) < 20 &&
      AbsDiff(r, b) < 20 && AbsDiff(g, b) < 20) {
    d.Test(ChainTest::kGrey, -1, 7);
  } else if (r < b && g < b && r < 85 && g < 75 && b < t[1]) {
    d.Test(ChainTest::kDarkBlue, 1, (r - g >= 15) ? 3 : 1);
    d.Compare('B', b, kLess, t[1]);
  } else if (g < r && b < r && r < t[2] && g < 80 && b < 80) {
    d.Test(ChainTest::kDarkRed, 2, (g > 20 || b < 50) ? 2 : 3);
    d.Compare('R', r, kLess, t[2]);
  } else if (g < r && r <= b && r < 170 && g < 100 && b < 150 && r >= t[3] && b >= t[3] &&
             b - r < 100) {
    d.Test(ChainTest::kDarkMagenta, 3, (5 * b > 9 * g) ? 3 : 2);
    d.Compare('R', r, kAtLeast, t[3]);
    d.Compare('B', b, kAtLeast, t[3]);
  } else if (r < g && b < g && r < 140 && g < t[4] && b < 140) {
    d.Test(ChainTest::kDarkGreen, 4, (b > 120 && (g - b < 20 || r < (b >> 1))) ? 5 : 4);
    d.Compare('G', g, kLess, t[4]);
  } else if (r < g && r < b && r < 100 && g < 185 && b < 175 && g > t[5]) {
    d.Test(ChainTest::kDarkCyan, 5, 5);
    d.Compare('G', g, kGreater, t[5]);
  } else if (b < r && b < g && r < t[6] && g < t[6] && b < (t[6] >> 1) && g > 70) {
    d.Test(ChainTest::kDarkYellow, 6, 6);
    d.Compare('R', r, kLess, t[6]);
    d.Compare('G', g, kLess, t[6]);
    d.Compare('B', b, kLess, t[6] >> 1);
  } else if (b > r && b > g && r < 135 && g < 140 && b > t[7]) {
    d.Test(ChainTest::kBlue, 7, (g == 0 || 100 * r < 134 * g) ? 9 : (b > 170 ? 11 : 3));
    d.Compare('B', b, kGreater, t[7]);
  } else if (g < r && b < r && r > 182 && g < t[8] && b < 150) {
    d.Test(ChainTest::kRed, 8, (g == 0 || 100 * b < 137 * g) ? 10 : 11);
    d.Compare('G', g, kLess, t[8]);
  } else if (g < r && g < b && r > t[9] && b > t[9] && g < 100 && r - g > 22 && b - g > 22) {
    d.Test(ChainTest::kMagenta, 9, 11);
    d.Compare('R', r, kGreater, t[9]);
    d.Compare('B', b, kGreater, t[9]);
  } else if (r < g && b < g && g > t[10] && r < 140 && b < 160) {
    d.Test(ChainTest::kGreen, 10, 12);
    d.Compare('G', g, kGreater, t[10]);
  } else if (r < g && r < b && r < 140 && g > t[11] && b > t[11]) {
    d.Test(ChainTest::kCyan, 11, (100 * g <= 184 * b) ? 13 : 12);
    d.Compare('G', g, kGreater, t[11]);
    d.Compare('B', b, kGreater, t[11]);
  } else if (b < r && b < g && r > t[12] && g > t[12] && b < t[12]) {
    d.Test(ChainTest::kYellow, 12, 14);
    d.Compare('R', r, kGreater, t[12]);
    d.Compare('G', g, kGreater, t[12]);
    d.Compare('B', b, kLess, t[12]);
  } else if (r > t[13] && g > t[13] && b > t[13]) {
    TvcColor color = 15;
    if (10 * b > 13 * g && (10 * r > 11 * g || 10 * b > 12 * r)) {
      color = 11;
    } else if (10 * r > 11 * g && 10 * r > 11 * b) {
      color = 10;
    } else if (10 * g > 11 * r && 10 * g > 11 * b) {
      color = 12;
    }
    d.Test(ChainTest::kWhite, 13, color);
    d.Compare('R', r, kGreater, t[13]);
    d.Compare('G', g, kGreater, t[13]);
    d.Compare('B', b, kGreater, t[13]);
  }

  if (r < t[0] && g < t[0] && b < t[0] && AbsDiff(r, g) < 50 && AbsDiff(g, b) < 50 &&
      AbsDiff(r, b) < 50) {
    d.Test(ChainTest::kBlack, 0, 0);
    d.Compare('R', r, kLess, t[0]);
    d.Compare('G', g, kLess, t[0]);
    d.Compare('B', b, kLess, t[0]);
  }
  return decision;
}

std::string DecisionText(const ChainDecision& decision) {
  if (decision.test == ChainTest::kGrey) {
    return "rögzített szabály: szürke (R, G, B 100 és 190 között, 20-nál kisebb eltéréssel)";
  }
  if (decision.tolerance < 0 || decision.tolerance >= static_cast<int>(kToleranceInfo.size())) {
    return "rögzített szabály: egyik teszt sem illett, szürke";
  }
  std::string text(kToleranceInfo[static_cast<std::size_t>(decision.tolerance)].caption);
  text += ": ";
  for (int i = 0; i < decision.comparisonCount; ++i) {
    const ChainComparison& c = decision.comparisons[static_cast<std::size_t>(i)];
    if (i > 0) text += ", ";
    text += c.channel;
    text += ' ';
    text += std::to_string(c.value);
    text += c.op == CompareOp::kLess ? " < " : c.op == CompareOp::kGreater ? " > " : " ≥ ";
    text += std::to_string(c.threshold);
  }
  return text;
}

std::vector<std::uint8_t> TransparentPixels(const Bitmap& source, const PackingContext& context) {
  const int width = source.Width();
  const int height = source.Height();
  std::vector<std::uint8_t> transparent;
  if (source.Empty() || width <= 0 || height <= 0) return transparent;
  transparent.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  const int perByte = PixelsPerByte(context.graphicsMode);
  // The bits a pixel owns at each position of a byte: a transparent pixel's mask bits, which
  // PixelBits gives for the value it treats as transparent in each mode.
  int transparentValue = 0;
  if (context.graphicsMode == kGraphics16) transparentValue = context.transparentColor;
  std::array<std::uint8_t, 8> owned{};
  for (int p = 1; p <= perByte; ++p) {
    owned[static_cast<std::size_t>(p - 1)] =
        PixelBits(p, transparentValue, true, context.graphicsMode, context.transparentColor);
  }
  std::vector<std::uint8_t> sprite;
  std::vector<std::uint8_t> mask;
  for (int y = 0; y < height; ++y) {
    BuildRowBytes(source, y, context, sprite, mask);
    std::uint8_t* out = transparent.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t bits = owned[static_cast<std::size_t>(x % perByte)];
      out[x] = bits != 0 && (mask[static_cast<std::size_t>(x / perByte)] & bits) == bits;
    }
  }
  return transparent;
}

}  // namespace korvanta
