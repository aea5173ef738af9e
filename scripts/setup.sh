#!/usr/bin/env bash
# Installs, from Debian's packages and only when missing, everything the station needs to build,
# test and run. Quick when all is present: it asks dpkg first and calls apt-get only for what is missing.
set -euo pipefail

packages=(
  g++ clang libclang-rt-14-dev cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev qt6-l10n-tools libpoppler-qt6-dev
  libtiff-dev libjpeg62-turbo-dev libturbojpeg0-dev libpng-dev libgif-dev zlib1g-dev
  libsane-dev libsane1 libsane-common sane-utils locales
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick fonts-wqy-microhei
  libtiff-tools libjpeg-turbo-progs
  libqpdf-dev qpdf icc-profiles-free poppler-utils img2pdf libzxing-dev
  libtesseract-dev tesseract-ocr tesseract-ocr-chi-sim tesseract-ocr-eng fonts-noto-cjk
  dpkg-dev file lintian appstream
)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The scanning library speaks Chinese under zh_* locales; its tests need that locale to exist.
if ! locale -a 2>/dev/null | grep -qixE 'zh_CN\.utf-?8'; then
  echo "setup: generating the zh_CN.UTF-8 locale"
  "${sudo_cmd[@]}" localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
