#pragma once
// The options that outlive a session, as one table of typed entries: each names its key in the
// store (QSettings, INI format), its default and the values it may take. A value that is
// missing, out of range or unreadable keeps the default without a word.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/settings.h"
#include "core/types.h"

class QSettings;

namespace korvanta::app {

struct RememberedOptions {
  Settings settings;
  ColorTolerances tolerances;
  int magnification = 1;
  bool fit = false;
};

// The defaults: the settings' own and the chain's default tolerances.
RememberedOptions DefaultRememberedOptions();

template <typename T>
struct Preference {
  QString key;
  T fallback;
  T minimum, maximum;  // inclusive
  std::function<T&(RememberedOptions&)> field;
};

const std::vector<Preference<int>>& IntPreferences();
const std::vector<Preference<bool>>& BoolPreferences();

// The store of the user's options (user scope "Korvanta").
std::unique_ptr<QSettings> OpenRememberedStore();
// Every entry read from store; an unusable one gets its default.
RememberedOptions ReadRemembered(const QSettings& store);
void WriteRemembered(QSettings& store, const RememberedOptions& options);

}  // namespace korvanta::app
