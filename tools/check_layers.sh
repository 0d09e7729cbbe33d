#!/usr/bin/env bash
# Checks that no folder under src/ includes a folder above it:
#   platform < log < core < net < reports, cert < session < orders, queries < api
set -euo pipefail
cd "$(dirname "$0")/../src"
declare -A rank=([platform]=0 [log]=1 [core]=2 [net]=3 [reports]=4 [cert]=4 [session]=5 [orders]=6 [queries]=6 [api]=7)
status=0
for folder in "${!rank[@]}"; do
  [ -d "$folder" ] || continue
  while IFS=: read -r file _ include; do
    target=$(sed -E 's/.*#include "([a-z0-9_]+)\/.*/\1/' <<<"$include")
    [ -n "${rank[$target]+x}" ] || continue
    if (( rank[$target] > rank[$folder] )) || { (( rank[$target] == rank[$folder] )) && [ "$target" != "$folder" ]; }; then
      echo "$file includes $target/, a folder above or beside $folder/"
      status=1
    fi
  done < <(grep -rn '#include "[a-z0-9_]*/' "$folder" || true)
done
exit $status
