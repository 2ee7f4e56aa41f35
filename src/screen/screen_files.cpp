#include "screen/screen_files.h"

#include <cctype>
#include <filesystem>
#include <optional>

#include "compress/zx0.h"
#include "convert/pictures/load_picture.h"
#include "core/errors.h"
#include "core/file_output.h"
#include "core/output_paths.h"
#include "export/asm_syntax.h"
#include "export/asm_writer.h"
#include "export/c_writer.h"
#include "export/labels.h"
#include "export/packed_output.h"
#include "image/picture_file.h"
#include "image/png_writer.h"
#include "screen/cassette.h"
#include "screen/screen.h"

namespace korvanta {
namespace {

std::string WithoutExtension(const std::string& path) {
  const std::filesystem::path p(path);
  if (!p.has_extension()) return path;
  return path.substr(0, path.size() - p.extension().string().size());
}

// The picture as 24-bit pixels (a 4-bit BMP's indices looked up), or nothing after a message.
std::optional<Bitmap> LoadScreenPicture(const std::string& path, UserInterface& ui) {
  const PictureReadResult read =
      ReadPictureFile(path, PictureLimits{kMaxScreenSourceSide, kMaxScreenSourceSide});
  switch (read.status) {
    case PictureStatus::Ok:
      break;
    case PictureStatus::TooLarge:
      ui.ShowError(Message(MessageId::ScreenPictureTooLarge, VisibleName(path)));
      return std::nullopt;
    case PictureStatus::OtherFormat:
      ui.ShowError(Message(kFormatWarning, VisibleName(path)));
      return std::nullopt;
    default:
      ui.PictureUnreadable(path, read.reason);
      return std::nullopt;
  }
  Bitmap picture = read.frames.front();
  ui.ShowStatus(LoadStatusLine(read.container, read.depth, read.width, read.height, 1));
  if (picture.Format() != PixelFormat::TrueColor24) {
    Bitmap full(picture.Width(), picture.Height(), PixelFormat::TrueColor24);
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) full.SetPixel(x, y, picture.DisplayColor(x, y));
    picture = full;
  }
  return picture;
}

std::optional<TitleScreen> MakeScreen(const ScreenOptions& options, const ConverterState& state,
                                      const Settings& settings, UserInterface& ui) {
  const std::optional<Bitmap> picture = LoadScreenPicture(options.picture, ui);
  if (!picture) return std::nullopt;
  ScreenRequest request;
  request.graphicsMode = settings.graphicsMode;
  request.fit = options.fit;
  request.border = options.border;
  request.bestPalette = options.bestPalette;
  return MakeTitleScreen(*picture, request, state, settings);
}

std::string JoinNumbers(const std::vector<std::uint8_t>& bytes, std::size_t from,
                        std::size_t to) {
  std::string text;
  for (std::size_t k = from; k < to; ++k) text += (k == from ? "" : ",") + std::to_string(bytes[k]);
  return text;
}

void WriteInclude(const std::string& path, const std::string& name, const TitleScreen& screen,
                  const std::optional<zx0::Packed>& packed, int syntax) {
  const AsmDialect& dialect = DialectOf(syntax);
  const std::string label = MakeLabel(name);
  TextFile out;
  out.Open(path);
  out.WriteLine(";" + CommentText(name) + ": TVC screen, Graphics " +
                (screen.graphicsMode == kGraphics2 ? "2" : screen.graphicsMode == kGraphics4 ? "4" : "16") +
                ", 240 lines of 64 bytes from 8000h");
  if (packed) {
    WritePackedAsm(out, label, *packed, kScreenBytes, syntax);
  } else {
    const std::string first = LabelColumn(label + std::string(dialect.labelSuffix));
    const std::string blank(kLabelColumnWidth, ' ');
    for (std::size_t at = 0; at < screen.video.size(); at += 16) {
      out.WriteLine((at == 0 ? first : blank) + std::string(dialect.db) + " " +
                    JoinNumbers(screen.video, at, at + 16));
    }
  }
  if (screen.paletteCount > 0)
    WriteAsmPalette(out, label + "Palette", PaletteRegisterBytes(screen), syntax);
  out.Close();
}

void WriteCArray(TextFile& out, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  out.WriteLine("static const unsigned char " + name + "[" + std::to_string(bytes.size()) +
                "] = {");
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    out.WriteLine("    " + JoinNumbers(bytes, at, std::min(at + 16, bytes.size())) +
                  (at + 16 < bytes.size() ? "," : ""));
  }
  out.WriteLine("};");
}

void WriteCHeader(const std::string& path, const std::string& name, const TitleScreen& screen,
                  const std::optional<zx0::Packed>& packed) {
  const std::string array = CArrayName(name);
  std::string upper = array;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  TextFile out;
  out.Open(path);
  out.WriteLine("/* " + CommentText(name) + ": TVC screen, 240 lines of 64 bytes from 8000h */");
  out.WriteLine("#ifndef " + upper + "_H");
  out.WriteLine("#define " + upper + "_H");
  out.WriteLine("#define " + upper + "_SIZE " + std::to_string(kScreenBytes));
  if (packed) out.WriteLine("#define " + upper + "_DELTA " + std::to_string(packed->delta));
  WriteCArray(out, array, packed ? packed->bytes : screen.video);
  if (screen.paletteCount > 0) WriteCArray(out, upper + "_PALETTE", PaletteRegisterBytes(screen));
  out.WriteLine("#endif");
  out.Close();
}

void Written(const std::string& path, UserInterface& ui) {
  ui.FileWritten(path);
  ui.ShowStatus(Message(MessageId::Saved, FileNameOf(path)));
}

}  // namespace

std::optional<ScreenFit> ScreenFitByName(const std::string& name) {
  if (name == "contain") return ScreenFit::Contain;
  if (name == "cover") return ScreenFit::Cover;
  if (name == "stretch") return ScreenFit::Stretch;
  return std::nullopt;
}

std::string ScreenPictureName(const std::string& output) {
  return WithoutExtension(output) + ".png";
}

bool WriteScreen(const ScreenOptions& options, const ConverterState& state,
                 const Settings& settings, UserInterface& ui) {
  const std::optional<TitleScreen> screen = MakeScreen(options, state, settings, ui);
  if (!screen) return false;
  const std::string name = options.name.value_or(GetFileTitle(options.picture));
  std::optional<zx0::Packed> packed;
  if (settings.compression == kCompressZx0)
    packed = PackForSave(screen->video, FileNameOf(options.output), ui);
  if (options.format == "inc") {
    WriteInclude(options.output, name, *screen, packed, settings.asmSyntax);
  } else if (options.format == "c") {
    WriteCHeader(options.output, name, *screen, packed);
  } else {
    BinFile out;
    out.Open(options.output);
    out.WriteBytes(packed ? packed->bytes : screen->video);
    out.Close();
  }
  Written(options.output, ui);
  if (screen->paletteCount > 0 && (options.format == "bin" || !options.paletteOutput.empty())) {
    const std::string palette = options.paletteOutput.empty()
                                    ? WithoutExtension(options.output) + "-Palette.bin"
                                    : options.paletteOutput;
    BinFile out;
    out.Open(palette);
    out.WriteBytes(PaletteRegisterBytes(*screen));
    out.Close();
    Written(palette, ui);
  }
  const std::string png = ScreenPictureName(options.output);
  WritePngFile(png, RenderTitleScreen(*screen));
  Written(png, ui);
  return true;
}

bool WriteCassette(const ScreenOptions& options, const ConverterState& state,
                   const Settings& settings, UserInterface& ui) {
  const std::optional<TitleScreen> screen = MakeScreen(options, state, settings, ui);
  if (!screen) return false;
  const bool packed = settings.compression == kCompressZx0;
  const CassetteProgram program = ScreenCassetteProgram(*screen, packed);
  if (packed) {
    ui.ShowStatus(PackedStatus(FileNameOf(options.output), kScreenBytes, program.screenDataBytes));
  }
  std::vector<std::uint8_t> file;
  try {
    file = CassetteFile(program.payload);
  } catch (const KorvantaError& error) {
    ui.ShowError(Message(MessageId::NamedThing, FileNameOf(options.output), error.Text()));
    return false;
  }
  BinFile out;
  out.Open(options.output);
  out.WriteBytes(file);
  out.Close();
  Written(options.output, ui);
  return true;
}

}  // namespace korvanta
