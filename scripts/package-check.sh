#!/usr/bin/env bash
# scripts/package-check.sh [BUILD_DIR]: builds the Debian package from a
# finished build (cpack -G DEB) and checks it as a desktop would see it:
# - the package holds the programs, the manual pages, the bash completion,
#   the file types, the icons, the launcher entry, the AppStream metadata and
#   the user guide (the last four, corvane-desktop and its manual page, when
#   the desktop application is built, with a compiled translation for each
#   translations/corvane_<language>.ts of the application; wayfold-sim and
#   its manual page when the simulator is built);
# - its dependencies were declared and resolve against the Debian archive;
# - desktop-file-validate accepts the launcher entry and appstreamcli the
#   metadata;
# - with the package's file types installed in a scratch XDG_DATA_HOME,
#   xdg-mime (and GIO, as file managers use it) names our types for a sample
#   database and a forms file and not for a text file called notes.pdb, and
#   the launcher entry is the default application for databases;
# - the packaged corvane-cli runs, its manual page shows and its completion
#   loads.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
build=$(cd "$build" && pwd)
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "package-check: $build is not a build folder" >&2
  exit 2
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
ok() { echo "ok: $*"; }
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

echo "== package (cpack -G DEB in $build)"
rm -f "$build"/corvane-desktop_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  echo "package-check: cpack failed" >&2
  exit 1
}
deb=$(ls "$build"/corvane-desktop_*.deb)
ok "built $(basename "$deb")"

# What the build defines decides what the package must hold.
targets=$(ninja -C "$build" -t targets all 2>/dev/null | sed -n 's/^\([^:]*\): .*/\1/p')
has_target() { grep -qx "$1" <<<"$targets"; }
app=0 sim=0
has_target corvane-desktop && app=1
has_target wayfold-sim && sim=1

echo "== contents"
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' >"$work/contents"
expect=(/usr/bin/corvane-cli
        /usr/share/bash-completion/completions/corvane-cli
        /usr/share/mime/packages/corvane-desktop.xml
        /usr/share/icons/hicolor/scalable/mimetypes/application-x-corvane-database.svg
        /usr/share/icons/hicolor/scalable/mimetypes/application-x-corvane-forms.svg)
for page in "$build"/man/man1/*.1.gz; do expect+=("/usr/share/man/man1/$(basename "$page")"); done
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
  expect+=("/usr/share/icons/hicolor/${size}x${size}/mimetypes/application-x-corvane-database.png")
done
desktop_paths=(/usr/bin/corvane-desktop
               /usr/share/applications/corvane-desktop.desktop
               /usr/share/metainfo/org.corvane.desktop.metainfo.xml
               /usr/share/icons/hicolor/scalable/apps/corvane-desktop.svg)
for size in "${sizes[@]}"; do desktop_paths+=("/usr/share/icons/hicolor/${size}x${size}/apps/corvane-desktop.png"); done
# The user guide that Help opens, and the application's manual page.
guide=/usr/share/doc/corvane-desktop/guide/index.html
desktop_paths+=("$guide" /usr/share/man/man1/corvane-desktop.1.gz)
# The compiled translations, one for each .ts source of the application.
for ts in src/app/translations/corvane_*.ts; do
  [ -e "$ts" ] && desktop_paths+=("/usr/share/corvane-desktop/translations/$(basename "${ts%.ts}").qm")
done
if ((app)); then expect+=("${desktop_paths[@]}"); fi
if ((sim)); then expect+=(/usr/bin/wayfold-sim /usr/share/man/man1/wayfold-sim.1.gz); fi
for path in "${expect[@]}"; do
  grep -qx "$path" "$work/contents" || fail "the package lacks $path"
done
if ((!app)); then
  for path in "${desktop_paths[@]}"; do
    grep -qx "$path" "$work/contents" && fail "the package holds $path without the desktop application"
  done
fi
grep -Ev '^/usr(/|$)|^/?$' "$work/contents" && fail "the package installs outside /usr"
grep -E '\.(a|so|h)$|/include/' "$work/contents" && fail "the package holds build files (libraries or headers)"
ok "$(wc -l <"$work/contents") paths; desktop application: $( ((app)) && echo yes || echo "not built"), simulator: $( ((sim)) && echo yes || echo "not built")"

echo "== control"
[ "$(dpkg-deb --field "$deb" Package)" = corvane-desktop ] || fail "the package is not called corvane-desktop"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "the package version is not $version"
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libc6 libstdc++6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends does not name $lib (dpkg-shlibdeps did not run?): $depends"
done
if ((app)); then
  for pkg in libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n; do
    grep -q "\b$pkg\b" <<<"$depends" || fail "Depends does not name $pkg: $depends"
  done
fi
ok "Depends: $depends"
# Would `apt install ./corvane-desktop_*.deb` find everything? (simulated)
if command -v apt-get >/dev/null; then
  if apt-get -s -q install "$deb" >"$work/apt.log" 2>&1 && grep -q "^Inst corvane-desktop\|corvane-desktop is already" "$work/apt.log"; then
    ok "apt-get resolves the dependencies ($(grep -c '^Inst' "$work/apt.log") packages to install)"
  else
    fail "apt-get cannot install the package: $(grep -iE 'unmet|depends|error' "$work/apt.log" | head -5)"
  fi
fi

echo "== unpacked"
root=$work/root
dpkg -x "$deb" "$root"
got=$("$root/usr/bin/corvane-cli" --version)
[ "$got" = "corvane-cli $version" ] && ok "$got" || fail "corvane-cli --version says '$got'"
if MANWIDTH=80 man -l "$root/usr/share/man/man1/corvane-cli-dump.1.gz" 2>/dev/null | grep -q "corvane-cli-dump - print every record"; then
  ok "man -l corvane-cli-dump.1.gz"
else
  fail "the packaged manual page corvane-cli-dump.1.gz does not show"
fi
# The manual pages of the programs, as man shows them.
pages=()
((app)) && pages+=("corvane-desktop:corvane-desktop - open, browse and edit Corvane handheld databases")
((sim)) && pages+=("wayfold-sim:wayfold-sim - a simulated handheld to synchronise with")
for entry in "${pages[@]}"; do
  page=${entry%%:*}
  if MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2>/dev/null | grep -qF "${entry#*:}"; then
    ok "man -l $page.1.gz"
  else
    fail "the packaged manual page $page.1.gz does not show"
  fi
done
# The guide is a whole HTML page that docutils built without a complaint.
if ((app)); then
  page=$root$guide
  if grep -q "<title>Corvane Desktop user guide</title>" "$page" 2>/dev/null &&
     ! grep -q 'class="system-message"' "$page"; then
    ok "the user guide is in $guide"
  else
    fail "the packaged user guide $guide is missing, untitled or holds build errors"
  fi
  # Each compiled translation is a Qt message file (it starts with Qt's magic
  # number) of a useful size.
  for ts in src/app/translations/corvane_*.ts; do
    [ -e "$ts" ] || continue
    qm=/usr/share/corvane-desktop/translations/$(basename "${ts%.ts}").qm
    if [ -s "$root$qm" ] && [ "$(head -c 4 "$root$qm" | od -An -tx1 | tr -d ' ')" = 3cb86418 ]; then
      ok "the translation $qm ($(stat -c %s "$root$qm") bytes)"
    else
      fail "the translation $qm is missing or not a compiled Qt translation"
    fi
  done
fi
completed=$(bash -c '. /usr/share/bash-completion/bash_completion 2>/dev/null
                     . "$1"; COMP_WORDS=(corvane-cli dump --format ""); COMP_CWORD=3
                     COMP_LINE="corvane-cli dump --format "; COMP_POINT=${#COMP_LINE}
                     _corvane_cli corvane-cli "" --format; echo "${COMPREPLY[*]}"' _ \
            "$root/usr/share/bash-completion/completions/corvane-cli" 2>&1)
[ "$completed" = "text json csv tsv" ] && ok "completion offers --format $completed" ||
  fail "the packaged completion offers '$completed' for --format"

echo "== launcher entry and metadata"
desktop=$root/usr/share/applications/corvane-desktop.desktop
metainfo=$root/usr/share/metainfo/org.corvane.desktop.metainfo.xml
if ((!app)); then
  # Without the application the entry is not packaged: check what would be.
  desktop=data/applications/corvane-desktop.desktop
  metainfo=$build/data/org.corvane.desktop.metainfo.xml
fi
desktop-file-validate "$desktop" && ok "desktop-file-validate $(basename "$desktop")" ||
  fail "desktop-file-validate rejects $desktop"
grep -qx 'MimeType=application/x-corvane-database;' "$desktop" || fail "the launcher entry does not open databases"
grep -qE '^Exec=corvane-desktop .*%[fF]' "$desktop" || fail "the launcher entry does not pass files (%F)"
if appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1; then
  ok "appstreamcli validate $(basename "$metainfo")"
else
  cat "$work/appstream.log" >&2
  fail "appstreamcli rejects $metainfo"
fi
# The screenshots the metadata names are published from docs/screenshots.
for shot in $(sed -n 's|.*<image>.*/\([^/<]*\)</image>.*|\1|p' "$metainfo"); do
  if [ -d docs/screenshots ]; then
    [ -f "docs/screenshots/$shot" ] || fail "the metadata names docs/screenshots/$shot, which does not exist"
  else
    echo "note: docs/screenshots/ does not exist yet; the metadata names $shot"
  fi
done

echo "== file types"
samples=$work/samples
mkdir -p "$samples"
"$build/tools/corvane-make-samples" "$samples" >/dev/null
cp "$samples/Contacts.pdb" "$samples/CONTACTS.PDB"
cp "$samples/Contacts.pdb" "$samples/contacts-copy"
echo "Remember the milk." >"$samples/notes.pdb"
printf 'ATOM      1  N   MET A   1      38.198  19.582  28.998\n' >"$samples/protein.pdb"
# An empty forms file: the 78-byte header (type and creator CVFM) and the
# two bytes after the empty record list.
{
  printf 'Contacts_Forms'; head -c 18 /dev/zero
  printf '\x00\x08\x00\x01\x35\x48\xe7\xfe\x35\x48\xe8\x03\x00\x00\x00\x00\x00\x00\x00\x56'
  printf '\x00\x00\x00\x00\x00\x00\x00\x00CVFMCVFM'; head -c 12 /dev/zero
} >"$samples/Contacts_Forms.pdb"
"$build/src/cli/corvane-cli" check "$samples/Contacts_Forms.pdb" >/dev/null ||
  fail "the crafted forms file is not a valid forms file"

data_home=$work/data
mkdir -p "$data_home/mime/packages" "$data_home/applications"
cp "$root/usr/share/mime/packages/corvane-desktop.xml" "$data_home/mime/packages/"
XDG_DATA_HOME="$data_home" update-mime-database "$data_home/mime"
cp "$desktop" "$data_home/applications/"
update-desktop-database "$data_home/applications"
desk_env=(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID
          -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY HOME="$work" XDG_DATA_HOME="$data_home"
          XDG_DATA_DIRS=/usr/local/share:/usr/share XDG_CONFIG_HOME="$work/config")
# file                 type it must have (or !type it must not have)
cases=("Contacts.pdb        application/x-corvane-database"
       "Inventory.pdb       application/x-corvane-database"
       "CONTACTS.PDB        application/x-corvane-database"
       "contacts-copy       application/x-corvane-database"
       "Contacts_Forms.pdb  application/x-corvane-forms"
       "notes.pdb           !application/x-corvane-database"
       "protein.pdb         !application/x-corvane-database")
for entry in "${cases[@]}"; do
  read -r file want <<<"$entry"
  for tool in xdg-mime gio; do
    case $tool in
      xdg-mime) got=$("${desk_env[@]}" xdg-mime query filetype "$samples/$file" 2>&1 || true) ;;
      gio)
        command -v gio >/dev/null || continue
        got=$("${desk_env[@]}" gio info -a standard::content-type "$samples/$file" 2>&1 |
              sed -n 's/.*standard::content-type: //p') ;;
    esac
    if [[ $want == !* ]]; then
      [[ $got == "${want#!}" || $got == application/x-corvane-forms ]] &&
        fail "$tool calls $file $got" || ok "$tool: $file is $got"
    else
      [[ $got == "$want" ]] && ok "$tool: $file is $got" || fail "$tool calls $file '$got', not $want"
    fi
  done
done
default=$("${desk_env[@]}" xdg-mime query default application/x-corvane-database 2>&1 || true)
[ "$default" = corvane-desktop.desktop ] && ok "databases open with $default" ||
  fail "databases open with '$default', not corvane-desktop.desktop"

if ((failures)); then
  echo "package-check: $failures check(s) failed" >&2
  exit 1
fi
echo "package-check: $(basename "$deb") is sound"
