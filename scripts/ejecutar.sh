#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/dependencias.sh
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVELA_TESTS=OFF -DKORVELA_BENCH=OFF
cmake --build build/app --target Korvela
exec ./build/app/runner/Korvela "$@"
