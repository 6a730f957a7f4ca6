/*
 * Tests the Windows error shims. The cases cover a per-thread last-error value, the mapping from
 * errno to Windows codes, and FormatMessage with system texts, module sources, string templates
 * with inserts, argument arrays, width limits and allocated buffers. FormatFrom wraps the variadic
 * call so that tests can pass inserts as trailing arguments and get back either the text or a
 * marker holding the last error. The failure cases check both the zero return and the error code
 * that was left behind.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "platform/core/global_memory.h"
#include "platform/core/win_error.h"

namespace {

// nSize defaults to the whole 512-byte buffer and precedes the variadic part, so callers that pass
// inserts must also give nSize. A zero return becomes "<failed N>" with the last error, letting
// one comparison check the failure code. On success the returned count must equal the string
// length without the NUL.
std::string FormatFrom(DWORD flags, const char* source, DWORD id, DWORD nSize = 512, ...) {
    char buffer[512] = {};
    va_list args;
    // va_start needs the last named parameter, nSize. The list is then passed by address as
    // FormatMessage's Arguments.
    va_start(args, nSize);
    DWORD written = FormatMessage(flags, source, id, 0, buffer, nSize, &args);
    va_end(args);
    if (written == 0)
        return "<failed " + std::to_string(GetLastError()) + ">";
    EXPECT_EQ(std::strlen(buffer), written);
    return buffer;
}

} // namespace

TEST(WinError, LastErrorBelongsToEachThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    DWORD seenByOther = 12345;
    // The lambda captures by reference. Joining the thread before reading seenByOther makes the
    // other thread's write visible and keeps the captured variable alive while the thread runs.
    std::thread other([&] {
        seenByOther = GetLastError();
        SetLastError(ERROR_FILE_NOT_FOUND);
    });
    other.join();
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), seenByOther) << "a new thread starts without an error";
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError()) << "another thread's error leaked in";
}

TEST(WinError, ErrnoValuesMapToWindowsCodes) {
    struct Case {
        int errnoValue;
        DWORD expected;
    };
    const Case cases[] = {
        {0, ERROR_SUCCESS},
        {ENOENT, ERROR_FILE_NOT_FOUND},
        {ENOTDIR, ERROR_PATH_NOT_FOUND},
        {EACCES, ERROR_ACCESS_DENIED},
        {EPERM, ERROR_ACCESS_DENIED},
        {EEXIST, ERROR_FILE_EXISTS},
        {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
        {EBADF, ERROR_INVALID_HANDLE},
        {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
        {ENOSPC, ERROR_DISK_FULL},
        {EROFS, ERROR_WRITE_PROTECT},
        {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
        {EINVAL, ERROR_INVALID_PARAMETER},
        {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
        {EXDEV, ERROR_NOT_SAME_DEVICE},
        {ENOSYS, ERROR_CALL_NOT_IMPLEMENTED},
    };
    // EPERM and EACCES both map to access denied. When a case fails, strerror in the message names
    // the errno value.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, corvale::WinErrorFromErrno(c.errnoValue)) << std::strerror(c.errnoValue);
}

TEST(WinError, SystemTextsEndInCrLf) {
    struct Case {
        DWORD code;
        const char* text;
    };
    // Every system text ends in CR LF. The two HRESULT-style codes at the end also have texts, and
    // the first of them shares its text with ERROR_INVALID_PARAMETER.
    const Case cases[] = {
        {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
        {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
        {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n"},
        {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
        {ERROR_SHARING_VIOLATION,
         "The process cannot access the file because it is being used by another process.\r\n"},
        {ERROR_UNEXP_NET_ERR, "An unexpected network error occurred.\r\n"},
        {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
        {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small.\r\n"},
        {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists.\r\n"},
        {ERROR_MORE_DATA, "More data is available.\r\n"},
        {ERROR_NO_MORE_ITEMS, "No more data is available.\r\n"},
        {ERROR_KEY_DELETED, "Illegal operation attempted on a registry key that has been marked for deletion.\r\n"},
        {ERROR_CHILD_MUST_BE_VOLATILE, "Cannot create a stable subkey under a volatile parent key.\r\n"},
        {0x80070057u, "The parameter is incorrect.\r\n"},
        {0x80004005u, "Unspecified error\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text,
                  FormatFrom(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, c.code))
            << "code " << c.code;
}

TEST(WinError, CodesWithoutSystemTextFail) {
    // Socket codes have no system text: callers fall back on their own string table.
    for (DWORD code : {10054u, 12345u, 0xDEADu}) {
        // When no system text exists the call fails, and FormatFrom's marker carries the last
        // error it left.
        EXPECT_EQ("<failed 317>", FormatFrom(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code)) << code;
    }
}

TEST(WinError, ModuleMessageTablesAreAbsent) {
    // With only the module flag and a null module, no message table is found. Adding the system
    // flag makes the lookup fall back to the system text.
    EXPECT_EQ("<failed 1813>", FormatFrom(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, ERROR_ACCESS_DENIED));
    EXPECT_EQ("Access is denied.\r\n", FormatFrom(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM |
                                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                                  nullptr, ERROR_ACCESS_DENIED));
}

TEST(WinError, StringFormatsTakeInsertsAndEscapes) {
    // %1!d! applies a printf-style spec to insert 1, and a bare %3 takes a string. %% gives a
    // literal percent, %n a CR LF, %t a tab, and %0 ends the output. I64u reads a 64-bit argument,
    // so 123456789012 comes out whole.
    EXPECT_EQ(
        "Saved 3 of 7 files to C:\\out",
        FormatFrom(FORMAT_MESSAGE_FROM_STRING, "Saved %1!d! of %2!d! files to %3", 0, 512, 3, 7, "C:\\out"));
    EXPECT_EQ("b a b", FormatFrom(FORMAT_MESSAGE_FROM_STRING, "%2 %1 %2", 0, 512, "a", "b"));
    EXPECT_EQ("0x00FF|  42|ok",
              FormatFrom(FORMAT_MESSAGE_FROM_STRING, "0x%1!04X!|%2!4d!|%3", 0, 512, 255, 42, "ok"));
    EXPECT_EQ("100% sure\r\nnext\tcol", FormatFrom(FORMAT_MESSAGE_FROM_STRING, "100%% sure%nnext%tcol", 0));
    EXPECT_EQ("cut here", FormatFrom(FORMAT_MESSAGE_FROM_STRING, "cut here%0 and not this", 0));
    EXPECT_EQ("keep %1 and %2!d!",
              FormatFrom(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, "keep %1 and %2!d!", 0));
    EXPECT_EQ("big 123456789012",
              FormatFrom(FORMAT_MESSAGE_FROM_STRING, "big %1!I64u!", 0, 512, 123456789012ULL));
}

TEST(WinError, ArgumentArraysAreIndexed) {
    // With FORMAT_MESSAGE_ARGUMENT_ARRAY the Arguments pointer is read as an array of DWORD_PTR,
    // with %1 taking element 0. A string pointer and a number therefore share one array, and %2!u!
    // prints 17.
    DWORD_PTR values[] = {reinterpret_cast<DWORD_PTR>("first"), 17};
    char buffer[64];
    DWORD written = FormatMessage(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, "%2!u!:%1", 0,
                                  0, buffer, sizeof buffer, reinterpret_cast<va_list*>(values));
    ASSERT_NE(0u, written);
    EXPECT_STREQ("17:first", buffer);
}

TEST(WinError, WidthMaskTurnsLineBreaksIntoSpaces) {
    EXPECT_EQ("Access is denied. ", FormatFrom(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                                   FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                               nullptr, ERROR_ACCESS_DENIED));
    // The full mask turns the text's own CR LF into one space. A width of 9 in the low flag bits
    // wraps "one two three" with a CR LF before "three", because "one two three" is 13 characters
    // and exceeds 9.
    EXPECT_EQ("one two\r\nthree", FormatFrom(FORMAT_MESSAGE_FROM_STRING | 9, "one two three", 0));
}

TEST(WinError, ShortBufferReportsInsufficientBuffer) {
    char buffer[8];
    SetLastError(ERROR_SUCCESS);
    // "Access is denied." with its CR LF and NUL needs 20 bytes, more than 8, so nothing is
    // written and 0 is returned.
    EXPECT_EQ(0u, FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                ERROR_ACCESS_DENIED, 0, buffer, sizeof buffer, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
}

TEST(WinError, InsertsWithoutArgumentsAreRefused) {
    char buffer[64];
    // A template with inserts but no argument list is refused with an invalid-parameter error
    // instead of keeping the inserts as text.
    EXPECT_EQ(0u,
              FormatMessage(FORMAT_MESSAGE_FROM_STRING, "needs %1", 0, 0, buffer, sizeof buffer, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST(WinError, UnknownLanguageIsRefused) {
    char buffer[128];
    // No system texts exist for language 0x07 with the default sublanguage, while English with the
    // default sublanguage succeeds.
    EXPECT_EQ(0u, FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED,
                                MAKELANGID(0x07, SUBLANG_DEFAULT), buffer, sizeof buffer, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND), GetLastError());
    EXPECT_NE(0u, FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED,
                                MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), buffer, sizeof buffer, nullptr));
}

TEST(WinError, AllocatedBufferIsFreedWithLocalFree) {
    LPSTR text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is the address of a pointer that
    // receives new memory, and nSize is a minimum size. LocalFree returns null when it frees the
    // memory successfully.
    DWORD written = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                                  ERROR_FILE_NOT_FOUND, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    ASSERT_NE(0u, written);
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("The system cannot find the file specified.\r\n", text);
    EXPECT_EQ(nullptr, LocalFree(text));
}
