#!/usr/bin/env bash
# Builds and runs every test twice: once as shipped, once with
# AddressSanitizer and UndefinedBehaviorSanitizer; then the suites whose code
# runs on more than one thread with ThreadSanitizer; then builds the fuzz
# targets with clang and runs each for 60 seconds.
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
done

# ThreadSanitizer: the libraries and the test that works on different
# databases on different threads at once.
tsan_targets=(concurrency_tests)
dir=build-test-thread
echo "== thread build (${tsan_targets[*]})"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE_THREAD=ON >/dev/null
cmake --build "$dir" -j "$jobs" --target "${tsan_targets[@]}"
echo "== thread tests"
# Only the targets above are built: ctest lists the other suites as NOT_BUILT.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --exclude-regex '_NOT_BUILT$'

echo "== fuzz (clang, build-fuzz, 60 s a target)"
bash scripts/fuzz.sh 60
