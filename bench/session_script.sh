# Writes the benchmark play session as a session script (sourced by the
# session benchmarks): start, take the daily reward, enter the first
# fishery, then a shot every 0.5 s (taps spread over the sea) for the given
# game minutes, with a screenshot every SHOT_EVERY seconds when it is not 0.
#
# write_session_script MINUTES SHOT_EVERY SCREENSHOT_PATH > FILE
write_session_script() {
  local minutes=$1 shot_every=$2 shot_path=$3
  echo "wait 0.5"
  echo "tap 480 274"
  echo "wait 0.5"
  echo "tap 760 60"
  echo "wait 0.5"
  echo "tap 480 210"
  echo "wait 3.5"
  echo "expect-scene GameScene"
  local xs=(200 400 600 800 300 500 700 250 750 480)
  local ys=(300 350 300 350 450 450 450 250 250 380)
  local shots=$((minutes * 120)) i
  for ((i = 0; i < shots; ++i)); do
    echo "tap ${xs[i % 10]} ${ys[i % 10]}"
    echo "wait 0.5"
    if [ "$shot_every" != 0 ] && [ $(((i + 1) % (shot_every * 2))) -eq 0 ]; then
      echo "screenshot $shot_path"
    fi
  done
}

# The game seconds such a session runs.
session_game_seconds() {
  awk -v m="$1" 'BEGIN { print m * 60 + 5 }'
}

# summary NAME VALUES...: min, median and max of the values.
summary() {
  local name=$1; shift
  printf '%s\n' "$@" | sort -g | awk -v n="$name" '{ v[NR] = $1 } END {
    printf "%s: min %s median %s max %s\n", n, v[1], v[int((NR + 1) / 2)], v[NR] }'
}
