# Sourced by test.sh and fuzz.sh: the one instrumented build both use, so that the tree
# is compiled once for the tests, the benchmarks' compile check and the fuzz targets.
# clang with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzer's coverage
# (-fsanitize=fuzzer-no-link) on every library; the fuzz targets link the fuzzer's main.
# The libraries and test programs compile in unity groups (CORVALE_UNITY_BUILD): most of a
# source's compile time is the headers it reads. Every other build compiles each source
# alone, and so still checks that each one includes what it uses.
instrumented_dir="$root/build-asan"
instrumented_options=(
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVALE_WERROR=ON
  -DCORVALE_SANITIZE=ON -DCORVALE_FUZZ=ON -DCORVALE_BENCH=ON -DCORVALE_TEST_WHOLE_PROGRAMS=ON
  -DCORVALE_UNITY_BUILD=ON
)
export CC=clang CXX=clang++
# CMake keeps the compiler a folder was first configured with: a folder configured
# with another one starts afresh.
if [ -f "$instrumented_dir/CMakeCache.txt" ] &&
   ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$instrumented_dir/CMakeCache.txt"; then
  rm -rf "$instrumented_dir/CMakeCache.txt" "$instrumented_dir/CMakeFiles"
fi
