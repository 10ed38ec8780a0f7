#!/usr/bin/env bash
# Installs what is needed, builds everything with the sanitizers and runs every test offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/dependencias.sh
source scripts/cache.sh
# Line tables only (-g1): the sanitizers' reports keep their file and line, and the build spends a
# fifth less time writing debug information nobody reads in CI.
cmake -S . -B build/pruebas -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DKORVELA_SANITIZERS=ON -DKORVELA_BENCH=ON
cmake --build build/pruebas
# No coroutine's task is dropped: work nobody awaits starts through lanzar(...).
bash scripts/tareas_soltadas.sh build/pruebas
QT_QPA_PLATFORM=offscreen ctest --test-dir build/pruebas --output-on-failure -j "$(nproc)"
# The Windows program, cross-built with mingw-w64 against the stand-in engine: checks it against the
# real Windows headers, with its icon, manifest and version block.
cmake -S runner/windows -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw64.cmake"
cmake --build build/windows
# Then run under Wine on a virtual display and steered from outside as a user would.
bash scripts/wine.sh build/windows
# A short run of the fuzzers of outside input (links, notice payloads, server answers), where clang can build them.
if [ -f fuzz/CMakeLists.txt ] && command -v clang++ >/dev/null 2>&1; then
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DKORVELA_FUZZ=ON -DKORVELA_TESTS=OFF -DKORVELA_BENCH=OFF
  cmake --build build/fuzz --target fuzz_todos
fi
