#!/usr/bin/env bash
# Progress survives a kill: the game is killed with SIGKILL as soon as it reports level 3
# won, and the store it leaves must hold level 4 and level 3's reward (stored until the
# next-level button pays it; the next start pays it when that button was never pressed).
# Usage: kill_test.sh DUVETTA WORK_FOLDER
set -uo pipefail
app=$1 work=$2
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
failures=0

stored() {  # data folder, key: the stored value, empty when absent
  sqlite3 -readonly "$1/prefs.sqlite" "SELECT value FROM prefs WHERE key = '$2'" 2>/dev/null
}
member() {  # JSON text, member: the member's integer value
  sed -n "s/.*\"$2\":\(-\?[0-9]*\).*/\1/p" <<<"$1"
}

# name | what the game prints right after LEVEL_DONE of level 3 | the run
cases=(
  "bot campaign|^level 3 .* won |--headless --autoplay --levels 1-6 --seed 1"
  "window tour|win_progress\.png|--offscreen --size 180x320 --level 3 --screenshot-windows @/shots"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name signal args <<<"$entry"
  data=$work/${name// /-}
  rm -rf "$data"
  mkdir -p "$data"
  # shellcheck disable=SC2086 # the run's words split on purpose
  set -- ${args//@/$data}
  coproc GAME { exec "$app" "$@" --data-dir "$data" 2>&1; }
  pid=$GAME_PID
  seen=0
  while IFS= read -r -t 120 line <&"${GAME[0]}"; do
    if [[ $line =~ $signal ]]; then
      kill -9 "$pid"
      seen=1
      break
    fi
  done
  wait "$pid" 2>/dev/null
  if [ $seen -eq 0 ]; then
    echo "FAIL $name: the game never reported level 3 won"
    failures=$((failures + 1))
    continue
  fi
  record=$(stored "$data" MAIN_DATA)
  level=$(member "$record" LevelForPlayer)
  reward=$(stored "$data" UNPAID_LEVEL_REWARD)
  money=$(member "$record" PlayerMoney)
  if [ "$level" != 4 ] || [ -z "$reward" ] || [ "$reward" -le 0 ]; then
    echo "FAIL $name: after the kill the store holds level '${level}' and unpaid reward '${reward}' (record '$record')"
    failures=$((failures + 1))
    continue
  fi
  # The next start pays the reward that the killed run never paid, once.
  after=$("$app" --headless --frames 3 --data-dir "$data" --dump-prefs 2>&1)
  paid=$(member "$(sed -n 's/^MAIN_DATA = string //p' <<<"$after")" PlayerMoney)
  if [ "$paid" != $((${money:-0} + reward)) ] || grep -q '^UNPAID_LEVEL_REWARD' <<<"$after"; then
    echo "FAIL $name: the next start has money '$paid', expected $((${money:-0} + reward)) and no unpaid reward:"
    echo "$after"
    failures=$((failures + 1))
    continue
  fi
  echo "ok   $name: killed after level 3, stored level 4 and a reward of $reward, paid on the next start"
done
exit $((failures > 0))
