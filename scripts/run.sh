#!/usr/bin/env bash
# Builds corvane-cli, writes the sample databases to samples/ and shows one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build build
./build/tools/corvane-make-samples samples
echo
./build/src/cli/corvane-cli info samples/Contacts.pdb
echo
./build/src/cli/corvane-cli dump samples/Contacts.pdb
