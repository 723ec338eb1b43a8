#!/usr/bin/env bash
# Measures open, save, sort, filters, quick search, export, import, merge,
# dump and check on a 65,000-record database next to cat, dd and sqlite3,
# and prints the table described in docs/performance.md. Not run by CI: the
# figures are only meaningful on a quiet machine. Extra options go to
# corvane-bench-report (--runs N, --repetitions N, --min-time SECONDS,
# --reuse-data).
set -euo pipefail
cd "$(dirname "$0")/.."
# Beyond the build: Google Benchmark and the sqlite3 shell it is compared with.
bash scripts/deps.sh libbenchmark-dev sqlite3

dir=build-bench
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BENCH=ON >/dev/null
cmake --build "$dir" -j "$(nproc)" --target corvane-bench corvane-bench-report

echo "load before the run: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
exec "$dir/bench/corvane-bench-report" --data "$dir/bench-data" --markdown "$dir/bench-report.md" "$@"
