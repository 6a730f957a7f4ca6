#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# The tests run under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), each
# test program in one process (a failing program's output names the failed tests); the
# benchmarks are compiled there too, so they keep building, but not run. With --release
# the tests are built and run in the release type users build (build/) instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
case "${1:-}" in
  --release)
    dir="$root/build"
    "$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release
    ;;
  ""|--sanitize)
    dir="$root/build-asan"
    "$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVALE_SANITIZE=ON -DCORVALE_BENCH=ON \
      -DCORVALE_TEST_WHOLE_PROGRAMS=ON
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ;;
  *)
    echo "usage: $0 [--release]" >&2
    exit 2
    ;;
esac
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
