#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the
# editor, and making and checking its Debian package, need. Installs only
# what is missing; as a non-root user it prints the command to run instead,
# with sudo and, for systems without sudo, with su.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic
  xvfb xauth xdotool imagemagick
  libx11-dev libxtst-dev libxcb1-dev
  locales
  libfreetype-dev xfonts-shinonome
  xfonts-efont-unicode xfonts-intl-japanese xfonts-kappa20 xfonts-mplus xfonts-unifont xfonts-base
  libtomlplusplus-dev libgif-dev zlib1g-dev libdeflate-dev libzip-dev libicu-dev
  libpng-dev
  librsvg2-bin dpkg-dev desktop-file-utils appstream groff-base x11-utils
  debhelper lintian file man-db
  clang-format
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Makes the locale $1 (such as de_DE.UTF-8) where we may.
make_locale() {
  local name=$1
  if [ "$(id -u)" -eq 0 ] && ! locale -a 2>/dev/null | grep -qi "^${name%%.*}\.utf-\?8$"; then
    sed -i "s/^# *\($name UTF-8\)/\1/" /etc/locale.gen 2>/dev/null || true
    grep -q "^$name UTF-8" /etc/locale.gen 2>/dev/null || echo "$name UTF-8" >>/etc/locale.gen
    locale-gen >/dev/null 2>&1 || true
  fi
}

# The tests check that number texts keep their "." under a locale that
# writes ",", and that both programs speak Japanese under a Japanese one.
test_locales() {
  make_locale de_DE.UTF-8
  make_locale ja_JP.UTF-8
}

if [ ${#missing[@]} -eq 0 ]; then
  test_locales
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  echo "or, without sudo, as root:" >&2
  echo "  su -c 'apt-get install -y ${missing[*]}'" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
test_locales
