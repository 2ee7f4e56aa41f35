#include "convert/packing/sprite_cells.h"

#include "convert/chain/classify.h"
#include "image/pixel_source.h"

namespace korvanta {

SpriteCells CellsOfPicture(const Bitmap& source, const PackingContext& context, bool withMask) {
  SpriteCells cells;
  cells.graphicsMode = context.graphicsMode;
  cells.width = source.Width();
  cells.height = source.Height();
  const std::size_t count =
      static_cast<std::size_t>(cells.width) * static_cast<std::size_t>(cells.height);
  cells.values.assign(count, 0);
  cells.transparent.assign(count, 0);
  const bool alpha = source.HasAlpha();
  for (int y = 0; y < cells.height; ++y) {
    for (int x = 0; x < cells.width; ++x) {
      int value = 0;
      bool transparent = false;
      if (context.graphicsMode == kGraphics16) {
        value = source.Format() == PixelFormat::Indexed4
                    ? ReadRawIndex(source, x, y)
                    : ClassifyColor(ReadRgbPixel(source, x, y), context.tolerances);
        transparent = value == context.transparentColor;
      } else {
        value = PixelValue(source, x, y, context);
        if (context.graphicsMode == kGraphics2) value = value > 5 ? 15 : 0;
        if (context.graphicsMode == kGraphics4 && (value < 0 || value > 3)) value = 0;
        transparent = withMask && value == 0;
      }
      // A picture with alpha is transparent where its alpha says, whatever the colour (in
      // Graphics 4 and 2 where a mask is asked for), so every colour stays free for opaque
      // pixels.
      if (alpha) {
        transparent = source.IsTransparent(x, y) &&
                      (context.graphicsMode == kGraphics16 || withMask);
      }
      // A transparent pixel keeps its value: a background made of the picture shows it.
      cells.values[cells.Index(x, y)] = value;
      cells.transparent[cells.Index(x, y)] = transparent ? 1 : 0;
    }
  }
  return cells;
}

PackedSprite PackCells(const SpriteCells& cells) {
  const int mode = cells.graphicsMode;
  const int perByte = PixelsPerByte(mode);
  PackedSprite packed;
  packed.graphicsMode = mode;
  packed.bytesPerRow = BytesPerRow(cells.width, mode);
  packed.height = cells.height;
  const std::size_t size =
      static_cast<std::size_t>(packed.bytesPerRow) * static_cast<std::size_t>(cells.height);
  packed.sprite.assign(size, 0);
  packed.mask.assign(size, 0);
  // Value 0 made transparent gives every bit a pixel owns.
  const auto ownBits = [&](int position) { return PixelBits(position, 0, true, mode, 0); };
  for (int y = 0; y < cells.height; ++y) {
    for (int b = 0; b < packed.bytesPerRow; ++b) {
      const std::size_t at = static_cast<std::size_t>(y * packed.bytesPerRow + b);
      for (int position = 1; position <= perByte; ++position) {
        const int x = b * perByte + position - 1;
        if (x >= cells.width || cells.Transparent(x, y)) {
          packed.mask[at] |= ownBits(position);
        } else {
          packed.sprite[at] |= PixelBits(position, cells.Value(x, y), false, mode, -1);
        }
      }
    }
  }
  return packed;
}

int ShiftPhases(int graphicsMode) {
  return PixelsPerByte(graphicsMode);
}

SpriteCells ShiftedCells(const SpriteCells& cells, int phase) {
  const int perByte = PixelsPerByte(cells.graphicsMode);
  SpriteCells shifted;
  shifted.graphicsMode = cells.graphicsMode;
  shifted.width = (BytesPerRow(cells.width, cells.graphicsMode) + 1) * perByte;
  shifted.height = cells.height;
  const std::size_t count =
      static_cast<std::size_t>(shifted.width) * static_cast<std::size_t>(shifted.height);
  shifted.values.assign(count, 0);
  shifted.transparent.assign(count, 1);
  for (int y = 0; y < cells.height; ++y) {
    for (int x = 0; x < cells.width; ++x) {
      shifted.values[shifted.Index(x + phase, y)] = cells.Value(x, y);
      shifted.transparent[shifted.Index(x + phase, y)] = cells.transparent[cells.Index(x, y)];
    }
  }
  return shifted;
}

Flip FlipByName(const std::string& name) {
  if (name == "h") return Flip::Horizontal;
  if (name == "v") return Flip::Vertical;
  if (name == "hv") return Flip::Both;
  return Flip::None;
}

std::string FlipSuffix(Flip flip) {
  switch (flip) {
    case Flip::Horizontal:
      return "_h";
    case Flip::Vertical:
      return "_v";
    case Flip::Both:
      return "_hv";
    case Flip::None:
      break;
  }
  return "";
}

SpriteCells FlippedCells(const SpriteCells& cells, Flip flip) {
  const bool h = flip == Flip::Horizontal || flip == Flip::Both;
  const bool v = flip == Flip::Vertical || flip == Flip::Both;
  SpriteCells flipped = cells;
  for (int y = 0; y < cells.height; ++y) {
    for (int x = 0; x < cells.width; ++x) {
      const int fromX = h ? cells.width - 1 - x : x;
      const int fromY = v ? cells.height - 1 - y : y;
      flipped.values[flipped.Index(x, y)] = cells.Value(fromX, fromY);
      flipped.transparent[flipped.Index(x, y)] = cells.transparent[cells.Index(fromX, fromY)];
    }
  }
  return flipped;
}

std::vector<CellCopy> CopyNames(int graphicsMode, bool preShifted, Flip flip) {
  std::vector<Flip> turns{Flip::None};
  if (flip != Flip::None) turns.push_back(flip);
  std::vector<CellCopy> copies;
  for (const Flip turn : turns) {
    if (!preShifted) {
      copies.push_back({FlipSuffix(turn), -1, turn, {}});
      continue;
    }
    for (int phase = 0; phase < ShiftPhases(graphicsMode); ++phase)
      copies.push_back({FlipSuffix(turn) + "_s" + std::to_string(phase), phase, turn, {}});
  }
  return copies;
}

std::vector<CellCopy> CopiesOf(const SpriteCells& cells, bool preShifted, Flip flip) {
  std::vector<CellCopy> copies = CopyNames(cells.graphicsMode, preShifted, flip);
  for (CellCopy& copy : copies) {
    // The mirror is made once per phase: cheap next to packing, and it keeps the list simple.
    SpriteCells turned = copy.flip == Flip::None ? cells : FlippedCells(cells, copy.flip);
    copy.cells = copy.phase < 0 ? std::move(turned) : ShiftedCells(turned, copy.phase);
  }
  return copies;
}

SpriteCells CellsOfBytes(int graphicsMode, int width, int height,
                         const std::vector<std::uint8_t>& sprite,
                         const std::vector<std::uint8_t>& mask) {
  SpriteCells cells;
  cells.graphicsMode = graphicsMode;
  cells.width = width;
  cells.height = height;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  cells.values.assign(count, 0);
  cells.transparent.assign(count, 0);
  const int perByte = PixelsPerByte(graphicsMode);
  const int bytesPerRow = BytesPerRow(width, graphicsMode);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * bytesPerRow + x / perByte);
      const int position = x % perByte + 1;
      const std::uint8_t own = PixelOwnBits(position, graphicsMode);
      if (!mask.empty() && (mask[at] & own) == own) {
        cells.transparent[cells.Index(x, y)] = 1;
        continue;
      }
      const int bits = sprite[at] & own;
      int value = 0;
      switch (graphicsMode) {
        case kGraphics2:
          value = bits != 0 ? 15 : 0;
          break;
        case kGraphics4: {
          // The high nibble's bit is value 1's, the low nibble's value 2's.
          const bool high = (bits & 0xF0) != 0;
          const bool low = (bits & 0x0F) != 0;
          value = (high ? 1 : 0) | (low ? 2 : 0);
          break;
        }
        default:
          // A left pixel's bits sit one place above a right pixel's, whose layout is the
          // palette register's.
          value = ColourOfPaletteRegister(position == 1 ? bits >> 1 : bits);
          break;
      }
      cells.values[cells.Index(x, y)] = value;
    }
  }
  return cells;
}

}  // namespace korvanta
