#!/usr/bin/env bash
# Makes the test certificates that the signing library, its tests, the demo
# and the sandbox server use. Nothing here is a real credential: every key is
# made on the spot, so none is ever committed.
#
#   make_certs.sh <outdir>
#
# Lays out:
#   <outdir>/ca/ca.pem, ca.key              the test certificate authority
#   <outdir>/<USERID>/Moravel.pfx, cert.pem  one user each (CN = USERID)
#   <outdir>/expired/Moravel.pfx            CN=A123456789, validity over
#   <outdir>/otheruser/Moravel.pfx          a valid B987654321 certificate, to
#                                           be offered under A123456789
# Every PKCS#12 file has the password q6demo.
#
# Idempotent: a file that exists is left alone. Each item is made in a
# private temporary folder and moved into place at the end, so two runs at
# once never see half-written files.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 <outdir>" >&2
  exit 2
fi
OUT=$1
PASS=q6demo
USERS=(DEMO000001 A123456789 B987654321)

mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
WORK=$(mktemp -d "$OUT/.make_certs.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# Moves a finished file into place unless another run got there first.
place() {  # source target
  mkdir -p "$(dirname "$2")"
  [ -e "$2" ] || mv -f "$1" "$2"
}

make_ca() {
  [ -f "$OUT/ca/ca.pem" ] && [ -f "$OUT/ca/ca.key" ] && return
  openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 \
    -subj "/C=TW/O=q6 test/CN=q6 test CA" \
    -keyout "$WORK/ca.key" -out "$WORK/ca.pem" 2>/dev/null
  place "$WORK/ca.key" "$OUT/ca/ca.key"
  place "$WORK/ca.pem" "$OUT/ca/ca.pem"
}

# A key and a signing request for the given common name.
make_request() {  # cn stem
  openssl req -new -newkey rsa:2048 -nodes -sha256 -subj "/C=TW/O=q6 test/CN=$1" \
    -keyout "$WORK/$2.key" -out "$WORK/$2.csr" 2>/dev/null
}

make_pfx() {  # stem cn target
  openssl pkcs12 -export -inkey "$WORK/$1.key" -in "$WORK/$1.pem" -certfile "$OUT/ca/ca.pem" \
    -name "$2" -passout "pass:$PASS" -out "$WORK/$1.pfx"
  place "$WORK/$1.pfx" "$3"
}

# A certificate valid from now on for ten years.
make_valid() {  # cn folder
  local dir="$OUT/$2"
  [ -f "$dir/Moravel.pfx" ] && [ -f "$dir/cert.pem" ] && return
  local stem="user_$2"
  make_request "$1" "$stem"
  openssl x509 -req -in "$WORK/$stem.csr" -CA "$OUT/ca/ca.pem" -CAkey "$OUT/ca/ca.key" \
    -set_serial "0x$(openssl rand -hex 8)" -days 3650 -sha256 -out "$WORK/$stem.pem" 2>/dev/null
  make_pfx "$stem" "$1" "$dir/Moravel.pfx"
  place "$WORK/$stem.pem" "$dir/cert.pem"
}

# A certificate whose validity ended long ago. `openssl x509 -req` cannot
# date a certificate in the past, `openssl ca` can (-startdate/-enddate).
make_expired() {  # cn folder
  local dir="$OUT/$2"
  [ -f "$dir/Moravel.pfx" ] && return
  local stem="expired_$2"
  make_request "$1" "$stem"
  local db="$WORK/cadb"
  mkdir -p "$db/new"
  : > "$db/index.txt"
  openssl rand -hex 8 > "$db/serial"
  cat > "$db/ca.cnf" <<EOF
[ ca ]
default_ca = test_ca
[ test_ca ]
dir = $db
database = $db/index.txt
new_certs_dir = $db/new
serial = $db/serial
certificate = $OUT/ca/ca.pem
private_key = $OUT/ca/ca.key
default_md = sha256
policy = any_policy
unique_subject = no
copy_extensions = none
[ any_policy ]
countryName = optional
organizationName = optional
commonName = supplied
EOF
  openssl ca -batch -notext -config "$db/ca.cnf" -in "$WORK/$stem.csr" \
    -startdate 20200101000000Z -enddate 20210101000000Z -out "$WORK/$stem.pem" 2>/dev/null
  make_pfx "$stem" "$1" "$dir/Moravel.pfx"
  place "$WORK/$stem.pem" "$dir/cert.pem"
}

make_ca
for user in "${USERS[@]}"; do
  make_valid "$user" "$user"
done
make_expired A123456789 expired
make_valid B987654321 otheruser
