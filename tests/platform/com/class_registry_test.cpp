/*
 * Tests CoCreateInstance against classes registered in-process with a creation callback. The cases
 * are an unregistered class, a registered class whose object is counted down to zero, a request
 * for a local server only, and a call on a thread without COM. The fixture initialises COM for
 * each test and unregisters the test class afterwards, so no registration carries over.
 */
#include "platform/com/class_registry.h"

#include <gtest/gtest.h>

#include "platform/com/com_init.h"
#include "platform/com/dispatch.h"
#include "platform/com/guid.h"

namespace {

const CLSID kTestClass = {0x3C374A40, 0xBAE4, 0x11CF, {0xBF, 0x7D, 0x00, 0xAA, 0x00, 0x69, 0x46, 0xEE}};

class ComScope : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
    void TearDown() override {
        corvale::com::UnregisterInProcessClass(kTestClass);
        CoUninitialize();
    }
};

TEST_F(ComScope, UnknownClassIsNotRegistered) {
    // Starts non-null so the test can see that the failed call cleared it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr) << "a failed creation clears the out pointer";
}

TEST_F(ComScope, RegisteredClassIsCreatedAndCounted) {
    // QueryInterface adds the caller's reference and the Release drops the one from new, so the
    // caller ends up holding the only reference.
    corvale::com::RegisterInProcessClass(kTestClass, [](IUnknown*, REFIID riid, void** object) {
        auto* created = new corvale::com::NameTableDispatch();
        HRESULT hr = created->QueryInterface(riid, object);
        created->Release();
        return hr;
    });
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&dispatch)),
              S_OK);
    ASSERT_NE(dispatch, nullptr);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(static_cast<void*>(unknown), static_cast<void*>(dispatch));
    // Both pointers are the same object, so releasing the IUnknown leaves the IDispatch reference,
    // 1.
    EXPECT_EQ(unknown->Release(), 1u);
    void* none = nullptr;
    EXPECT_EQ(dispatch->QueryInterface(IID_IMalloc, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(dispatch->Release(), 0u);
}

TEST_F(ComScope, LocalServerOnlyFindsNoInProcessClass) {
    corvale::com::RegisterInProcessClass(kTestClass, [](IUnknown*, REFIID, void**) { return S_OK; });
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
}

TEST(ComCreate, NeedsAnInitialisedThread) {
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_ALL, IID_IUnknown, &object), CO_E_NOTINITIALIZED);
}

}  // namespace
