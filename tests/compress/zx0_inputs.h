/*
 * Builds named byte strings for tests to compress and unpack again. Synthetic patterns come first,
 * drawn from generators with fixed seeds so that each run sees the same bytes; files read from
 * under the test data directory are appended after them. The tests use the name to trace failures
 * and pick entries by size, so an entry's length decides which checks it gets.
 */
#pragma once
// The round-trip table shared by the compressor's tests and the Z80 unpackers' tests.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace korvanta::zx0::test {

// A made-up Graphics 16 screen: blank border, a gradient, stripes, a dithered patch, noise.
inline std::vector<std::uint8_t> ScreenBytes() {
  std::vector<std::uint8_t> screen(15360, 0);
  std::mt19937 random(3);
  for (int row = 0; row < 240; ++row) {
    for (int column = 0; column < 64; ++column) {
      std::uint8_t& b = screen[static_cast<std::size_t>(row * 64 + column)];
      // Skipped cells keep the zero fill, which forms the border.
      if (row < 16 || row >= 224 || column < 4 || column >= 60) continue;
      // Row 40, column 17 gives 0x22 ^ 2 = 0x20.
      if (row < 80) b = static_cast<std::uint8_t>(((column / 8) * 0x11) ^ (row / 16));
      else if (row < 140) b = ((row / 4) % 2 == 0) ? 0x3C : 0xC3;
      else if (row < 190) b = ((row + column) % 2 == 0) ? 0x55 : 0xAA;
      else b = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : 0x0F);
    }
  }
  return screen;
}

inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> RoundTripInputs(
    const std::string& testData) {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> table;
  // One generator feeds noise, longMatch and dither in turn, so adding or moving a draw changes
  // the bytes of those after it.
  std::mt19937 random(1);
  std::vector<std::uint8_t> noise(1000);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  std::vector<std::uint8_t> longMatch;
  for (int i = 0; i < 200; ++i) longMatch.push_back(static_cast<std::uint8_t>(random()));
  for (int i = 0; i < 32640 - 200; ++i) longMatch.push_back(static_cast<std::uint8_t>(random()));
  // The first 200 bytes return at index 32640, exactly the largest offset a copy can reach.
  for (int i = 0; i < 200; ++i) longMatch.push_back(longMatch[static_cast<std::size_t>(i)]);
  std::vector<std::uint8_t> stripes;
  for (int i = 0; i < 600; ++i) stripes.push_back(i % 3 == 0 ? 0xF0 : static_cast<std::uint8_t>(i / 50));
  // At 1024 bytes this still qualifies for the comparison with the slow reference parse, which
  // skips longer inputs.
  std::vector<std::uint8_t> dither(1024);
  for (auto& b : dither) b = (random() & 1) ? 0x55 : 0xAA;
  table = {
      {"empty", {}},
      {"one byte", {0x42}},
      {"all equal", std::vector<std::uint8_t>(3000, 0xAA)},
      {"random", noise},
      {"offset 1 runs and repeats", stripes},
      {"two colours dithered", dither},
      {"screen", ScreenBytes()},
      {"largest offset", longMatch},
  };
  // Converted screens: a photo, and dithered drawings (see screens/README.md).
  for (const char* name : {"rose_photo", "plasma_floyd_steinberg", "scene_bayer4", "scene_floyd_steinberg"}) {
    std::ifstream in(testData + "/compress/screens/" + name + ".bin", std::ios::binary);
    table.emplace_back(std::string("screen ") + name,
                       std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
  }
  // Real sprite bytes: every binary output of the golden cases.
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(testData + "/golden"))
    if (entry.path().extension() == ".bin") files.push_back(entry.path());
  // Directory iteration order is unspecified, so sorting keeps the table's order stable.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    // The relative path tells apart files of the same name in different directories.
    table.emplace_back(std::filesystem::relative(path, testData + "/golden").generic_string(),
                       std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
  }
  return table;
}

}  // namespace korvanta::zx0::test
