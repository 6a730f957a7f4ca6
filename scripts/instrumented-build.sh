# Sourced by test.sh and fuzz.sh: the one instrumented build both use, so that the tree
# is compiled once for the tests, the benchmarks' compile check and the fuzz targets.
# clang with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzer's coverage
# (-fsanitize=fuzzer-no-link) on every library; the fuzz targets link the fuzzer's main.
instrumented_dir="$root/build-asan"
instrumented_options=(
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVALE_WERROR=ON
  -DCORVALE_SANITIZE=ON -DCORVALE_FUZZ=ON -DCORVALE_BENCH=ON -DCORVALE_TEST_WHOLE_PROGRAMS=ON
)
export CC=clang CXX=clang++
# CMake keeps the compiler a folder was first configured with: a folder configured
# with another one starts afresh.
if [ -f "$instrumented_dir/CMakeCache.txt" ] &&
   ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$instrumented_dir/CMakeCache.txt"; then
  rm -rf "$instrumented_dir/CMakeCache.txt" "$instrumented_dir/CMakeFiles"
fi
