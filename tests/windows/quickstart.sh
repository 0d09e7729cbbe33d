#!/usr/bin/env bash
# Runs a quick start built for Windows under wine as a customer runs it: the
# program, the two DLLs, q6.ini and err_code.txt in one folder, against a
# sandbox server of its own (sandbox.sh).
#   quickstart.sh <program.exe> <bin folder> <q6sim> <certificates> <scratch>
set -euo pipefail
exe=$1 bin=$2 sim=$3 certs=$4 scratch=$5
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
name=$(basename "$exe" .exe)
folder="$scratch/$name"
rm -rf "$folder"
mkdir -p "$folder"
trap 'bash "$here/sandbox.sh" stop "$folder/sandbox"' EXIT
bash "$here/sandbox.sh" start "$sim" "$root/sim/demo/q6sim.ini" "$certs" "$folder/sandbox" > /dev/null
read -r order _ _ < "$folder/sandbox/ports"

cp "$exe" "$bin/q6x64.dll" "$bin/VODoriredevoVAZ_e64.dll" "$folder/"
printf '[Server]\r\nAddress=127.0.0.1\r\nPort=%s\r\nno_msgbox=1\r\n' "$order" > "$folder/q6.ini"
iconv -f UTF-8 -t CP950 "$root/examples/demo/err_code.utf8.txt" > "$folder/err_code.txt"
cd "$folder"
Q6_CERTIFICATES="Z:$certs/DEMO000001" wine "$folder/$name.exe"
