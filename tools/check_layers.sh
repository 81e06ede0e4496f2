#!/usr/bin/env bash
# make layers: fails when a file under src/ includes a header from a layer it
# may not use. Tests (*_test.cpp) and main.cpp may include anything, as may
# fuzz/, tools/ and bench/, which are not checked.
#
#   arith         arith
#   formulas      arith, formulas
#   text          arith, text
#   calculations  arith, formulas, text, calculations
#   calculators   the same and calculators
#   platform      platform; curses only in the terminal backend (terminal*.cpp)
#   console       arith, text, console, platform's interface
#   dialogues     the layers above, calculators (their order), console and
#                 platform's interface
#   shell         the same and dialogues
#   cli           arith, formulas, text, calculations, calculators, cli: no
#                 console nor platform; zlib only in the input source
#                 (cli/input_source.cpp)
#
# So below the faces (arith, formulas, text, calculations, console, platform)
# nothing includes dialogues, shell or cli.
set -euo pipefail
cd "$(dirname "$0")/.."

interface="platform/screen.h platform/key.h platform/backend.h platform/line_ends.h"
declare -A may_use=(
  [arith]="arith/"
  [formulas]="arith/ formulas/"
  [text]="arith/ text/"
  [calculations]="arith/ formulas/ text/ calculations/"
  [calculators]="arith/ formulas/ text/ calculations/ calculators/"
  [platform]="platform/"
  [console]="arith/ text/ console/ $interface"
  [dialogues]="arith/ formulas/ text/ calculations/ calculators/ console/ dialogues/ $interface"
  [shell]="arith/ formulas/ text/ calculations/ calculators/ console/ dialogues/ shell/ $interface"
  [cli]="arith/ formulas/ text/ calculations/ calculators/ cli/"
)
curses='^<(n?cursesw?|ncursesw?/.*|term|panel|menu|form)(\.h)?>$'
zlib='^<zlib\.h>$'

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
      if [[ $header =~ $zlib && $path != cli/input_source.cpp ]]; then
        complain "$where" "$header: only the input source reads gzip data"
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
