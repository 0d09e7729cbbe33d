#!/usr/bin/env bash
# Starts or stops the sandbox server (q6sim, a native program) for the tests
# that run under wine. It listens on free loopback ports, written to
# <state>/ports as "order test control".
#   sandbox.sh start <q6sim> <config> <data folder> <state folder>
#   sandbox.sh stop <state folder>
set -euo pipefail
case "$1" in
  start)
    sim=$2 config=$3 data=$4 state=$5
    mkdir -p "$state"
    bash "$0" stop "$state"  # one left by an interrupted run
    "$sim" --config "$config" --data "$data" --order-port 0 --test-port 0 --control-port 0 --quiet \
      > "$state/out" 2>&1 < /dev/null &
    echo $! > "$state/pid"
    for _ in $(seq 100); do
      line=$(grep -m1 '^q6sim ports:' "$state/out" || true)
      if [ -n "$line" ]; then
        set -- $line  # q6sim ports: order N test N control N
        echo "$4 $6 $8" > "$state/ports"
        echo "sandbox listening: $line"
        exit 0
      fi
      kill -0 "$(cat "$state/pid")" 2>/dev/null || break
      sleep 0.1
    done
    echo "the sandbox did not start:" >&2
    cat "$state/out" >&2
    exit 1
    ;;
  stop)
    state=$2
    if [ -f "$state/pid" ]; then
      pid=$(cat "$state/pid")
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      rm -f "$state/pid" "$state/ports"
    fi
    ;;
  *)
    echo "usage: $0 start|stop ..." >&2
    exit 2
    ;;
esac
