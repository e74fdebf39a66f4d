#!/usr/bin/env bash
# A headless run mixes the same on every machine: OpenAL reads none of the user's settings
# files (~/.alsoftrc, $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS), and the settings file the game
# writes is the last one it reads, over the two it always reads (/etc, beside the executable).
# Usage: openal_config_test.sh DUVETTA WORK_FOLDER
set -uo pipefail
app=$1 work=$2
command -v strace >/dev/null || { echo "strace is missing (scripts/install-deps)"; exit 1; }
rm -rf "$work"
mkdir -p "$work/home/.config" "$work/xdg" "$work/dirs"
for f in "$work/home/.alsoftrc" "$work/home/.config/alsoft.conf" "$work/xdg/alsoft.conf" "$work/dirs/alsoft.conf"; do
  printf '[general]\nfrequency = 8000\nresampler = point\n' >"$f"
done
# LeakSanitizer cannot stop the threads of a traced process: no leak check under strace.
HOME=$work/home XDG_CONFIG_HOME=$work/xdg XDG_CONFIG_DIRS=$work/dirs ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
  strace -f -qq -e trace=openat -o "$work/trace.txt" "$app" --headless --frames 3 --data-dir "$work/data" >"$work/out.txt" 2>&1 ||
  { echo "the run failed:"; cat "$work/out.txt"; exit 1; }
read=$(grep -E 'alsoft(\.conf|rc)", O_RDONLY' "$work/trace.txt" | grep -v ENOENT | sed -n 's/.*openat([^"]*"\([^"]*\)".*/\1/p')
echo "settings files OpenAL read:"
echo "$read"
if grep -q "^$work/" <<<"$read"; then
  echo "FAIL: a user's settings file was read"
  exit 1
fi
last=$(tail -1 <<<"$read")
if [[ $last != */duvetta-audio-*/alsoft.conf ]]; then
  echo "FAIL: the last settings file read is '$last', not the game's own"
  exit 1
fi
echo "ok"
