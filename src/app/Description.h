#pragma once
// The memo's text until the first status line replaces it, also shown by F1; each entry is one
// memo line, translated where it is shown.
#include <QCoreApplication>

namespace korvanta::app {

inline constexpr const char* kDescription[] = {
    QT_TRANSLATE_NOOP("Korvanta", "Leírás"),
    "",
    QT_TRANSLATE_NOOP("Korvanta", "A program BMP, PNG és GIF képeket "),
    QT_TRANSLATE_NOOP("Korvanta", "(átlátszósággal is) tud "),
    QT_TRANSLATE_NOOP("Korvanta", "beolvasni és átkonvertálni TVC "),
    QT_TRANSLATE_NOOP("Korvanta", "képformátumra."),
    "",
    QT_TRANSLATE_NOOP("Korvanta", "Graphics 4 módba konvertálás esetén, "),
    QT_TRANSLATE_NOOP("Korvanta", "lehetőség szerint, ne legyen 4-nél több "),
    QT_TRANSLATE_NOOP("Korvanta", "szín a BMP-ken, vagy csak nagyon "),
    QT_TRANSLATE_NOOP("Korvanta", "hasonló színek legyenek a kívánt 4 "),
    QT_TRANSLATE_NOOP("Korvanta", "színhez."),
    "",
    QT_TRANSLATE_NOOP("Korvanta", "Graphics 16 módba bármilyen "),
    QT_TRANSLATE_NOOP("Korvanta", "színösszetételű képből képes "),
    QT_TRANSLATE_NOOP("Korvanta", "konvertálni a program, megkötések "),
    QT_TRANSLATE_NOOP("Korvanta", "nélkül, de természetesen a TVC 16 "),
    QT_TRANSLATE_NOOP("Korvanta", "színének lehetőségein belül, kérésre "),
    QT_TRANSLATE_NOOP("Korvanta", "ditheringgel."),
    "",
    QT_TRANSLATE_NOOP("Korvanta", "4 bites indexed BMP esetén a BMP-"),
    QT_TRANSLATE_NOOP("Korvanta", "ben levő ColorTable ne tartalmazzon 4 "),
    QT_TRANSLATE_NOOP("Korvanta", "színnél többet, ha Graphics 4 mód van "),
    QT_TRANSLATE_NOOP("Korvanta", "kiválasztva. Valamint a ColorTable a "),
    QT_TRANSLATE_NOOP("Korvanta", "TVC színeit tartalmazza, mivel ilyenkor "),
    QT_TRANSLATE_NOOP("Korvanta", "a paletta indexei alapján történik a "),
    QT_TRANSLATE_NOOP("Korvanta", "konverzió, nem a BMP-ben levő színek "),
    QT_TRANSLATE_NOOP("Korvanta", "alapján, bár ez csak az előnézetben "),
    QT_TRANSLATE_NOOP("Korvanta", "probléma."),
    "",
    QT_TRANSLATE_NOOP("Korvanta", "Graphics 4 estén a Palette színei "),
    QT_TRANSLATE_NOOP("Korvanta", "felcserélhetők kimentés előtt, mivel a "),
    QT_TRANSLATE_NOOP("Korvanta", "konverter a képen való előfordulásuk "),
    QT_TRANSLATE_NOOP("Korvanta", "sorrendjében teszi a palettára azokat."),
    "",
    QT_TRANSLATE_NOOP("Korvanta", "Graphics 16 esetén, ha maszk is "),
    QT_TRANSLATE_NOOP("Korvanta", "szükséges a sprite-hoz, akkor "),
    QT_TRANSLATE_NOOP("Korvanta", "kiválasztható, hogy melyik szín legyen "),
    QT_TRANSLATE_NOOP("Korvanta", "átlátszó, azaz melyik a maszk színe."),
    "",
    QT_TRANSLATE_NOOP("Korvanta", "Egyszerre több BMP fájl is "),
    QT_TRANSLATE_NOOP("Korvanta", "kiválasztható konvertálásra. Graphics 4 "),
    QT_TRANSLATE_NOOP("Korvanta", "mód esetén az első képhez felismert "),
    QT_TRANSLATE_NOOP("Korvanta", "és beállított palettát fogja mindegyik "),
    QT_TRANSLATE_NOOP("Korvanta", "képhez használni mentéskor a "),
    QT_TRANSLATE_NOOP("Korvanta", "konvertáló, így ezt akkor érdemes "),
    QT_TRANSLATE_NOOP("Korvanta", "használni, ha az összes kiválasztott "),
    QT_TRANSLATE_NOOP("Korvanta", "kép ugyanazt a 4 színt használja."),
};

}  // namespace korvanta::app
