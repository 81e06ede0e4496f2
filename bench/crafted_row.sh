#!/bin/sh
# The crafted Air Properties row of impossible air, whole process: the
# one-shot command and a batch of ROWS such rows, each timed REPEAT times
# (median of the wall-clock seconds), for each binary given.
#
#   bench/crafted_row.sh [-r ROWS] [-n REPEAT] BINARY...
set -eu
rows=100
repeat=5
while getopts r:n: option; do
  case $option in
    r) rows=$OPTARG ;;
    n) repeat=$OPTARG ;;
    *) echo "usage: $0 [-r ROWS] [-n REPEAT] BINARY..." >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "usage: $0 [-r ROWS] [-n REPEAT] BINARY..." >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo elevation_m,outdoor_temperature_c,indoor_temperature_f,wind_speed_mph,station_pressure_mb,relative_humidity
  i=0
  while [ "$i" -lt "$rows" ]; do
    echo -6184841.5,2026138368,68,0,1013,-13029757419520
    i=$((i + 1))
  done
} >"$work/rows.csv"

# The median of REPEAT wall-clock times of a command, in seconds.
median_seconds() {
  i=0
  while [ "$i" -lt "$repeat" ]; do
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc
    i=$((i + 1))
  done | sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", v[int((NR + 1) / 2)] }'
}

for binary in "$@"; do
  one_shot=$(median_seconds "$binary" air-properties --elevation -6184841.5m \
    --outdoor-temperature 2026138368C --indoor-temperature 68F --wind-speed 0mph \
    --station-pressure 1013mb --relative-humidity -13029757419520)
  batch=$(median_seconds "$binary" air-properties --batch "$work/rows.csv")
  echo "$binary: one-shot ${one_shot} s, batch of $rows rows ${batch} s"
done
