#!/usr/bin/env bash
# Compiles every source the Contributing build compiles (the program, the libraries, the
# tests and the benchmarks) as that build compiles it: with GCC, each source alone, at
# -O2, warnings as errors; and runs nothing. The test command builds with clang and in
# unity groups, so a warning only GCC gives, a warning GCC's optimiser gives, or a source
# that builds only on what its group's neighbours include or declare would otherwise land
# unseen and stop the next contributor's ./scripts/build.sh.
# Nothing cheaper sees the same: in unity groups at -O2 GCC's optimiser warned of a test
# source that compiled alone gives no warning (inlining differs in a larger unit), so
# what it says of a source alone cannot be relied on; and compiling each source alone
# only to be parsed cost more than half of compiling it at -O2. What it leaves out
# changes no diagnostic: the debug information; the tests read their common headers
# precompiled once a program, as the Contributing build reads them. The compiler cache
# keeps what it compiled for the next run.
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
  -DCORVALE_TESTS=ON -DCORVALE_BENCH=ON -DCORVALE_UNITY_BUILD=OFF -DCORVALE_DRIVER_OPTIONS= \
  -DCORVALE_TEST_PRECOMPILED_HEADERS=ON
