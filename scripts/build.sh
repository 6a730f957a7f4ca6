#!/usr/bin/env bash
# Configures and builds one build folder, warnings stopping the build, in unity groups as
# every build of the project compiles (CI's GCC check compiles these very groups, so what
# stops this build stops the landing first; -DCORVALE_UNITY_BUILD=OFF compiles each
# source alone).
# Usage: build.sh <build-dir> [--target <name>]... [extra cmake args...]
# (a later -DCMAKE_BUILD_TYPE or -DCORVALE_UNITY_BUILD wins; without a --target
# everything is built)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
configure=()
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --target) targets+=(--target "$2"); shift 2 ;;
    *) configure+=("$1"); shift ;;
  esac
done
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVALE_WERROR=ON -DCORVALE_UNITY_BUILD=ON \
  "${configure[@]}"
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
