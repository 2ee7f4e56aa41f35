#pragma once
// The texts the user is shown, written out here as the program must show them, so that a test
// fails when the program's own text changes by one letter. Tests compare with these, never with
// the constants of the code.
#include <cstddef>
#include <string>

namespace korvanta::shown {

// Refused pictures: the file name follows after one space.
inline const std::string kWrongFormat =
    "Érvénytelen képformátum! BMP, PNG vagy GIF kép tölthető be. Fájl: ";
inline const std::string kTooBig =
    "Túl nagy kép! Maximum 512x480 pixel méretű kép tölthető be. Fájl: ";
inline const std::string kOpenFirst = "Előbb nyiss meg egy képet!";
inline const std::string kDuplicatePalette =
    "A Palette színek között nem lehet 2 egyforma! Konvertálás előtt állítsd át eltérő színekre!";
inline const std::string kSaveFailed = "A TVC sprite mentése nem sikerült.";
// After a failed command line run that had files ready: none of them was put in place.
inline const std::string kNothingWritten = "A hiba miatt egy fájl sem lett kiírva.";
// Followed by the refused name, each control character shown as "?".
inline const std::string kUnsafeName =
    "A sprite neve nem tartalmazhat mappa-elválasztót vagy vezérlőkaraktert, és nem lehet \".\" "
    "vagy \"..\"! Ebből a névből fájlnév lesz, ezért a mentés elmarad. Név: ";
// Followed by the output path.
inline const std::string kOutputIsPicture =
    "A kimeneti fájl megegyezik egy megnyitott képpel, ezért a mentés elmarad. Fájl: ";
// Followed by the file name and the two pictures in brackets.
inline const std::string kTwoPicturesOneFile =
    "Két kép ugyanabba a fájlba kerülne, ezért a mentés elmarad. Fájl: ";
inline const std::string kReloadFailed =
    "Az első kép nem tölthető be újra, ezért a mentés elmarad. Fájl: ";

// The confirmation of the binary saves.
inline std::string SaveQuestion(std::size_t files, bool withMask) {
  return "Indulhat a " + std::to_string(files) +
         (withMask ? " sprite és maszk fájl mentése?" : " sprite mentése?");
}

}  // namespace korvanta::shown
