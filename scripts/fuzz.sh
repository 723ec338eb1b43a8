#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS]: builds the libFuzzer targets with clang in
# build-fuzz and runs each for SECONDS seconds (60 by default), one after
# the other. Inputs that reach new code are kept in
# build-fuzz/fuzz-corpus/<target> (and used again by the next run), the
# output of each run goes to build-fuzz/fuzz-logs/<target>.log and anything
# found (crash, hang, leak, undefined behaviour, failed check) to
# build-fuzz/fuzz-findings/<target>/. Exits 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
dir=build-fuzz

echo "== fuzz build (clang, $dir)"
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANE_FUZZ=ON -DCORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target corvane-fuzz
bash fuzz/make_seeds.sh "$dir" "$dir/fuzz-seeds"

targets=(database_file_fuzz popup_record_fuzz forms_file_fuzz delimited_reader_fuzz
         csv_import_fuzz record_layout_fuzz row_header_fuzz field_text_fuzz)
found=()
for target in "${targets[@]}"; do
  corpus="$dir/fuzz-corpus/$target"
  findings="$dir/fuzz-findings/$target"
  log="$dir/fuzz-logs/$target.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  inputs=("$corpus" "$dir/fuzz-seeds/$target")
  # Inputs that once found a fault are run first.
  [ -d "tests/data/fuzz/$target" ] && inputs+=("tests/data/fuzz/$target")
  echo "== $target ($seconds s)"
  "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${inputs[@]}" >"$log" 2>&1 &
  pid=$!
  status=0
  wait "$pid" || status=$?
  # A target that stopped on a finding leaves its scratch folder behind.
  rm -rf "/tmp/corvane-fuzz-$pid-"*
  grep -E "^stat::number_of_executed_units|^Done [0-9]+ runs" "$log" | tail -2 || true
  if [ "$status" -ne 0 ]; then
    echo "$target: found something (exit $status); see $log and $findings/" >&2
    grep -E "ERROR: |runtime error|check failed|SUMMARY" "$log" | head -5 >&2 || true
    found+=("$target")
  fi
done

if [ ${#found[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${found[*]}" >&2
  exit 1
fi
echo "fuzzing: no findings in ${#targets[@]} targets, $seconds s each"
