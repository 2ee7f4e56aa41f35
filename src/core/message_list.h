// Every message of the program: identifier, Hungarian, English, and English for a first count
// of 1 where it differs ("" otherwise). {0}, {1}, ... stand for the arguments in order.
// Included by core/messages.h and core/messages.cpp with KORVANTA_MESSAGE defined; nothing
// else includes it. New messages go at the end of their group; ids are not stored anywhere.

// A text from outside the program, shown as it is.
KORVANTA_MESSAGE(Verbatim, "{0}", "{0}", "")
// Two texts one after the other (a sentence and its detail).
KORVANTA_MESSAGE(OnNewLine, "{0}\r{1}", "{0}\r{1}", "")
KORVANTA_MESSAGE(NamedThing, "{0}: {1}", "{0}: {1}", "")

// The colour names, in TVC index order.
KORVANTA_MESSAGE(ColourBlack, "Fekete", "Black", "")
KORVANTA_MESSAGE(ColourDarkBlue, "Sötétkék", "Dark blue", "")
KORVANTA_MESSAGE(ColourDarkRed, "Sötétpiros", "Dark red", "")
KORVANTA_MESSAGE(ColourDarkMagenta, "Sötétlila", "Dark magenta", "")
KORVANTA_MESSAGE(ColourDarkGreen, "Sötétzöld", "Dark green", "")
KORVANTA_MESSAGE(ColourDarkCyan, "Sötétcián", "Dark cyan", "")
KORVANTA_MESSAGE(ColourDarkYellow, "Sötétsárga", "Dark yellow", "")
KORVANTA_MESSAGE(ColourGrey, "Szürke", "Grey", "")
KORVANTA_MESSAGE(ColourBlack2, "Fekete2", "Black 2", "")
KORVANTA_MESSAGE(ColourBlue, "Kék", "Blue", "")
KORVANTA_MESSAGE(ColourRed, "Piros", "Red", "")
KORVANTA_MESSAGE(ColourMagenta, "Lila", "Magenta", "")
KORVANTA_MESSAGE(ColourGreen, "Zöld", "Green", "")
KORVANTA_MESSAGE(ColourCyan, "Cián", "Cyan", "")
KORVANTA_MESSAGE(ColourYellow, "Sárga", "Yellow", "")
KORVANTA_MESSAGE(ColourWhite, "Fehér", "White", "")

// Failure boxes.
KORVANTA_MESSAGE(FailureWithKind, "{0}\r{1} hiba! \r{2}", "{0}\r{1} error! \r{2}", "")
KORVANTA_MESSAGE(FullStop, "{0}.", "{0}.", "")
KORVANTA_MESSAGE(UnknownError, "Ismeretlen hiba.", "Unknown error.", "")
KORVANTA_MESSAGE(OutOfMemory, "Out of memory", "Out of memory", "")
KORVANTA_MESSAGE(RangeCheckError, "Range check error", "Range check error", "")
KORVANTA_MESSAGE(IntegerOverflow, "Integer overflow", "Integer overflow", "")
KORVANTA_MESSAGE(PackTooLarge,
                 "{0}: {1} bájt, de a ZX0 tömörítés legfeljebb 65535 bájtot vesz egyben (a Z80 "
                 "címtere 64 KB). Ments kisebb részekben (külön fájlokba), vagy tömörítés nélkül.",
                 "{0}: {1} bytes, but ZX0 packing takes at most 65535 bytes at a time (the Z80's "
                 "address space is 64 KB). Save it in smaller parts (separate files), or without packing.",
                 "")
KORVANTA_MESSAGE(OffsetTableTooLarge,
                 "Az egy fájl eltolástáblája 16 bites: a(z) {0}. adatfolyam a {1}. bájtnál "
                 "kezdődne, de legfeljebb a 65535. bájtnál kezdődhet. Ments külön fájlokba, vagy "
                 "tömörítsd az egész fájlt egyben.",
                 "The one file's offset table is 16-bit: stream {0} would start at byte "
                 "{1}, but it can start at byte 65535 at the latest. Save to separate files, or "
                 "pack the whole file as one stream.",
                 "")
KORVANTA_MESSAGE(SaveCancelled, "A mentés megszakítva, egy fájl sem lett kiírva.",
                 "The save was cancelled; no file was written.", "")
KORVANTA_MESSAGE(SaveFailed, "A TVC sprite mentése nem sikerült.", "Saving the TVC sprite failed.",
                 "")
KORVANTA_MESSAGE(ScreenSaveFailed, "A TVC képernyő mentése nem sikerült.",
                 "Saving the TVC screen failed.", "")
KORVANTA_MESSAGE(DrawCodeSaveFailed, "A TVC sprite kirakó assembly fájl mentése nem sikerült.",
                 "Saving the TVC sprite drawing assembly file failed.", "")
KORVANTA_MESSAGE(ExportFailed, "Az exportálás nem sikerült.", "The export failed.", "")
KORVANTA_MESSAGE(OpenFailed, "A bmp fájl betöltés nem sikerült.", "Loading the bmp file failed.",
                 "")

// Files read and written.
KORVANTA_MESSAGE(FileMissing, "A fájl nem létezik: {0}", "File not found: {0}", "")
KORVANTA_MESSAGE(NoReadPermission, "Nincs jog a fájl olvasásához: {0}",
                 "No permission to read the file: {0}", "")
KORVANTA_MESSAGE(FileUnreadable, "A fájl nem olvasható: {0}", "The file cannot be read: {0}", "")
KORVANTA_MESSAGE(FolderMissing, "A mappa nem létezik: {0}", "Folder not found: {0}", "")
KORVANTA_MESSAGE(NoWritePermission, "Nincs jog a fájl írásához: {0}",
                 "No permission to write the file: {0}", "")
KORVANTA_MESSAGE(IsAFolder, "Ez egy mappa, nem fájl: {0}", "This is a folder, not a file: {0}", "")
KORVANTA_MESSAGE(DiskFull, "Megtelt a lemez: {0}", "Disk full: {0}", "")
KORVANTA_MESSAGE(BadFileName, "Érvénytelen fájlnév: {0}", "Invalid file name: {0}", "")
KORVANTA_MESSAGE(TooManyOpenFiles, "Túl sok a megnyitott fájl: {0}", "Too many open files: {0}", "")
KORVANTA_MESSAGE(FileUnwritable, "A fájl nem írható: {0}", "The file cannot be written: {0}", "")
KORVANTA_MESSAGE(FileNotOpen, "A fájl nincs megnyitva írásra.", "The file is not open for writing.",
                 "")
KORVANTA_MESSAGE(AlreadyReplaced, "{0}\rMár felülírt fájlok:{1}", "{0}\rFiles already replaced:{1}",
                 "")
KORVANTA_MESSAGE(NotRegularFile, "Nem szabályos fájl (mappa, eszköz vagy cső): {0}",
                 "Not a regular file (a folder, a device or a pipe): {0}", "")
KORVANTA_MESSAGE(FileTooLargeSized, "A fájl túl nagy ({0} bájt, legfeljebb {1}): {2}",
                 "The file is too large ({0} bytes, at most {1}): {2}",
                 "The file is too large ({0} byte, at most {1}): {2}")
KORVANTA_MESSAGE(FileTooLarge, "A fájl túl nagy (legfeljebb {0} bájt): {1}",
                 "The file is too large (at most {0} bytes): {1}", "")
KORVANTA_MESSAGE(
    OutputIsInput,
    "A kimeneti fájl megegyezik egy beolvasott fájllal, ezért a mentés elmarad. Fájl: {0}",
    "The output file is one of the files being read, so nothing is saved. File: {0}", "")
KORVANTA_MESSAGE(OutputTwice,
                 "Két kimenet ugyanabba a fájlba kerülne, ezért a mentés elmarad. Fájl: {0}",
                 "Two outputs would go into the same file, so nothing is saved. File: {0}", "")
KORVANTA_MESSAGE(
    UnsafeName,
    "A sprite neve nem tartalmazhat mappa-elválasztót vagy vezérlőkaraktert, és nem "
    "lehet \".\" vagy \"..\"! Ebből a névből fájlnév lesz, ezért a mentés elmarad. Név: {0}",
    "The sprite name must not hold a folder separator or a control character, and must "
    "not be \".\" or \"..\"! It becomes a file name, so nothing is saved. Name: {0}",
    "")
KORVANTA_MESSAGE(
    OutputIsPicture,
    "A kimeneti fájl megegyezik egy megnyitott képpel, ezért a mentés elmarad. Fájl: {0}",
    "The output file is one of the open pictures, so nothing is saved. File: {0}", "")
KORVANTA_MESSAGE(TwoPicturesOneFile,
                 "Két kép ugyanabba a fájlba kerülne, ezért a mentés elmarad. Fájl: {0}",
                 "Two pictures would be saved into the same file, so nothing is saved. File: {0}",
                 "")
KORVANTA_MESSAGE(PngUnwritable, "A PNG kép nem írható: {0}",
                 "The PNG picture cannot be written: {0}", "")

// Why a picture cannot be read.
KORVANTA_MESSAGE(ReasonMissing, "a fájl nem létezik", "the file does not exist", "")
KORVANTA_MESSAGE(ReasonNoAccess, "nincs jog a fájl olvasására", "no permission to read the file",
                 "")
KORVANTA_MESSAGE(ReasonNotRegular, "nem közönséges fájl (mappa, FIFO vagy eszköz)",
                 "not a regular file (a folder, FIFO or device)", "")
KORVANTA_MESSAGE(ReasonFileTooLarge, "a fájl túl nagy", "the file is too large", "")
KORVANTA_MESSAGE(ReasonNotAPicture, "nem BMP, PNG vagy GIF fájl", "not a BMP, PNG or GIF file", "")
KORVANTA_MESSAGE(ReasonCutShort, "a fájl idő előtt véget ér", "the file ends too early", "")
KORVANTA_MESSAGE(ReasonDamaged, "sérült képadat", "damaged picture data", "")
KORVANTA_MESSAGE(ReasonBadCrc, "sérült blokk (hibás CRC)", "a damaged chunk (bad CRC)", "")
KORVANTA_MESSAGE(ReasonDamagedBmp, "sérült vagy csonka BMP fájl", "a damaged or cut-short BMP file",
                 "")
KORVANTA_MESSAGE(ReasonNoSize, "a kép szélessége vagy magassága 0",
                 "the picture's width or height is 0", "")
KORVANTA_MESSAGE(ReasonFrameOutside, "egy képkocka kilóg a kép területéről",
                 "a frame reaches outside the picture", "")
KORVANTA_MESSAGE(ReasonNoColourTable, "egy képkockának nincs színtáblája",
                 "a frame has no colour table", "")
KORVANTA_MESSAGE(ReasonNoFrames, "nincs benne képkocka", "it holds no frame", "")
KORVANTA_MESSAGE(ReasonFramesTooLarge,
                 "a képkockák együtt több képpontot adnának, mint amennyit a program kezel",
                 "its frames together would hold more pixels than the program handles", "")

// Loading pictures.
KORVANTA_MESSAGE(Loaded, "Betöltve: {0} {1}x{2} pixel, {3}", "Loaded: {0} {1}x{2} pixel, {3}", "")
KORVANTA_MESSAGE(LoadedSeveral, "Betöltve: {1} {2}x{3} pixel, {4}, {0} db",
                 "Loaded: {1} {2}x{3} pixel, {4}, {0} pictures", "")
KORVANTA_MESSAGE(PictureUnreadable, "A fájl nem olvasható be képként: {0}",
                 "The file cannot be read as a picture: {0}", "")
KORVANTA_MESSAGE(PictureUnreadableWhy, "A fájl nem olvasható be képként: {0} ({1})",
                 "The file cannot be read as a picture: {0} ({1})", "")
KORVANTA_MESSAGE(BadPictureFormat,
                 "Érvénytelen képformátum! BMP, PNG vagy GIF kép tölthető be. Fájl: {0}",
                 "Invalid picture format! BMP, PNG or GIF pictures can be loaded. File: {0}", "")
KORVANTA_MESSAGE(PictureTooLarge,
                 "Túl nagy kép! Maximum 512x480 pixel méretű kép tölthető be. Fájl: {0}",
                 "Picture too large! Pictures of at most 512x480 pixels can be loaded. File: {0}",
                 "")
KORVANTA_MESSAGE(
    ColourTableOrder,
    "Figyelem: a 4 bites kép színtáblája nem a TVC színeit tartalmazza a TVC "
    "sorrendjében; a mentés a színindexeket használja, ezért a mentett színek "
    "eltérhetnek az előnézettől.",
    "Warning: the colour table of the 4-bit picture does not hold the TVC colours in "
    "TVC order; the save uses the colour indices, so the saved colours may differ from "
    "the preview.",
    "")
KORVANTA_MESSAGE(TooManyColours, "Több, mint 4 szín van a képen, így nem használható! Fájl:{0}",
                 "The picture has more than 4 colours, so it cannot be used! File:{0}", "")
KORVANTA_MESSAGE(SheetFrames, "{0}: {1} képkocka, {2} üres kihagyva, {3} csonka kihagyva",
                 "{0}: {1} frames, {2} empty skipped, {3} cut short skipped", "")
KORVANTA_MESSAGE(
    TooManyPictures,
    "Túl sok kép! A kijelölés {0} képből állna, egyszerre legfeljebb {1} kép dolgozható fel.",
    "Too many pictures! The selection would hold {0} pictures; at most {1} pictures "
    "can be handled at once.",
    "")

// The palette.
KORVANTA_MESSAGE(
    SamePaletteColours,
    "A Palette színek között nem lehet 2 egyforma! Konvertálás előtt állítsd át eltérő "
    "színekre!",
    "No two palette colours may be the same! Set them to different colours before "
    "converting!",
    "")
KORVANTA_MESSAGE(PaletteFileBadColour,
                 "Hibás palettafájl: a(z) {0}. sorban nem 0 és 15 közötti színszám áll: \"{1}\"",
                 "Bad palette file: line {0} does not hold a colour number 0..15: \"{1}\"", "")
KORVANTA_MESSAGE(
    PaletteFileFifthColour,
    "Hibás palettafájl: a(z) {0}. sorban ötödik szín áll, pedig pontosan 4 szín kell.",
    "Bad palette file: line {0} holds a fifth colour, but exactly 4 colours are needed.", "")
KORVANTA_MESSAGE(PaletteFileTooFewColours,
                 "Hibás palettafájl: {0} szín áll benne, pedig pontosan 4 szín kell.",
                 "Bad palette file: {0} colours in it, but exactly 4 colours are needed.",
                 "Bad palette file: {0} colour in it, but exactly 4 colours are needed.")
KORVANTA_MESSAGE(PaletteFileUnreadable, "A palettafájl nem olvasható: {0}",
                 "The palette file cannot be read: {0}", "")
KORVANTA_MESSAGE(PalettePair, "Paletta: {0}, {1}", "Palette: {0}, {1}", "")

// Which test of the colour chain decided (the pixel inspector).
KORVANTA_MESSAGE(DecidedBySlider, "{0} korrekció: {1}", "{0} correction: {1}", "")
KORVANTA_MESSAGE(DecidedGreyRule,
                 "rögzített szabály: szürke (R, G, B 100 és 190 között, 20-nál kisebb eltéréssel)",
                 "fixed rule: grey (R, G, B between 100 and 190, differing by less than 20)", "")
KORVANTA_MESSAGE(DecidedNoTest, "rögzített szabály: egyik teszt sem illett, szürke",
                 "fixed rule: no test fitted, grey", "")

// Saving.
KORVANTA_MESSAGE(NoPicture, "Előbb nyiss meg egy képet!", "Open a picture first!", "")
KORVANTA_MESSAGE(AskSaveSprites, "Indulhat a {0} sprite mentése?", "Start saving {0} sprites?",
                 "Start saving {0} sprite?")
KORVANTA_MESSAGE(AskSaveSpritesAndMasks, "Indulhat a {0} sprite és maszk fájl mentése?",
                 "Start saving {0} sprite and mask files?",
                 "Start saving {0} sprite and mask file?")
KORVANTA_MESSAGE(AskSaveCharDefs, "Indulhat a BASIC character definíciók mentése a képből?",
                 "Save the BASIC character definitions of the picture?", "")
KORVANTA_MESSAGE(Saved, "{0} mentése kész.", "{0} saved.", "")
KORVANTA_MESSAGE(Exported, "{0} exportálva", "{0} exported", "")
KORVANTA_MESSAGE(
    NoMaskWritten,
    "Figyelem: a \"mentés maszkkal\" nincs bekapcsolva, ezért maszk nem készült, csak a "
    "sprite bájtjai.",
    "Warning: \"save with mask\" is off, so no mask was written, only the sprite bytes.", "")
KORVANTA_MESSAGE(SeveralPicturesOneNamedFile,
                 "Több kép bináris mentése egy megnevezett fájlba csak a \"mentés 1 fájlba\" "
                 "beállítással lehetséges, ezért a mentés elmarad. Fájl: {0}",
                 "A binary save of several pictures goes into one named file only with \"mentés 1 "
                 "fájlba\" (one file), so nothing is saved. File: {0}",
                 "")
KORVANTA_MESSAGE(TrsePacked,
                 "A TRSE fájlok nem menthetők tömörítve: a TRSE csak a saját formátumát olvassa.",
                 "TRSE files cannot be saved packed: TRSE reads only its own format.", "")
KORVANTA_MESSAGE(ReloadFailed,
                 "Az első kép nem tölthető be újra, ezért a mentés elmarad. Fájl: {0}",
                 "The first picture cannot be loaded again, so nothing is saved. File: {0}", "")
KORVANTA_MESSAGE(
    UnpackerIsOutput,
    "A kicsomagoló fájlja a mentés egy másik kimenetével azonos, ezért a mentés "
    "elmarad. Fájl: {0}",
    "The unpacker's file is another output of the save, so nothing is saved. File: {0}", "")
KORVANTA_MESSAGE(
    PaletteFileIsOutput,
    "A palettafájl a mentés egy másik kimenetével azonos, ezért a mentés elmarad. Fájl: {0}",
    "The palette file is another output of the save, so nothing is saved. File: {0}", "")
KORVANTA_MESSAGE(
    OffThePalette,
    "Figyelem: {0}: {1} képpont színe nincs a palettán, ezek nem a saját színükkel lettek "
    "mentve.",
    "Warning: {0}: {1} pixels have a colour that is not in the palette; they were not "
    "saved in their own colour.",
    "Warning: {0}: {1} pixel has a colour that is not in the palette; it was not saved "
    "in its own colour.")
KORVANTA_MESSAGE(Repeated, "{0}: ugyanaz, mint {1}, nem lett újra mentve.",
                 "{0}: the same as {1}, not saved again.", "")
KORVANTA_MESSAGE(PackedSizes, "{0}: {1} -> {2} bájt (ZX0)", "{0}: {1} -> {2} bytes (ZX0)", "")
KORVANTA_MESSAGE(PackedGrew, "Figyelem: {0}: tömörítve nagyobb lett, mint tömörítetlenül.",
                 "Warning: {0}: packed, it grew larger than unpacked.", "")

// Packed (ZX0) data read back.
KORVANTA_MESSAGE(Zx0Truncated, "A tömörített adat a záró jele előtt véget ér.",
                 "The packed data ends before its end mark.", "")
KORVANTA_MESSAGE(Zx0OffsetBeforeStart, "A tömörített adat a kibontott adat kezdete elé hivatkozik.",
                 "The packed data refers to before the start of the unpacked data.", "")
KORVANTA_MESSAGE(Zx0PastTheEnd, "A tömörített adat hosszabb kibontott adatot ír a megengedettnél.",
                 "The packed data unpacks to more bytes than allowed.", "")
KORVANTA_MESSAGE(Zx0BadOffset, "A tömörített adatban hibás eltolás áll.",
                 "The packed data holds a bad offset.", "")
KORVANTA_MESSAGE(Zx0TrailingBytes, "A tömörített adat záró jele után még bájtok állnak.",
                 "Bytes follow the end mark of the packed data.", "")

// The emulated screen.
KORVANTA_MESSAGE(InsideAByte,
                 "az x = {0} egy bájt belsejébe esik, ehhez eltolt másolatok kellenek (--shifts)",
                 "x = {0} lies inside a byte: that needs the pre-shifted copies (--shifts)", "")
KORVANTA_MESSAGE(OffTheScreen, "a sprite nem fér a képernyőre itt: {0},{1}",
                 "the sprite does not fit on the screen at {0},{1}", "")

// Title screens and their cassette.
KORVANTA_MESSAGE(ResizeFailed, "a kép átméretezése nem sikerült",
                 "the picture could not be resized", "")
KORVANTA_MESSAGE(
    CassetteTooLarge,
    "A kazetta programja {0} bájt, egy kazettás program legfeljebb 26624 bájt lehet; a "
    "--compress zx0 kisebbre tömöríti.",
    "The cassette's program is {0} bytes; a cassette program can be at most 26624 "
    "bytes; --compress zx0 packs it smaller.",
    "")

// The project file.
KORVANTA_MESSAGE(ProjectVersionMissing, "hiányzik a változat (version = 1 a fájl elején)",
                 "the version is missing (version = 1 at the top of the file)", "")
KORVANTA_MESSAGE(
    ProjectVersionUnknown,
    "ismeretlen változat; ez a program az 1-es változatú projektfájlt ismeri, nem ezt: {0}",
    "unknown version; this program knows project files of version 1, not: {0}", "")
KORVANTA_MESSAGE(ProjectBadToml, "hibás TOML: {0}", "bad TOML: {0}", "")
KORVANTA_MESSAGE(ProjectUnknownKey, "ismeretlen kulcs", "unknown key", "")
KORVANTA_MESSAGE(
    ProjectUnknownTable,
    "ismeretlen tábla; a projektfájlban version, [defaults], [[sprite]] és [[screen]] állhat",
    "unknown table; a project file holds version, [defaults], [[sprite]] and [[screen]]", "")
KORVANTA_MESSAGE(
    ProjectBadValueType,
    "ilyen típusú érték nem lehet itt (igaz/hamis, egész szám, szöveg, ezek listája vagy "
    "egész számok táblája kell)",
    "no value of this type can stand here (true/false, an integer, a text, a list of "
    "those or a table of integers)",
    "")
KORVANTA_MESSAGE(ProjectUnreadable, "A projektfájl nem olvasható: {0}",
                 "The project file cannot be read: {0}", "")
// A project opened, loaded, saved and added to in the window and by --add-to-project; build's
// lines per asset.
KORVANTA_MESSAGE(ProjectOpened, "Projekt: {0}, {1} eszköz", "Project: {0}, {1} assets",
                 "Project: {0}, {1} asset")
KORVANTA_MESSAGE(AssetLoaded, "Betöltött eszköz: {0}", "Asset loaded: {0}", "")
KORVANTA_MESSAGE(ProjectSaved, "Projekt mentve: {0}", "Project saved: {0}", "")
KORVANTA_MESSAGE(AssetAdded, "Eszköz hozzáadva a projekthez: {0} ({1})",
                 "Asset added to the project: {0} ({1})", "")
KORVANTA_MESSAGE(AssetUpToDate, "{0}: naprakész", "{0}: up to date", "")
KORVANTA_MESSAGE(AssetBuilt, "{0}: {1} fájl, {2} bájt", "{0}: {1} files, {2} bytes",
                 "{0}: {1} file, {2} bytes")
KORVANTA_MESSAGE(AssetFailed, "{0}: nem sikerült", "{0}: failed", "")
KORVANTA_MESSAGE(DryRunNothingWritten, "Próbafuttatás: egy fájl sem lett kiírva.",
                 "Dry run: no file was written.", "")

// The command line's reports.
KORVANTA_MESSAGE(
    NameTooLong,
    "Figyelem: a név 20 karakternél hosszabb, az első 20 karaktere lesz a sprite neve: {0}",
    "Warning: the name is longer than 20 characters; its first 20 characters become the "
    "sprite name: {0}",
    "")
KORVANTA_MESSAGE(DecodedSize, "{0}: {1}x{2} pixel", "{0}: {1}x{2} pixel", "")
KORVANTA_MESSAGE(CannotDecode, "Nem alakítható vissza képpé: {0}: {1}",
                 "Cannot be decoded into a picture: {0}: {1}", "")
KORVANTA_MESSAGE(OutputFolderIsFile, "A kimeneti mappa helyén egy fájl áll: {0}",
                 "The output folder is a file: {0}", "")
KORVANTA_MESSAGE(OutputFolderNotMade, "A kimeneti mappa nem hozható létre: {0}",
                 "The output folder cannot be created: {0}", "")
KORVANTA_MESSAGE(NoTemporaryFolder, "cannot create a temporary folder",
                 "cannot create a temporary folder", "")
KORVANTA_MESSAGE(NothingWritten, "A hiba miatt egy fájl sem lett kiírva.",
                 "Because of the failure, no file was written.", "")
KORVANTA_MESSAGE(StandardOutputFailed,
                 "A standard kimenetre nem sikerült írni (megtelt a lemez, vagy lezárult a cső).",
                 "Standard output could not be written (a full disk or a closed pipe).", "")
KORVANTA_MESSAGE(RoutineCost, "{0}: {1} bájt kód, {2} T-ciklus (a 50 Hz-es képkocka {3}%-a)",
                 "{0}: {1} bytes of code, {2} T-states ({3}% of a 50 Hz frame)", "")
KORVANTA_MESSAGE(RoutineCostWithData,
                 "{0}: {1} bájt kód, {2} bájt adat, {3} T-ciklus (a 50 Hz-es képkocka {4}%-a)",
                 "{0}: {1} bytes of code, {2} bytes of data, {3} T-states ({4}% of a 50 Hz frame)",
                 "")
KORVANTA_MESSAGE(
    ScreenPictureTooLarge,
    "Túl nagy kép! Képernyőhöz legfeljebb 8192x8192 pixel méretű kép tölthető be. Fájl: {0}",
    "Picture too large! A screen takes pictures of at most 8192x8192 pixels. File: {0}", "")
KORVANTA_MESSAGE(PaletteEmpty, "A paletta még üres.", "The palette is still empty.", "")
KORVANTA_MESSAGE(ListNext, "{0}, {1}", "{0}, {1}", "")
KORVANTA_MESSAGE(PaletteList, "Paletta: {0}", "Palette: {0}", "")
KORVANTA_MESSAGE(MeanOklabError, "Átlagos Oklab-eltérés: {0}", "Mean Oklab error: {0}", "")

// Sprite data read back (decode).
KORVANTA_MESSAGE(DecodeRowWords16, "{0} bájt soronként ({1} képpont, Graphics 16-ban)",
                 "{0} byte(s) a row ({1} pixels in Graphics 16)", "")
KORVANTA_MESSAGE(DecodeRowWords4, "{0} bájt soronként ({1} képpont, Graphics 4-ben)",
                 "{0} byte(s) a row ({1} pixels in Graphics 4)", "")
KORVANTA_MESSAGE(DecodeRowWords2, "{0} bájt soronként ({1} képpont, Graphics 2-ben)",
                 "{0} byte(s) a row ({1} pixels in Graphics 2)", "")
KORVANTA_MESSAGE(
    DecodeStatedSize,
    "{0} mérete: {1} bájt soronként, {2} sor; 1..{3} bájt soronként és legfeljebb {4} "
    "sor olvasható",
    "{0} states {1} byte(s) a row, {2} rows; 1..{3} byte(s) a row and at most {4} rows "
    "can be read",
    "")
KORVANTA_MESSAGE(
    DecodeTooLarge,
    "túl nagy kép lenne: {0} x {1} képpont (legfeljebb {2} képpont alakítható vissza)",
    "the picture would be too large: {0} x {1} pixels (at most {2} pixels are decoded)", "")
KORVANTA_MESSAGE(DecodeNoWidth, "a szélesség legalább egy képpont",
                 "the width must be at least one pixel", "")
KORVANTA_MESSAGE(DecodeNoRows, "az adatban nincsenek sprite-sorok",
                 "the data holds no rows of sprite bytes", "")
KORVANTA_MESSAGE(DecodeBadOutput, "a kép .png vagy .bmp fájl lehet: {0}",
                 "the picture must be a .png or .bmp file: {0}", "")
KORVANTA_MESSAGE(DecodeNoBytes, "a fájlban nincsenek sprite-bájtok",
                 "the file holds no sprite bytes", "")
KORVANTA_MESSAGE(DecodeNotWholeRows, "a fájl {0} bájtja nem ad ki egész sorokat: {1}",
                 "the file's {0} bytes do not make whole rows: {1}", "")
KORVANTA_MESSAGE(
    DecodeNotWholeMaskedRows,
    "a fájl {0} bájtja (maszk + sprite) nem ad ki egész sorokat: {1}, mindegyik a "
    "maszkbájtjával",
    "the file's {0} bytes (mask + sprite) do not make whole rows: {1}, each with its mask "
    "byte",
    "")
KORVANTA_MESSAGE(DecodeTooShort,
                 "túl rövid a fájl: {0} sor, soronként {1} bájt: {2} bájt kell, {3} bájt áll benne",
                 "the file is too short: {0} rows of {1} bytes: {2} bytes needed, {3} bytes there",
                 "")
KORVANTA_MESSAGE(DecodeMaskFileSize, "a maszkfájl {0} bájtos, a sprite-fájl {1} bájtos",
                 "the mask file holds {0} bytes, the sprite file {1} bytes", "")
KORVANTA_MESSAGE(
    DecodeNotTwoBlocks,
    "a fájl {0} bájtja nem ad ki egész sorokból álló sprite- és maszkblokkot: {1}",
    "the file's {0} bytes do not make a sprite block and a mask block of whole rows: {1}", "")
KORVANTA_MESSAGE(DecodeTrseTooShort, "túl rövid a fájl egy TRSE fejléchez",
                 "the file is too short for a TRSE header", "")
KORVANTA_MESSAGE(DecodeTrseBadType,
                 "a TRSE sprite típusa {0}, pedig 1 (sprite) vagy 2 (maszkos sprite) lehet",
                 "the TRSE sprite type is {0}; 1 (sprite) or 2 (masked sprite) expected", "")
KORVANTA_MESSAGE(DecodeTrseZeroRow, "a TRSE fejléc szerint 0 bájt egy sor",
                 "the TRSE header says 0 bytes a row", "")
KORVANTA_MESSAGE(DecodeTrseRowBytes,
                 "a TRSE fejléc szerint {0} bájt egy sor, a szélesség ehhez: {1}",
                 "the TRSE header says {0} bytes a row; the width needs {1}", "")
KORVANTA_MESSAGE(
    DecodeTrseTooFewRows,
    "a TRSE fejléc 255-ös magasságához legalább 255 sor kell, a fájlban csak {0} sor áll",
    "the TRSE header's height 255 needs 255 rows or more; the file holds only {0} rows", "")
KORVANTA_MESSAGE(DecodeArrayUnended, "befejezetlen tömb: {0}", "an array without its end: {0}", "")
KORVANTA_MESSAGE(DecodeArrayBadByte, "tömb {0}: '{1}' nem 0..255 közötti bájtérték",
                 "the array {0}: '{1}' is not a byte value 0..255", "")
KORVANTA_MESSAGE(DecodeArrayShort, "{0}: {1} bájt kell a(z) {2}. bájttól, a tömbben {3} bájt van",
                 "{0}: {1} bytes needed from byte {2}, the array holds {3} bytes", "")
KORVANTA_MESSAGE(DecodeSizesNotNumbers, "nem számok a méretei: {0}",
                 "the sizes are not numbers: {0}", "")
KORVANTA_MESSAGE(DecodeWidthNeeds, "{0}: {1}, a szélesség ehhez: {2}",
                 "{0}: {1}; the width needs {2}", "")
KORVANTA_MESSAGE(DecodeNoSharedArray, "a fejlécben nincs tömb ehhez: {0}",
                 "the header holds no array for {0}", "")
KORVANTA_MESSAGE(DecodeNoArray, "a fejlécben nincs ilyen tömb: {0}",
                 "the header holds no array {0}", "")
KORVANTA_MESSAGE(DecodeNoMaskArray, "a fejlécben nincs maszk ehhez: {0}",
                 "the header holds no mask for {0}", "")
KORVANTA_MESSAGE(DecodeNoCSprite, "a fejlécben nincs sprite (nincs _WIDTH_BYTES define)",
                 "the header holds no sprite (no _WIDTH_BYTES define)", "")
KORVANTA_MESSAGE(DecodeLineBadByte, "a(z) {0}. sor: '{1}' nem 0..255 közötti bájtérték",
                 "line {0}: '{1}' is not a byte value 0..255", "")
KORVANTA_MESSAGE(DecodeRowWidth, "{0}, {1}. sor: {2} bájt, a szélesség ehhez: {3}",
                 "{0}, {1}. row: {2} byte(s); the width needs {3}", "")
KORVANTA_MESSAGE(DecodePackedNoWidth,
                 "a tömörített sorok szélessége nem áll a fájlban, --width kell hozzá",
                 "the file does not give the width of the packed rows; --width is needed", "")
KORVANTA_MESSAGE(DecodeNoDbRows, "az include fájlban nincsenek sprite-sorok (DB sorok)",
                 "the include file holds no DB lines of sprite rows", "")
KORVANTA_MESSAGE(DecodeNoMaskBlock, "az include fájlban nincs maszk a sprite után",
                 "the include file holds no mask block after the sprite", "")
KORVANTA_MESSAGE(DecodeMaskRows, "a maszk {0} soros, a sprite {1} soros",
                 "the mask has {0} rows, the sprite {1} rows", "")
KORVANTA_MESSAGE(DecodeSprite, "sprite", "sprite", "")
KORVANTA_MESSAGE(DecodeMask, "maszk", "mask", "")
KORVANTA_MESSAGE(DecodeSpriteNamed, "sprite {0}", "sprite {0}", "")
KORVANTA_MESSAGE(DecodeMaskNamed, "maszk {0}", "mask {0}", "")
