#!/usr/bin/env bash
# Runs the example session: lays out a folder as a customer would install the
# component (the library, its signing library, q6.ini and err_code.txt side
# by side), starts the local sandbox server on free ports, points q6.ini at
# the ports it prints, and runs the example program against it.
#   run_demo.sh <build folder>
set -euo pipefail
BUILD=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
DEMO="$BUILD/demo"
mkdir -p "$DEMO"

cp "$BUILD/bin/libq6x64.so" "$DEMO/"
[ -f "$BUILD/bin/libVODoriredevoVAZ_e64.so" ] && cp "$BUILD/bin/libVODoriredevoVAZ_e64.so" "$DEMO/"
iconv -f UTF-8 -t CP950 "$HERE/demo/err_code.utf8.txt" > "$DEMO/err_code.txt"
DATA="$DEMO/data"
"$ROOT/signer/make_certs.sh" "$DATA" >/dev/null
TRACE="$DEMO/q6sim.trace"

SIM_PID=""
cleanup() { [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null && wait "$SIM_PID" 2>/dev/null; true; }
trap cleanup EXIT

# The sandbox picks free ports and says which on its first line; the rest of
# its output is the raw trace of every frame.
"$BUILD/bin/q6sim" --config "$ROOT/sim/demo/q6sim.ini" --data "$DATA" --port 0 --trace-raw > "$TRACE" 2>&1 &
SIM_PID=$!
PORTS=""
for _ in $(seq 300); do
  PORTS=$(grep -m1 '^q6sim ports:' "$TRACE" || true)
  [ -n "$PORTS" ] && break
  kill -0 "$SIM_PID" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$PORTS" ]; then
  echo "the sandbox did not start:" >&2
  cat "$TRACE" >&2
  exit 1
fi
set -- $PORTS  # q6sim ports: order N test N control N [web N]
ORDER_PORT=$4 TEST_PORT=$6 CONTROL_PORT=$8
sed -e "s/^Port=.*/Port=$ORDER_PORT/" -e "s/^test_Port=.*/test_Port=$TEST_PORT/" "$HERE/demo/q6.ini" > "$DEMO/q6.ini"
echo "== the sandbox server listens on order port $ORDER_PORT, control port $CONTROL_PORT =="

STATUS=0
"$BUILD/bin/q6demo" "$DEMO/libq6x64.so" DEMO000001 demo1234 "$DATA" "$CONTROL_PORT" || STATUS=$?
echo
echo "The sandbox's raw trace of every frame: $TRACE"
LOG=$(ls -t "$DEMO"/logs/*.txt 2>/dev/null | head -n 1 || true)
[ -n "$LOG" ] && echo "The component's operation log (code page 950): $LOG"
exit $STATUS
