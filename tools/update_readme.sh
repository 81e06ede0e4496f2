#!/usr/bin/env bash
# Rewrites README.md's transcript blocks from the program's own output. Each
# block follows a marker naming the keys typed:
#   <!-- main menu: printf '6' | tarnwick -->      the menu screen's 25 rows
#   <!-- calculator: printf '...' | tarnwick -->   the rows between the menus
#   <!-- command: tarnwick ARGS -->                the command's standard output,
#                                                  fed the <!-- input --> block before it
# tests/readme_test.cpp checks the same blocks the same way.
#   tools/update_readme.sh [program, default build/default/tarnwick]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/default/tarnwick}
[ -x "$program" ] || { echo "update_readme: no program at $program; build it first" >&2; exit 1; }

marker="^<!-- (main menu|calculator): printf '(.*)' \\| tarnwick -->$"
command_marker="^<!-- command: tarnwick (.*) -->$"
input_marker="^<!-- input -->$"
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
input=""        # the text of the last <!-- input --> block
reading=none    # none, before, inside: an input block being read (and kept)
while IFS= read -r line || [ -n "$line" ]; do
  case $reading in
    before)
      if [[ $line == '```'* ]]; then reading=inside; input=""; fi
      [ -n "$line" ] && [[ $line != '```'* ]] && reading=none
      printf '%s\n' "$line"
      continue ;;
    inside)
      if [[ $line == '```'* ]]; then reading=none; else input+="$line"$'\n'; fi
      printf '%s\n' "$line"
      continue ;;
  esac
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
  elif [[ $line =~ $command_marker ]]; then
    read -ra words <<<"${BASH_REMATCH[1]}"
    printf '```text\n'
    printf '%s' "$input" | "$program" "${words[@]}" || true
    printf '```\n'
    input=""
    skipping=before
  elif [[ $line =~ $input_marker ]]; then
    reading=before
  fi
done <README.md >"$output"
cp "$output" README.md
