#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program="$root/build/sitemap/corvale"
"$root/scripts/install-deps.sh"
# Only the program and the editor component it loads: the tests and benchmarks are
# ./scripts/test.sh's to build. Compiled in unity groups, as the test command's build is,
# so a first start waits for a few dozen compiles rather than hundreds. A warning does not
# stop it: another compiler version finds new ones, and a user's build must not fail on
# them (the test command's build and scripts/build.sh keep warnings as errors).
# The debug information is the line tables and function names the crash report names
# places with, not the full records of types and variables a debugger reads: those made
# each compile a quarter to a third longer, and the code is the same either way.
# Nor are the tests and benchmarks configured: choosing their unity groups was a third of
# the configure step, which runs before anything compiles (./scripts/test.sh --release,
# which shares the folder, turns them back on).
"$root/scripts/build.sh" "$root/build" --target corvale --target scilexer \
  -DCORVALE_WERROR=OFF -DCORVALE_UNITY_BUILD=ON \
  -DCORVALE_TESTS=OFF -DCORVALE_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
if [ -x "$program" ]; then
  # The desktop opens the program's documents (".qxm") with it once this has run.
  "$root/scripts/install-desktop-entry.sh" "$program" || echo "Could not register the document type with the desktop."
  # The heap on transparent huge pages: a large site or sitemap fills hundreds of
  # megabytes in small blocks, and touching fresh memory a 4 KiB page at a time was
  # most of the time of reading, opening and filtering them.
  export GLIBC_TUNABLES="glibc.malloc.hugetlb=1${GLIBC_TUNABLES:+:$GLIBC_TUNABLES}"
  exec "$program" "$@"
fi
echo "The program was not built: see the build output above." >&2
exit 1
