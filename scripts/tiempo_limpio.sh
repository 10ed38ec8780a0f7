#!/usr/bin/env bash
# Times what CI does on a two-core machine: a fresh clone with empty caches runs the test command on
# cores 0 and 1; then, with the caches of that run, the same after a one-file change. Each run prints
# its phases with their time and what the compiler cache served.
#   bash scripts/tiempo_limpio.sh [cores]     (default "0,1")
set -euo pipefail
cd "$(dirname "$0")/.."
nucleos="${1:-0,1}"
trabajo=$(mktemp -d "${TMPDIR:-/tmp}/korvela-tiempo.XXXXXX")
trap 'rm -rf "$trabajo"' EXIT
git clone -q . "$trabajo/clon"
export CCACHE_DIR="$trabajo/ccache" KORVELA_FASES=1

medir() {
  local inicio fin
  inicio=$(date +%s)
  (cd "$trabajo/clon" && taskset -c "$nucleos" bash scripts/pruebas.sh) > "$trabajo/$1.log" 2>&1 ||
    { cp "$trabajo/$1.log" "${TMPDIR:-/tmp}/korvela-tiempo-fallo.log"
      grep -E '^(FAIL!|   Loc:|.*runtime error)' "$trabajo/$1.log" | head -20 || true
      tail -40 "$trabajo/$1.log"
      echo "$1: the run failed (whole log kept in ${TMPDIR:-/tmp}/korvela-tiempo-fallo.log)"; exit 1; }
  fin=$(date +%s)
  echo "$1: $(( (fin - inicio) / 60 )) min $(( (fin - inicio) % 60 )) s on cores $nucleos"
  grep '^fase ' "$trabajo/$1.log" | sed 's/^/  /' || true
}

medir limpia
# A change to one screen file, as a typical commit makes.
echo "// cambio" >> "$trabajo/clon/app/pantallas/armazon/mas.cpp"
medir "tras un cambio"
