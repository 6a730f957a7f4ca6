#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# The tests run under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/, built
# with clang), each test program in one process (a failing program's output names the
# failed tests); the benchmarks and fuzz targets are compiled there too, so they keep
# building, but not run (scripts/fuzz.sh runs the fuzz targets from the same build).
# With --release the tests are built and run in the release type users build (build/)
# instead, a compiler warning not stopping the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
case "${1:-}" in
  --release)
    dir="$root/build"
    # The folder is the run command's, which leaves the tests and benchmarks out.
    # A warning does not stop it, as it does not stop the run command's build: this
    # command is for the tests' results, and the release type's optimiser (-O3) finds
    # warnings of its own (GCC 12 false ones inside the standard library among them) that no other
    # build sees (CI's GCC check keeps -O2 as the Contributing build does).
    "$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DCORVALE_WERROR=OFF \
      -DCORVALE_TESTS=ON -DCORVALE_BENCH=ON
    ;;
  ""|--sanitize)
    . "$root/scripts/instrumented-build.sh"
    dir=$instrumented_dir
    "$root/scripts/build.sh" "$dir" "${instrumented_options[@]}"
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ;;
  *)
    echo "usage: $0 [--release]" >&2
    exit 2
    ;;
esac
# CTest starts the tests it expects to take longest first, from what earlier runs in the
# folder took; a fresh folder starts from scripts/test-costs.txt, or the longest
# programs, listed last, would run alone at the end.
costs="$dir/Testing/Temporary/CTestCostData.txt"
if [ ! -f "$costs" ]; then
  mkdir -p "$(dirname "$costs")"
  { grep -v '^#' "$root/scripts/test-costs.txt"; echo "---"; } > "$costs"
fi
# Every test's time is kept, one result a test; the slowest are listed after the run, so
# that a test that waits shows.
results="$dir/test-results"
rm -rf "$results"
mkdir -p "$results"
junit=()
if grep -q '^CORVALE_TEST_WHOLE_PROGRAMS:BOOL=ON' "$dir/CMakeCache.txt"; then
  # One process a test program: each writes its own report with its tests' times.
  export GTEST_OUTPUT="json:$results/"
else
  # One process a test: CTest's report holds them (the processes of one program, run side
  # by side, would write and overwrite one another's report files).
  junit=(--output-junit "$results/tests.xml")
fi
status=0
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" "${junit[@]}" || status=$?
python3 "$root/scripts/slowest-tests.py" "$results" 10 || true
exit $status
