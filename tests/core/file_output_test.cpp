// The one way output files are written: CR LF lines in Windows-1250, single bytes, files put in
// place whole (alone or a batch together) or not at all, and the system's failures as
// EInOutError naming the file and the reason.
#include "core/file_output.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

using testing_support::TempFolder;

TEST(FileOutput, TextLinesEndInCrLfAndAreWindows1250) {
  TempFolder folder;
  const std::string path = folder / "out.inc";
  std::ofstream(path) << "an older and longer content";
  TextFile text;
  text.Open(path);
  text.WriteLine(";{Fehér");
  text.WriteLine("");
  text.WriteLine("ŐŰ");
  text.Close();
  EXPECT_FALSE(text.IsOpen());
  EXPECT_EQ(ReadWholeFile(path), ";{Feh\xE9r\r\n\r\n\xD5\xDB\r\n");
}

TEST(FileOutput, BytesAreWrittenAsGiven) {
  TempFolder folder;
  BinFile bin;
  bin.Open(folder / "a.bin");
  for (const int value : {0, 255, 13, 10}) bin.WriteByte(static_cast<std::uint8_t>(value));
  bin.Close();
  EXPECT_EQ(ReadWholeFile(folder / "a.bin"), std::string("\x00\xFF\r\n", 4));
}

TEST(FileOutput, SpansAreWrittenInOrderAfterTheGatheredBytes) {
  // Spans that fit the buffer join it; larger amounts go out from where they lie, in batches of
  // at most 1024 spans, empty spans and the bytes gathered before them included.
  TempFolder folder;
  std::vector<std::uint8_t> large(100000);
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  const std::uint8_t tail[3] = {1, 2, 3};
  struct Case {
    const char* name;
    std::vector<ByteSpan> spans;
  };
  std::vector<ByteSpan> many;
  for (std::size_t i = 0; i < 2500; ++i) many.push_back({large.data() + i * 40, i % 3 == 0 ? 0u : 40u});
  const Case cases[] = {
      {"small", {{tail, 3}, {large.data(), 10}}},
      {"one large", {{large.data(), large.size()}, {tail, 3}}},
      {"many", many},
      {"none", {}},
  };
  for (const Case& c : cases) {
    BinFile bin;
    bin.Open(folder / "s.bin");
    bin.WriteByte(42);
    bin.WriteSpans(c.spans);
    bin.WriteByte(43);
    bin.Close();
    std::string expected = "*";
    for (const ByteSpan& span : c.spans) expected.append(reinterpret_cast<const char*>(span.data), span.size);
    expected += "+";
    EXPECT_EQ(ReadWholeFile(folder / "s.bin"), expected) << c.name;
  }
}

std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EInOutError& error) {
    return error.Text().Hungarian();
  }
  return "no error";
}

// Every entry of a folder, hidden ones too: no staged file may stay behind.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileOutput, FailuresNameTheFileAndTheReason) {
  TempFolder folder;
  BinFile bin;
  EXPECT_EQ(MessageOf([&] { bin.Open(folder / "missing/a.bin"); }),
            "A mappa nem létezik: " + folder / "missing");
  EXPECT_EQ(MessageOf([&] { bin.Open(folder.Path().string()); }),
            "Ez egy mappa, nem fájl: " + folder.Path().string());
  EXPECT_FALSE(bin.IsOpen());
  EXPECT_EQ(MessageOf([&] { bin.WriteByte(1); }), "A fájl nincs megnyitva írásra.");
  EXPECT_EQ(MessageOf([&] { ReadWholeFile(folder / "missing.bin"); }),
            "A fájl nem létezik: " + folder / "missing.bin");
  EXPECT_EQ(MessageOf([&] { ReadWholeFile(folder.Path().string()); }),
            "Nem szabályos fájl (mappa, eszköz vagy cső): " + folder.Path().string());
  std::ofstream(folder / "five") << "12345";
  EXPECT_EQ(MessageOf([&] { ReadWholeFile(folder / "five", 4); }),
            "A fájl túl nagy (5 bájt, legfeljebb 4): " + folder / "five");
  EXPECT_EQ(ReadWholeFile(folder / "five", 5), "12345");
  if (std::filesystem::exists("/dev/full")) {
    // A full disk shows when the buffered bytes reach it, at the latest on closing.
    TextFile text;
    EXPECT_EQ(MessageOf([&] {
                text.Open("/dev/full");
                text.WriteLine("x");
                text.Close();
              }),
              "Megtelt a lemez: /dev/full");
  }
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"five"});
}

TEST(FileOutput, AFileIsPutInPlaceWholeOrNotAtAll) {
  TempFolder folder;
  const std::string path = folder / "out.inc";
  std::ofstream(path) << "good";
  ::chmod(path.c_str(), 0640);
  {
    // Left without Close, as when a write fails on the way: the earlier file stays.
    TextFile text;
    text.Open(path);
    text.WriteLine(std::string(200000, 'x'));
    EXPECT_EQ(ReadWholeFile(path), "good");
  }
  EXPECT_EQ(ReadWholeFile(path), "good");
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"out.inc"});
  // Closed: replaced, with the permissions it had.
  WriteWholeFile(path, "new");
  EXPECT_EQ(ReadWholeFile(path), "new");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // Through a symbolic link: the file it names is replaced and the link stays a link.
  std::filesystem::create_symlink("out.inc", folder / "link.inc");
  WriteWholeFile(folder / "link.inc", "linked");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.inc"));
  EXPECT_EQ(ReadWholeFile(path), "linked");
  EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"link.inc", "out.inc"}));
}

TEST(OutputBatch, FilesAppearTogetherOnCommitAndNotAtAllWithout) {
  TempFolder folder;
  std::ofstream(folder / "old.bin") << "old";
  {
    OutputBatch batch;
    WriteWholeFile(folder / "a.bin", "a");
    WriteWholeFile(folder / "old.bin", "replaced");
    EXPECT_EQ(Entries(folder.Path()).size(), 3u);  // two staged files and the old one
    EXPECT_FALSE(std::filesystem::exists(folder / "a.bin"));
    // A batch inside another hands its files to the outer one.
    {
      OutputBatch inner;
      WriteWholeFile(folder / "b.bin", "b");
      inner.Commit();
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "b.bin"));
    // Not committed: everything is taken back.
  }
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"old.bin"});
  EXPECT_EQ(ReadWholeFile(folder / "old.bin"), "old");
  {
    OutputBatch batch;
    WriteWholeFile(folder / "a.bin", "a");
    WriteWholeFile(folder / "old.bin", "replaced");
    batch.Commit();
  }
  EXPECT_EQ(ReadWholeFile(folder / "a.bin"), "a");
  EXPECT_EQ(ReadWholeFile(folder / "old.bin"), "replaced");
}

TEST(OutputBatch, AFailedPutTakesBackTheNewFilesAndNamesTheReplacedOnes) {
  TempFolder folder;
  std::ofstream(folder / "old.bin") << "old";
  std::filesystem::create_directory(folder / "c.bin");  // no file can take a folder's place
  std::filesystem::create_directory(folder / "c.bin/inside");
  OutputBatch batch;
  WriteWholeFile(folder / "new.bin", "n");
  WriteWholeFile(folder / "old.bin", "o");
  BinFile blocked;
  // c.bin is a folder: refused when opened, before anything of it is staged.
  EXPECT_EQ(MessageOf([&] { blocked.Open(folder / "c.bin"); }),
            "Ez egy mappa, nem fájl: " + folder / "c.bin");
  // A staged file whose folder is taken away before Commit cannot be put in place.
  std::filesystem::create_directory(folder / "gone");
  WriteWholeFile(folder / "gone/x.bin", "x");
  for (const auto& entry : std::filesystem::directory_iterator(folder / "gone"))
    std::filesystem::remove(entry.path());
  std::filesystem::remove(folder / "gone");
  const std::string message = MessageOf([&] { batch.Commit(); });
  EXPECT_EQ(message, "A mappa nem létezik: " + folder / "gone" +
                         "\rMár felülírt fájlok: " + folder / "old.bin");
  EXPECT_FALSE(std::filesystem::exists(folder / "new.bin"));
  EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"c.bin", "old.bin"}));
}

TEST(OutputBatch, NoOutputLandsOnAFileReadOrOnAnotherOutput) {
  TempFolder folder;
  std::ofstream(folder / "in.png") << "picture";
  std::filesystem::create_hard_link(folder / "in.png", folder / "hard.png");
  std::filesystem::create_symlink("in.png", folder / "soft.png");
  OutputBatch batch({folder / "in.png"});
  const std::string isInput = "A kimeneti fájl megegyezik egy beolvasott fájllal, ezért a mentés "
                              "elmarad. Fájl: ";
  for (const std::string name : {"in.png", "hard.png", "soft.png", "./in.png"}) {
    EXPECT_EQ(MessageOf([&] { WriteWholeFile(folder / name, "x"); }), isInput + folder / name);
  }
  WriteWholeFile(folder / "out.bin", "1");
  EXPECT_EQ(MessageOf([&] { WriteWholeFile(folder / "out.bin", "2"); }),
            "Két kimenet ugyanabba a fájlba kerülne, ezért a mentés elmarad. Fájl: " +
                folder / "out.bin");
  batch.Commit();
  EXPECT_EQ(ReadWholeFile(folder / "in.png"), "picture");
  EXPECT_EQ(ReadWholeFile(folder / "out.bin"), "1");
}

}  // namespace
}  // namespace korvanta
