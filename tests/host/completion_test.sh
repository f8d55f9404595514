#!/usr/bin/env bash
# The bash completion against the real binary: commands, their options and choices, and the
# lists it asks the binary for (widget kinds, a kind's families, store keys).
#   tests/host/completion_test.sh BINARY COMPLETION-SCRIPT
set -uo pipefail
program="$1"
# shellcheck source=/dev/null
source "$2"
groups="$(mktemp -d)"
trap 'rm -rf "$groups"' EXIT
"$program" --groups "$groups" store demo > /dev/null || exit 1

failures=0
# expect LINE EXPECTED: completes the last word of LINE (a trailing space starts a new word).
expect() {
  local line="$1" expected="$2"
  read -ra COMP_WORDS <<< "$program $line"
  [[ $line == *" " || -z $line ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _purrcast_widgets 2> /dev/null
  local got="${COMPREPLY[*]}"
  if [[ $got != "$expected" ]]; then
    echo "FAIL: \"$line\" completes to \"$got\", expected \"$expected\""
    failures=$((failures + 1))
  fi
}

expect "" "catalogue placeholder snapshot timeline render gallery audit serve weather refresh store photo assets activity control"
expect "--groups $groups sto" "store"
expect "store " "path get set dump import demo"
expect "store set city --" "--string --int --real --bool --ints --strings --help"
expect "--groups $groups store get cit" "city"
expect "timeline Herm" "HermesWidget"
expect "render de" "demo"
expect "render SolarWhiskersWidget --family " "systemSmall systemMedium"
expect "render LockScreenWeatherWidget --mode " "fullColor accented vibrant"
expect "render CatWidget --format " "png svg pdf tree"
expect "render CatWidget --sch" "--scheme"
expect "--weather fi" "file="
expect "photo set " "1 2 3 kawaii supercute"
expect "activity render --presentation compact" "compact compactLeading compactTrailing"
expect "activity demo-state " "raining dry snow hail"
expect "control " "render"
expect "refresh --" "--if-stale --deadline --help"
expect "audit --screen 37" "375x667 375x812"
expect "audit --check reading" "reading-cut"
expect "gallery --scenario al" "all"
expect "photo check 1 --" "--family --help"
if [[ -r /usr/share/zoneinfo/tzdata.zi ]]; then
  expect "--tz Europe/Dubl" "Europe/Dublin"
fi

if ((failures > 0)); then
  echo "$failures completion case(s) failed"
  exit 1
fi
echo "every completion case passed"
