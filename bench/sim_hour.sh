#!/usr/bin/env bash
# Times the balance simulator: one game hour of each bot in fishery 1, as
# wall seconds and as CPU seconds of its one process (user + system), with
# the game time over CPU time; then a sweep of 8 runs of 15 game minutes at
# --jobs 1 and --jobs J to show how it scales. Goal: an hour of play of one
# bot in well under 2 s of one core (>= 2,000x real time).
#
# Usage: bench/sim_hour.sh [--exe PATH] [--jobs J]
set -euo pipefail
cd "$(dirname "$0")/.."

exe=build/sim/coral-sim jobs=4
while [ $# -gt 0 ]; do
  case "$1" in
    --exe) exe=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$exe" ] || { echo "no program at $exe (build it first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for bot in fixed cheapest greedy items; do
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$exe" --bot "$bot" --hours 1 \
    --out "$work/$bot" >/dev/null 2>&1
  read -r wall user sys <"$work/time"
  awk -v b="$bot" -v w="$wall" -v u="$user" -v s="$sys" 'BEGIN {
    cpu = u + s; printf "%-9s 1 game hour: %5.2f s wall, %5.2f s CPU, %6.0fx real time per core\n",
      b, w, cpu, 3600 / cpu }'
done

for j in 1 "$jobs"; do
  /usr/bin/time -f "%e" -o "$work/time" "$exe" --bot all --seeds 1-2 --hours 0.25 \
    --jobs "$j" --out "$work/sweep$j" >/dev/null 2>&1
  printf "sweep of 8 runs x 15 min, --jobs %-3s %6.2f s wall\n" "$j" "$(cat "$work/time")"
done
