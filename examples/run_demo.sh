#!/usr/bin/env bash
# Runs the example session: lays out a folder as a customer would install the
# component (the library, its signing library, q6.ini and err_code.txt side
# by side), starts the local sandbox server when it is built, and runs the
# example program against it.
set -euo pipefail
BUILD=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
DEMO="$BUILD/demo"
mkdir -p "$DEMO"

cp "$BUILD/bin/libq6x64.so" "$DEMO/"
[ -f "$BUILD/bin/libVODoriredevoVAZ_e64.so" ] && cp "$BUILD/bin/libVODoriredevoVAZ_e64.so" "$DEMO/"
cp "$HERE/demo/q6.ini" "$DEMO/q6.ini"
iconv -f UTF-8 -t CP950 "$HERE/demo/err_code.utf8.txt" > "$DEMO/err_code.txt"

SIM_PID=""
cleanup() { [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null && wait "$SIM_PID" 2>/dev/null; true; }
trap cleanup EXIT

if [ -x "$BUILD/bin/q6sim" ] && [ -f "$ROOT/sim/demo/q6sim.ini" ]; then
  DATA="$DEMO/data"
  [ -x "$ROOT/signer/make_certs.sh" ] && "$ROOT/signer/make_certs.sh" "$DATA" >/dev/null
  echo "== starting the sandbox server (q6sim) =="
  "$BUILD/bin/q6sim" --config "$ROOT/sim/demo/q6sim.ini" --data "$DATA" > "$DEMO/q6sim.trace" 2>&1 &
  SIM_PID=$!
  for _ in $(seq 50); do
    (exec 3<>/dev/tcp/127.0.0.1/7001) 2>/dev/null && break
    sleep 0.1
  done
fi

echo "== example session =="
STATUS=0
"$BUILD/bin/q6demo" "$DEMO/libq6x64.so" DEMO000001 demo1234 "${DATA:-$DEMO}" ${SIM_PID:+7003} || STATUS=$?
if [ -n "$SIM_PID" ]; then
  echo "== what the sandbox server saw (its trace) =="
  cat "$DEMO/q6sim.trace"
fi
echo "== the component's operation log (last lines) =="
ls -t "$DEMO"/logs/*.txt 2>/dev/null | head -n 1 | xargs -r tail -n 25 | iconv -f CP950 -t UTF-8 -c || true
exit $STATUS
