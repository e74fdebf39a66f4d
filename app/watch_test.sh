#!/usr/bin/env bash
# --watch on an offscreen run, in a copy of the content folder: an edit of level 1's partner
# health starts the level again; a value that does not validate is reported, not loaded.
# Usage: watch_test.sh DUVETTA CONTENT WORK
set -euo pipefail
app=$1 source=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
cp -r "$source" "$work/content"
DUVETTA_CONTENT=$work/content "$app" --offscreen --watch --size 90x160 --seconds 1000000 --data-dir "$work/data" \
  >"$work/run.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
# Waits (at most a minute) until the run has written a line holding the text.
wait_for() {
  for _ in $(seq 600); do
    grep -qF -- "$1" "$work/run.log" && return 0
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  echo "watch_test: no line with '$1' in the run's output:" >&2
  cat "$work/run.log" >&2
  exit 1
}
level=$work/content/levels/Level_01.asset.json
wait_for "content files of Level_01"
sed -i -E 's/"partnerHealth": [0-9.]+/"partnerHealth": 45/' "$level"
wait_for "levels/Level_01.asset.json changed: the level starts again with the new content"
sed -i 's/"partnerHealth": 45/"partnerHealth": "lots"/' "$level"
wait_for 'levels/Level_01.asset.json: /partnerConfigs/0/partnerHealth: expected a float, got "lots"'
grep -c "changed: the level starts again" "$work/run.log" | grep -qx 1 || { echo "watch_test: a broken edit was loaded" >&2; exit 1; }
echo "watch_test: an edit started level 1 again; a broken one was refused"
