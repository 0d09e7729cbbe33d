#!/usr/bin/env bash
# Runs a program the way a customer runs one: the component in a folder of
# its own (the library, its signing library, q6.ini, err_code.txt, and the
# logs it writes), here against a sandbox server (q6sim) of its own on free
# loopback ports. The folder is removed afterwards.
#
#   with_sandbox.sh <library folder> <q6sim> <certificates> <program> [arguments...]
#
# <library folder> holds libq6x64.so and the signing library;
# <certificates> is what signer/make_certs.sh made. The program finds the
# component through LD_LIBRARY_PATH and gets in its environment
#   Q6_CERTIFICATES     the demo user's certificate folder (Moravel.pfx)
#   Q6_SANDBOX_CONTROL  the sandbox's control port
# The demo user is DEMO000001 / demo1234, certificate password q6demo
# (sim/demo/q6sim.ini). With Q6_FOLDER_IN_PLACE=1 the library folder itself
# is the component's folder (an installed one, with its err_code.txt): q6.ini
# is written there and nothing is copied.
set -euo pipefail
if [ $# -lt 4 ]; then
  echo "usage: $0 <library folder> <q6sim> <certificates> <program> [arguments...]" >&2
  exit 2
fi
LIBRARY=$1 SIM=$2 CERTS=$(cd "$3" && pwd)
shift 3
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/q6customer.XXXXXX")
SIM_PID=""
cleanup() {
  if [ -n "$SIM_PID" ]; then kill "$SIM_PID" 2>/dev/null || true; wait "$SIM_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

if [ "${Q6_FOLDER_IN_PLACE:-0}" = 1 ]; then
  FOLDER=$(cd "$LIBRARY" && pwd)
else
  FOLDER=$WORK
  cp "$LIBRARY"/libq6x64.so "$LIBRARY"/libVODoriredevoVAZ_e64.so "$FOLDER/"
  iconv -f UTF-8 -t CP950 "$ROOT/examples/demo/err_code.utf8.txt" > "$FOLDER/err_code.txt"
fi

: > "$WORK/q6sim.out"  # there before the server writes to it
"$SIM" --config "$ROOT/sim/demo/q6sim.ini" --data "$CERTS" --order-port 0 --test-port 0 --control-port 0 \
  --quiet > "$WORK/q6sim.out" 2>&1 &
SIM_PID=$!
ports=""
for _ in $(seq 600); do  # up to a minute on a busy machine
  # The sandbox may append fields after the control port (" web N" with --web).
  ports=$(sed -n 's/^q6sim ports: order \([0-9]*\) test \([0-9]*\) control \([0-9]*\).*/\1 \2 \3/p' "$WORK/q6sim.out")
  [ -n "$ports" ] && break
  kill -0 "$SIM_PID" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$ports" ]; then
  echo "the sandbox server did not start:" >&2
  cat "$WORK/q6sim.out" >&2
  exit 1
fi
read -r ORDER_PORT TEST_PORT CONTROL_PORT <<<"$ports"

cat > "$FOLDER/q6.ini" <<INI
[Server]
Address=127.0.0.1
Port=$ORDER_PORT
no_msgbox=1
no_unsolicited=1
test_Address=127.0.0.1
test_Port=$TEST_PORT
INI

status=0
LD_LIBRARY_PATH="$FOLDER${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" Q6_CERTIFICATES="$CERTS/DEMO000001" \
  Q6_SANDBOX_CONTROL="$CONTROL_PORT" "$@" || status=$?
if [ $status -ne 0 ]; then
  echo "== $1 failed ($status); the component's log:" >&2
  ls -t "$FOLDER"/logs/*.txt 2>/dev/null | head -n 1 | xargs -r tail -n 40 | iconv -f CP950 -t UTF-8 -c >&2 || true
fi
exit $status
