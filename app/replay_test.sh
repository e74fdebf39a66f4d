#!/usr/bin/env bash
# A recorded bot level replays and verifies; the same run records the same file; a cut file
# is refused with one line; a partner's health changed in a copy of the content makes the
# verification name the second and the body where the game first differs.
#   replay_test.sh DUVETTA CONTENT WORK
set -euo pipefail
app=$1 content=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }
record() { "$app" --headless --autoplay --levels 2-2 --seed 3 --pace human --seconds 30 --record "$1" >/dev/null; }
record a.dvr
record b.dvr
cmp -s a.dvr b.dvr || fail "two runs of the same level, seed and pace recorded different files"
out=$("$app" --headless --replay a.dvr --verify 2>&1) || fail "the replay does not verify: $out"
[[ $out == *"replay a.dvr verified: "*" hashes over "* ]] || fail "no verification line: $out"

head -c 300 a.dvr >cut.dvr
set +e
out=$("$app" --headless --replay cut.dvr --verify 2>&1); rc=$?
set -e
[ $rc -eq 1 ] || fail "a cut replay exits $rc: $out"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "a cut replay says more than one line: $out"
[[ $out == "duvetta: cut.dvr: damaged or cut short"* ]] || fail "a cut replay: $out"

cp -r "$content" content
sed -i -E '0,/"partnerHealth": *[0-9.]+/s//"partnerHealth": 7/' content/levels/Level_02.asset.json
cmp -s "$content/levels/Level_02.asset.json" content/levels/Level_02.asset.json && fail "the content copy was not changed"
set +e
out=$(DUVETTA_CONTENT=$work/content "$app" --headless --replay a.dvr --verify 2>&1); rc=$?
set -e
[ $rc -eq 1 ] || fail "a replay on changed content exits $rc: $out"
[[ $out == *"recorded with other content"*"it plays anyway"* ]] || fail "the other content is not named: $out"
[[ $out =~ "replay a.dvr diverges at "[0-9]+\.[0-9]{2}" s: first at body Spots/" ]] || fail "no divergence line naming a body: $out"
echo "ok"
