#!/usr/bin/env bash
# Compiles what the Contributing build (./scripts/build.sh build) compiles, as it compiles
# it: the program, the libraries, the tests and the benchmarks, with GCC, in the same unity
# groups, everything at -O2, warnings as errors; and runs nothing. The test command builds
# with clang, so a warning only GCC gives, or one only GCC's optimiser gives, would
# otherwise land unseen and stop the next contributor.
# The one difference is the debug information, which changes no diagnostic and was a
# third of the compile time. Unity groups rather than each source alone: compiled alone,
# every source at -O2 took about 9,500 s of processor time from a cold cache (three times
# the groups'), which on a two-core machine put CI's whole run past its time. The
# compiler cache keeps what it compiled for the next run.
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
  -DCORVALE_TESTS=ON -DCORVALE_BENCH=ON -DCORVALE_UNITY_BUILD=ON -DCORVALE_DRIVER_OPTIONS= \
  -DCORVALE_TEST_PRECOMPILED_HEADERS=OFF
