# Installs the Debian packages Korvanta needs that are not on the machine yet.
# Sourced by run.sh and test.sh.
korvanta_ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

KORVANTA_BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev libgtest-dev libgmock-dev
  libbenchmark-dev libpng-dev libgif-dev fonts-dejavu-core fonts-liberation2 qt6-translations-l10n
  qt6-tools-dev qt6-l10n-tools libz80ex-dev libtomlplusplus-dev libstb-dev)
KORVANTA_TEST_PACKAGES=(clang libclang-rt-14-dev pasmo z80asm sdcc make)
# The window's screenshots (scripts/window_shots.sh): a virtual X server, window sizing, capture.
KORVANTA_SHOT_PACKAGES=(xvfb xauth xdotool x11-apps imagemagick)
