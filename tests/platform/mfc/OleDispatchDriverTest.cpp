// The automation client: who owns the object's references, what Invoke receives for a property
// put, a method call and typed arguments, how results come back converted, and the exceptions of
// a failed call.
#include <afxdisp.h>

#include "RecordingDispatch.h"

#include <gtest/gtest.h>

namespace {

TEST(OleDispatchDriverTest, TheDriverReleasesOnlyWhatItOwns)
{
    CRecordingDispatch first, second;
    {
        COleDispatchDriver driver;
        EXPECT_EQ(nullptr, static_cast<LPDISPATCH>(driver));
        driver.ReleaseDispatch();  // nothing attached: nothing happens

        first.AddRef();
        driver.AttachDispatch(&first);
        EXPECT_EQ(2u, first.References());
        // Attaching another lets go of the first.
        second.AddRef();
        driver.AttachDispatch(&second);
        EXPECT_EQ(1u, first.References());
        EXPECT_EQ(&second, static_cast<LPDISPATCH>(driver));

        // A copy holds a reference of its own; assignment swaps what a driver holds.
        {
            COleDispatchDriver copy(driver);
            EXPECT_EQ(3u, second.References());
            first.AddRef();
            COleDispatchDriver other(&first);
            copy = other;
            EXPECT_EQ(2u, second.References());
            EXPECT_EQ(3u, first.References());
            copy = copy;
            EXPECT_EQ(3u, first.References());
        }
        EXPECT_EQ(1u, first.References());
        EXPECT_EQ(2u, second.References());

        // Detaching hands the reference to the caller.
        LPDISPATCH detached = driver.DetachDispatch();
        EXPECT_EQ(&second, detached);
        EXPECT_EQ(nullptr, driver.m_lpDispatch);
        EXPECT_EQ(2u, second.References());
        detached->Release();

        // Without auto-release the driver never releases.
        driver.AttachDispatch(&first, FALSE);
    }
    EXPECT_EQ(1u, first.References());
    EXPECT_EQ(1u, second.References());

    {
        second.AddRef();
        COleDispatchDriver owner(&second);
    }
    EXPECT_EQ(1u, second.References());
}

TEST(OleDispatchDriverTest, AStringPropertyPutAndAPlainMethodCall)
{
    CRecordingDispatch object;
    object.AddRef();
    COleDispatchDriver driver(&object);

    driver.SetProperty(1, VT_BSTR, "Caf\xE9 1914");  // single-byte text becomes the object's text
    driver.SetProperty(1, VT_BSTR, "");
    driver.InvokeHelper(2, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);

    ASSERT_EQ(3u, object.Calls().size());
    const CRecordingDispatch::Call& put = object.Calls()[0];
    EXPECT_EQ(1, put.dispid);
    EXPECT_EQ(DISPATCH_PROPERTYPUT, put.flags);
    ASSERT_EQ(1u, put.types.size());
    EXPECT_EQ(VT_BSTR, put.types[0]);
    EXPECT_EQ(u"Caf\u00E9 1914", put.texts[0]);
    EXPECT_EQ(std::vector<DISPID>{DISPID_PROPERTYPUT}, put.named);
    EXPECT_FALSE(put.wantsResult);
    EXPECT_EQ(VT_BSTR, object.Calls()[1].types.at(0));
    EXPECT_EQ(u"", object.Calls()[1].texts.at(0));

    const CRecordingDispatch::Call& method = object.Calls()[2];
    EXPECT_EQ(2, method.dispid);
    EXPECT_EQ(DISPATCH_METHOD, method.flags);
    EXPECT_TRUE(method.types.empty());
    EXPECT_TRUE(method.named.empty());
    EXPECT_FALSE(method.wantsResult);
}

TEST(OleDispatchDriverTest, ArgumentsGoLastFirstAndResultsComeBackConverted)
{
    CRecordingDispatch object;
    object.AddRef();
    COleDispatchDriver driver(&object);

    VARIANT answer;
    answer.vt = VT_I2;
    answer.iVal = 42;
    object.AnswerWith(answer);
    LONG nResult = 0;
    static const BYTE params[] = VTS_I4 VTS_BSTR VTS_BOOL;
    driver.InvokeHelper(7, DISPATCH_METHOD, VT_I4, &nResult, params, 1999L, "Jubilee", TRUE);
    EXPECT_EQ(42, nResult);
    const CRecordingDispatch::Call& call = object.Calls().back();
    EXPECT_TRUE(call.wantsResult);
    EXPECT_TRUE(call.named.empty());
    EXPECT_EQ((std::vector<VARTYPE>{VT_BOOL, VT_BSTR, VT_I4}), call.types);
    EXPECT_EQ(VARIANT_TRUE, call.numbers[0]);
    EXPECT_EQ(u"Jubilee", call.texts[1]);
    EXPECT_EQ(1999, call.numbers[2]);

    // A text result becomes a CString; a number asked for as text converts.
    CString strResult;
    driver.GetProperty(3, VT_BSTR, &strResult);
    EXPECT_EQ(CString("42"), strResult);
    EXPECT_EQ(DISPATCH_PROPERTYGET, object.Calls().back().flags);
    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"Na\u00EFve");
    object.AnswerWith(text);
    VariantClear(&text);
    driver.GetProperty(3, VT_BSTR, &strResult);
    EXPECT_EQ(CString("Na\xEFve"), strResult);
    BOOL bResult = FALSE;
    VARIANT yes;
    yes.vt = VT_BOOL;
    yes.boolVal = VARIANT_TRUE;
    object.AnswerWith(yes);
    driver.GetProperty(4, VT_BOOL, &bResult);
    EXPECT_TRUE(bResult);
}

TEST(OleDispatchDriverTest, FailedCallsRaiseTheClassLibrarysOleExceptions)
{
    // No object: nothing can be called.
    COleDispatchDriver empty;
    try {
        empty.InvokeHelper(2, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(E_UNEXPECTED, e->m_sc);
        e->Delete();
    }

    CRecordingDispatch object;
    object.AddRef();
    COleDispatchDriver driver(&object);
    object.FailWith(DISP_E_MEMBERNOTFOUND);
    try {
        driver.SetProperty(1, VT_BSTR, "x");
        ADD_FAILURE() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(DISP_E_MEMBERNOTFOUND, COleException::Process(e));
        char szMessage[64];
        EXPECT_TRUE(e->GetErrorMessage(szMessage, sizeof szMessage));
        EXPECT_STREQ("OLE error 80020003.", szMessage);
        e->Delete();
    }

    // The object's own report reaches the caller with its description.
    object.FailWith(DISP_E_EXCEPTION, u"Timeline \u00E9 not found");
    try {
        driver.InvokeHelper(2, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (COleDispatchException* e) {
        EXPECT_EQ(1001, e->m_wCode);
        EXPECT_EQ(CString("Timeline \xE9 not found"), e->m_strDescription);
        EXPECT_EQ(CString("Stand-in"), e->m_strSource);
        e->Delete();
    }

    // A result that cannot be read as the type asked for.
    object.FailWith(S_OK);
    VARIANT word;
    word.vt = VT_BSTR;
    word.bstrVal = SysAllocString(u"many");
    object.AnswerWith(word);
    VariantClear(&word);
    LONG n = 0;
    try {
        driver.GetProperty(3, VT_I4, &n);
        ADD_FAILURE() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(DISP_E_TYPEMISMATCH, e->m_sc);
        e->Delete();
    }
    EXPECT_EQ(2u, object.References());  // its own and the driver's
}

}  // namespace
