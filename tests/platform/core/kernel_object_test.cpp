/*
 * Tests the handle table that stands behind HANDLE values. NewKernelHandle stores a shared
 * KernelObject and returns a value for it. KernelObjectFromHandle and KernelObjectAs look the
 * value up. CloseHandle calls the object's OnClose and drops the table's reference. CountingObject
 * records OnClose calls and its own destruction in counters owned by each test, so a test can see
 * when each one happens.
 */
#include <gtest/gtest.h>

#include "platform/core/kernel_object.h"
#include "platform/core/win_error.h"

namespace {

// Stands for a kind of object another area puts behind a handle (an event, a process).
class CountingObject : public corvale::KernelObject {
  public:
    // The counters are held by reference, so the test's locals must outlive the object; each test
    // keeps them in scope until it ends.
    CountingObject(int& closes, int& destroyed, bool closeSucceeds)
        : m_closes(closes), m_destroyed(destroyed), m_closeSucceeds(closeSucceeds) {}
    ~CountingObject() override { ++m_destroyed; }
    // Counts every close. When told to fail, it sets ERROR_GEN_FAILURE so the test can check that
    // CloseHandle leaves this error for its caller.
    bool OnClose() override {
        ++m_closes;
        if (!m_closeSucceeds)
            SetLastError(ERROR_GEN_FAILURE);
        return m_closeSucceeds;
    }

  private:
    int& m_closes;
    int& m_destroyed;
    bool m_closeSucceeds;
};

class OtherKind : public corvale::KernelObject {};

} // namespace

TEST(KernelObject, CloseHandleClosesObjectsOfOtherAreas) {
    int closes = 0;
    int destroyed = 0;
    HANDLE h = corvale::NewKernelHandle(std::make_shared<CountingObject>(closes, destroyed, true));
    ASSERT_NE(nullptr, h);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_NE(nullptr, corvale::KernelObjectAs<CountingObject>(h));
    // KernelObjectAs checks the object's type as well as the value, so the same handle gives null
    // when asked for OtherKind.
    EXPECT_EQ(nullptr, corvale::KernelObjectAs<OtherKind>(h))
        << "a handle of one kind is no handle of another";
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(1, closes);
    EXPECT_EQ(1, destroyed);
    // After a successful close the table no longer knows the value. A second close fails with
    // ERROR_INVALID_HANDLE and does not reach OnClose, so closes stays at 1.
    EXPECT_EQ(nullptr, corvale::KernelObjectFromHandle(h));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_EQ(1, closes);
}

TEST(KernelObject, ObjectInUseOutlivesItsHandle) {
    int closes = 0;
    int destroyed = 0;
    HANDLE h = corvale::NewKernelHandle(std::make_shared<CountingObject>(closes, destroyed, false));
    // inUse holds a second shared reference, standing for a call that is still using the object;
    // the object is destroyed only when it is reset below.
    auto inUse = corvale::KernelObjectFromHandle(h);
    EXPECT_FALSE(CloseHandle(h)) << "a failed close is reported";
    EXPECT_EQ(static_cast<DWORD>(ERROR_GEN_FAILURE), GetLastError());
    EXPECT_EQ(0, destroyed) << "a call still using the object keeps it alive";
    inUse.reset();
    EXPECT_EQ(1, destroyed);
}

TEST(KernelObject, ValuesAreNeverReused) {
    HANDLE first = corvale::NewKernelHandle(std::make_shared<OtherKind>());
    CloseHandle(first);
    HANDLE second = corvale::NewKernelHandle(std::make_shared<OtherKind>());
    EXPECT_NE(first, second);
    EXPECT_EQ(nullptr, corvale::KernelObjectFromHandle(first));
    CloseHandle(second);
    // A value that was never issued also finds nothing.
    EXPECT_EQ(nullptr, corvale::KernelObjectFromHandle(reinterpret_cast<HANDLE>(0x123456789ULL)));
}

TEST(KernelObject, PseudoHandlesCloseAsNoOps) {
    // -1 and -2 are taken as pseudo-handles and close as successful no-ops; -3 is not one and
    // fails with ERROR_INVALID_HANDLE.
    EXPECT_TRUE(CloseHandle(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1))));
    EXPECT_TRUE(CloseHandle(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2))));
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-3))));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}
