#!/usr/bin/env bash
# make_seeds.sh BUILD_DIR OUT_DIR: writes the seed inputs of the fuzz targets
# into OUT_DIR/<target>/, from the sample databases (corvane-make-samples)
# and the files corvane-fuzz-seeds builds through the engine. Both programs
# come from a build configured with -DCORVANE_FUZZ=ON.
set -euo pipefail
build=${1:?usage: make_seeds.sh BUILD_DIR OUT_DIR}
out=${2:?usage: make_seeds.sh BUILD_DIR OUT_DIR}
rm -rf "$out"
mkdir -p "$out"
"$build/tools/corvane-make-samples" "$out/samples" >/dev/null
"$build/fuzz/corvane-fuzz-seeds" "$out/samples" "$out"
rm -rf "$out/samples"
