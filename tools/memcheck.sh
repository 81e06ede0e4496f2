#!/usr/bin/env bash
# Runs the test suite under valgrind memcheck: the test programs, with the
# tarnwick runs it starts, and each fuzz target over its saved corpus. Any
# memory error or leak fails it.
#   tools/memcheck.sh [BUILD_DIR]   (default build/default, built already)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
memcheck=(valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect
          --quiet --trace-children=yes "--trace-children-skip=/usr/*,/bin/*,*/sh,*tmux*")
# The three test programs at once: valgrind runs each on one core, and the
# terminal tests mostly wait for the terminal.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
for tests in unit program terminal; do
  "${memcheck[@]}" "$build/tarnwick_${tests}_tests" --gtest_brief=1 >"$logs/$tests" 2>&1 &
  pids+=($!)
done
failed=0
names=(unit program terminal)
for i in 0 1 2; do
  tests=${names[$i]}
  if ! wait "${pids[$i]}"; then
    cat "$logs/$tests"
    echo "memcheck: $tests tests failed"
    failed=1
  fi
done
[ $failed -eq 0 ] || exit 1
# Each fuzz target has its corpus folder of the same name.
for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  "${memcheck[@]}" "$build/fuzz/${target}_replay" "$corpus"
done
echo "memcheck: no errors"
