#!/usr/bin/env bash
# Resident memory of the game in a real window against the anchor, a bare
# SDL program with the same renderer drawing a background and 60 sprites
# (bench/window_anchor.cpp). Each run starts its own Xvfb display and runs,
# side by side on it, the game on the benchmark session (the menus, the
# first fishery, a shot every 0.5 s for the given game minutes; every frame
# drawn and shown in the window, as fast as it draws) and the anchor until
# the game ends. Both are sampled every second.
#
# Prints, per run, the game's peak, the anchor's peak and the game's share
# (the difference), then min and median over the runs, and the game's
# curve (resident MB at each minute of the last run). Goal: share <= 60 MB.
#
# Usage: bench/window_memory.sh [--minutes M] [--runs N] [--one-at-a-time]
#                               [--exe PATH] [--anchor PATH] [--curve FILE]
# Runs go side by side unless --one-at-a-time. --curve FILE writes every
# sample of every run: run, wall seconds, game MB, anchor MB.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=10 runs=3 serial=0 exe=build/desktop/coral-catch anchor=build/bench/window_anchor curve=
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --one-at-a-time) serial=1; shift ;;
    --exe) exe=$2; shift 2 ;;
    --anchor) anchor=$2; shift 2 ;;
    --curve) curve=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
for program in "$exe" "$anchor"; do
  [ -x "$program" ] || { echo "no program at $program (build it first)" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is needed" >&2; exit 2; }

work=$(mktemp -d)
cleanup() {
  for pidfile in "$work"/*.pid; do
    [ -e "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null || true
  done
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
script=$work/session.txt
. bench/session_script.sh
write_session_script "$minutes" 0 "" > "$script"

kilobytes() {  # PID FIELD: the field of /proc/PID/status in kB, or nothing
  awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status" 2>/dev/null || true
}

run_one() {  # N: one run on its own display; writes $work/result$N and $work/curve$N
  local n=$1
  local number=$((300 + ($$ * 7 + n) % 600))
  while [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
  Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb$n.out" 2>&1 &
  echo $! > "$work/xvfb$n.pid"
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.05; done
  export DISPLAY=":$number" SDL_AUDIODRIVER=dummy
  unset SDL_VIDEODRIVER

  "$anchor" --seconds 1000000 >"$work/anchor$n.out" 2>&1 &
  local anchor_pid=$!
  echo "$anchor_pid" > "$work/anchor$n.pid"
  mkdir -p "$work/data$n"
  local start
  start=$(date +%s.%N)
  "$exe" --script "$script" --script-window --fixed-time 1710504000 --data-dir "$work/data$n" \
    >"$work/game$n.out" 2>&1 &
  local game_pid=$!
  echo "$game_pid" > "$work/game$n.pid"

  local game_peak=0 anchor_peak=0 rss anchor_rss hwm
  : > "$work/curve$n"
  while kill -0 "$game_pid" 2>/dev/null; do
    rss=$(kilobytes "$game_pid" VmRSS)
    hwm=$(kilobytes "$game_pid" VmHWM)
    anchor_rss=$(kilobytes "$anchor_pid" VmRSS)
    [ -n "$hwm" ] && game_peak=$hwm
    [ -n "$rss" ] && awk -v t="$(date +%s.%N)" -v s="$start" -v r="$rss" -v a="${anchor_rss:-0}" \
      -v n="$n" 'BEGIN { printf "%d %.0f %.1f %.1f\n", n, t - s, r / 1024, a / 1024 }' \
      >> "$work/curve$n"
    sleep 1
  done
  local code=0
  wait "$game_pid" || code=$?
  local wall
  wall=$(awk -v t="$(date +%s.%N)" -v s="$start" 'BEGIN { printf "%.0f", t - s }')
  anchor_peak=$(kilobytes "$anchor_pid" VmHWM)
  kill -TERM "$anchor_pid" 2>/dev/null || true
  wait "$anchor_pid" 2>/dev/null || true
  kill "$(cat "$work/xvfb$n.pid")" 2>/dev/null || true
  wait "$(cat "$work/xvfb$n.pid")" 2>/dev/null || true
  rm -f "$work"/*"$n".pid
  if [ "$code" != 0 ] || ! grep -q "renderer opengl\|renderer " "$work/anchor$n.out"; then
    echo "run $n failed (game exit $code):" >&2
    tail -5 "$work/game$n.out" "$work/anchor$n.out" >&2
    return 1
  fi
  awk -v g="$game_peak" -v a="${anchor_peak:-0}" -v w="$wall" 'BEGIN {
    printf "%.1f %.1f %.1f %s\n", g / 1024, a / 1024, (g - a) / 1024, w }' > "$work/result$n"
}

if [ "$serial" = 1 ]; then
  for ((run = 1; run <= runs; ++run)); do run_one "$run"; done
else
  pids=()
  for ((run = 1; run <= runs; ++run)); do run_one "$run" & pids+=($!); done
  for pid in "${pids[@]}"; do wait "$pid"; done
fi

games=() anchors=() shares=()
for ((run = 1; run <= runs; ++run)); do
  read -r game anchor_mb share wall < "$work/result$run"
  echo "run $run: game peak $game MB, anchor peak $anchor_mb MB, game's share $share MB, ${wall} s wall"
  games+=("$game") anchors+=("$anchor_mb") shares+=("$share")
done
echo "${minutes} game minutes in a window, shot every 0.5 s, ${runs} runs"
summary "game peak MB" "${games[@]}"
summary "anchor peak MB" "${anchors[@]}"
summary "game's share MB (goal <= 60)" "${shares[@]}"
echo "game resident MB by wall minute (run $runs):"
awk '{ m = int($2 / 60) } !(m in seen) { seen[m] = 1
  printf "  %3d min %6.1f MB (anchor %.1f)\n", m, $3, $4 }' "$work/curve$runs"
tail -1 "$work/curve$runs" | awk '{ printf "  end %4d s %6.1f MB (anchor %.1f)\n", $2, $3, $4 }'
if [ -n "$curve" ]; then
  cat "$work"/curve* > "$curve"
  echo "curve of every run in $curve (run, wall s, game MB, anchor MB)"
fi
