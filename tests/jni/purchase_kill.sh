#!/bin/sh
# Runs the Java host three times: "kill" (a purchase reported while paused,
# then SIGKILL), then "relaunch" twice. Usage: DATA_DIR COMMAND... where the
# word MODE in COMMAND is replaced by the mode.
set -u
data=$1
shift
rm -rf "$data"
run() {
  mode=$1
  set --
  for word in $command; do
    if [ "$word" = MODE ]; then set -- "$@" "$mode"; else set -- "$@" "$word"; fi
  done
  "$@"
}
command="$*"
run kill
status=$?
if [ "$status" -ne 137 ]; then
  echo "the kill run ended with $status, not SIGKILL" >&2
  exit 1
fi
run relaunch || exit 1
run relaunch || exit 1
