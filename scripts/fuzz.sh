#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS [SYNC_SECONDS]]: builds the libFuzzer targets with
# clang in build-fuzz and runs each for SECONDS seconds (60 by default), one
# after the other; the targets of synchronisation (settings file, device
# lists, web service answers, volume identity, simulator uploads) run for
# SYNC_SECONDS seconds each (60 by default). Inputs that reach new code are kept in
# build-fuzz/fuzz-corpus/<target> (and used again by the next run), the
# output of each run goes to build-fuzz/fuzz-logs/<target>.log and anything
# found (crash, hang, leak, undefined behaviour, failed check) to
# build-fuzz/fuzz-findings/<target>/. Exits 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
sync_seconds=${2:-60}
for value in "$seconds" "$sync_seconds"; do
  case "$value" in
    '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS [SYNC_SECONDS]]" >&2; exit 2 ;;
  esac
done
dir=build-fuzz

echo "== fuzz build (clang, $dir)"
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANE_FUZZ=ON -DCORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target corvane-fuzz
bash fuzz/make_seeds.sh "$dir" "$dir/fuzz-seeds"

targets=(database_file_fuzz popup_record_fuzz forms_file_fuzz delimited_reader_fuzz
         csv_import_fuzz record_layout_fuzz row_header_fuzz field_text_fuzz)
sync_targets=(settings_file_fuzz device_list_fuzz wayfold_client_fuzz volume_identity_fuzz
              simulator_upload_fuzz)
found=()
# run_target TARGET SECONDS
run_target() {
  local target=$1 time=$2
  local corpus="$dir/fuzz-corpus/$target"
  local findings="$dir/fuzz-findings/$target"
  local log="$dir/fuzz-logs/$target.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  local inputs=("$corpus" "$dir/fuzz-seeds/$target")
  # Inputs that once found a fault are run first.
  [ -d "tests/data/fuzz/$target" ] && inputs+=("tests/data/fuzz/$target")
  echo "== $target ($time s)"
  "$dir/fuzz/$target" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${inputs[@]}" >"$log" 2>&1 &
  local pid=$!
  local status=0
  wait "$pid" || status=$?
  # A target that stopped on a finding leaves its scratch folder behind.
  rm -rf "/tmp/corvane-fuzz-$pid-"*
  grep -E "^stat::number_of_executed_units|^Done [0-9]+ runs" "$log" | tail -2 || true
  if [ "$status" -ne 0 ]; then
    echo "$target: found something (exit $status); see $log and $findings/" >&2
    grep -E "ERROR: |runtime error|check failed|SUMMARY" "$log" | head -5 >&2 || true
    found+=("$target")
  fi
}
for target in "${targets[@]}"; do run_target "$target" "$seconds"; done
for target in "${sync_targets[@]}"; do run_target "$target" "$sync_seconds"; done

if [ ${#found[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${found[*]}" >&2
  exit 1
fi
echo "fuzzing: no findings in ${#targets[@]} targets, $seconds s each, and ${#sync_targets[@]}" \
  "targets of synchronisation, $sync_seconds s each"
