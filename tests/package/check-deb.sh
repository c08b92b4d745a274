#!/usr/bin/env bash
# Builds the .deb of the build folder with cpack, unpacks it with dpkg -x into
# a scratch root and checks the installed tree where it lies: its layout, its
# dependencies, the programs' --version without a display, and a C program
# built against calbridge through the installed pkg-config file.
#   check-deb.sh <build folder> <version>
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack could not build the package"
fi
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb"
deb=${debs[0]}

# The dependencies come from the libraries the programs link.
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for package in libc6 libstdc++6 libqt6widgets6 libsqlite3-0 libcanberra0 libical3 libcurl4 libxml2 libsecret-1-0; do
  grep -qxF "$package" <<<"$names" || fail "Depends lacks $package"
done

root=$scratch/root
dpkg -x "$deb" "$root"
usr=$root/usr
for file in bin/vtcal lib/vantorel-calendar/calendar lib/vantorel-calendar/setupstub include/calbridge.h \
  share/vantorel-calendar/alert.wav share/vantorel-calendar/signs.bmp share/vantorel-calendar/cmnbits.vdb \
  share/vantorel-calendar/vtcalbg.jpg share/vantorel-calendar/help share/man/man1/vtcal.1; do
  [ -e "$usr/$file" ] || fail "the package lacks /usr/$file"
done
[ -L "$usr/bin/vantorel-calendar" ] || fail "/usr/bin/vantorel-calendar is no link"
[ ! -e "$usr/bin/calendar" ] || fail "/usr/bin/calendar belongs to Debian's calendar package"
ls "$usr"/share/applications/*.desktop "$usr"/share/metainfo/*.metainfo.xml >/dev/null ||
  fail "the desktop entry or the AppStream file is missing"
[ -n "$(find "$usr/share/icons/hicolor/scalable/apps" -name '*.svg')" ] || fail "no scalable icon"
[ -n "$(find "$usr/share/icons/hicolor/48x48/apps" -name '*.png')" ] || fail "no 48x48 icon"
calbridge=$(find "$usr/lib" -name 'libcalbridge.so.1' -type l)
[ -n "$calbridge" ] || fail "libcalbridge.so.1 is missing"
libdir=$(dirname "$calbridge")
[ -L "$libdir/libcalbridge.so" ] && [ -e "$libdir/libQorHLink.so.1" ] || fail "the library links are incomplete"
objdump -p "$calbridge" | grep -q 'SONAME *libcalbridge.so.1$' || fail "libcalbridge has no versioned SONAME"

# No display, a data folder of its own that --version must not even create.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export VANTOREL_HOME=$scratch/home
out=$("$usr/bin/vantorel-calendar" --version) || fail "vantorel-calendar --version failed"
[ "$out" = "Vantorel Calendar $version" ] || fail "vantorel-calendar --version printed: $out"
[ ! -e "$VANTOREL_HOME" ] || fail "vantorel-calendar --version made the data folder"
out=$("$usr/bin/vtcal" --version) || fail "vtcal --version failed"
[ "$out" = "vtcal $version" ] || fail "vtcal --version printed: $out"

# A program of someone else's, built and run against the unpacked library.
cat >"$scratch/client.c" <<'C'
#include <calbridge.h>
#include <stdio.h>
int main(void)
{
    char path[512];
    if (!KalGetProgramPath(path, sizeof path))
        return 1;
    puts(path);
    return 0;
}
C
flags=$(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs calbridge) || fail "pkg-config finds no calbridge"
cc -o "$scratch/client" "$scratch/client.c" $flags || fail "a client cannot be built with: $flags"
out=$(LD_LIBRARY_PATH="$libdir" "$scratch/client") || fail "the client failed"
[ "$out" = "$VANTOREL_HOME" ] || [ "$out" = "$VANTOREL_HOME/" ] || fail "the client read the data folder as: $out"
echo "package ok: $(basename "$deb")"
