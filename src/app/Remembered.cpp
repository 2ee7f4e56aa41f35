#include "app/Remembered.h"

#include <QSettings>
#include <optional>

#include "app/FileTypes.h"
#include "app/FormHelpers.h"
#include "convert/chain/tolerances.h"
#include "export/asm_syntax.h"

namespace korvanta::app {
namespace {

constexpr int kMaxMagnification = 32;
constexpr int kLastTvcColour = 15;

std::optional<int> ReadValue(const QSettings& store, const Preference<int>& entry) {
  bool ok = false;
  const int value = store.value(entry.key).toString().trimmed().toInt(&ok);
  if (!ok || value < entry.minimum || value > entry.maximum) return std::nullopt;
  return value;
}

std::optional<bool> ReadBool(const QSettings& store, const QString& key) {
  const QString text = store.value(key).toString().trimmed().toLower();
  if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
  if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
  return std::nullopt;
}

Preference<int> IntEntry(const char* key, int fallback, int minimum, int maximum,
                         std::function<int&(RememberedOptions&)> field) {
  return {QString::fromUtf8(key), fallback, minimum, maximum, std::move(field)};
}

}  // namespace

RememberedOptions DefaultRememberedOptions() {
  RememberedOptions options;
  options.tolerances = kDefaultColorTolerances;
  return options;
}

const std::vector<Preference<int>>& IntPreferences() {
  static const std::vector<Preference<int>> entries = [] {
    const Settings defaults;
    using O = RememberedOptions;
    std::vector<Preference<int>> list = {
        IntEntry("graphicsMode", defaults.graphicsMode, kGraphics2, kGraphics16,
                 [](O& o) -> int& { return o.settings.graphicsMode; }),
        // Every file type of the sprite-layout table, the C header too.
        IntEntry("fileType", defaults.exportMode, SmallestFileType(), LargestFileType(),
                 [](O& o) -> int& { return o.settings.exportMode; }),
        IntEntry("asmSyntax", defaults.asmSyntax, kAsmPasmo, kAsmSdas,
                 [](O& o) -> int& { return o.settings.asmSyntax; }),
        IntEntry("transparentColor", defaults.transparentColor, 0, kLastTvcColour,
                 [](O& o) -> int& { return o.settings.transparentColor; }),
        IntEntry("matchMethod", defaults.matchMethod, kMatchChain, kMatchNearest,
                 [](O& o) -> int& { return o.settings.matchMethod; }),
        IntEntry("dither", defaults.dither, kDitherNone, kDitherBayer8,
                 [](O& o) -> int& { return o.settings.dither; }),
        IntEntry("ditherStrength", defaults.ditherStrength, 0, 100,
                 [](O& o) -> int& { return o.settings.ditherStrength; }),
        IntEntry("frameWidth", defaults.frameWidth, 0, kMaxPictureWidth,
                 [](O& o) -> int& { return o.settings.frameWidth; }),
        IntEntry("frameHeight", defaults.frameHeight, 0, kMaxPictureHeight,
                 [](O& o) -> int& { return o.settings.frameHeight; }),
        IntEntry("compression", defaults.compression, kCompressNone, kCompressZx0,
                 [](O& o) -> int& { return o.settings.compression; }),
        IntEntry("magnification", 1, 1, kMaxMagnification,
                 [](O& o) -> int& { return o.magnification; }),
    };
    for (std::size_t k = 0; k < kToleranceInfo.size(); ++k) {
      const ToleranceInfo& info = kToleranceInfo[k];
      list.push_back({QStringLiteral("tolerances/") + Utf8(info.cliName), info.defaultValue,
                      info.minimum, info.maximum, [k](O& o) -> int& { return o.tolerances[k]; }});
    }
    return list;
  }();
  return entries;
}

const std::vector<Preference<bool>>& BoolPreferences() {
  static const std::vector<Preference<bool>> entries = [] {
    const Settings defaults;
    using O = RememberedOptions;
    return std::vector<Preference<bool>>{
        {QStringLiteral("mask"), defaults.withMask, false, true,
         [](O& o) -> bool& { return o.settings.withMask; }},
        {QStringLiteral("sizeLine"), defaults.saveWidthAndHeight, false, true,
         [](O& o) -> bool& { return o.settings.saveWidthAndHeight; }},
        {QStringLiteral("oneFile"), defaults.saveToOneBinFile, false, true,
         [](O& o) -> bool& { return o.settings.saveToOneBinFile; }},
        {QStringLiteral("dedupe"), defaults.dedupe, false, true,
         [](O& o) -> bool& { return o.settings.dedupe; }},
        {QStringLiteral("compressBundle"), defaults.compressBundle, false, true,
         [](O& o) -> bool& { return o.settings.compressBundle; }},
        {QStringLiteral("paletteBesideSprite"), defaults.paletteBesideSprite, false, true,
         [](O& o) -> bool& { return o.settings.paletteBesideSprite; }},
        {QStringLiteral("unpackerBeside"), defaults.unpackerBeside, false, true,
         [](O& o) -> bool& { return o.settings.unpackerBeside; }},
        {QStringLiteral("fit"), false, false, true, [](O& o) -> bool& { return o.fit; }},
    };
  }();
  return entries;
}

std::unique_ptr<QSettings> OpenRememberedStore() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("Korvanta"), QStringLiteral("Korvanta"));
}

RememberedOptions ReadRemembered(const QSettings& store) {
  RememberedOptions options = DefaultRememberedOptions();
  for (const Preference<int>& entry : IntPreferences()) {
    entry.field(options) = ReadValue(store, entry).value_or(entry.fallback);
  }
  for (const Preference<bool>& entry : BoolPreferences()) {
    entry.field(options) = ReadBool(store, entry.key).value_or(entry.fallback);
  }
  return options;
}

void WriteRemembered(QSettings& store, const RememberedOptions& options) {
  RememberedOptions copy = options;
  for (const Preference<int>& entry : IntPreferences())
    store.setValue(entry.key, entry.field(copy));
  for (const Preference<bool>& entry : BoolPreferences()) {
    store.setValue(entry.key, entry.field(copy));
  }
}

}  // namespace korvanta::app
