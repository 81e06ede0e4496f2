#!/usr/bin/env bash
# A large paste into the terminal: tarnwick in a tmux pane of its own at the
# Windchill calculator's first prompt, SIZE bytes of "7" pasted at once, then
# Enter typed once the paste has been read. Prints, for each take, the
# program's peak resident memory (VmHWM) before and after the paste, the
# seconds until every pasted byte was read, and the seconds from the Enter
# until the answer's "Redo from start" is on the screen; then the medians.
#   bench/measure_paste.sh [BINARY [SIZE_MB [TAKES]]]
set -euo pipefail
binary=$(realpath "${1:-build/default/tarnwick}")
size_mb=${2:-16}
takes=${3:-5}
work=$(mktemp -d)
trap 'tmux -S "$work/socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
head -c "$((size_mb * 1024 * 1024))" /dev/zero | tr '\0' 7 > "$work/paste"

now() { date +%s.%N; }
field() { awk -v k="$2" '$1 == k":" {print $2}' "/proc/$1/$3"; }
t() { tmux -S "$work/socket" "$@"; }
wait_for_text() {  # text, seconds
  local deadline=$(($(date +%s) + $2))
  until t capture-pane -p -t m | grep -qF -- "$1"; do
    (($(date +%s) < deadline)) || { echo "timed out waiting for: $1" >&2; exit 1; }
    sleep 0.01
  done
}

printf '%-6s %12s %12s %10s %10s\n' take "rss_before" "rss_after" "read_s" "answer_s"
results=()
for take in $(seq "$takes"); do
  t -f /dev/null new-session -d -x 80 -y 25 -s m \
    "env -u NO_COLOR LANG=C.UTF-8 TERM=tmux-256color '$binary'; sleep 600"
  wait_for_text "ENTER NUMBER OF CHOICE" 20
  shell=$(t display-message -p -t m '#{pane_pid}')
  pid=$(pgrep -P "$shell" -x tarnwick)
  t send-keys -t m 4
  wait_for_text "Enter Temperature Scale Choice?" 20
  before=$(field "$pid" VmHWM status)
  start_read=$(field "$pid" rchar io)
  t load-buffer -b p "$work/paste"
  start=$(now)
  t paste-buffer -b p -t m
  until (($(field "$pid" rchar io) - start_read >= size_mb * 1024 * 1024)); do sleep 0.005; done
  read_done=$(now)
  t send-keys -t m Enter
  wait_for_text "Redo from start" 60
  answered=$(now)
  after=$(field "$pid" VmHWM status)
  t kill-server
  line=$(printf '%-6s %9s kB %9s kB %10.3f %10.3f' "$take" "$before" "$after" \
    "$(echo "$read_done - $start" | bc)" "$(echo "$answered - $read_done" | bc)")
  echo "$line"
  results+=("$after $(echo "$read_done - $start" | bc) $(echo "$answered - $read_done" | bc)")
done
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
printf 'median: peak RSS %s kB, read %s s, answer %s s (%s MB pasted, %s takes)\n' \
  "$(printf '%s\n' "${results[@]}" | awk '{print $1}' | median)" \
  "$(printf '%s\n' "${results[@]}" | awk '{print $2}' | median)" \
  "$(printf '%s\n' "${results[@]}" | awk '{print $3}' | median)" "$size_mb" "$takes"
