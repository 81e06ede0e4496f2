#!/usr/bin/env bash
# make layers: fails when a file under src/ includes a header from a layer it
# may not use. Tests (*_test.cpp) and main.cpp may include anything, as may
# fuzz/, tools/ and bench/, which are not checked.
#
#   arith         arith
#   formulas      arith, formulas
#   calculations  arith, formulas, calculations
#   platform      platform; curses only in the terminal backend (terminal*.cpp)
#   console       arith, console, platform's interface
#   dialogues     the layers above, console and platform's interface
#   shell         the same and dialogues
#   cli           the same as dialogues, but no dialogues nor shell
#   python        arith, formulas, calculations, python, and of console only
#                 the field text and the number grammar (console/format.h,
#                 console/answer.h); no platform, no other face
#
# So below the faces (arith, formulas, calculations, console, platform)
# nothing includes dialogues, shell, cli or python.
set -euo pipefail
cd "$(dirname "$0")/.."

interface="platform/screen.h platform/key.h platform/backend.h platform/line_ends.h"
declare -A may_use=(
  [arith]="arith/"
  [formulas]="arith/ formulas/"
  [calculations]="arith/ formulas/ calculations/"
  [platform]="platform/"
  [console]="arith/ console/ $interface"
  [dialogues]="arith/ formulas/ calculations/ console/ dialogues/ $interface"
  [shell]="arith/ formulas/ calculations/ console/ dialogues/ shell/ $interface"
  [cli]="arith/ formulas/ calculations/ console/ cli/ $interface"
  [python]="arith/ formulas/ calculations/ python/ console/format.h console/answer.h"
)
curses='^<(n?cursesw?|ncursesw?/.*|term|panel|menu|form)(\.h)?>$'

allowed() {  # allowed LAYER HEADER
  local entry
  for entry in ${may_use[$1]}; do
    if [[ $entry == */ ]]; then
      [[ $2 == "$entry"* ]] && return 0
    else
      [[ $2 == "$entry" ]] && return 0
    fi
  done
  return 1
}

failures=0
complain() {
  echo "$1: $2" >&2
  failures=$((failures + 1))
}

while IFS= read -r -d '' file; do
  path=${file#src/}
  [[ $path == */* ]] || continue  # main.cpp
  [[ $path == *_test.cpp ]] && continue
  layer=${path%%/*}
  if [[ -z ${may_use[$layer]+set} ]]; then
    complain "$file" "not in a layer (${!may_use[*]})"
    continue
  fi
  while IFS=: read -r number directive; do
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*//; s/[[:space:]]*(\/\/.*)?$//' <<<"$directive")
    where="$file:$number"
    if [[ $header == \<*\> ]]; then
      if [[ $header =~ $curses && ! ($layer == platform && $path == platform/terminal*.cpp) ]]; then
        complain "$where" "$header: only the terminal backend uses curses"
      fi
      continue
    fi
    header=${header#\"}
    header=${header%\"}
    if ! allowed "$layer" "$header"; then
      complain "$where" "$layer may not include \"$header\" (it may use: ${may_use[$layer]})"
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find src \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if ((failures > 0)); then
  echo "layers: $failures forbidden include(s)" >&2
  exit 1
fi
echo "layers: every include in src/ keeps to its layer"
