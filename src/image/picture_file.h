#pragma once
// One entry point for every picture file the program reads: BMP, PNG and GIF, told apart by
// their first bytes, never by the file name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/messages.h"
#include "image/bitmap.h"
#include "image/picture_limits.h"

namespace korvanta {

enum class PictureStatus {
  Ok,           // frames holds the picture (one frame, or one per frame of an animated GIF)
  Unreadable,   // not a picture we know, cut short, damaged
  OtherFormat,  // a valid file of a kind we do not decode (JPEG or PNG inside a BMP)
  TooLarge,     // beyond the limits, 512 x 480 unless asked (decided before any pixel memory)
  TooManyFrames,  // an animation of more than kMaxPictures frames; frameCount says how many
};

// Why a file is Unreadable, in the user's words.
inline constexpr MessageId kReasonMissing = MessageId::ReasonMissing;
inline constexpr MessageId kReasonNoAccess = MessageId::ReasonNoAccess;
inline constexpr MessageId kReasonNotRegular = MessageId::ReasonNotRegular;
inline constexpr MessageId kReasonFileTooLarge = MessageId::ReasonFileTooLarge;
inline constexpr MessageId kReasonNotAPicture = MessageId::ReasonNotAPicture;
inline constexpr MessageId kReasonCutShort = MessageId::ReasonCutShort;
inline constexpr MessageId kReasonDamaged = MessageId::ReasonDamaged;
inline constexpr MessageId kReasonBadCrc = MessageId::ReasonBadCrc;
inline constexpr MessageId kReasonDamagedBmp = MessageId::ReasonDamagedBmp;
inline constexpr MessageId kReasonNoSize = MessageId::ReasonNoSize;
inline constexpr MessageId kReasonFrameOutside = MessageId::ReasonFrameOutside;
inline constexpr MessageId kReasonNoColourTable = MessageId::ReasonNoColourTable;
inline constexpr MessageId kReasonNoFrames = MessageId::ReasonNoFrames;
inline constexpr MessageId kReasonFramesTooLarge = MessageId::ReasonFramesTooLarge;

struct PictureReadResult {
  PictureStatus status = PictureStatus::Unreadable;
  // Unreadable: why, one of the reasons above (empty when the reader could not tell).
  Message reason;
  int width = 0;  // as declared, when the headers could be read
  int height = 0;
  std::string container;  // "BMP", "PNG", "GIF"
  // How the file stores its pixels, for the status line: "4 bit", "24 bit", "8 bit RGBA",
  // "1 bit grey", "8 bit indexed", ...
  std::string depth;
  // Indexed4 for a 4-bit BMP (its pixels are colour-table indices); TrueColor24, with an
  // alpha plane where the file has transparency, for everything else.
  std::vector<Bitmap> frames;
  // TooManyFrames: the frames the file holds (counted without decoding those beyond the limit).
  std::size_t frameCount = 0;
};

PictureReadResult ReadPicture(const std::uint8_t* data, std::size_t size,
                              const PictureLimits& limits = {});
PictureReadResult ReadPictureFile(const std::string& path, const PictureLimits& limits = {});

}  // namespace korvanta
