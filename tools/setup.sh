#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing) and
# configures the build folders. Sourced by run-calendar.sh, run-tests.sh,
# fuzz-long.sh and bench/peer-bench.sh.
set -euo pipefail

VT_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VT_BUILD="${VT_BUILD:-$VT_ROOT/build}"
VT_ASAN_BUILD="${VT_ASAN_BUILD:-$VT_ROOT/build-asan}"
VT_FUZZ_BUILD="${VT_FUZZ_BUILD:-$VT_ROOT/build-fuzz}"
VT_TSAN_BUILD="${VT_TSAN_BUILD:-$VT_ROOT/build-tsan}"

VT_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev qt6-base-dev libcanberra-dev libical-dev
  # a second iCalendar parser reads the exports in the tests
  python3-icalendar
  # the desktop notification test starts a session bus of its own
  dbus-daemon
  clang libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev file
  # the CalDAV sync: HTTP, XML, the desktop's password store; its tests start radicale
  libcurl4-openssl-dev libxml2-dev libsecret-1-dev radicale
  # the password store test runs the desktop's Secret Service on a bus of its own
  gnome-keyring
  # the printing tests read the text of the PDF they print
  poppler-utils
)

# Installs those of the given packages that are missing.
vt_install_packages() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Run as root or install sudo to add: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

vt_install_missing() {
  vt_install_packages "${VT_PACKAGES[@]}"
}

vt_configure_and_build() {
  cmake -S "$VT_ROOT" -B "$VT_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$VT_BUILD" --parallel "$(nproc)"
}

# Everything but the benchmarks, and the tests, with AddressSanitizer and
# UndefinedBehaviorSanitizer (gcc, -O1, so the tests stay quick). VT_ASAN_UI=OFF
# leaves out the Qt parts and their tests, should they ever make CI too slow.
vt_configure_and_build_asan() {
  local flags="-O1 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all"
  cmake -S "$VT_ROOT" -B "$VT_ASAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DVT_BUILD_UI="${VT_ASAN_UI:-ON}" -DVT_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
  cmake --build "$VT_ASAN_BUILD" --parallel "$(nproc)"
}

# The tests of the scan and of the main frame, which run the scan's passes on
# threads of their own, with ThreadSanitizer (gcc, -O1). Only those targets
# (and the programs the frame test starts) are built.
VT_TSAN_TESTS=(test_notify test_mainframe)
vt_configure_and_build_tsan() {
  local flags="-O1 -g1 -fno-omit-frame-pointer -fsanitize=thread"
  cmake -S "$VT_ROOT" -B "$VT_TSAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DVT_BUILD_UI=ON -DVT_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null
  cmake --build "$VT_TSAN_BUILD" --target "${VT_TSAN_TESTS[@]}" --parallel "$(nproc)"
}

vt_run_tsan_tests() {
  local pattern
  pattern="^($(IFS='|'; echo "${VT_TSAN_TESTS[*]}"))(\\.|$)"
  (cd "$VT_TSAN_BUILD" && ctest --output-on-failure --parallel "$(nproc)" -R "$pattern")
}

# The libFuzzer targets of tests/fuzz (clang, with the same sanitizers).
vt_configure_and_build_fuzz() {
  local flags="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
  CC=clang CXX=clang++ cmake -S "$VT_ROOT" -B "$VT_FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DVT_BUILD_UI=OFF -DVT_BUILD_TESTS=OFF -DVT_BUILD_BENCH=OFF -DVT_BUILD_FUZZ=ON \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
  cmake --build "$VT_FUZZ_BUILD" --target vt_fuzzers --parallel "$(nproc)"
}
