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

. bench/session_script.sh
write_session_script "$minutes" "$shot_every" "$work/shot.png" > "$script"
game_seconds=$(session_game_seconds "$minutes")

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

echo "${minutes} game minutes, shot every 0.5 s$( [ "$shot_every" != 0 ] && echo ", screenshot every ${shot_every} s"), ${runs} runs"
summary "x real time" "${factors[@]}"
summary "wall seconds" "${walls[@]}"
summary "peak MB" "${peaks[@]}"
