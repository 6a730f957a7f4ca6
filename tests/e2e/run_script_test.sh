#!/usr/bin/env bash
# The README's run command on a fresh clone: ./scripts/run.sh builds the program and
# the editor component it loads, nothing else, then starts the program with the
# arguments it was given. Runs a copy of the scripts with stand-ins for cmake, the
# package installer and the desktop registration, so nothing is built or installed.
# Usage: run_script_test.sh <source folder> <scratch folder>
set -euo pipefail
source_root=$1
scratch=$2
rm -rf "$scratch"
root=$scratch/clone
mkdir -p "$root/scripts" "$scratch/bin"
cp "$source_root/scripts/run.sh" "$source_root/scripts/build.sh" "$root/scripts/"
for stand_in in install-deps.sh install-desktop-entry.sh; do
  printf '#!/bin/sh\nexit 0\n' >"$root/scripts/$stand_in"
done
chmod +x "$root/scripts/"*.sh

# A cmake that records its arguments; its build makes a program that says it started.
cat >"$scratch/bin/cmake" <<'STANDIN'
#!/usr/bin/env bash
echo "$*" >>"$CMAKE_CALLS"
if [ "$1" = --build ]; then
  mkdir -p "$2/sitemap"
  printf '#!/bin/sh\necho "started with $* heap $GLIBC_TUNABLES"\n' >"$2/sitemap/corvale"
  chmod +x "$2/sitemap/corvale"
fi
STANDIN
chmod +x "$scratch/bin/cmake"

calls=$scratch/cmake-calls.txt
output=$(CMAKE_CALLS=$calls PATH="$scratch/bin:$PATH" GLIBC_TUNABLES=glibc.malloc.check=0 "$root/scripts/run.sh" first.qxm)
failed=0
fail() { echo "FAILED: $*"; failed=1; }

[ "$output" = "started with first.qxm heap glibc.malloc.hugetlb=1:glibc.malloc.check=0" ] ||
  fail "the program did not start with its argument and its heap on huge pages, keeping the user's settings: '$output'"
build=$(grep -- '^--build ' "$calls" || true)
[ "$(grep -c -- '^--build ' "$calls")" -eq 1 ] || fail "one build step expected:"$'\n'"$(cat "$calls")"
targets=$(grep -o -- "--target [^ ]*" <<<"$build" | sort | tr "\n" " " || true)
[ "$targets" = "--target corvale --target scilexer " ] ||
  fail "the build names the program and the editor component only, not '$targets': $build"
grep -q -- "-S $root -B $root/build " "$calls" || fail "configured into the clone's build folder:"$'\n'"$(cat "$calls")"
configure=$(grep -- "^-S " "$calls" || true)
for option in -DCORVALE_TESTS=OFF -DCORVALE_BENCH=OFF; do
  grep -q -- " $option\( \|$\)" <<<"$configure" ||
    fail "the tests and benchmarks are left out of the configure step ($option missing): $configure"
done

[ $failed -eq 0 ] && echo "run.sh builds the program and the editor component, then starts the program"
exit $failed
