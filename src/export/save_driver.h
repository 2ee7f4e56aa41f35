#pragma once
// The save command behind "TVC sprite(ok) mentése" and the TRSE button.
#include <optional>
#include <string>

#include "convert/converter_state.h"
#include "convert/packing/packing.h"
#include "core/settings.h"
#include "core/user_interface.h"

namespace korvanta {

// Writes every picture of state.selection in the file type of settings.exportMode (forTrse:
// the TRSE layout; the caller has already set exportMode to 2). The first selected picture is
// taken again into the source picture before anything else, so that a save after a save of
// several pictures writes the first one again and not the last; files 2..N are loaded with
// LoadBmpFile(i). Both take the pictures decoded when the selection was opened. None of them is converted again: all share the first one's palette. All
// outcomes are files, status lines and boxes.
void SaveSprites(ConverterState& state, Settings& settings, UserInterface& ui, bool forTrse);

// The writers behind the layouts (sprite_layouts.h), called by SaveSprites once the pictures
// are checked: one include file chosen through the front end; binary files next to the
// pictures (or in settings.binaryOutputFolder), with the TRSE header where state.trseOutput.
void SaveAssemblerFile(ConverterState& state, Settings& settings, UserInterface& ui);
void SaveBinaryFiles(ConverterState& state, Settings& settings, UserInterface& ui);

// The confirmation question of a binary save of fileCount pictures.
Message SaveQuestion(std::size_t fileCount, bool withMask);

// The two pictures named in the warning about a shared output file: their file names, or their
// paths where the file names are the same.
std::string PictureNames(const std::string& first, const std::string& second);

// Graphics 4, 24-bit: the pixels that fit none of the palette slots (written as slot 0 bits).
int CountPixelsOffThePalette(const Bitmap& source, const PackingContext& context);

// The file a text or picture output goes to: the front end's choice, proposed as baseName +
// extension. Nothing, after a warning, when the proposal would be used and baseName is not a
// plain file name, or when the chosen file is one of the selected pictures.
std::optional<std::string> AskOutputFile(const ConverterState& state, UserInterface& ui,
                                         SaveDialogKind kind, const std::string& baseName,
                                         const std::string& extension);

inline constexpr MessageId kNoPictureWarning = MessageId::NoPicture;
inline constexpr MessageId kSaveFailedSentence = MessageId::SaveFailed;
inline constexpr MessageId kNoMaskWrittenNote = MessageId::NoMaskWritten;
// With the file the user named for a binary save of several pictures.
inline constexpr MessageId kSeveralPicturesOneNamedFileWarning =
    MessageId::SeveralPicturesOneNamedFile;
inline constexpr MessageId kTrsePackedWarning = MessageId::TrsePacked;
// With the path of the first selected file.
inline constexpr MessageId kReloadFailedWarning = MessageId::ReloadFailed;

}  // namespace korvanta
