#!/usr/bin/env bash
# scripts/screenshots.sh BUILD_DIR OUT_DIR: runs the desktop application's
# screenshot tool built in BUILD_DIR (corvane-screenshots and
# corvane-make-samples; nothing is built here) under a virtual X display on the sample databases and writes
# PNGs of the launch window, a database window with a view and a sort, the
# find panel, the database properties (fields, views with a filter being
# changed, protection, a Link field's settings) and the preferences, the
# record form (also at its first size and enlarged), the popup list editor,
# the review of conflicts with another copy, the history of backups, a new
# database with its properties and the user guide in the help window into
# OUT_DIR; then it syncs an Android user whose device is a folder
# standing for a mounted volume and writes the session window mid-sync, a
# partnership wizard step, the users window and the sync settings. A second
# pass in German writes the launch window, the database window, the record
# form and the database properties as de-*.png.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: scripts/screenshots.sh BUILD_DIR OUT_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
app="$build/tools/screenshots/corvane-screenshots"
samples="$build/tools/corvane-make-samples"
for tool in "$app" "$samples"; do
  [ -x "$tool" ] || { echo "screenshots: $tool is missing; build it first" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "screenshots: xvfb-run is missing (scripts/deps.sh installs it)" >&2; exit 1; }

# A home of its own, so that the user's settings and documents stay untouched.
home=$(mktemp -d /tmp/corvane-screenshots.XXXXXX)
trap 'rm -rf "$home"' EXIT
user="Ana's iPhone"
folder="$home/Documents/Corvane/$user"
mkdir -p "$folder"
"$samples" "$folder" --every-field-type >/dev/null
# The Android device: its identity file and its databases on a "volume".
volume="$home/volume"
mkdir -p "$volume/Corvane/Info"
printf 'BEN-TABLET-0001\n' > "$volume/Corvane/Info/deviceid.txt"
"$samples" "$volume/Corvane" >/dev/null

HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb \
  timeout 120 xvfb-run -a -s "-screen 0 1280x900x24" \
  "$app" --user "$user" --android "Ben's Tablet=$volume" "$out" \
  "$folder/Inventory.pdb" "$folder/Contacts.pdb" "$folder/Workshop.pdb"

# The German pass: a fresh home (its first start takes the German
# preferences), the same samples, no sync.
de_home=$(mktemp -d /tmp/corvane-screenshots-de.XXXXXX)
trap 'rm -rf "$home" "$de_home"' EXIT
de_folder="$de_home/Documents/Corvane/$user"
mkdir -p "$de_folder" "$de_home/pictures"
"$samples" "$de_folder" --every-field-type >/dev/null
HOME="$de_home" XDG_CONFIG_HOME="$de_home/.config" XDG_DATA_HOME="$de_home/.local/share" \
  XDG_RUNTIME_DIR="$de_home/runtime" QT_QPA_PLATFORM=xcb LANG=de_DE.UTF-8 \
  timeout 120 xvfb-run -a -s "-screen 0 1280x900x24" \
  "$app" --locale de_DE --user "$user" "$de_home/pictures" \
  "$de_folder/Inventory.pdb" "$de_folder/Contacts.pdb" "$de_folder/Workshop.pdb"
for name in launch-window database-window record-form database-properties; do
  cp "$de_home/pictures/$name.png" "$out/de-$name.png"
done
ls "$out"/*.png
