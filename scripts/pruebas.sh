#!/usr/bin/env bash
# Installs what is needed, builds everything with the sanitizers and runs every test offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/dependencias.sh
source scripts/cache.sh
# With KORVELA_FASES set (scripts/tiempo_limpio.sh sets it), each phase prints its wall time and what
# the compiler cache served in it.
fase() {
  local nombre=$1 inicio=$SECONDS
  shift
  if [ -z "${KORVELA_FASES:-}" ] || ! command -v ccache >/dev/null 2>&1; then
    "$@"
    return
  fi
  ccache -z >/dev/null
  "$@"
  ccache --print-stats | awk -v fase="$nombre" -v s=$((SECONDS - inicio)) -F '\t' '
    $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { acierto += $2 }
    $1 == "cache_miss" { fallo = $2 }
    $1 ~ /^(could_not_use_precompiled_header|could_not_use_modules|multiple_source_files|compiler_produced_stdout|output_to_stdout|bad_compiler_arguments|unsupported_)/ { aparte += $2 }
    END { printf "fase %s: %d min %d s; ccache: %d aciertos, %d fallos, %d sin caché\n", fase, s / 60, s % 60, acierto, fallo, aparte }'
}
# Line tables only (-g1): the sanitizers' reports keep their file and line, and the build spends a
# fifth less time writing debug information nobody reads in CI.
cmake -S . -B build/pruebas -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DKORVELA_SANITIZERS=ON -DKORVELA_BENCH=ON
fase compilar cmake --build build/pruebas
# No coroutine's task is dropped: work nobody awaits starts through lanzar(...).
bash scripts/tareas_soltadas.sh build/pruebas
fase pruebas env QT_QPA_PLATFORM=offscreen ctest --test-dir build/pruebas --output-on-failure -j "$(nproc)"
# The Windows program, cross-built with mingw-w64 against the stand-in engine: checks it against the
# real Windows headers, with its icon, manifest and version block.
cmake -S runner/windows -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw64.cmake"
fase windows cmake --build build/windows
# Then run under Wine on a virtual display and steered from outside as a user would.
fase wine bash scripts/wine.sh build/windows
# A short run of the fuzzers of outside input (links, notice payloads, server answers), where clang can build them.
if [ -f fuzz/CMakeLists.txt ] && command -v clang++ >/dev/null 2>&1; then
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DKORVELA_FUZZ=ON -DKORVELA_TESTS=OFF -DKORVELA_BENCH=OFF
  fase fuzz cmake --build build/fuzz --target fuzz_todos
fi
