#!/usr/bin/env bash
# Fails on any coroutine task that is dropped: a QCoro::Task nobody awaits loses its exception
# silently, so work nobody awaits starts through lanzar(...). Compiles the library once, syntax only,
# against a copy of QCoro's headers whose Task is [[nodiscard]], with a dropped value an error.
#
#   bash scripts/tareas_soltadas.sh [build folder]     (default build/pruebas, already built)
#   KORVELA_TRABAJOS=n                                  parallel compilers (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
CONSTRUCCION="$(cd "${1:-build/pruebas}" && pwd)"
TRABAJO="$CONSTRUCCION/tareas_soltadas"
rm -rf "$TRABAJO"
mkdir -p "$TRABAJO/qcoro" "$TRABAJO/ordenes"

# The library's compile commands, as the build runs them (its precompiled header's apart).
ninja -C "$CONSTRUCCION" -t commands app | grep -E ' -o app/CMakeFiles/app\.dir/[^ ]+ ' >"$TRABAJO/todas.txt" || true
grep -v 'cmake_pch\.hxx\.gch ' "$TRABAJO/todas.txt" | grep -E '\.o -c ' >"$TRABAJO/ordenes.txt" || true
grep 'cmake_pch\.hxx\.gch ' "$TRABAJO/todas.txt" | head -n 1 >"$TRABAJO/pch.txt" || true
if [ ! -s "$TRABAJO/ordenes.txt" ]; then
  echo "tareas_soltadas: no compile commands for app in $CONSTRUCCION" >&2
  exit 1
fi

# The folder of QCoro's headers that declares the class, copied whole: its headers include one another
# by quoted name, so they must all find the marked copy before the installed one.
ORIGEN=""
for d in $(grep -oE -- '-isystem [^ ]*qcoro[^ ]*' "$TRABAJO/ordenes.txt" | awk '{print $2}' | sort -u); do
  if grep -qE '^class Task \{' "$d"/*.h 2>/dev/null; then ORIGEN="$d"; break; fi
done
if [ -z "$ORIGEN" ]; then
  echo "tareas_soltadas: no QCoro header declares 'class Task {'" >&2
  exit 1
fi
cp "$ORIGEN"/*.h "$TRABAJO/qcoro/"
CABECERA="$(grep -lE '^class Task \{' "$TRABAJO"/qcoro/*.h)"
sed -i 's/^class Task {/class [[nodiscard]] Task {/' "$CABECERA"
grep -q '^class \[\[nodiscard\]\] Task {' "$CABECERA"

# Each command: -I folders come before every -isystem one; no object, dependency file, debug data or
# launcher; the build's precompiled header (made from the unmarked class) gives way to one made here.
PCH="$(grep -oE -- '-include [^ ]*cmake_pch\.hxx' "$TRABAJO/ordenes.txt" | head -n 1 | awk '{print $2}' || true)"
reescribir() {
  local orden
  orden="$(sed -E -e 's#^[^ ]*ccache ##' -e 's# -MD -MT [^ ]+ -MF [^ ]+##' -e 's# -g[0-9]*( |$)# #g' <<<"$1")"
  if [ -n "$PCH" ]; then orden="${orden//-include $PCH /-include $TRABAJO/cmake_pch.hxx }"; fi
  printf 'cd %q\n%s\n' "$CONSTRUCCION" "${orden/ / -I$TRABAJO/qcoro -Werror=unused-result }"
}
if [ -n "$PCH" ]; then
  cp "$PCH" "$TRABAJO/cmake_pch.hxx"
  if [ -s "$TRABAJO/pch.txt" ]; then
    reescribir "$(sed -E "s# -o [^ ]+ -c # -o $TRABAJO/cmake_pch.hxx.gch -c #" "$TRABAJO/pch.txt")" >"$TRABAJO/pch.sh"
  fi
fi
n=0
while IFS= read -r orden; do
  n=$((n + 1))
  reescribir "$(sed -E 's# -o [^ ]+ -c # -fsyntax-only #' <<<"$orden")" >"$TRABAJO/ordenes/$n.sh"
done <"$TRABAJO/ordenes.txt"

# The headers are most of each unit's time: parsed once, into that precompiled header.
if [ -f "$TRABAJO/pch.sh" ]; then bash "$TRABAJO/pch.sh"; fi
echo "tareas_soltadas: $n translation units of the library, syntax only, Task [[nodiscard]]"
if ! find "$TRABAJO/ordenes" -name '*.sh' -print0 | xargs -0 -n 1 -P "${KORVELA_TRABAJOS:-$(nproc)}" bash; then
  echo "tareas_soltadas: a coroutine's task is dropped: await it, or start it with lanzar(...)" >&2
  exit 1
fi
echo "tareas_soltadas: no dropped task"
