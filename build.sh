#!/usr/bin/env bash
# Installs what is missing, builds, and then starts the workstation or runs the tests.
#   ./build.sh run            set up, build and start veldra
#   ./build.sh test           set up, build and run every test headless
#   ./build.sh test --sanitize  the same with AddressSanitizer and UndefinedBehaviorSanitizer
#   ./build.sh build          set up and build only
set -euo pipefail
cd "$(dirname "$0")"

what=${1:-run}
sanitize=0
[ "${2:-}" = "--sanitize" ] && sanitize=1

PACKAGES=(cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-multimedia-dev libqt6opengl6-dev libgl-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav gstreamer1.0-alsa
  libtiff-dev libjpeg62-turbo-dev libzip-dev libgtest-dev xdg-utils
  fonts-liberation
  libxcb1-dev
  xvfb openbox xdotool x11-utils qt6-qpa-plugins)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  local dir=build args=()
  if [ $sanitize -eq 1 ]; then dir=build-asan; args+=(-DVELDRA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug); fi
  cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
  BUILD_DIR=$dir
}

install_missing
build

case "$what" in
  build) ;;
  run)
    exec "$BUILD_DIR/bin/veldra" ;;
  test)
    export QT_QPA_PLATFORM=offscreen
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 600 ;;
  *) echo "usage: $0 run|test [--sanitize]|build" >&2; exit 2 ;;
esac
