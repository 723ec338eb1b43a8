#!/usr/bin/env bash
# Builds and runs every test twice: once as shipped, once with
# AddressSanitizer and UndefinedBehaviorSanitizer (the desktop
# application's tests run offscreen in both); from the plain build writes
# the screenshots of the desktop application under Xvfb and builds and
# checks the Debian package (scripts/package-check.sh); then builds the
# fuzz targets with clang and runs each for 60 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
for variant in plain sanitize; do
  dir=build-test-$variant
  flag=OFF
  [ "$variant" = sanitize ] && flag=ON
  echo "== $variant build"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE=$flag >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $variant tests"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  if [ "$variant" = plain ]; then
    echo "== screenshots of the desktop application ($dir/screenshots)"
    bash scripts/screenshots.sh "$dir" "$dir/screenshots"
    echo "== package (from $dir)"
    bash scripts/package-check.sh "$dir"
  fi
done

echo "== fuzz (clang, build-fuzz, 60 s a target)"
bash scripts/fuzz.sh 60
