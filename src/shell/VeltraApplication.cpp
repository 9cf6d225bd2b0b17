/*
 * Exposes three methods to automation callers through a hand-built IDispatch. DoKeywordSearch
 * hands text to the main frame's search tab. GetCurrentArticle reports the article view's disc
 * number as six digits. GotoArticle builds a reference from a number and posts it to the frame to
 * open an article window. GetIDsOfNames maps the method names, case-blind, to ids 1 to 3 in the
 * order of kMethodNames. Invoke checks the call's shape, turns the one argument into text, calls
 * the matching member and folds MFC exceptions into DISP_E_EXCEPTION. Each member finds the frame
 * through MainFrame and does nothing without one.
 */
#include "shell/VeltraApplication.h"

#include "base/AppServices.h"
#include "base/PostedObject.h"
#include "shell/BaseWindow.h"
#include "base/Reference.h"
#include "base/ReferenceFactory.h"
#include "base/Rin.h"
#include "base/VLMessages.h"

#include <cstdlib>

IMPLEMENT_DYNCREATE(CVeltraApplication, CCmdTarget)

const OLECHAR g_szVeltraApplicationClsid[] = u"{DFFDEBC0-FBE9-11D0-8039-0060B01A74A3}";

namespace {

// The application's main window as a CBaseWindow. It is NULL when there is no main window, when it
// has no window handle, or when it is of another class, since DYNAMIC_DOWNCAST yields NULL then.
CBaseWindow* MainFrame()
{
    CWnd* pMain = GetAppMainWnd();
    if (pMain == NULL || pMain->GetSafeHwnd() == NULL)
        return NULL;
    return DYNAMIC_DOWNCAST(CBaseWindow, pMain);
}

// Case-blind comparison of a dispatch name with an ASCII method name.
bool SameName(LPCOLESTR lpszName, LPCSTR lpszMethod)
{
    // Walks both strings together, folding only ASCII a to z to upper case; for example
    // "gotoarticle" matches "GotoArticle".
    for (; *lpszName != 0 && *lpszMethod != 0; ++lpszName, ++lpszMethod) {
        OLECHAR a = *lpszName, b = static_cast<OLECHAR>(*lpszMethod);
        if (a >= u'a' && a <= u'z')
            a = static_cast<OLECHAR>(a - u'a' + u'A');
        if (b >= u'a' && b <= u'z')
            b = static_cast<OLECHAR>(b - u'a' + u'A');
        if (a != b)
            return false;
    }
    // Equal only when both strings end at the same place, so "GotoArticleX" or a bare prefix never
    // matches.
    return *lpszName == 0 && *lpszMethod == 0;
}

// Entry n becomes dispatch id n + 1 in GetIDsOfNames, so this order fixes the ids.
const char* const kMethodNames[] = {"DoKeywordSearch", "GetCurrentArticle", "GotoArticle"};

}  // namespace

// XDispatch reaches the methods through m_pOwner, so the pointer is set here before any Invoke can
// run.
CVeltraApplication::CVeltraApplication() { m_dispatch.m_pOwner = this; }

CVeltraApplication::~CVeltraApplication() = default;

// Hands out the embedded dispatch object; bAddRef adds a reference for callers that keep it.
IDispatch* CVeltraApplication::GetIDispatch(BOOL bAddRef)
{
    if (bAddRef)
        m_dispatch.AddRef();
    return &m_dispatch;
}

void CVeltraApplication::DoKeywordSearch(LPCSTR lpszText)
{
    CBaseWindow* pFrame = MainFrame();
    // Without a frame or a search tab the call does nothing and reports no error.
    if (pFrame == NULL || pFrame->GetSearchTabWin() == NULL)
        return;
    pFrame->GetSearchTabWin()->SetMode(new CString(lpszText), 0);
}

CString CVeltraApplication::GetCurrentArticle()
{
    CString strArticle;
    CBaseWindow* pFrame = MainFrame();
    if (pFrame == NULL)
        return strArticle;
    // The article view is the frame's child with id IDW_ARTICLE. dynamic_cast gives NULL when that
    // child is missing or of another class, and the result stays empty.
    CArticleMainWin* pView = dynamic_cast<CArticleMainWin*>(pFrame->GetDlgItem(IDW_ARTICLE));
    if (pView == NULL)
        return strArticle;
    LONG nRin = pView->GetDiscArticleRin();
    // A zero number means no article and leaves the text empty; otherwise it is zero-padded to six
    // digits, so 4217 becomes "004217".
    if (nRin != 0)
        strArticle.Format("%06ld", static_cast<long>(nRin));
    return strArticle;
}

void CVeltraApplication::GotoArticle(LPCSTR lpszText)
{
    CReferenceFactory* pFactory = GetAppReferenceFactory();
    if (pFactory == NULL)
        return;
    CReference* pReference = NULL;
    try {
        // A NULL text counts as empty. atol reads a leading number and gives 0 when there is none,
        // so "004217" gives 4217 and "abc" gives 0. An MFC exception from the factory ends the
        // call quietly.
        pReference = pFactory->CreateReference(std::atol(lpszText != NULL ? lpszText : ""), "", 0);
    } catch (CException* e) {
        e->Delete();
        return;
    }
    if (pReference == NULL)
        return;
    PostOwned(MainFrame(), VLM_OPEN_WINDOW, IDW_ARTICLE, pReference);
}

// ---- the dispatch interface ----

HRESULT CVeltraApplication::XDispatch::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject == NULL)
        return E_POINTER;
    // Only IUnknown and IDispatch are answered, both by this same object.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
        AddRef();
        *ppvObject = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *ppvObject = NULL;
    return E_NOINTERFACE;
}

// The count lives in the embedded object. Release only lowers it, never below zero; the object
// lasts as long as the CVeltraApplication it is a member of.
ULONG CVeltraApplication::XDispatch::AddRef()
{
    return ++m_nRefs;
}

ULONG CVeltraApplication::XDispatch::Release()
{
    if (m_nRefs > 0)
        --m_nRefs;
    return m_nRefs;
}

// No type information is offered, so callers must bind by name through GetIDsOfNames.
HRESULT CVeltraApplication::XDispatch::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo == NULL)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT CVeltraApplication::XDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo != NULL)
        *ppTInfo = NULL;
    return E_NOTIMPL;
}

HRESULT CVeltraApplication::XDispatch::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId)
{
    if (rgszNames == NULL || rgDispId == NULL)
        return E_POINTER;
    HRESULT hr = S_OK;
    // Every name gets an id slot. Any slot left DISPID_UNKNOWN makes the whole call
    // DISP_E_UNKNOWNNAME, while known names keep their ids; for example ["GotoArticle", "x"]
    // yields [3, DISPID_UNKNOWN].
    for (UINT i = 0; i < cNames; ++i) {
        rgDispId[i] = DISPID_UNKNOWN;
        // Only the method name (the first) names a member; the methods have no named arguments.
        if (i == 0 && rgszNames[0] != NULL) {
            for (int n = 0; n < 3; ++n)
                if (SameName(rgszNames[0], kMethodNames[n]))
                    rgDispId[0] = n + 1;
        }
        if (rgDispId[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT CVeltraApplication::XDispatch::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags,
                                              DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                              UINT* puArgErr)
{
    // By the IDispatch rules, riid must be IID_NULL.
    if (!IsEqualIID(riid, IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    if (dispIdMember < dispidDoKeywordSearch || dispIdMember > dispidGotoArticle)
        return DISP_E_MEMBERNOTFOUND;
    // The three are methods; callers that read a result may ask with the property-get flag too.
    if (!(wFlags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)))
        return DISP_E_MEMBERNOTFOUND;
    if (pDispParams == NULL || (pDispParams->cArgs > 0 && pDispParams->rgvarg == NULL))
        return E_INVALIDARG;
    if (pDispParams->cNamedArgs > 0)
        return DISP_E_NONAMEDARGS;
    // GetCurrentArticle takes no argument and the other two take exactly one, so GotoArticle
    // called with two arguments gets DISP_E_BADPARAMCOUNT.
    UINT nArgs = dispIdMember == dispidGetCurrentArticle ? 0 : 1;
    if (pDispParams->cArgs != nArgs)
        return DISP_E_BADPARAMCOUNT;

    CVeltraApplication* pThis = m_pOwner;
    COleVariant varText;
    if (nArgs == 1) {
        // The one argument as text: a text, a reference to one, or a number or boolean in the
        // platform's text form.
        const VARIANTARG& arg = pDispParams->rgvarg[0];
        // A missing optional argument arrives as VT_ERROR with DISP_E_PARAMNOTFOUND and is
        // refused.
        if (arg.vt == VT_ERROR && arg.scode == DISP_E_PARAMNOTFOUND)
            return DISP_E_PARAMNOTOPTIONAL;
        VARIANT text;
        VariantInit(&text);
        // When conversion fails, puArgErr is pointed at argument 0. Out-of-memory and bad-type
        // failures are reported as they are; every other failure becomes a type mismatch.
        HRESULT hr = VariantChangeType(&text, &arg, 0, VT_BSTR);
        if (hr < 0) {
            if (puArgErr != NULL)
                *puArgErr = 0;
            return hr == E_OUTOFMEMORY || hr == DISP_E_BADVARTYPE ? hr : DISP_E_TYPEMISMATCH;
        }
        // varText takes over the converted BSTR and frees it when Invoke returns.
        varText.Attach(text);
    }

    // Cleared first, so a caller sees VT_EMPTY from the two members that return nothing.
    if (pVarResult != NULL)
        VariantInit(pVarResult);
    try {
        switch (dispIdMember) {
        case dispidDoKeywordSearch: pThis->DoKeywordSearch(V_BSTRT(&varText)); break;
        case dispidGotoArticle: pThis->GotoArticle(V_BSTRT(&varText)); break;
        default:
            if (pVarResult != NULL) {
                // Only GetCurrentArticle reaches the default case; its text leaves as a BSTR
                // variant that the caller then owns.
                COleVariant varResult(pThis->GetCurrentArticle());
                *pVarResult = varResult.Detach();
            }
            break;
        }
    } catch (CException* e) {
        // The member failed: the caller learns why through the exception record.
        if (pExcepInfo != NULL) {
            *pExcepInfo = EXCEPINFO{};
            // Memory exceptions report E_OUTOFMEMORY and all others E_FAIL. When the exception
            // gives a message, it becomes the description as a BSTR for the caller to free.
            pExcepInfo->scode = e->IsKindOf(RUNTIME_CLASS(CMemoryException)) ? E_OUTOFMEMORY : E_FAIL;
            char szMessage[256] = "";
            if (e->GetErrorMessage(szMessage, sizeof szMessage)) {
                COleVariant varMessage(szMessage);
                VARIANT message = varMessage.Detach();
                pExcepInfo->bstrDescription = message.bstrVal;
            }
        }
        e->Delete();
        return DISP_E_EXCEPTION;
    }
    return S_OK;
}
