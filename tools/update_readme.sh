#!/usr/bin/env bash
# Rewrites README.md's transcript blocks from the program's own output. Each
# block follows a marker naming the keys typed:
#   <!-- main menu: printf '6' | ./build/default/tarnwick -->      the menu screen's 25 rows
#   <!-- calculator: printf '...' | ./build/default/tarnwick -->   the rows between the menus
# It also rewrites the table of differences from the reference formulas, in
# README.md and in the manual page's NOTES, from compare_references (next to
# the program), between the lines "reference table: begin" and "... end".
#   <!-- command: ./build/default/tarnwick ARGS -->  its standard output, fed the
#                                                    <!-- input --> block before it
# tests/readme_test.cpp checks the same blocks the same way.
#   tools/update_readme.sh [program, default build/default/tarnwick]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/default/tarnwick}
[ -x "$program" ] || { echo "update_readme: no program at $program; build it first" >&2; exit 1; }
compare="$(dirname "$program")/compare_references"
[ -x "$compare" ] || { echo "update_readme: no $compare; build it first" >&2; exit 1; }

marker="^<!-- (main menu|calculator): printf '(.*)' \\| (\\./build/default/)?tarnwick -->$"
command_marker="^<!-- command: \\./build/default/tarnwick (.*) -->$"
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

# file, the start of its begin marker, its end marker, blank lines around the table (0 or 1), flag
table() {
  local begin_seen=0 inside=0
  while IFS= read -r line || [ -n "$line" ]; do
    if [ $inside = 1 ]; then
      [ "$line" = "$3" ] || continue
      inside=0
    fi
    printf '%s\n' "$line"
    if [ $begin_seen = 0 ] && [[ $line == "$2"* ]]; then
      begin_seen=1 inside=1
      [ "$4" = 1 ] && printf '\n'
      "$compare" "$5"
      [ "$4" = 1 ] && printf '\n'
    fi
  done <"$1" >"$output"
  if [ $begin_seen = 0 ] || [ $inside = 1 ]; then
    echo "update_readme: no table markers in $1" >&2
    exit 1
  fi
  cp "$output" "$1"
}
table README.md '<!-- reference table: begin' '<!-- reference table: end -->' 1 --markdown
table man/tarnwick.1 '.\" reference table: begin' '.\" reference table: end' 0 --man
