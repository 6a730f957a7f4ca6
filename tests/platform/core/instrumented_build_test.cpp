// The test command's build stops at undefined behaviour of every kind clang can check.
// Its check of calls through a function pointer of another type was once turned off for
// a fault it found; this keeps it from being turned off unnoticed again.
#include <gtest/gtest.h>

#include <cstdint>

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVALE_CLANG_SANITIZED_BUILD 1
#endif
#endif

#ifdef CORVALE_CLANG_SANITIZED_BUILD
// Only the sanitizer build calls it: elsewhere an unused function is a warning.
std::uintptr_t UnsignedAnswer(int value) { return static_cast<std::uintptr_t>(value); }

using SignedAnswerFunction = std::intptr_t (*)(int);
#endif

TEST(InstrumentedBuild, ACallThroughAMistypedFunctionPointerStopsTheProgram) {
#ifdef CORVALE_CLANG_SANITIZED_BUILD
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The signed and unsigned answers have one representation; only the type differs,
    // as it did for the file dialog's hook called as a dialog procedure.
    const auto mistyped = reinterpret_cast<SignedAnswerFunction>(&UnsignedAnswer);
    EXPECT_DEATH(mistyped(7), "incorrect function type")
        << "clang's -fsanitize=function must be on in the sanitizer build";
#else
    GTEST_SKIP() << "only clang's sanitizer build checks the type of a call through a pointer";
#endif
}

} // namespace
