#!/usr/bin/env bash
# imports.sh: scripts/check-windows-imports on what the installer installed into the Wine
# prefix: it passes there, and fails, naming the library and who loads it, on a copy of the
# same folder without zlib1.dll (which Wine's built-in one would stand in for).
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
dir="${VADOV_WINE_PREFIX:?}/drive_c/Program Files/Vadov"
fail() { echo "FALLO: $*" >&2; exit 1; }
"$here/scripts/check-windows-imports" "$dir"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r "$dir" "$tmp/Vadov"
rm "$tmp/Vadov/zlib1.dll"
if "$here/scripts/check-windows-imports" "$tmp/Vadov" 2>"$tmp/errors"; then
    fail "sin zlib1.dll la comprobación pasa"
fi
cat "$tmp/errors"
for who in Qt6Core.dll Qt6Gui.dll; do
    grep -q "^FALLO: $who carga zlib1.dll" "$tmp/errors" || fail "no dice que $who carga zlib1.dll"
done
echo "correcto: sin zlib1.dll la comprobación falla"
