// The COM error exception: what it carries, its texts, and the error object's lifetime.
#include "platform/com/com_error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A thrown result carries no automation code and no error object, and E_OUTOFMEMORY has a system
// message.
TEST(ComError, IssueErrorThrowsTheResult) {
    try {
        _com_issue_error(E_OUTOFMEMORY);
        FAIL() << "no exception";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_OUTOFMEMORY);
        EXPECT_EQ(error.WCode(), 0);
        EXPECT_EQ(error.ErrorInfo(), nullptr);
        EXPECT_STREQ(error.ErrorMessage(), "Not enough storage is available to complete this operation.");
    }
}

// 0x80041234 lies in the range derived from automation codes: 0x1234 minus 0x200 is 0x1034, which
// is 4148. 0x8ABC0001 has no system text and is outside that range.
TEST(ComError, MessagesForResultsWithoutText) {
    EXPECT_STREQ(_com_error(static_cast<HRESULT>(0x80041234L)).ErrorMessage(), "IDispatch error #4148");
    EXPECT_STREQ(_com_error(static_cast<HRESULT>(0x8ABC0001L)).ErrorMessage(), "Unknown error 0x8ABC0001");
}

// A code maps to 0x80040200 plus the code, so 5 gives 0x80040205. 0xFE00 plus 0x200 would not fit
// in the 16-bit field, so it gives 0x8004FFFF. E_FAIL is outside that range and gives 0.
TEST(ComError, AutomationCodesConvertBothWays) {
    EXPECT_EQ(_com_error::WCodeToHRESULT(5), static_cast<HRESULT>(0x80040205L));
    EXPECT_EQ(_com_error::HRESULTToWCode(static_cast<HRESULT>(0x80040205L)), 5);
    EXPECT_EQ(_com_error::WCodeToHRESULT(0xFE00), static_cast<HRESULT>(0x8004FFFFL));
    EXPECT_EQ(_com_error::HRESULTToWCode(E_FAIL), 0);
}

// An error object that counts its references.
class CountingErrorInfo : public IErrorInfo {
public:
    ULONG references = 1;
    STDMETHODIMP QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    // Release never deletes, so the object can live on the stack and its count can still be read
    // after every _com_error has let go.
    STDMETHODIMP_(ULONG) Release() override { return --references; }
    STDMETHODIMP GetGUID(GUID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetSource(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetDescription(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetHelpFile(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetHelpContext(DWORD*) override { return E_NOTIMPL; }
};

TEST(ComError, ErrorObjectIsHeldAndReleased) {
    CountingErrorInfo info;
    {
        _com_error taken(E_FAIL, &info);
        EXPECT_EQ(info.references, 1u) << "taken over without a reference of its own";
        // This AddRef is the reference that taken holds. The copy and the assignment add one each,
        // giving 3 then 4, and ErrorInfo hands out one more that the test releases.
        info.AddRef();
        _com_error copy(taken);
        EXPECT_EQ(info.references, 3u);
        _com_error assigned(E_INVALIDARG);
        assigned = copy;
        EXPECT_EQ(info.references, 4u);
        IErrorInfo* handed = assigned.ErrorInfo();
        EXPECT_EQ(handed, &info);
        handed->Release();
    }
    EXPECT_EQ(info.references, 1u) << "every copy let its reference go";
    {
        _com_error added(E_FAIL, &info, true);
        EXPECT_EQ(info.references, 2u);
    }
    EXPECT_EQ(info.references, 1u);
}

}  // namespace
