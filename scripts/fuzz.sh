#!/usr/bin/env bash
# Builds the fuzz targets in the instrumented build the tests use (build-asan/) and runs
# them. Usage: fuzz.sh [seconds] [target...]
# A time given runs every target chosen for that long; without one, each runs for the
# time its folder's file "seconds" holds, or 30 s. Names (with or without "_fuzzer") run
# only those targets; a name no target has fails before anything runs. A target's folder
# may hold seed inputs under "seeds/" and an executable "make_seeds" that writes more
# seeds into the folder it is given.
# The inputs a run finds are written under build-asan/corpus/<target>/ only (the first
# folder libFuzzer is given is the one it adds to); the seeds in the tree are only read.
#
# Any crash, leak, time-out or sanitizer report (undefined behaviour included) fails the
# target. Every target's whole output is kept in build-asan/fuzz-logs/<target>.log, and a
# failing target's log is shown in full; the run goes on with the other targets and
# fails at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
. "$root/scripts/instrumented-build.sh"
dir=$instrumented_dir
cmake -S "$root" -B "$dir" -G Ninja "${instrumented_options[@]}" >/dev/null
# Only the fuzz targets and the libraries they link (after the test command, nothing is
# left to build).
mapfile -t targets < <(ninja -C "$dir" -t targets all | sed -n 's/^\([A-Za-z0-9_]*_fuzzer\): phony.*/\1/p' |
  grep -v '^cmake_' | sort -u)
if [ $# -gt 0 ]; then
  named=()
  for wanted in "$@"; do
    wanted=${wanted%_fuzzer}_fuzzer
    if ! printf '%s\n' "${targets[@]}" | grep -qx -e "$wanted"; then
      echo "No fuzz target is named ${wanted%_fuzzer}; the targets are: ${targets[*]}" >&2
      exit 2
    fi
    named+=("$wanted")
  done
  targets=("${named[@]}")
fi
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"

# Whatever the build chose, a sanitizer report stops the target with an error.
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

logs="$dir/fuzz-logs"
rm -rf "$logs"
mkdir -p "$logs"
mapfile -t fuzzers < <(find "$dir/fuzz" -type f -name '*_fuzzer' -perm -u+x | sort)
# One target's run; its verdict is a file beside its log, so targets can run side by side.
run_target() {
  local f=$1 name folder corpus made time log status=0
  name=$(basename "$f")
  folder="$root/fuzz/$(basename "$(dirname "$f")")"
  corpus="$dir/corpus/$name"
  mkdir -p "$corpus"
  # libFuzzer writes what it finds into the first folder only.
  local inputs=("$corpus")
  [ -d "$folder/seeds" ] && inputs+=("$folder/seeds")
  if [ -x "$folder/make_seeds" ]; then
    made="$dir/seeds/$name"
    rm -rf "$made"
    mkdir -p "$made"
    "$folder/make_seeds" "$made"
    inputs+=("$made")
  fi
  time=${seconds:-30}
  [ -z "$seconds" ] && [ -f "$folder/seconds" ] && time=$(tr -dc '0-9' < "$folder/seconds")
  log="$logs/$name.log"
  echo "Fuzzing $name for ${time}s"
  "$f" -max_total_time="$time" -max_len=65536 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$logs/$name-" "${inputs[@]}" >"$log" 2>&1 || status=$?
  # A report that did not stop the target still fails it.
  if [ "$status" -ne 0 ] || grep -q -e 'runtime error:' -e 'ERROR: [A-Za-z]*Sanitizer' -e 'ERROR: libFuzzer' "$log"; then
    echo "$status" > "$logs/$name.failed"
  fi
}

# Each target is single-threaded: run as many side by side as there are cores.
jobs_max=$(nproc)
selected=()
for f in "${fuzzers[@]}"; do
  name=$(basename "$f")
  if ! printf '%s\n' "${targets[@]}" | grep -qx -e "$name"; then
    continue
  fi
  selected+=("$f")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n || true; done
  run_target "$f" &
done
wait
failed=()
ran=${#selected[@]}
for f in "${selected[@]}"; do
  name=$(basename "$f")
  log="$logs/$name.log"
  if [ -f "$logs/$name.failed" ]; then
    echo "FAILED: $name (exit $(cat "$logs/$name.failed")). Its whole log, kept in $log:"
    cat "$log"
    failed+=("$name")
  else
    echo "== $name"
    tail -n 5 "$log"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing failed: ${failed[*]} (logs and inputs in $logs)"
  exit 1
fi
echo "Fuzzing done: $ran targets, no crash or sanitizer report."
