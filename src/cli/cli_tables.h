#pragma once
// The command line's tables, shared by its parts: the options (options.cpp), the commands
// (commands.cpp), the parser that checks a command line against both (parse_arguments.cpp),
// and the run (cli.cpp).
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "convert/converter_state.h"
#include "core/settings.h"

namespace korvanta::cli {

// The commands an option applies to, as bits.
enum CommandBit : unsigned {
  kSave = 1u << 0,
  kExportBmp = 1u << 1,
  kDrawCode = 1u << 2,
  kCharDefs = 1u << 3,
  kTunnel = 1u << 4,
  kColourSample = 1u << 5,
  kInfo = 1u << 6,
  kColours = 1u << 7,
  kDecode = 1u << 8,
  kUnpacker = 1u << 9,
  kBlitter = 1u << 10,
  kShow = 1u << 11,
  kScreen = 1u << 12,
  kCas = 1u << 13,
};
// The title screen commands take the colour engine's options.
constexpr unsigned kScreenCommands = kScreen | kCas;
constexpr unsigned kPictureCommands = kSave | kExportBmp | kDrawCode | kCharDefs | kInfo | kShow;
constexpr unsigned kAll = ~0u;

struct Option {
  std::string_view name;
  std::string_view value;  // the value's placeholder; empty for a switch
  unsigned commands;
  std::string_view help;
  void (*set)(CliOptions& options, const std::string& value);
};

// The option table, in the order of the help.
const std::vector<Option>& Options();
// The option of a name as written (--output and -h are the long forms' other names).
const Option* FindOption(const std::string& name);
// The help lines of the options that apply to the commands.
std::string OptionLines(unsigned commands);

struct Run {
  ConverterState state;
  Settings settings;
};

enum class Pictures { None, One, Many };

struct Command {
  std::string_view name;
  unsigned bit;
  Pictures pictures;
  bool needsOutput;
  std::string_view synopsis;  // after the command's name
  std::string_view help;
  void (*run)(const CliOptions& options, Run& run, CliUserInterface& ui, std::ostream& out);
};


// The command table, in the order of the help.
const std::vector<Command>& Commands();
const Command* FindCommand(const std::string& name);

// A file name as a word of a Makefile line (spaces, #, : and $ escaped).
std::string MakeWord(const std::string& path);
// Line breaks of a text as the terminal wants them.
std::string Lines(std::string text);
// The layout decode reads: --format, or by the file's extension.
std::string DecodeFormat(const CliOptions& options);
// Whether decode's -o names a folder (one picture per sprite).
bool DecodesIntoFolder(const std::string& output);
// --palette-auto, --colours and --palette-file on the loaded picture; false after a message.
bool ApplyPaletteOptions(const CliOptions& options, Run& run, UserInterface& ui);

}  // namespace korvanta::cli
