#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS [SYNC_SECONDS]]: builds the libFuzzer targets with
# clang in build-fuzz and runs each for SECONDS seconds (60 by default); the
# targets of synchronisation (settings file, device lists, web service
# answers, volume identity, simulator uploads) run for SYNC_SECONDS seconds
# each (60 by default). As many targets run at once as there are processors.
# Inputs that reach new code are kept in build-fuzz/fuzz-corpus/<target> (and
# used again by the next run), the output of each run goes to
# build-fuzz/fuzz-logs/<target>.log and anything found (crash, hang, leak,
# undefined behaviour, failed check) to build-fuzz/fuzz-findings/<target>/.
# Exits 1 when any target found something.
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
status_dir="$dir/fuzz-status"
rm -rf "$status_dir"
mkdir -p "$status_dir"
# run_target TARGET SECONDS: runs one target and writes its summary (and, on
# a finding, the first lines of what it found) to $status_dir/TARGET, whose
# first line is its exit status.
run_target() {
  local target=$1 time=$2
  local corpus="$dir/fuzz-corpus/$target"
  local findings="$dir/fuzz-findings/$target"
  local log="$dir/fuzz-logs/$target.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  local inputs=("$corpus" "$dir/fuzz-seeds/$target")
  # Inputs that once found a fault are run first.
  [ -d "tests/data/fuzz/$target" ] && inputs+=("tests/data/fuzz/$target")
  "$dir/fuzz/$target" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${inputs[@]}" >"$log" 2>&1 &
  local pid=$!
  local status=0
  wait "$pid" || status=$?
  # A target that stopped on a finding leaves its scratch folder behind.
  rm -rf "/tmp/corvane-fuzz-$pid-"*
  {
    echo "$status"
    echo "== $target ($time s)"
    grep -E "^stat::number_of_executed_units|^Done [0-9]+ runs" "$log" | tail -2 || true
    if [ "$status" -ne 0 ]; then
      echo "$target: found something (exit $status); see $log and $findings/"
      grep -E "ERROR: |runtime error|check failed|SUMMARY" "$log" | head -5 || true
    fi
  } >"$status_dir/$target"
}
# The targets run side by side, one a processor; each still gets its full
# time.
parallel=$(nproc)
running=0
start_target() {
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$1" "$2" &
  running=$((running + 1))
}
for target in "${sync_targets[@]}"; do start_target "$target" "$sync_seconds"; done
for target in "${targets[@]}"; do start_target "$target" "$seconds"; done
wait
found=()
for target in "${targets[@]}" "${sync_targets[@]}"; do
  if [ ! -f "$status_dir/$target" ]; then
    echo "$target: did not report" >&2
    found+=("$target")
    continue
  fi
  tail -n +2 "$status_dir/$target"
  [ "$(head -1 "$status_dir/$target")" = 0 ] || found+=("$target")
done

if [ ${#found[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${found[*]}" >&2
  exit 1
fi
echo "fuzzing: no findings in ${#targets[@]} targets, $seconds s each, and ${#sync_targets[@]}" \
  "targets of synchronisation, $sync_seconds s each"
