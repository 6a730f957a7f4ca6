/*
 * Checks the platform exception classes: each is thrown as a heap-allocated pointer that the
 * catcher releases with Delete, reports its runtime class, and builds a message that names the
 * file involved. CFileException also maps system error numbers and errno values to its causes.
 * ReportError passes its text to a process-wide handler, and a resource id can draw that text from
 * the process-wide string loader; RecordReport stores what it receives in g_reported and
 * g_reportedType, and the test that installs handler and loader sets both back to null before it
 * ends.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/core/exceptions.h"

namespace {

std::string g_reported;
UINT g_reportedType = 0;

// Returns 7 so a test can see that ReportError passes on the handler's answer.
int RecordReport(LPCTSTR text, UINT type) {
    g_reported = text;
    g_reportedType = type;
    return 7;
}

std::string Message(const CException& e) {
    char buffer[256];
    if (!e.GetErrorMessage(buffer, sizeof buffer))
        return "<none>";
    return buffer;
}

TEST(Exceptions, ThrownAsPointersAndDeletedByTheCatcher) {
    struct Case {
        const char* what;
        void (*thrower)();
        CRuntimeClass* cls;
    };
    // Each throw helper allocates its exception, so m_bAutoDelete is set and the catcher must call
    // Delete.
    const Case cases[] = {
        {"memory", [] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException)},
        {"not supported", [] { AfxThrowNotSupportedException(); }, RUNTIME_CLASS(CNotSupportedException)},
        {"resource", [] { AfxThrowResourceException(); }, RUNTIME_CLASS(CResourceException)},
        {"user", [] { AfxThrowUserException(); }, RUNTIME_CLASS(CUserException)},
        {"invalid argument", [] { AfxThrowInvalidArgException(); }, RUNTIME_CLASS(CInvalidArgException)},
        {"file", [] { AfxThrowFileException(CFileException::diskFull, 112, "a.txt"); }, RUNTIME_CLASS(CFileException)},
        {"archive", [] { AfxThrowArchiveException(CArchiveException::badClass); }, RUNTIME_CLASS(CArchiveException)},
    };
    for (const Case& c : cases) {
        try {
            c.thrower();
            ADD_FAILURE() << c.what << " did not throw";
        } catch (CException* e) {
            EXPECT_TRUE(e->IsKindOf(c.cls)) << c.what;
            EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException))) << c.what;
            EXPECT_TRUE(e->m_bAutoDelete) << c.what;
            e->Delete();
        }
    }
}

TEST(Exceptions, DeleteLeavesAnExceptionNotMadeForDeleting) {
    // Built with FALSE, the exception is not auto-deleting; Message still reads it after Delete,
    // which shows the object was left alone.
    CMemoryException onStack(FALSE);
    onStack.Delete();  // must not free an object it does not own
    EXPECT_EQ("Out of memory.", Message(onStack));
}

TEST(Exceptions, FileMessagesNameTheFile) {
    CFileException named(CFileException::fileNotFound, 2, "C:\\data\\list.qxm");
    EXPECT_EQ("C:\\data\\list.qxm was not found.", Message(named));
    // Without a file name the message says "an unnamed file", and without an OS error m_lOsError
    // is -1.
    CFileException unnamed(CFileException::accessDenied);
    EXPECT_EQ("Access to an unnamed file was denied.", Message(unnamed));
    EXPECT_EQ(-1, unnamed.m_lOsError);
    // A cause the class does not know gets the generic message.
    CFileException odd(99);
    EXPECT_EQ("An unexpected error occurred while accessing an unnamed file.", Message(odd));
    CArchiveException archive(CArchiveException::endOfFile, "doc.qxm");
    EXPECT_EQ("An attempt was made to access doc.qxm past its end.", Message(archive));
    CArchiveException schema(CArchiveException::badSchema);
    EXPECT_EQ("an unnamed file contains an incorrect schema.", Message(schema));
    // CUserException and the base CException carry no message.
    EXPECT_EQ("<none>", Message(CUserException(FALSE)));
    EXPECT_EQ("<none>", Message(CException(FALSE)));
}

TEST(Exceptions, MessagesAreCutToTheBufferAndTerminated) {
    CMemoryException e(FALSE);
    char small[4] = {'#', '#', '#', '#'};
    UINT help = 99;
    // A 4-byte buffer holds three characters and the terminator, so the message is cut to "Out";
    // the help context is set to 0.
    EXPECT_TRUE(e.GetErrorMessage(small, sizeof small, &help));
    EXPECT_STREQ("Out", small);
    EXPECT_EQ(0u, help);
    // A zero-sized buffer cannot hold even the terminator, so the call fails.
    EXPECT_FALSE(e.GetErrorMessage(small, 0));
}

TEST(Exceptions, OsErrorsAndErrnoMapToCauses) {
    struct Case {
        LONG osError;
        int cause;
    };
    // System error numbers outside the table, such as 9999, map to genericException.
    const Case osCases[] = {
        {0, CFileException::none},
        {2, CFileException::fileNotFound},
        {3, CFileException::badPath},
        {4, CFileException::tooManyOpenFiles},
        {5, CFileException::accessDenied},
        {6, CFileException::invalidFile},
        {16, CFileException::removeCurrentDir},
        {25, CFileException::badSeek},
        {30, CFileException::hardIO},
        {32, CFileException::sharingViolation},
        {33, CFileException::lockViolation},
        {38, CFileException::endOfFile},
        {112, CFileException::diskFull},
        {9999, CFileException::genericException},
    };
    for (const Case& c : osCases)
        EXPECT_EQ(c.cause, CFileException::OsErrorToException(c.osError)) << "system error " << c.osError;
    // EROFS maps to accessDenied like EACCES, and EINVAL, which has no file meaning here, maps to
    // genericException.
    const Case errnoCases[] = {
        {ENOENT, CFileException::fileNotFound},   {ENOTDIR, CFileException::badPath},
        {EMFILE, CFileException::tooManyOpenFiles}, {EACCES, CFileException::accessDenied},
        {EROFS, CFileException::accessDenied},    {EBADF, CFileException::invalidFile},
        {ESPIPE, CFileException::badSeek},        {EIO, CFileException::hardIO},
        {ENOSPC, CFileException::diskFull},       {EINVAL, CFileException::genericException},
    };
    for (const Case& c : errnoCases)
        EXPECT_EQ(c.cause, CFileException::ErrnoToException(c.osError)) << "errno " << c.osError;
    try {
        // ThrowErrno keeps the raw errno in m_lOsError next to the mapped cause and the file name.
        CFileException::ThrowErrno(ENOENT, "missing.txt");
    } catch (CFileException* e) {
        EXPECT_EQ(CFileException::fileNotFound, e->m_cause);
        EXPECT_EQ(ENOENT, e->m_lOsError);
        EXPECT_STREQ("missing.txt", e->m_strFileName);
        e->Delete();
    }
    try {
        CFileException::ThrowOsError(32);
    } catch (CFileException* e) {
        EXPECT_EQ(CFileException::sharingViolation, e->m_cause);
        EXPECT_EQ(32, e->m_lOsError);
        e->Delete();
    }
}

BOOL LoadTestString(UINT id, CString& text) {
    if (id != 500)
        return FALSE;
    text = "Resource text";
    return TRUE;
}

TEST(Exceptions, ReportErrorGoesThroughTheInstalledBox) {
    SetReportErrorHandler(RecordReport);
    CFileException e(CFileException::diskFull, 112, "out.txt");
    // ReportError hands the message and the type flags to the installed handler and returns its
    // answer, 7.
    EXPECT_EQ(7, e.ReportError(0x30));
    EXPECT_EQ("The disk is full while accessing out.txt.", g_reported);
    EXPECT_EQ(0x30u, g_reportedType);

    CUserException silent(FALSE);
    silent.ReportError();
    EXPECT_EQ("No error message is available.", g_reported) << "without a description or a resource id";
    SetStringResourceLoader(LoadTestString);
    // Given help id 500 and a loader, the report text comes from the loader instead of the
    // fallback.
    silent.ReportError(0, 500);
    EXPECT_EQ("Resource text", g_reported);
    SetStringResourceLoader(nullptr);

    SetReportErrorHandler(nullptr);
    testing::internal::CaptureStderr();
    // With no handler installed, the default writes the message and a newline to stderr and
    // returns 1.
    EXPECT_EQ(1, CMemoryException(FALSE).ReportError()) << "the default answers IDOK";
    EXPECT_EQ("Out of memory.\n", testing::internal::GetCapturedStderr());
}

}  // namespace
