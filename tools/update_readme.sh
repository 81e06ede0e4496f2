#!/usr/bin/env bash
# Rewrites README.md's transcript blocks from the program's own output. Each
# block follows a marker naming the keys typed:
#   <!-- main menu: printf '6' | tarnwick -->      the menu screen's 25 rows
#   <!-- calculator: printf '...' | tarnwick -->   the rows between the menus
# tests/readme_test.cpp checks the same blocks the same way.
#   tools/update_readme.sh [program, default build/default/tarnwick]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/default/tarnwick}
[ -x "$program" ] || { echo "update_readme: no program at $program; build it first" >&2; exit 1; }

marker="^<!-- (main menu|calculator): printf '(.*)' \\| tarnwick -->$"
output=$(mktemp)
trap 'rm -f "$output"' EXIT

block() {  # kind, printf format
  local transcript
  # shellcheck disable=SC2059  # the format is the README's, on purpose
  transcript=$(printf "$2" | "$program")
  case $1 in
    "main menu") sed -n '26,50p' <<<"$transcript" ;;
    calculator) tail -n +52 <<<"$transcript" | head -n -26 ;;
  esac
}

skipping=none  # none, before (blank lines up to the old block), inside (the old block)
while IFS= read -r line || [ -n "$line" ]; do
  case $skipping in
    before)
      [ -z "$line" ] && continue
      if [[ $line == '```'* ]]; then skipping=inside; continue; fi
      skipping=none  # there was no old block: keep the line, after a blank one
      printf '\n' ;;
    inside)
      [[ $line == '```'* ]] && skipping=none
      continue ;;
  esac
  printf '%s\n' "$line"
  if [[ $line =~ $marker ]]; then
    printf '```text\n'
    block "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    printf '```\n'
    skipping=before
  fi
done <README.md >"$output"
cp "$output" README.md
