#!/usr/bin/env bash
# man_pages_test.sh DIR: every generated manual page in DIR formats without
# a warning from groff, reads as a page through man, and has the compressed
# copy that is installed.
set -uo pipefail
dir=$1
shopt -s nullglob
pages=("$dir"/*.1)
if [ ${#pages[@]} -eq 0 ]; then
  echo "no manual pages in $dir"
  exit 1
fi
failures=0
for page in "${pages[@]}"; do
  name=$(basename "$page" .1)
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "FAILED: $name: groff warns: $warnings"
    failures=$((failures + 1))
  fi
  shown=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$page" 2>&1)
  if ! grep -q "^NAME" <<<"$shown" || ! grep -q "^       $name - " <<<"$shown"; then
    echo "FAILED: $name: man does not show its NAME line:"
    head -8 <<<"$shown"
    failures=$((failures + 1))
  fi
  if ! cmp -s <(gzip -dc "$page.gz" 2>/dev/null) "$page"; then
    echo "FAILED: $name: $page.gz is missing or differs from $page"
    failures=$((failures + 1))
  fi
done
echo "${#pages[@]} pages checked"
exit $((failures > 0))
