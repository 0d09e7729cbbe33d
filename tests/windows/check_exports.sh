#!/usr/bin/env bash
# The DLL's export table is exactly its .def file: every name with its
# ordinal, and nothing else.
#   check_exports.sh <objdump> <dll> <def file>
set -euo pipefail
objdump=$1 dll=$2 def=$3
# .def lines "  name @ordinal" -> "ordinal name"
expected=$(sed -n 's/^[[:space:]]*\([A-Za-z_][A-Za-z0-9_]*\)[[:space:]]*@\([0-9]*\).*/\2 \1/p' "$def" | sort -n)
# objdump -p lists the name table as "[index] name" lines; an export's
# ordinal is its index plus the ordinal base.
table=$("$objdump" -p "$dll")
base=$(printf '%s\n' "$table" | sed -n 's/^Ordinal Base[[:space:]]*\([0-9]*\).*/\1/p')
actual=$(printf '%s\n' "$table" |
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[[[:space:]]*\([0-9]*\)\][[:space:]]*\([A-Za-z_][A-Za-z0-9_]*\)$/\1 \2/p' |
  awk -v base="$base" '{ print $1 + base, $2 }' | sort -n)
count=$(printf '%s\n' "$expected" | grep -c .)
if [ "$expected" != "$actual" ]; then
  echo "export table of $dll differs from $def:"
  diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
  exit 1
fi
echo "$count exports match $def"
