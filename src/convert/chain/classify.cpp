#include "convert/chain/classify.h"

namespace korvanta {
namespace {

constexpr int kNone = -1;

int AbsDiff(int a, int b) {
  return a < b ? b - a : a - b;
}

}  // namespace

// The tests run in a fixed order and the first that applies wins, except the black test, which
// always has the last word: the hand tuning of the thresholds relies on that order.
TvcColor ClassifyColor(RgbPixel pixel, const ColorTolerances& t) {
  const int r = pixel.red;
  const int g = pixel.green;
  const int b = pixel.blue;
  int result = kNone;

  if (r > 100 && r < 190 && g > 100 && g < 190 && b > 100 && b < 190 && AbsDiff(r, g) < 20 &&
      AbsDiff(r, b) < 20 && AbsDiff(g, b) < 20) {
    result = 7;  // grey
  } else if (r < b && g < b && r < 85 && g < 75 && b < t[1]) {
    result = (r - g >= 15) ? 3 : 1;  // dark blue
  } else if (g < r && b < r && r < t[2] && g < 80 && b < 80) {
    result = (g > 20 || b < 50) ? 2 : 3;  // dark red
  } else if (g < r && r <= b && r < 170 && g < 100 && b < 150 && r >= t[3] && b >= t[3] &&
             b - r < 100) {
    result = (5 * b > 9 * g) ? 3 : 2;  // dark magenta: B / G > 1.8
  } else if (r < g && b < g && r < 140 && g < t[4] && b < 140) {
    // dark green
    if (b <= 120) {
      result = 4;
    } else {
      result = (g - b < 20 || r < (b >> 1)) ? 5 : 4;
    }
  } else if (r < g && r < b && r < 100 && g < 185 && b < 175 && g > t[5]) {
    result = 5;  // dark cyan
  } else if (b < r && b < g && r < t[6] && g < t[6] && b < (t[6] >> 1) && g > 70) {
    result = 6;  // dark yellow
  } else if (b > r && b > g && r < 135 && g < 140 && b > t[7]) {
    // blue: R / G < 1.34
    if (g == 0 || 100 * r < 134 * g) {
      result = 9;
    } else {
      result = b > 170 ? 11 : 3;
    }
  } else if (g < r && b < r && r > 182 && g < t[8] && b < 150) {
    result = (g == 0 || 100 * b < 137 * g) ? 10 : 11;  // red: B / G < 1.37
  } else if (g < r && g < b && r > t[9] && b > t[9] && g < 100 && r - g > 22 && b - g > 22) {
    result = 11;  // magenta
  } else if (r < g && b < g && g > t[10] && r < 140 && b < 160) {
    result = 12;  // green
  } else if (r < g && r < b && r < 140 && g > t[11] && b > t[11]) {
    result = (100 * g <= 184 * b) ? 13 : 12;  // cyan: G / B <= 1.84
  } else if (b < r && b < g && r > t[12] && g > t[12] && b < t[12]) {
    result = 14;  // yellow
  } else if (r > t[13] && g > t[13] && b > t[13]) {
    // white, unless one component clearly leads
    if (10 * b > 13 * g && (10 * r > 11 * g || 10 * b > 12 * r)) {
      result = 11;
    } else if (10 * r > 11 * g && 10 * r > 11 * b) {
      result = 10;
    } else if (10 * g > 11 * r && 10 * g > 11 * b) {
      result = 12;
    } else {
      result = 15;
    }
  }

  if (r < t[0] && g < t[0] && b < t[0] && AbsDiff(r, g) < 50 && AbsDiff(g, b) < 50 &&
      AbsDiff(r, b) < 50) {
    result = 0;
  }
  return result == kNone ? 7 : result;
}

}  // namespace korvanta
