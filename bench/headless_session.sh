#!/usr/bin/env bash
# Times the real program headless over a long scripted play session: the
# menus, the first fishery, then a shot every 0.5 s (taps spread over the
# sea) for the given number of game minutes, optionally with a screenshot
# every few seconds. Prints, for each run, the wall seconds, the game time
# over wall time ("x real time") and the peak resident memory, then min and
# median over the runs. Goals: >= 2,000x real time for 10 minutes of
# shooting; <= 75 MB peak with screenshots.
#
# Usage: bench/headless_session.sh [--minutes M] [--runs N] [--screenshots SECONDS]
#                                  [--exe PATH] [--curve FILE]
# --curve FILE samples the resident memory every 0.1 s of the last run into
# FILE (seconds, MB).
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=10 runs=3 shot_every=0 exe=build/desktop/coral-catch curve=
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --screenshots) shot_every=$2; shift 2 ;;
    --exe) exe=$2; shift 2 ;;
    --curve) curve=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$exe" ] || { echo "no program at $exe (build it first)" >&2; exit 2; }

work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
script=$work/session.txt

# The script: start, take the daily reward, enter the first fishery, shoot.
{
  echo "wait 0.5"
  echo "tap 480 274"
  echo "wait 0.5"
  echo "tap 760 60"
  echo "wait 0.5"
  echo "tap 480 210"
  echo "wait 3.5"
  echo "expect-scene GameScene"
  xs=(200 400 600 800 300 500 700 250 750 480)
  ys=(300 350 300 350 450 450 450 250 250 380)
  shots=$((minutes * 120))
  for ((i = 0; i < shots; ++i)); do
    echo "tap ${xs[i % 10]} ${ys[i % 10]}"
    echo "wait 0.5"
    if [ "$shot_every" != 0 ] && [ $(((i + 1) % (shot_every * 2))) -eq 0 ]; then
      echo "screenshot $work/shot.png"
    fi
  done
} > "$script"
game_seconds=$(awk -v m="$minutes" 'BEGIN { print m * 60 + 5 }')

walls=() factors=() peaks=()
for ((run = 1; run <= runs; ++run)); do
  data=$work/data$run
  mkdir -p "$data"
  if [ -n "$curve" ] && [ "$run" -eq "$runs" ]; then
    ( SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        /usr/bin/time -f "%e %M" -o "$work/time" \
        "$exe" --headless --script "$script" --fixed-time 1710504000 --data-dir "$data" \
        >"$work/out" 2>&1 ) &
    runner=$!
    : > "$curve"
    start=$(date +%s.%N)
    while kill -0 "$runner" 2>/dev/null; do
      pid=$(pgrep -n -f -- "--data-dir $data" || true)
      if [ -n "$pid" ] && [ -r "/proc/$pid/status" ]; then
        rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
        [ -n "$rss" ] && awk -v t="$(date +%s.%N)" -v s="$start" -v r="$rss" \
          'BEGIN { printf "%.1f %.1f\n", t - s, r / 1024 }' >> "$curve"
      fi
      sleep 0.1
    done
    wait "$runner" || true
  else
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
      /usr/bin/time -f "%e %M" -o "$work/time" \
      "$exe" --headless --script "$script" --fixed-time 1710504000 --data-dir "$data" \
      >"$work/out" 2>&1 || { echo "run $run failed:"; tail -5 "$work/out"; exit 1; }
  fi
  read -r wall peak_kb < <(tail -1 "$work/time")
  factor=$(awk -v g="$game_seconds" -v w="$wall" 'BEGIN { printf "%.0f", (w > 0 ? g / w : 0) }')
  peak=$(awk -v k="$peak_kb" 'BEGIN { printf "%.1f", k / 1024 }')
  echo "run $run: ${wall} s wall, ${factor}x real time, peak ${peak} MB"
  walls+=("$wall") factors+=("$factor") peaks+=("$peak")
done

summary() {  # name values...
  local name=$1; shift
  printf '%s\n' "$@" | sort -g | awk -v n="$name" '{ v[NR] = $1 } END {
    printf "%s: min %s median %s max %s\n", n, v[1], v[int((NR + 1) / 2)], v[NR] }'
}
echo "${minutes} game minutes, shot every 0.5 s$( [ "$shot_every" != 0 ] && echo ", screenshot every ${shot_every} s"), ${runs} runs"
summary "x real time" "${factors[@]}"
summary "wall seconds" "${walls[@]}"
summary "peak MB" "${peaks[@]}"
