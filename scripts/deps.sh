#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, and any
# further packages named as arguments, when missing. The desktop
# application needs Qt 6 (Widgets, PrintSupport, Test), its X11 platform
# plugin, fonts, and Xvfb with xauth for the screenshot run.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libcli11-dev nlohmann-json3-dev
  # the HTTP client and the simulated handheld
  libcurl4-openssl-dev libcpp-httplib-dev pkg-config
  # the desktop application: Qt 6, its X11 platform plugin and fonts; Xvfb
  # and xauth for the screenshot run
  qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core xvfb xauth
  # its translations: Qt's Linguist tools (lupdate, lrelease and their CMake
  # functions) and Qt's own translations for the standard dialogs
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  # the icons' PNG sizes, and the checks of manual pages and completion
  librsvg2-bin man-db groff-base bash-completion
  # rst2html5, which builds the desktop application's user guide
  python3-docutils
  # the Debian package and its desktop integration checks (scripts/package-check.sh)
  dpkg-dev desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl libglib2.0-bin
  "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
