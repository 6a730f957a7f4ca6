/*
 * Checks the per-thread COM and OLE initialisation counts. A repeated call returns S_FALSE and
 * needs its own uninitialise, and another thread sees nothing. A second threading model is refused
 * with RPC_E_CHANGED_MODE, and OLE initialises COM along with itself. A failure set through
 * SetOleInitializeFailure comes back from OleInitialize until it is reset to S_OK.
 */
#include "platform/com/com_init.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ComInit, CountsPerThread) {
    EXPECT_FALSE(corvale::com::IsComInitialized());
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    bool otherThreadInitialised = true;
    std::thread other([&] { otherThreadInitialised = corvale::com::IsComInitialized(); });
    other.join();
    EXPECT_FALSE(otherThreadInitialised) << "each thread initialises for itself";
    CoUninitialize();
    EXPECT_TRUE(corvale::com::IsComInitialized());
    CoUninitialize();
    EXPECT_FALSE(corvale::com::IsComInitialized());
}

TEST(ComInit, OtherModelIsRefused) {
    // Both refused calls add no count, so one CoUninitialize is enough to leave the thread
    // uninitialised.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
    EXPECT_EQ(OleInitialize(nullptr), RPC_E_CHANGED_MODE) << "OLE needs a single-threaded apartment";
    CoUninitialize();
    EXPECT_FALSE(corvale::com::IsComInitialized());
}

TEST(ComInit, OleInitialisesComAndItsState) {
    EXPECT_FALSE(corvale::com::IsOleInitialized());
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    EXPECT_TRUE(corvale::com::IsOleInitialized());
    EXPECT_TRUE(corvale::com::IsComInitialized());
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    OleUninitialize();
    OleUninitialize();
    EXPECT_FALSE(corvale::com::IsOleInitialized());
    EXPECT_FALSE(corvale::com::IsComInitialized());
}

TEST(ComInit, ForcedFailureReachesTheCaller) {
    corvale::com::SetOleInitializeFailure(E_OUTOFMEMORY);
    EXPECT_EQ(OleInitialize(nullptr), E_OUTOFMEMORY);
    EXPECT_FALSE(corvale::com::IsOleInitialized());
    // Setting S_OK clears the forced failure, so later calls initialise normally.
    corvale::com::SetOleInitializeFailure(S_OK);
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    OleUninitialize();
}

}  // namespace
