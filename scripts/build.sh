#!/usr/bin/env bash
# Configures and builds one build folder, warnings stopping the build.
# Usage: build.sh <build-dir> [extra cmake args...] (a later -DCMAKE_BUILD_TYPE wins)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVALE_WERROR=ON "$@"
cmake --build "$dir" -j "$(nproc)"
