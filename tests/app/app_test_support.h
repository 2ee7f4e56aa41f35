#pragma once
// Shared by the window tests: dialogs answered from a script, a temporary folder, test
// pictures, and a window that counts its conversion refreshes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTextBlock>
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Controls.h"
#include "app/Dialogs.h"
#include "app/MainForm.h"
#include "app/PreviewPane.h"
#include "app/ToleranceLayout.h"
#include "image/bitmap.h"
#include "image/bmp_writer.h"
#include "preview/picture_view.h"
#include "support/bmp_builder.h"
#include "support/temp_folder.h"

namespace korvanta::app::testing {

struct ShownBox {
  std::string kind;  // "Warning", "Question", "Confirm", "Message", "ErrorBox"
  std::string text;
};

// Every dialog answers from its queue; an empty queue cancels (open and save dialogs) or
// answers yes (questions and confirmations).
class ScriptedDialogs : public Dialogs {
 public:
  std::deque<std::optional<std::vector<std::string>>> openAnswers;
  std::deque<std::optional<std::string>> saveAnswers;
  std::deque<bool> yesNoAnswers;
  std::vector<ShownBox> boxes;
  std::vector<std::pair<SaveDialogKind, std::string>> saveRequests;

  std::optional<std::vector<std::string>> OpenFiles(QWidget*) override {
    if (openAnswers.empty()) return std::nullopt;
    auto answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
  }
  std::optional<std::string> SaveFile(QWidget*, SaveDialogKind kind,
                                      const std::string& proposedName) override {
    saveRequests.emplace_back(kind, proposedName);
    if (saveAnswers.empty()) return std::nullopt;
    auto answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
  }
  void Warning(QWidget*, const std::string& text) override { boxes.push_back({"Warning", text}); }
  bool Question(QWidget*, const std::string& text) override {
    boxes.push_back({"Question", text});
    return NextYesNo();
  }
  bool Confirm(QWidget*, const std::string& text) override {
    boxes.push_back({"Confirm", text});
    return NextYesNo();
  }
  void Message(QWidget*, const std::string& text) override { boxes.push_back({"Message", text}); }
  void ErrorBox(QWidget*, const std::string& text) override { boxes.push_back({"ErrorBox", text}); }
  std::deque<std::optional<std::string>> projectAnswers;
  std::optional<std::string> ProjectFile(QWidget*, bool) override {
    if (projectAnswers.empty()) return std::nullopt;
    auto answer = projectAnswers.front();
    projectAnswers.pop_front();
    return answer;
  }
  std::deque<std::optional<int>> assetAnswers;
  std::vector<std::vector<std::string>> assetLists;  // the names each asset choice offered
  std::optional<int> ChooseAsset(QWidget*, const std::vector<std::string>& names) override {
    assetLists.push_back(names);
    if (assetAnswers.empty()) return std::nullopt;
    auto answer = assetAnswers.front();
    assetAnswers.pop_front();
    return answer;
  }
  // The progress of each multi-picture save (done, total); the save is cancelled when done
  // reaches cancelAtProgress.
  std::vector<std::pair<std::size_t, std::size_t>> progress;
  std::optional<std::size_t> cancelAtProgress;
  int progressEnded = 0;
  bool Progress(QWidget*, std::size_t done, std::size_t total) override {
    progress.emplace_back(done, total);
    return !(cancelAtProgress && done >= *cancelAtProgress);
  }
  void EndProgress() override { ++progressEnded; }
  std::deque<std::optional<std::string>> paletteAnswers;
  std::optional<std::string> PaletteFile(QWidget*, bool) override {
    if (paletteAnswers.empty()) return std::nullopt;
    auto answer = paletteAnswers.front();
    paletteAnswers.pop_front();
    return answer;
  }

 private:
  bool NextYesNo() {
    if (yesNoAnswers.empty()) return true;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
  }
};

// The window, counting the conversion refreshes it shows (quick and full apart).
class CountingForm : public TfrmMain {
 public:
  explicit CountingForm(std::unique_ptr<Dialogs> dialogs) : TfrmMain(std::move(dialogs)) {
    connect(this, &TfrmMain::conversionRefreshed, this,
            [this](bool quick) { ++(quick ? quickRefreshes : fullRefreshes); });
  }
  int quickRefreshes = 0;
  int fullRefreshes = 0;
  void ResetCounts() { quickRefreshes = fullRefreshes = 0; }
};

// A control of the window by its object name; a missing one fails the test.
template <typename W>
W* Child(const QObject& form, const char* name) {
  W* child = form.findChild<W*>(QString::fromUtf8(name));
  if (child == nullptr) throw std::runtime_error(std::string("no control named ") + name);
  return child;
}

inline PreviewPane* Pane(const QObject& form) {
  return Child<PreviewPane>(form, "pnlPreview");
}

// The colour-correction sliders and their value labels, in the converter's index order.
inline std::array<QSlider*, 14> ToleranceSliders(const QObject& form) {
  std::array<QSlider*, 14> sliders{};
  for (std::size_t k = 0; k < sliders.size(); ++k) {
    sliders[k] = Child<QSlider>(form, kToleranceLayout[k].sliderName);
  }
  return sliders;
}
inline std::array<QLabel*, 14> ToleranceValues(const QObject& form) {
  std::array<QLabel*, 14> values{};
  for (std::size_t k = 0; k < values.size(); ++k) {
    values[k] = Child<QLabel>(form, kToleranceLayout[k].valueName);
  }
  return values;
}

// A control's rectangle in the window's coordinates, whichever panel holds it.
inline QRect InWindow(const QWidget& form, const QWidget* widget) {
  return QRect(widget->mapTo(&form, QPoint(0, 0)), widget->size());
}

using TempFolder = korvanta::testing_support::TempFolder;

inline RgbPixel Rgb(int red, int green, int blue) {
  return RgbPixel{static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
                  static_cast<std::uint8_t>(red)};
}

// A 24-bit picture whose pixel (x, y) is color(x, y), written as a BMP file.
inline std::string WritePicture(const std::string& path, int width, int height,
                                const std::function<RgbPixel(int, int)>& color) {
  Bitmap bitmap(width, height, PixelFormat::TrueColor24);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, color(x, y));
  }
  WriteBmpFile(path, bitmap);
  return path;
}

inline std::string WriteWhitePicture(const std::string& path, int width, int height) {
  return WritePicture(path, width, height, [](int, int) { return Rgb(255, 255, 255); });
}

// A BMP holding a JPEG (bit count 0, BI_JPEG), a format the converter refuses.
inline std::string WriteJpegInBmpPicture(const std::string& path, int width, int height) {
  const std::uint32_t stride = (static_cast<std::uint32_t>(width) + 3) / 4 * 4;
  const std::uint32_t offset = 14 + 40 + 256 * 4;
  const std::uint32_t size = offset + stride * static_cast<std::uint32_t>(height);
  std::vector<std::uint8_t> bytes;
  auto put = [&bytes](std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  bytes.push_back('B');
  bytes.push_back('M');
  put(size, 4);
  put(0, 4);
  put(offset, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);
  put(0, 2);
  put(4, 4);
  put(stride * static_cast<std::uint32_t>(height), 4);
  put(2834, 4);
  put(2834, 4);
  put(256, 4);
  put(0, 4);
  for (int i = 0; i < 256; ++i) put(static_cast<std::uint32_t>(i * 0x010101), 4);
  bytes.resize(size, 0);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A shown window with scripted dialogs.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from the defaults, whatever an earlier window remembered.
    TfrmMain::OpenStore()->clear();
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    form = std::make_unique<CountingForm>(std::move(scripted));
    form->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override { form.reset(); }

  // The open command with these files chosen in the dialog.
  void Open(const std::vector<std::string>& paths) {
    dialogs->openAnswers.emplace_back(paths);
    Child<QPushButton>(*form, "btnOpenImage")->click();
  }

  std::vector<std::string> MemoLines() const {
    std::vector<std::string> lines;
    for (QTextBlock block = Child<QPlainTextEdit>(*form, "mmoInfo")->document()->firstBlock();
         block.isValid(); block = block.next()) {
      lines.push_back(block.text().toStdString());
    }
    return lines;
  }

  TempFolder folder;
  ScriptedDialogs* dialogs = nullptr;
  std::unique_ptr<CountingForm> form;
};

}  // namespace korvanta::app::testing
