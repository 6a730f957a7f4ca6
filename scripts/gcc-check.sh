#!/usr/bin/env bash
# Compiles every source the Contributing build compiles (the program, the libraries, the
# tests and the benchmarks) with GCC, warnings as errors and the same optimisation (-O2),
# and runs nothing. The test command builds with clang, so a warning only GCC gives
# would otherwise land unseen and stop the next contributor's ./scripts/build.sh.
# It compiles in unity groups, without debug information, and the tests' and benchmarks'
# own sources without optimisation (as the test command's build does), which together
# take a fraction of the Contributing build's time: the warnings that depend on the
# optimiser still see every library and the program at -O2, the rest see every source.
# The compiler cache keeps what it compiled for the next run.
# Usage: gcc-check.sh [build-dir]   (default build-gcc/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-gcc}
export CC=gcc CXX=g++
# A folder first configured with another compiler keeps it: start that one afresh.
if [ -f "$dir/CMakeCache.txt" ] &&
   ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*g++' "$dir/CMakeCache.txt"; then
  rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
fi
"$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVALE_WERROR=ON \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
  -DCORVALE_TESTS=ON -DCORVALE_BENCH=ON -DCORVALE_UNITY_BUILD=ON -DCORVALE_DRIVER_OPTIONS=-O0
