#!/usr/bin/env bash
# Installs the build tree under a temporary prefix, builds the quick start
# against the installed tree both ways a customer would (find_package(q6)
# and pkg-config), and runs each against a sandbox with the installed
# component's folder as its folder.
#
#   installed_examples.sh <build tree> <certificates> [compiler flags]
#
# The flags are the build's sanitizer flags, which a program linked to a
# sanitized component needs as well.
set -euo pipefail
BUILD=$1 CERTS=$2 FLAGS=${3:-}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
PREFIX=$(mktemp -d "${TMPDIR:-/tmp}/q6install.XXXXXX")
trap 'rm -rf "$PREFIX"' EXIT

cmake --install "$BUILD" --prefix "$PREFIX" > "$PREFIX/install.log"
COMPONENT=$(dirname "$(find "$PREFIX" -name libq6x64.so | head -n 1)")
PC_DIR=$(dirname "$(find "$PREFIX" -name q6.pc | head -n 1)")
echo "installed: component in ${COMPONENT#$PREFIX/}, q6.pc in ${PC_DIR#$PREFIX/}"

# find_package(q6)
if ! { cmake -S "$ROOT/examples/installed" -B "$PREFIX/with-cmake" -DCMAKE_PREFIX_PATH="$PREFIX" \
         -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_C_FLAGS="$FLAGS" &&
       cmake --build "$PREFIX/with-cmake" --target quickstart; } > "$PREFIX/with-cmake.log" 2>&1; then
  cat "$PREFIX/with-cmake.log"
  exit 1
fi

# pkg-config: the compile line of the quick start
# shellcheck disable=SC2046
c++ -std=c++17 $FLAGS "$ROOT/examples/quickstart.cpp" -o "$PREFIX/quickstart-pkg-config" \
  $(PKG_CONFIG_PATH="$PC_DIR" pkg-config --cflags --libs q6)

for program in "$PREFIX/with-cmake/quickstart" "$PREFIX/quickstart-pkg-config"; do
  echo "== ${program#$PREFIX/}"
  Q6_FOLDER_IN_PLACE=1 bash "$ROOT/examples/with_sandbox.sh" "$COMPONENT" "$PREFIX/bin/q6sim" "$CERTS" "$program"
done
