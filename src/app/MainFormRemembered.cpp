// The options that outlive a session: written when the window closes, read back at start.
// A value that is missing, out of range or unreadable keeps the default without a word.
#include <QCheckBox>
#include <QDir>
#include <QSettings>
#include <QSignalBlocker>
#include <QSlider>

#include "app/FormHelpers.h"
#include "app/MainForm.h"
#include "convert/tolerances.h"

namespace korvanta::app {
namespace {

constexpr int kMaxMagnification = 32;

std::optional<int> ReadInt(const QSettings& store, const QString& key, int minimum, int maximum) {
  bool ok = false;
  // A missing key reads as an empty string, which fails the conversion just as "4x" does, so both
  // end as no value.
  const int value = store.value(key).toString().trimmed().toInt(&ok);
  if (!ok || value < minimum || value > maximum) return std::nullopt;
  return value;
}

std::optional<bool> ReadBool(const QSettings& store, const QString& key) {
  const QString text = store.value(key).toString().trimmed().toLower();
  // Case and surrounding blanks don't matter, and 1 and 0 are accepted besides the words; other
  // text counts as no value.
  if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
  if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
  return std::nullopt;
}

QString ToleranceKey(std::size_t k) {
  // Keyed by name and not by position, so reordering the table keeps stored values with their
  // sliders, while renaming an entry loses its value.
  return QStringLiteral("tolerances/") + Utf8(kToleranceInfo[k].cliName);
}

}  // namespace

std::unique_ptr<QSettings> TfrmMain::OpenStore() {
  // Reading and saving both open the store here, which keeps them on the same user-level INI file.
  // The caller owns the object.
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("Korvanta"), QStringLiteral("Korvanta"));
}

void TfrmMain::RestoreGeometry() {
  const auto store = OpenStore();
  const QByteArray geometry = store->value(QStringLiteral("window/geometry")).toByteArray();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
}

void TfrmMain::RestoreRemembered() {
  const auto store = OpenStore();
  if (const auto mode = ReadInt(*store, QStringLiteral("graphicsMode"), 0, 2)) {
    rgbGraphicsMode->setItemIndex(*mode);
  }
  if (const auto type = ReadInt(*store, QStringLiteral("fileType"), 0, 2)) {
    rgbExportMode->setItemIndex(*type);
  }
  if (const auto mask = ReadBool(*store, QStringLiteral("mask"))) chbWithMask->setChecked(*mask);
  if (const auto line = ReadBool(*store, QStringLiteral("sizeLine"))) {
    chbSaveWidthAndHeight->setChecked(*line);
  }
  if (const auto one = ReadBool(*store, QStringLiteral("oneFile"))) {
    chbSaveToOneBinFile->setChecked(*one);
  }
  // A list with nothing chosen is saved as -1, which falls below the minimum and is ignored here.
  if (const auto colour = ReadInt(*store, QStringLiteral("transparentColor"), 0, 15)) {
    cmbTransparentColor->setCurrentIndex(*colour);
  }
  // The values are gathered in a copy that starts from the current ones, so an unusable entry
  // leaves its slider alone, and ApplyTolerances runs at most once, only when something differs.
  ColorTolerances tolerances = state.colorTolerances;
  for (std::size_t k = 0; k < tolerances.size(); ++k) {
    const ToleranceInfo& info = kToleranceInfo[k];
    if (const auto value = ReadInt(*store, ToleranceKey(k), info.minimum, info.maximum)) {
      tolerances[k] = *value;
    }
  }
  if (tolerances != state.colorTolerances) {
    state.colorTolerances = tolerances;
    ApplyTolerances();
  }
  if (const auto factor = ReadInt(*store, QStringLiteral("magnification"), 1, kMaxMagnification)) {
    // Restored even when the fit is on as well, because chbFitToScreenClick takes the
    // magnification from the slider when the fit is switched off.
    trbStretchSize->setValue(*factor);
  }
  if (const auto fit = ReadBool(*store, QStringLiteral("fit"))) chbFitToScreen->setChecked(*fit);
  const QString folder = store->value(QStringLiteral("lastFolder")).toString();
  // A folder that has been deleted or is out of reach since the last session is passed over.
  if (!folder.isEmpty() && QDir(folder).exists()) dialogs_->setFolder(folder);
}

void TfrmMain::SaveRemembered() {
  const auto store = OpenStore();
  store->setValue(QStringLiteral("graphicsMode"), rgbGraphicsMode->itemIndex());
  store->setValue(QStringLiteral("fileType"), rgbExportMode->itemIndex());
  store->setValue(QStringLiteral("mask"), chbWithMask->isChecked());
  store->setValue(QStringLiteral("sizeLine"), chbSaveWidthAndHeight->isChecked());
  store->setValue(QStringLiteral("oneFile"), chbSaveToOneBinFile->isChecked());
  store->setValue(QStringLiteral("transparentColor"), cmbTransparentColor->currentIndex());
  for (std::size_t k = 0; k < state.colorTolerances.size(); ++k) {
    store->setValue(ToleranceKey(k), state.colorTolerances[k]);
  }
  // The slider is saved and not stretchSize, which chbFitToScreenClick sets to 1 when the picture
  // is fitted.
  store->setValue(QStringLiteral("magnification"), trbStretchSize->value());
  store->setValue(QStringLiteral("fit"), chbFitToScreen->isChecked());
  store->setValue(QStringLiteral("lastFolder"), dialogs_->folder());
  store->setValue(QStringLiteral("window/geometry"), saveGeometry());
  // Writes the values out now instead of leaving it to the store's destruction.
  store->sync();
}

}  // namespace korvanta::app
