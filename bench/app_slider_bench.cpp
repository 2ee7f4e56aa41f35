// The window while the user drags a colour-correction slider over the largest picture: one
// step is the quick conversion, the palette lists and a repaint of the visible preview. The
// second measure is the memory of the window showing that picture at magnification 32 with
// wide pixels (a 32768 x 15360 preview control), painted once.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <random>

#include "app/Controls.h"
#include "app/Dialogs.h"
#include "app/MachineView.h"
#include "app/MainForm.h"
#include "image/bmp_writer.h"
#include "preview/picture_view.h"

namespace korvanta::app {
namespace {

// Nobody answers: the benchmark never opens a box.
class SilentDialogs : public Dialogs {
 public:
  std::optional<std::vector<std::string>> OpenFiles(QWidget*) override { return std::nullopt; }
  std::optional<std::string> SaveFile(QWidget*, SaveDialogKind, const std::string&) override {
    return std::nullopt;
  }
  void Warning(QWidget*, const std::string&) override {}
  bool Question(QWidget*, const std::string&) override { return false; }
  bool Confirm(QWidget*, const std::string&) override { return false; }
  void Message(QWidget*, const std::string&) override {}
  void ErrorBox(QWidget*, const std::string&) override {}
  std::optional<std::string> PaletteFile(QWidget*, bool) override { return std::nullopt; }
};

RgbPixel Rgb(int r, int g, int b) {
  return RgbPixel{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                  static_cast<std::uint8_t>(r)};
}

std::string PicturePath() {
  return (std::filesystem::temp_directory_path() /
          ("korvanta-app-bench-" + std::to_string(::getpid()) + ".bmp"))
      .string();
}

// 512 x 480 in areas of six colours with some noise on top, written once to a temporary file.
const std::string& LargestPicture() {
  static const std::string path = [] {
    Bitmap picture(kMaxPictureWidth, kMaxPictureHeight, PixelFormat::TrueColor24);
    const RgbPixel areas[] = {Rgb(0, 0, 0),     Rgb(250, 250, 250), Rgb(230, 20, 10),
                              Rgb(20, 200, 30), Rgb(40, 40, 160),   Rgb(150, 140, 145)};
    std::mt19937 random(7);
    for (int y = 0; y < kMaxPictureHeight; ++y) {
      for (int x = 0; x < kMaxPictureWidth; ++x) {
        RgbPixel pixel = areas[(x / 40 + y / 48 * 3) % 6];
        if (random() % 8 == 0) pixel = Rgb(random() % 256, random() % 256, random() % 256);
        picture.SetPixel(x, y, pixel);
      }
    }
    WriteBmpFile(PicturePath(), picture);
    return PicturePath();
  }();
  return path;
}

// A control of the window by its object name.
template <typename W>
W* Child(const TfrmMain& form, const char* name) {
  return form.findChild<W*>(QString::fromUtf8(name));
}

std::unique_ptr<TfrmMain> OpenWindow(int graphicsMode) {
  auto form = std::make_unique<TfrmMain>(std::make_unique<SilentDialogs>());
  form->show();
  QCoreApplication::processEvents();
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(graphicsMode)->click();
  form->OpenPictures({LargestPicture()});
  return form;
}

double MaxRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Arguments: graphics mode, magnification (Graphics 16 shows wide pixels), and 1 to repaint
// the visible preview after the step (0 measures the conversion and the lists alone).
void BM_SliderStep(benchmark::State& run) {
  auto form = OpenWindow(static_cast<int>(run.range(0)));
  Child<QSlider>(*form, "trbStretchSize")->setValue(static_cast<int>(run.range(1)));
  QWidget* viewport = Child<QScrollArea>(*form, "ScrollBox")->viewport();
  QSlider* slider = Child<QSlider>(*form, "trbRedTolerance");
  int direction = 1;
  for (auto _ : run) {
    // Back and forth, so that every step really moves the slider.
    slider->triggerAction(direction > 0 ? QAbstractSlider::SliderSingleStepAdd
                                        : QAbstractSlider::SliderSingleStepSub);
    direction = -direction;
    if (run.range(2)) viewport->repaint();
  }
  run.counters["previewWidth"] = Child<preview::PictureView>(*form, "ImageTVC")->width();
  run.counters["previewHeight"] = Child<preview::PictureView>(*form, "ImageTVC")->height();
}
BENCHMARK(BM_SliderStep)
    ->Args({kGraphics4, 1, 0})
    ->Args({kGraphics4, 1, 1})
    ->Args({kGraphics16, 1, 1})
    ->Args({kGraphics16, 32, 1})
    ->Unit(benchmark::kMillisecond);

// The same with Floyd-Steinberg on, in Graphics 16 at magnification 1 with a repaint: with
// the chain (argument 0) a tolerance slider steps; with the nearest colour (1) the dither
// strength slider does, the tolerances resting.
void BM_DitheredSliderStep(benchmark::State& run) {
  auto form = OpenWindow(kGraphics16);
  const bool nearest = run.range(0) != 0;
  Child<QComboBox>(*form, "cmbMatchMethod")->setCurrentIndex(nearest ? 1 : 0);
  Child<QComboBox>(*form, "cmbDither")->setCurrentIndex(1);
  QWidget* viewport = Child<QScrollArea>(*form, "ScrollBox")->viewport();
  QSlider* slider = nearest ? Child<QSlider>(*form, "trbDitherStrength")
                            : Child<QSlider>(*form, "trbRedTolerance");
  if (nearest) slider->setValue(90);
  int direction = 1;
  for (auto _ : run) {
    slider->triggerAction(direction > 0 ? QAbstractSlider::SliderSingleStepAdd
                                        : QAbstractSlider::SliderSingleStepSub);
    direction = -direction;
    viewport->repaint();
  }
}
BENCHMARK(BM_DitheredSliderStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The preview's own share of a repaint: the visible 256 x 240 of the picture at magnification
// 1 and 32.
void BM_RenderVisibleArea(benchmark::State& run) {
  Bitmap picture(kMaxPictureWidth, kMaxPictureHeight, PixelFormat::TrueColor24);
  const int magnification = static_cast<int>(run.range(0));
  const QSize shown(kMaxPictureWidth * magnification, kMaxPictureHeight * magnification);
  for (auto _ : run) {
    benchmark::DoNotOptimize(preview::RenderArea(picture, shown, QRect(100, 100, 256, 240)));
  }
}
BENCHMARK(BM_RenderVisibleArea)->Arg(1)->Arg(32)->Unit(benchmark::kMicrosecond);

// The window at magnification 32 with wide pixels, scrolled to the middle and painted once;
// the counter is the process's peak resident memory so far.
void BM_PeakMemoryAtMagnification32(benchmark::State& run) {
  for (auto _ : run) {
    auto form = OpenWindow(kGraphics16);
    Child<QCheckBox>(*form, "chbGraphics16WidePixels")->setChecked(true);
    Child<QSlider>(*form, "trbStretchSize")->setValue(32);
    QScrollBar* horizontal = Child<QScrollArea>(*form, "ScrollBox")->horizontalScrollBar();
    QScrollBar* vertical = Child<QScrollArea>(*form, "ScrollBox")->verticalScrollBar();
    horizontal->setValue(horizontal->maximum() / 2);
    vertical->setValue(vertical->maximum() / 2);
    form->repaint();
    benchmark::DoNotOptimize(form->grab());
    run.counters["previewWidth"] = Child<preview::PictureView>(*form, "ImageTVC")->width();
    run.counters["previewHeight"] = Child<preview::PictureView>(*form, "ImageTVC")->height();
  }
  run.counters["maxRssMB"] = MaxRssMegabytes();
}
BENCHMARK(BM_PeakMemoryAtMagnification32)->Iterations(1)->Unit(benchmark::kMillisecond);

// A slider step over a 32 x 32 sprite with the emulated TVC screen closed (argument 0) and open
// (1): the difference is the sprite drawn again by its routine on the machine and the 512 x 480
// screen painted.
void BM_SliderStepWithMachineView(benchmark::State& run) {
  static const std::string path = [] {
    const std::string file = PicturePath() + "-32.bmp";
    Bitmap picture(32, 32, PixelFormat::TrueColor24);
    std::mt19937 random(3);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x)
        picture.SetPixel(x, y, Rgb(random() % 256, random() % 256, random() % 256));
    }
    WriteBmpFile(file, picture);
    return file;
  }();
  auto form = std::make_unique<TfrmMain>(std::make_unique<SilentDialogs>());
  form->show();
  QCoreApplication::processEvents();
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics4)->click();
  form->OpenPictures({path});
  QWidget* screen = nullptr;
  if (run.range(0)) {
    Child<QAction>(*form, "mniMachineView")->trigger();
    screen = form->findChild<MachineView*>("dlgMachineView");
    QCoreApplication::processEvents();
  }
  QWidget* viewport = Child<QScrollArea>(*form, "ScrollBox")->viewport();
  QSlider* slider = Child<QSlider>(*form, "trbRedTolerance");
  int direction = 1;
  for (auto _ : run) {
    slider->triggerAction(direction > 0 ? QAbstractSlider::SliderSingleStepAdd
                                        : QAbstractSlider::SliderSingleStepSub);
    direction = -direction;
    viewport->repaint();
    if (screen) screen->repaint();
  }
}
BENCHMARK(BM_SliderStepWithMachineView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvanta::app

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The windows start from the defaults, never from the user's remembered options.
  QTemporaryDir settingsFolder;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove(korvanta::app::PicturePath(), ignored);
  return 0;
}
