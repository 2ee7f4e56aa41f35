<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="hu">
<context>
    <name>Korvanta</name>
    <message>
        <source>TVC Sprite exportálása BMP-be</source>
        <translation>Export TVC sprite to BMP</translation>
    </message>
    <message>
        <source>BMP kép (*.bmp)</source>
        <translation>BMP picture (*.bmp)</translation>
    </message>
    <message>
        <source>TVC színek BMP mentése</source>
        <translation>Save TVC colours BMP</translation>
    </message>
    <message>
        <source>bitmap (*.bmp)</source>
        <translation>bitmap (*.bmp)</translation>
    </message>
    <message>
        <source>Kép betöltése</source>
        <translation>Load picture</translation>
    </message>
    <message>
        <source>Képek (*.bmp *.png *.gif);;BMP kép (*.bmp);;PNG kép (*.png);;GIF kép (*.gif)</source>
        <translation>Pictures (*.bmp *.png *.gif);;BMP picture (*.bmp);;PNG picture (*.png);;GIF picture (*.gif)</translation>
    </message>
    <message>
        <source>Figyelmeztetés</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Kérdés</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>Megerősítés</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>&amp;Igen</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Nem</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Paletta mentése</source>
        <translation>Save palette</translation>
    </message>
    <message>
        <source>Paletta betöltése</source>
        <translation>Load palette</translation>
    </message>
    <message>
        <source>Paletta (*.pal);;Minden fájl (*)</source>
        <translation>Palette (*.pal);;All files (*)</translation>
    </message>
    <message>
        <source>Leírás</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>A program BMP, PNG és GIF képeket </source>
        <translation>The program reads BMP, PNG and GIF </translation>
    </message>
    <message>
        <source>(átlátszósággal is) tud </source>
        <translation>pictures (with transparency too) and </translation>
    </message>
    <message>
        <source>beolvasni és átkonvertálni TVC </source>
        <translation>converts them into TVC picture </translation>
    </message>
    <message>
        <source>képformátumra.</source>
        <translation>format.</translation>
    </message>
    <message>
        <source>Graphics 4 módba konvertálás esetén, </source>
        <translation>When converting to Graphics 4 mode, </translation>
    </message>
    <message>
        <source>lehetőség szerint, ne legyen 4-nél több </source>
        <translation>the BMPs should if possible have no </translation>
    </message>
    <message>
        <source>szín a BMP-ken, vagy csak nagyon </source>
        <translation>more than 4 colours, or only colours </translation>
    </message>
    <message>
        <source>hasonló színek legyenek a kívánt 4 </source>
        <translation>very similar to the 4 colours </translation>
    </message>
    <message>
        <source>színhez.</source>
        <translation>wanted.</translation>
    </message>
    <message>
        <source>Graphics 16 módba bármilyen </source>
        <translation>To Graphics 16 mode the program </translation>
    </message>
    <message>
        <source>színösszetételű képből képes </source>
        <translation>converts a picture of any colours, </translation>
    </message>
    <message>
        <source>konvertálni a program, megkötések </source>
        <translation>without restrictions, but of course </translation>
    </message>
    <message>
        <source>nélkül, de természetesen a TVC 16 </source>
        <translation>within what the 16 colours of the </translation>
    </message>
    <message>
        <source>színének lehetőségein belül, kérésre </source>
        <translation>TVC allow, with dithering </translation>
    </message>
    <message>
        <source>ditheringgel.</source>
        <translation>on request.</translation>
    </message>
    <message>
        <source>4 bites indexed BMP esetén a BMP-</source>
        <translation>For a 4-bit indexed BMP, the BMP's </translation>
    </message>
    <message>
        <source>ben levő ColorTable ne tartalmazzon 4 </source>
        <translation>ColorTable should hold no more </translation>
    </message>
    <message>
        <source>színnél többet, ha Graphics 4 mód van </source>
        <translation>than 4 colours when Graphics 4 mode </translation>
    </message>
    <message>
        <source>kiválasztva. Valamint a ColorTable a </source>
        <translation>is selected. Also the ColorTable </translation>
    </message>
    <message>
        <source>TVC színeit tartalmazza, mivel ilyenkor </source>
        <translation>should hold the TVC colours, since </translation>
    </message>
    <message>
        <source>a paletta indexei alapján történik a </source>
        <translation>then the conversion goes by the </translation>
    </message>
    <message>
        <source>konverzió, nem a BMP-ben levő színek </source>
        <translation>palette indices, not by the colours </translation>
    </message>
    <message>
        <source>alapján, bár ez csak az előnézetben </source>
        <translation>in the BMP, though this only matters </translation>
    </message>
    <message>
        <source>probléma.</source>
        <translation>in the preview.</translation>
    </message>
    <message>
        <source>Graphics 4 estén a Palette színei </source>
        <translation>In Graphics 4, the Palette colours </translation>
    </message>
    <message>
        <source>felcserélhetők kimentés előtt, mivel a </source>
        <translation>can be swapped before saving, since </translation>
    </message>
    <message>
        <source>konverter a képen való előfordulásuk </source>
        <translation>the converter puts them on the palette </translation>
    </message>
    <message>
        <source>sorrendjében teszi a palettára azokat.</source>
        <translation>in the order they occur in the picture.</translation>
    </message>
    <message>
        <source>Graphics 16 esetén, ha maszk is </source>
        <translation>In Graphics 16, if the sprite also </translation>
    </message>
    <message>
        <source>szükséges a sprite-hoz, akkor </source>
        <translation>needs a mask, you can choose </translation>
    </message>
    <message>
        <source>kiválasztható, hogy melyik szín legyen </source>
        <translation>which colour is transparent, </translation>
    </message>
    <message>
        <source>átlátszó, azaz melyik a maszk színe.</source>
        <translation>that is, the colour of the mask.</translation>
    </message>
    <message>
        <source>Egyszerre több BMP fájl is </source>
        <translation>Several BMP files can be chosen </translation>
    </message>
    <message>
        <source>kiválasztható konvertálásra. Graphics 4 </source>
        <translation>for conversion at once. In Graphics 4 </translation>
    </message>
    <message>
        <source>mód esetén az első képhez felismert </source>
        <translation>mode the converter uses the palette </translation>
    </message>
    <message>
        <source>és beállított palettát fogja mindegyik </source>
        <translation>found and set for the first picture </translation>
    </message>
    <message>
        <source>képhez használni mentéskor a </source>
        <translation>for every picture when saving, </translation>
    </message>
    <message>
        <source>konvertáló, így ezt akkor érdemes </source>
        <translation>so this is worth using when all </translation>
    </message>
    <message>
        <source>használni, ha az összes kiválasztott </source>
        <translation>the chosen pictures use the same </translation>
    </message>
    <message>
        <source>kép ugyanazt a 4 színt használja.</source>
        <translation>4 colours.</translation>
    </message>
    <message>
        <source>Forrás: R %1, G %2, B %3</source>
        <translation>Source: R %1, G %2, B %3</translation>
    </message>
    <message>
        <source>Forrás: %1. index (R %2, G %3, B %4)</source>
        <translation>Source: index %1 (R %2, G %3, B %4)</translation>
    </message>
    <message>
        <source>, paletta: %1. szín</source>
        <translation>, palette: colour %1</translation>
    </message>
    <message>
        <source>, paletta: nincs</source>
        <translation>, palette: none</translation>
    </message>
    <message>
        <source>Fekete korrekció</source>
        <translation>Black correction</translation>
    </message>
    <message>
        <source>Sötétkék korrekció</source>
        <translation>Dark blue correction</translation>
    </message>
    <message>
        <source>Sötétpiros korrekció</source>
        <translation>Dark red correction</translation>
    </message>
    <message>
        <source>Sötétlila korrekció</source>
        <translation>Dark magenta corr.</translation>
    </message>
    <message>
        <source>Sötétzöld korrekció</source>
        <translation>Dark green correction</translation>
    </message>
    <message>
        <source>Sötétcián korrekció</source>
        <translation>Dark cyan correction</translation>
    </message>
    <message>
        <source>Sötétsárga korrekció</source>
        <translation>Dark yellow corr.</translation>
    </message>
    <message>
        <source>Kék korrekció</source>
        <translation>Blue correction</translation>
    </message>
    <message>
        <source>Piros korrekció</source>
        <translation>Red correction</translation>
    </message>
    <message>
        <source>Lila korrekció</source>
        <translation>Magenta correction</translation>
    </message>
    <message>
        <source>Zöld korrekció</source>
        <translation>Green correction</translation>
    </message>
    <message>
        <source>Cián korrekció</source>
        <translation>Cyan correction</translation>
    </message>
    <message>
        <source>Sárga korrekció</source>
        <translation>Yellow correction</translation>
    </message>
    <message>
        <source>Fehér korrekció</source>
        <translation>White correction</translation>
    </message>
    <message>
        <source>Fekete</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>Sötétkék</source>
        <translation>Dark blue</translation>
    </message>
    <message>
        <source>Sötétpiros</source>
        <translation>Dark red</translation>
    </message>
    <message>
        <source>Sötétlila</source>
        <translation>Dark magenta</translation>
    </message>
    <message>
        <source>Sötétzöld</source>
        <translation>Dark green</translation>
    </message>
    <message>
        <source>Sötétcián</source>
        <translation>Dark cyan</translation>
    </message>
    <message>
        <source>Sötétsárga</source>
        <translation>Dark yellow</translation>
    </message>
    <message>
        <source>Szürke</source>
        <translation>Grey</translation>
    </message>
    <message>
        <source>Fekete2</source>
        <translation>Black 2</translation>
    </message>
    <message>
        <source>Kék</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Piros</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Lila</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Zöld</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Cián</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>Sárga</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Fehér</source>
        <translation>White</translation>
    </message>
    <message>
        <source>TVC Sprite mentése</source>
        <translation>Save TVC sprite</translation>
    </message>
    <message>
        <source>TVC Sprite mentése C forrásként</source>
        <translation>Save TVC sprite as C source</translation>
    </message>
    <message>
        <source>A paletta még üres.</source>
        <translation>The palette is still empty.</translation>
    </message>
    <message>
        <source>Kép(ek) megnyitása</source>
        <translation>Open picture(s)</translation>
    </message>
    <message>
        <source>Kép(ek) megnyitása (Ctrl+O)</source>
        <translation>Open picture(s) (Ctrl+O)</translation>
    </message>
    <message>
        <source>TVC BASIC character definíciók mentése</source>
        <translation>Save TVC BASIC character definitions</translation>
    </message>
    <message>
        <source>TVC sprite(ok) mentése TRSE
Game Engine-hez</source>
        <translation>TVC sprite(s) for
TRSE Game Engine</translation>
    </message>
    <message>
        <source>Sprite típus, méret, és maszk + byte sorrendű mentés (maszkolt sprite esetén) bináris fájlba.</source>
        <translation>Saves sprite type, size, and mask + byte order (for a masked sprite) into a binary file.</translation>
    </message>
    <message>
        <source>TVC sprite(ok)
 mentése</source>
        <translation>Save TVC
sprite(s)</translation>
    </message>
    <message>
        <source>TVC sprite(ok) mentése (Ctrl+S)</source>
        <translation>Save TVC sprite(s) (Ctrl+S)</translation>
    </message>
    <message>
        <source>Projekt</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Projekt megnyitása</source>
        <translation>Open project</translation>
    </message>
    <message>
        <source>Projekt mentése</source>
        <translation>Save project</translation>
    </message>
    <message>
        <source>Eszköz hozzáadása a projekthez</source>
        <translation>Add asset to the project</translation>
    </message>
    <message>
        <source>Korvanta projekt (*.toml);;Minden fájl (*)</source>
        <translation>Korvanta project (*.toml);;All files (*)</translation>
    </message>
    <message>
        <source>Eszköz betöltése</source>
        <translation>Load asset</translation>
    </message>
    <message>
        <source>A projekt eszközei:</source>
        <translation>The project's assets:</translation>
    </message>
    <message>
        <source>Export BMP-be</source>
        <translation>Export to BMP</translation>
    </message>
    <message>
        <source>Export BMP-be (Ctrl+E)</source>
        <translation>Export to BMP (Ctrl+E)</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Magyar</translation>
    </message>
    <message>
        <source>A program nyelve: magyar. Kattintás: angol</source>
        <translation>The program's language: English. Click: Hungarian</translation>
    </message>
    <message>
        <source>Leírás: F1</source>
        <translation>Description: F1</translation>
    </message>
    <message>
        <source>TVC sprite konverter</source>
        <translation>TVC sprite converter</translation>
    </message>
    <message>
        <source>%1. szín</source>
        <translation>Colour %1</translation>
    </message>
    <message>
        <source>Legjobb paletta</source>
        <translation>Best palette</translation>
    </message>
    <message>
        <source>A képhez legjobban illő 4 TVC szín (Oklab) a palettára</source>
        <translation>The 4 TVC colours (Oklab) that best fit the picture into the palette</translation>
    </message>
    <message>
        <source>A képhez legjobban illő 2 TVC szín (Oklab) a Graphics 2 két színének</source>
        <translation>The 2 TVC colours (Oklab) that best fit the picture as the two colours of Graphics 2</translation>
    </message>
    <message>
        <source>Paletta mentése és betöltése: jobb click</source>
        <translation>Save and load the palette: right click</translation>
    </message>
    <message>
        <source>maszk mutatása</source>
        <translation>show mask</translation>
    </message>
    <message>
        <source>A maszk átlátszó pixelei sakktáblamintával a nagyított képen</source>
        <translation>The mask's transparent pixels as a checkerboard on the magnified picture</translation>
    </message>
    <message>
        <source>Korrekció alapérték</source>
        <translation>Reset corrections</translation>
    </message>
    <message>
        <source>Színillesztés</source>
        <translation>Colour matching</translation>
    </message>
    <message>
        <source>küszöbök (csúszkák)</source>
        <translation>thresholds (sliders)</translation>
    </message>
    <message>
        <source>legközelebbi szín</source>
        <translation>nearest colour</translation>
    </message>
    <message>
        <source>nincs</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Erősség</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>Nagyítás: %1x</source>
        <translation>Zoom: %1x</translation>
    </message>
    <message>
        <source>Nagyítás: Ctrl+plusz, Ctrl+mínusz</source>
        <translation>Zoom: Ctrl+plus, Ctrl+minus</translation>
    </message>
    <message>
        <source>képernyőhöz igazítás</source>
        <translation>fit to screen</translation>
    </message>
    <message>
        <source>Képernyőhöz igazítás (Ctrl+0)</source>
        <translation>Fit to screen (Ctrl+0)</translation>
    </message>
    <message>
        <source>széles pixelek</source>
        <translation>wide pixels</translation>
    </message>
    <message>
        <source>Grafikus mód</source>
        <translation>Graphics mode</translation>
    </message>
    <message>
        <source>File típus</source>
        <translation>File type</translation>
    </message>
    <message>
        <source>Asm forrás text (.inc)</source>
        <translation>Asm source text (.inc)</translation>
    </message>
    <message>
        <source>bináris (.bin)</source>
        <translation>binary (.bin)</translation>
    </message>
    <message>
        <source>maszk + sprite (.bin)</source>
        <translation>mask + sprite (.bin)</translation>
    </message>
    <message>
        <source>C forrás (.h)</source>
        <translation>C source (.h)</translation>
    </message>
    <message>
        <source>Asm forrás - sprite adatok assembly DB sorokban, text fájlként exportálva
bináris - sprite adatok bináris fájlba exportálva, TVCStudio és DevToll incbin-ként használható
maszk + sprite - 1 maszk byte + 1 sprite byte egymás után felváltva, bináris fájlba mentve.</source>
        <translation>Asm source - sprite data in assembly DB lines, exported as a text file
binary - sprite data exported into a binary file, usable as incbin in TVCStudio and DevTool
mask + sprite - 1 mask byte + 1 sprite byte alternating, saved into a binary file.</translation>
    </message>
    <message>
        <source>maszk + sprite =&gt; maszk byte + sprite byte felváltva</source>
        <translation>mask + sprite =&gt; mask byte + sprite byte alternating</translation>
    </message>
    <message>
        <source>A kimentett sprite adatok a szélesség,
magasság bájtokkal kezdődnek,
hogy univerzális sprite-kirakót lehessen írni rá</source>
        <translation>The saved sprite data begin with the width
and height bytes, so that a general
sprite drawing routine can be written for them</translation>
    </message>
    <message>
        <source>mentés 1 fájlba</source>
        <translation>save to 1 file</translation>
    </message>
    <message>
        <source>Sprite neve</source>
        <translation>Sprite name</translation>
    </message>
    <message>
        <source>szél., magasság mentése</source>
        <translation>save width, height</translation>
    </message>
    <message>
        <source>mentés maszkkal</source>
        <translation>save with mask</translation>
    </message>
    <message>
        <source>Átlátszó szín maszk esetén</source>
        <translation>Transparent colour of the mask</translation>
    </message>
    <message>
        <source>Sprite asm kód mentés - béta</source>
        <translation>Save sprite asm code - beta</translation>
    </message>
    <message>
        <source>Megnyitott képek száma:</source>
        <translation>Pictures opened:</translation>
    </message>
    <message>
        <source>Assembler</source>
        <translation>Assembler</translation>
    </message>
    <message>
        <source>z80asm (címke:)</source>
        <translation>z80asm (label:)</translation>
    </message>
    <message>
        <source>Képkocka (szél. x mag.)</source>
        <translation>Frame (width x height)</translation>
    </message>
    <message>
        <source>0 x 0: a kép egy sprite</source>
        <translation>0 x 0: the picture is one sprite</translation>
    </message>
    <message>
        <source>ismétlődők kihagyása</source>
        <translation>skip repeats</translation>
    </message>
    <message>
        <source>TVC színek minta. Mentés: jobb click</source>
        <translation>TVC colour sample. Save: right click</translation>
    </message>
    <message>
        <source>TVC színek minta fájl mentése</source>
        <translation>Save TVC colour sample file</translation>
    </message>
    <message>
        <source>A fájl megváltozott a megnyitása óta, ezért újra be lett töltve. A mentés elmarad: nézd meg az előnézetet, és mentsd újra. Fájl: </source>
        <translation>The file has changed since it was opened, so it was loaded again. Nothing was saved: look at the preview and save again. File: </translation>
    </message>
    <message>
        <source>Továbbiak</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Tömörítés, paletta és kicsomagoló fájl, eltolt és tükrözött másolatok, TVC képernyő</source>
        <translation>Compression, palette and unpacker files, shifted and mirrored copies, TVC screen</translation>
    </message>
    <message>
        <source>Tömörítés</source>
        <translation>Compression</translation>
    </message>
    <message>
        <source>az 1 fájl egyben tömörítve</source>
        <translation>the one file packed as a whole</translation>
    </message>
    <message>
        <source>paletta fájl a bináris mellé (-Palette.bin)</source>
        <translation>palette file beside the binary (-Palette.bin)</translation>
    </message>
    <message>
        <source>ZX0 kicsomagoló az include fájl mellé</source>
        <translation>ZX0 unpacker beside the include file</translation>
    </message>
    <message>
        <source>eltolt másolatok (mentés és kirakó kód)</source>
        <translation>shifted copies (save and drawing code)</translation>
    </message>
    <message>
        <source>Tükrözött másolat (mentés és kirakó kód)</source>
        <translation>Mirrored copy (save and drawing code)</translation>
    </message>
    <message>
        <source>vízszintes</source>
        <translation>horizontal</translation>
    </message>
    <message>
        <source>függőleges</source>
        <translation>vertical</translation>
    </message>
    <message>
        <source>mindkét irányban</source>
        <translation>both ways</translation>
    </message>
    <message>
        <source>TVC képernyő...</source>
        <translation>TVC screen...</translation>
    </message>
    <message>
        <source>TVC képernyő</source>
        <translation>TVC screen</translation>
    </message>
    <message>
        <source>Kirakó:</source>
        <translation>Routine:</translation>
    </message>
    <message>
        <source>lefordított kód</source>
        <translation>compiled code</translation>
    </message>
    <message>
        <source>Háttér:</source>
        <translation>Background:</translation>
    </message>
    <message>
        <source>Háttérkép...</source>
        <translation>Background picture...</translation>
    </message>
    <message>
        <source>Húzd a sprite-ot az egérrel</source>
        <translation>Drag the sprite with the mouse</translation>
    </message>
    <message>
        <source>Nincs betöltött kép.</source>
        <translation>No picture is loaded.</translation>
    </message>
    <message>
        <source>x = %1, y = %2 (fázis %3): %4 bájt kód, %5 T-ciklus (a 50 Hz-es képkocka %6%-a)</source>
        <translation>x = %1, y = %2 (phase %3): %4 bytes of code, %5 T-states (%6% of a 50 Hz frame)</translation>
    </message>
    <message>
        <source>, %1 bájt adat</source>
        <translation>, %1 bytes of data</translation>
    </message>
    <message>
        <source>Mentés folyamatban...</source>
        <translation>Saving...</translation>
    </message>
    <message>
        <source>Mégse</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>TVC képernyő mentése</source>
        <translation>Save TVC screen</translation>
    </message>
    <message>
        <source>Bináris (*.bin);;Include (*.inc);;C header (*.h);;Minden fájl (*)</source>
        <translation>Binary (*.bin);;Include (*.inc);;C header (*.h);;All files (*)</translation>
    </message>
    <message>
        <source>TVC kazetta mentése</source>
        <translation>Save TVC cassette</translation>
    </message>
    <message>
        <source>TVC kazetta (*.cas)</source>
        <translation>TVC cassette (*.cas)</translation>
    </message>
    <message>
        <source>Képernyő: kép mentése teljes TVC képernyőként...</source>
        <translation>Screen: save a picture as a whole TVC screen...</translation>
    </message>
    <message>
        <source>Képernyő: kazetta (.cas), amely megmutatja...</source>
        <translation>Screen: a cassette (.cas) that shows it...</translation>
    </message>
</context>
</TS>
