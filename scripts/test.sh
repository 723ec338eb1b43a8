#!/usr/bin/env bash
# Builds and runs every test twice: once as shipped, once with
# AddressSanitizer and UndefinedBehaviorSanitizer (the desktop
# application's tests run offscreen in both); from the plain build writes
# the screenshots of the desktop application under Xvfb and builds and
# checks the Debian package (scripts/package-check.sh); then builds the
# suites that run threads with ThreadSanitizer and runs them; then builds the
# fuzz targets with clang and runs each for 30 seconds (those of
# synchronisation for 60).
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

# ThreadSanitizer: the suites whose code runs on more than one thread (the
# engine on different databases at once, the HTTP client's cancel flag, the
# simulated handheld's serving thread, the sync session against it). The desktop application is left out: Debian's
# Qt is not built with ThreadSanitizer, so it would only report Qt itself.
tsan_targets=(concurrency_tests platform_tests wayfold_client_tests wayfold_sim_tests sync_tests)
dir=build-test-thread
echo "== thread build (${tsan_targets[*]})"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE_THREAD=ON \
  -DCORVANE_BUILD_APP=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target "${tsan_targets[@]}"
echo "== thread tests"
# Only the targets above are built: ctest lists the other suites as
# NOT_BUILT, and the packaging checks (label packaging, and the CLI's own
# suites, cli_*) need the whole build.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --exclude-regex '_NOT_BUILT$|^cli_' \
  --label-exclude packaging

echo "== fuzz (clang, build-fuzz, 30 s a target, 60 s for those of synchronisation)"
bash scripts/fuzz.sh 30
