#!/usr/bin/env bash
# Installs the Debian packages the build and the runtime need, when any is missing; with --test also those only the
# tests need (make test), with --package those `make deb` needs.
# As root it runs apt-get; otherwise it prints the exact command to run and fails.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config python3
  qt6-base-dev qt6-translations-l10n qt6-wayland fonts-ipafont-gothic
  qt6-webengine-dev
  libpcre2-dev
  libffi-dev
  libgdk-pixbuf-2.0-dev
  libx11-dev libxtst-dev libfontconfig-dev libarchive-dev libcurl4-openssl-dev
  libglib2.0-dev
  nlohmann-json3-dev
  mecab libmecab2 mecab-ipadic-utf8
  libfluidsynth-dev fluid-soundfont-gm
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad
)
test_packages=(
  libgtest-dev
  python3-pyftpdlib unzip curl
  gstreamer1.0-tools sox poppler-utils
  xvfb openbox x11-utils x11-apps
  time
)
package_packages=(dpkg-dev file)

for option in "$@"; do
  case "$option" in
    --test) packages+=("${test_packages[@]}") ;;
    --package) packages+=("${package_packages[@]}") ;;
    *) echo "usage: $0 [--test] [--package]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run: sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
