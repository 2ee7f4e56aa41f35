#pragma once
// Runs the korvanta-cli program itself, as a build script would.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file_output.h"
#include "support/temp_folder.h"

namespace korvanta::testing_support {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs korvanta-cli with args in workingFolder; its output is captured beside that folder, so
// the folder holds only what the tool wrote.
inline ToolRun RunCliTool(const std::filesystem::path& workingFolder,
                          const std::vector<std::string>& args) {
  const std::string base = (workingFolder.parent_path() / workingFolder.filename()).string();
  const std::string outPath = base + ".out";
  const std::string errPath = base + ".err";
  std::string command =
      "cd " + ShellQuote(workingFolder.string()) + " && " + ShellQuote(KORVANTA_CLI_PATH);
  for (const std::string& arg : args) command += " " + ShellQuote(arg);
  command += " >" + ShellQuote(outPath) + " 2>" + ShellQuote(errPath);
  const int raw = std::system(command.c_str());
  ToolRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadWholeFile(outPath);
  run.err = ReadWholeFile(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return run;
}

// The same in a scratch folder of the test's own; more follows args (the words a table's case
// adds to a shared command).
inline ToolRun RunToolIn(const TempFolder& scratch, std::vector<std::string> args,
                       const std::vector<std::string>& more = {}) {
  args.insert(args.end(), more.begin(), more.end());
  return RunCliTool(scratch.Path(), args);
}

}  // namespace korvanta::testing_support
