#!/usr/bin/env bash
# Builds the Debian packages from a build folder and checks them as a user would get them: unpacked
# into a scratch root, the program answers --version and --help, every run path stays inside the
# package, the AppStream file is valid, lintian finds no error; then the example host program is
# built against the unpacked development package, with find_package and with pkg-config, and run
# offscreen: its page view and thumbnail strip must show a known test image.
# Usage: check_packages.sh BUILD-DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

note "packages from $build"
rm -f "$build"/*.deb
(cd "$build" && cpack >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
station=$(compgen -G "$build/orlstation_*.deb") || fail "no station package"
dev=$(compgen -G "$build/liborlview-dev_*.deb") || fail "no development package"
root=$work/root
for deb in "$station" "$dev"; do
  dpkg-deb -x "$deb" "$root"
  note "$(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
done
dpkg-deb -f "$station" Recommends | grep -qw sane-utils || fail "the station does not recommend sane-utils"

note "the unpacked program answers --version and --help without a display"
program=$root/usr/bin/OrlCaptureTool
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u LD_LIBRARY_PATH "$program" --version) || fail "--version failed"
[ "$version" = "OrlCaptureTool 1.0" ] || fail "--version printed: $version"
env -u DISPLAY -u WAYLAND_DISPLAY -u LD_LIBRARY_PATH "$program" --help | grep -q '^Usage: OrlCaptureTool' ||
  fail "--help does not print the usage"

note "orlpdf answers --version and has its man page"
orlpdf=$root/usr/bin/orlpdf
version=$(env -u LD_LIBRARY_PATH "$orlpdf" --version) || fail "orlpdf --version failed"
[ "$version" = "orlpdf 1.0.0" ] || fail "orlpdf --version printed: $version"
[ -e "$root/usr/share/man/man1/orlpdf.1.gz" ] || fail "no man page of orlpdf"
dpkg-deb -f "$station" Depends | grep -qw 'libzxing[0-9]*' || fail "the station does not depend on zxing-cpp"

note "run paths stay inside the package"
multiarch=$(gcc -print-multiarch)
private=$root/usr/lib/$multiarch/orlstation
[ -e "$private/libOrlView.so.3" ] || fail "no private library folder $private"
for binary in "$program" "$orlpdf" "$private"/*.so*; do
  [ -L "$binary" ] && continue
  runpath=$(readelf -d "$binary" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
  [ -n "$runpath" ] || fail "$binary has no run path"
  IFS=: read -ra entries <<<"$runpath"
  for entry in "${entries[@]}"; do
    [[ "$entry" == '$ORIGIN'* ]] || fail "$binary: run path $entry does not start at the file"
    target=$(realpath -m "$(dirname "$binary")/${entry#\$ORIGIN}")
    [[ "$target" == "$root"/* ]] || fail "$binary: run path $entry leaves the package"
  done
  deps=$(env -u LD_LIBRARY_PATH ldd "$binary")
  ! grep -q 'not found' <<<"$deps" || fail "$binary: $(grep 'not found' <<<"$deps")"
  ! grep -E 'lib(Orl[A-Za-z]*|twscan)\.so' <<<"$deps" | grep -v "=> $root/" | grep -q . ||
    fail "$binary uses the station's libraries from outside the package"
done

note "AppStream metadata"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "AppStream metadata not valid"

note "lintian"
lintian --fail-on error "$station" "$dev" 2>&1 | tee "$work/lintian.log" ||
  fail "lintian found errors"

# A page of one known colour: the page view shows it fitted, the strip as a thumbnail.
page=$work/known.png
convert -size 300x200 'xc:rgb(30,60,200)' "PNG24:$page"
shows_known_page() {
  local shot=$1 centre strip
  centre=$(convert "$shot" -format '%[pixel:p{470,300}]' info:)
  [ "$centre" = "srgb(30,60,200)" ] || fail "the page view shows $centre at its centre ($shot)"
  strip=$(convert "$shot" -crop 140x600+0+0 +repage -fill white +opaque 'rgb(30,60,200)' -fill black \
    -opaque 'rgb(30,60,200)' -precision 15 -format '%[fx:int(w*h*(1-mean)+0.5)]' info:)
  [ "$strip" -gt 1000 ] || fail "the thumbnail strip shows $strip pixels of the page ($shot)"
}

note "the unpacked orlpdf makes a PDF/A document of a page"
env -u LD_LIBRARY_PATH "$orlpdf" -o "$work/known.pdf" "$page" || fail "orlpdf did not write a document"
qpdf --check "$work/known.pdf" >/dev/null || fail "orlpdf's document does not pass qpdf --check"

note "the example host program, built with find_package(OrlView)"
cmake -S "$here/../examples" -B "$work/example-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$root/usr" \
  >"$work/example-cmake.log" 2>&1 || { cat "$work/example-cmake.log"; fail "configure of the example"; }
cmake --build "$work/example-cmake" >>"$work/example-cmake.log" 2>&1 ||
  { cat "$work/example-cmake.log"; fail "build of the example"; }
QT_QPA_PLATFORM=offscreen env -u LD_LIBRARY_PATH "$work/example-cmake/orlview_example" "$page" "$work/cmake.png" ||
  fail "the example built with CMake did not run"
shows_known_page "$work/cmake.png"

note "the example host program, built with pkg-config"
export PKG_CONFIG_PATH=$root/usr/lib/$multiarch/pkgconfig
# shellcheck disable=SC2046
g++ -std=c++20 -o "$work/example-pc" "$here/../examples/orlview_example.cpp" $(pkg-config --cflags --libs orlview) ||
  fail "build of the example with pkg-config"
QT_QPA_PLATFORM=offscreen env -u LD_LIBRARY_PATH "$work/example-pc" "$page" "$work/pkg-config.png" ||
  fail "the example built with pkg-config did not run"
shows_known_page "$work/pkg-config.png"

echo "PASS: packages $(basename "$station") and $(basename "$dev")"
