#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given number of seconds
# (default 60); a target's folder may hold a file "seconds" with its own time. Fails on
# the first crash, leak or sanitizer report.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
dir="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVALE_FUZZ=ON -DCORVALE_TESTS=OFF -DCORVALE_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)"
mapfile -t fuzzers < <(find "$dir/fuzz" -type f -name '*_fuzzer' -perm -u+x | sort)
for f in "${fuzzers[@]}"; do
  name=$(basename "$f")
  corpus="$dir/corpus/$name"
  own="$root/fuzz/${name%_fuzzer}/seconds"
  time=$seconds
  [ -f "$own" ] && time=$(tr -dc '0-9' < "$own")
  mkdir -p "$corpus"
  echo "Fuzzing $name for ${time}s"
  "$f" -max_total_time="$time" -max_len=65536 -rss_limit_mb=4096 -print_final_stats=1 "$corpus" 2>&1 | tail -n 5
done
echo "Fuzzing done: ${#fuzzers[@]} targets, no crash."
