/*
 * Tests the name-table dispatch object, whose members are added at run time as a name, a DISPID
 * and a handler. Invoke passes the raw flags, parameters and result straight to that handler.
 * GetIDsOfNames maps names to DISPIDs without regard to case, Invoke routes by DISPID, and the
 * object reports no type information.
 */
#include "platform/com/dispatch.h"

#include <gtest/gtest.h>

#include "platform/com/bstr.h"

namespace {

corvale::com::NameTableDispatch* MakeScript(int* calls) {
    auto* script = new corvale::com::NameTableDispatch();
    // The handler counts every call it receives, so a test can tell whether Invoke reached it. It
    // refuses anything but a method call and any count other than two arguments, and it fills a
    // result only when one is passed.
    script->AddMember({u"ShowUrl", 7, [calls](WORD flags, DISPPARAMS* params, VARIANT* result) -> HRESULT {
                           ++*calls;
                           if (flags != DISPATCH_METHOD) return DISP_E_MEMBERNOTFOUND;
                           if (params->cArgs != 2) return DISP_E_BADPARAMCOUNT;
                           // Arguments come last first.
                           if (result) {
                               result->vt = VT_BSTR;
                               // The result gets its own copy of the string, because the caller
                               // clears the result and the arguments separately.
                               result->bstrVal = SysAllocString(params->rgvarg[1].bstrVal);
                           }
                           return S_OK;
                       }});
    return script;
}

TEST(Dispatch, NamesMatchWithoutCase) {
    int calls = 0;
    auto* script = MakeScript(&calls);
    OLECHAR name[] = u"showURL";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    EXPECT_EQ(script->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 7);
    OLECHAR unknown[] = u"Navigate";
    names[0] = unknown;
    EXPECT_EQ(script->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
    // A failed lookup still writes DISPID_UNKNOWN to the output.
    EXPECT_EQ(id, DISPID_UNKNOWN);
    script->Release();
}

TEST(Dispatch, InvokePassesArgumentsAndResult) {
    int calls = 0;
    auto* script = MakeScript(&calls);
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[1].vt = VT_BSTR;
    args[1].bstrVal = SysAllocString(u"first");
    args[0].vt = VT_BSTR;
    args[0].bstrVal = SysAllocString(u"second");
    DISPPARAMS params = {args, nullptr, 2, 0};
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(script->Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(std::u16string(result.bstrVal), u"first");
    EXPECT_EQ(script->Invoke(8, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    // Only the call to DISPID 7 reached the handler; DISPID 8 was refused before any handler ran.
    EXPECT_EQ(calls, 1);
    VariantClear(&result);
    VariantClear(&args[0]);
    VariantClear(&args[1]);
    script->Release();
}

TEST(Dispatch, NoTypeInformation) {
    auto* script = new corvale::com::NameTableDispatch();
    // The count is preset to 5 so the test can see it overwritten with zero.
    UINT count = 5;
    EXPECT_EQ(script->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    // A zero from Release shows the new object starts with one reference and nothing else took
    // one.
    EXPECT_EQ(script->Release(), 0u);
}

}  // namespace
