/*
 * Works out the names, repeats, frame tables and palette that go with a save's pictures, and
 * writes its small side files. SaveNaming is set up once from the selection and the name field,
 * then only read. Frame tables hold picture indices, which become names once the caller knows what
 * each picture was written as. WrittenPictures carries its memory from picture to picture, so one
 * object has to serve the whole save.
 */
#include "export/save_parts.h"

#include <algorithm>

#include "convert/pictures/load_picture.h"
#include "core/file_output.h"
#include "core/output_paths.h"
#include "core/picture_entry.h"
#include "export/asm_syntax.h"

namespace korvanta {

SaveNaming::SaveNaming(const std::vector<std::string>& selection, const std::string& typedName)
    : selection_(selection), typed_(typedName) {
  // A typed name equal to the first entry's title counts as untouched, so the field's own default
  // never renames a sheet.
  if (!selection_.empty() && EntryFrame(selection_.front()) > 0 &&
      typedName != GetFileTitle(selection_.front())) {
    userSheetName_ = typedName;
  }
}

std::string SaveNaming::PictureName(std::size_t i, const std::string& current) const {
  if (userSheetName_.empty() || i >= selection_.size()) return current;
  const std::string& entry = selection_[i];
  const int frame = EntryFrame(entry);
  if (frame == 0 || EntryPath(entry) != EntryPath(selection_.front())) return current;
  // The number is the frame's own, not its place in the selection: frames 3 and 5 under the name
  // boss become boss_3 and boss_5.
  return userSheetName_ + "_" + std::to_string(frame);
}

std::string SaveNaming::SaveName() const {
  // With a frame first, the field may hold that frame's title, so the whole save is named after
  // the sheet instead.
  if (selection_.empty() || EntryFrame(selection_.front()) == 0) return typed_;
  return SheetName(EntryPath(selection_.front()));
}

std::string SaveNaming::SheetName(const std::string& path) const {
  if (!userSheetName_.empty() && !selection_.empty() && path == EntryPath(selection_.front())) {
    return userSheetName_;
  }
  return GetFileTitle(path);
}

std::vector<FrameTable> FrameTables(const std::vector<std::string>& selection) {
  std::vector<FrameTable> tables;
  for (std::size_t i = 0; i < selection.size(); ++i) {
    const int frame = EntryFrame(selection[i]);
    if (frame == 0) continue;
    const std::string path = EntryPath(selection[i]);
    auto table = std::find_if(tables.begin(), tables.end(),
                              [&](const FrameTable& t) { return t.path == path; });
    if (table == tables.end()) {
      tables.push_back({path, {}});
      // push_back may move the tables and leave the old iterator dangling, so it is taken afresh.
      table = tables.end() - 1;
    }
    // Frames count from 1, slots from 0. Frames 2 and 4, selected as pictures 0 and 1, give
    // {kNoPicture, 0, kNoPicture, 1}. A frame selected twice keeps the later index.
    const auto at = static_cast<std::size_t>(frame - 1);
    if (table->pictures.size() <= at) table->pictures.resize(at + 1, kNoPicture);
    table->pictures[at] = i;
  }
  return tables;
}

std::vector<std::string> FrameTableEntries(const FrameTable& table,
                                           const std::vector<std::string>& written,
                                           const std::string& none) {
  std::vector<std::string> entries;
  for (const std::size_t picture : table.pictures) {
    // kNoPicture has to be tested first, as it would index far outside written.
    entries.push_back(picture == kNoPicture || written[picture].empty() ? none : written[picture]);
  }
  while (!entries.empty() && entries.back() == none) entries.pop_back();
  return entries;
}

std::optional<std::size_t> WrittenPictures::Repeat(const Bitmap& source,
                                                   const PackingContext& context, std::size_t i) {
  // The size leads the key, high byte first (300 gives 1, 44), so that pictures of different shape
  // with equal data stay apart.
  std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(source.Width() >> 8),
                                     static_cast<std::uint8_t>(source.Width()),
                                     static_cast<std::uint8_t>(source.Height() >> 8),
                                     static_cast<std::uint8_t>(source.Height())};
  std::vector<std::uint8_t> sprite;
  std::vector<std::uint8_t> mask;
  for (int y = 0; y < source.Height(); ++y) {
    BuildRowBytes(source, y, context, sprite, mask);
    bytes.insert(bytes.end(), sprite.begin(), sprite.end());
    // With the mask in the key, pictures differing only in transparency are not repeats.
    bytes.insert(bytes.end(), mask.begin(), mask.end());
  }
  for (const auto& [earlier, index] : seen_) {
    if (earlier == bytes) return index;
  }
  // Only new pictures are stored, so the index returned is always that of the first occurrence.
  seen_.emplace_back(std::move(bytes), i);
  return std::nullopt;
}

std::vector<std::uint8_t> PaletteBytes(const Bitmap& source, const PackingContext& context) {
  std::vector<std::uint8_t> bytes;
  for (const int colour : SavedColours(source, context))
    bytes.push_back(PaletteRegisterValue(colour));
  return bytes;
}

bool CheckPaletteFile(const ConverterState& state, const std::string& file, UserInterface& ui,
                      const std::vector<std::string>& otherOutputs) {
  if (file.empty()) return true;
  for (const std::string& output : otherOutputs) {
    if (output == file || SameFile(output, file)) {
      ui.ShowError(Message(kPaletteFileIsOutputWarning, file));
      return false;
    }
  }
  if (OutputOverPicture({file}, state.selection)) {
    ui.ShowError(Message(kOutputIsPictureWarning, file));
    return false;
  }
  return true;
}

void WritePaletteFile(const std::string& file, UserInterface& ui,
                      const std::vector<std::uint8_t>& bytes) {
  if (file.empty() || bytes.empty()) return;
  BinFile out;
  out.Open(file);
  ui.FileWritten(file);
  out.WriteBytes(bytes);
  out.Close();
  // Success is reported only after the file is closed.
  ui.ShowStatus(Message(MessageId::Saved, FileNameOf(file)));
}

void WriteTextLines(const std::string& file, std::string_view text, UserInterface& ui) {
  TextFile out;
  out.Open(file);
  ui.FileWritten(file);
  // Empty lines inside the text are kept, while a final '\n' adds no extra line: "a\n\nb\n" gives
  // a, an empty line and b. A last line without '\n' is still written.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    out.WriteLine(text.substr(at, end - at));
    at = end + 1;
  }
  out.Close();
  ui.ShowStatus(Message(MessageId::Saved, FileNameOf(file)));
}

std::string UnpackerFileBeside(const std::string& includeFile, int syntax) {
  // The name is appended directly, so FolderOf's result must bring its own separator.
  return FolderOf(includeFile) + (syntax == kAsmSdas ? "zx0_unpack.s" : "zx0_unpack.asm");
}

}  // namespace korvanta
