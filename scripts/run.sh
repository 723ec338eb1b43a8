#!/usr/bin/env bash
# Builds everything, writes the sample databases to samples/ and starts the
# desktop application on them. Without a display it says so and shows a
# sample with the command-line tool instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build build
./build/tools/corvane-make-samples samples
echo
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting corvane-desktop on the sample databases."
  exec ./build/src/app/corvane-desktop samples/Contacts.pdb samples/Inventory.pdb
fi
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): corvane-desktop needs one."
echo "Start it later with: ./build/src/app/corvane-desktop samples/Contacts.pdb"
echo "Meanwhile, a sample through the command-line tool:"
echo
./build/src/cli/corvane-cli info samples/Contacts.pdb
echo
./build/src/cli/corvane-cli dump samples/Contacts.pdb
