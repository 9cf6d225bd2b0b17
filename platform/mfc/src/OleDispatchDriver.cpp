/*
 * Calls methods and properties of an automation object through IDispatch::Invoke and turns its
 * failures into heap-allocated exceptions. InvokeHelper and SetProperty read variadic arguments
 * described by a zero-terminated string of VARTYPE bytes into CInvokeArguments, which reverses
 * them into the order Invoke expects and frees the BSTRs it made. InvokeHelperV makes the call:
 * DISP_E_EXCEPTION becomes a COleDispatchException built from EXCEPINFO, any other failure a
 * COleException holding the HRESULT, and a successful result goes through StoreResult into the
 * caller's variable. COleDispatchDriver holds one IDispatch pointer and releases it only when
 * m_bAutoRelease is set.
 */
#include <afx.h>
#include <mfc/OleDispatchDriver.h>

#include <host/Resources.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// These registrations let COleException::Process tell the two classes apart with IsKindOf.
IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

namespace {

// A NULL BSTR gives an empty CString. The length comes from SysStringLen rather than from a
// terminator, and the text is converted to code page 1252.
CString TextOf(BSTR bstr)
{
    if (bstr == NULL)
        return CString();
    const std::u16string text(bstr, SysStringLen(bstr));
    return CString(host::Cp1252FromResourceText(text).c_str());
}

// A NULL argument becomes an empty BSTR, not NULL. A failed allocation throws a memory exception,
// and the caller owns the returned BSTR.
BSTR NewBstr(LPCSTR lpsz)
{
    const std::u16string text = host::ResourceTextFromCp1252(lpsz != NULL ? lpsz : "");
    BSTR bstr = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (bstr == NULL)
        AfxThrowMemoryException();
    return bstr;
}

// The arguments of one call, last first as Invoke wants them; frees the texts it made.
class CInvokeArguments {
public:
    // Only BSTRs made by Read are freed; interface pointers and by-reference variants belong to
    // the caller and are not released.
    ~CInvokeArguments()
    {
        for (VARIANT& v : m_args)
            if (v.vt == VT_BSTR)
                SysFreeString(v.bstrVal);
    }

    // Each byte is a VARTYPE code, spaces are skipped and a zero byte ends the list; NULL means no
    // arguments. Example: VT_I4 then VT_BSTR with arguments 5 and "x" leaves m_args as [BSTR "x",
    // I4 5].
    void Read(const BYTE* pbParamInfo, va_list argList)
    {
        if (pbParamInfo == NULL)
            return;
        for (const BYTE* pb = pbParamInfo; *pb != 0; ++pb) {
            if (*pb == ' ')
                continue;
            VARIANT v;
            VariantInit(&v);
            switch (*pb) {
            // Through "...", short, BYTE and float arguments arrive promoted to int or double, so
            // they are read in that form and narrowed.
            case VT_I2: v.vt = VT_I2; v.iVal = static_cast<short>(va_arg(argList, int)); break;
            case VT_I4: v.vt = VT_I4; v.lVal = va_arg(argList, LONG); break;
            case VT_R4: v.vt = VT_R4; v.fltVal = static_cast<float>(va_arg(argList, double)); break;
            case VT_R8: v.vt = VT_R8; v.dblVal = va_arg(argList, double); break;
            case VT_BSTR: v.vt = VT_BSTR; v.bstrVal = NewBstr(va_arg(argList, LPCSTR)); break;
            case VT_DISPATCH: v.vt = VT_DISPATCH; v.pdispVal = va_arg(argList, LPDISPATCH); break;
            case VT_ERROR: v.vt = VT_ERROR; v.scode = va_arg(argList, SCODE); break;
            case VT_BOOL:
                v.vt = VT_BOOL;
                // Any non-zero BOOL becomes VARIANT_TRUE.
                v.boolVal = va_arg(argList, BOOL) ? VARIANT_TRUE : VARIANT_FALSE;
                break;
            case VT_VARIANT:
                // The caller's VARIANT is passed by reference rather than copied, so it must stay
                // alive until Invoke returns.
                v.vt = VT_VARIANT | VT_BYREF;
                v.pvarVal = const_cast<VARIANT*>(va_arg(argList, const VARIANT*));
                break;
            case VT_UNKNOWN: v.vt = VT_UNKNOWN; v.punkVal = va_arg(argList, LPUNKNOWN); break;
            case VT_UI1: v.vt = VT_UI1; v.bVal = static_cast<BYTE>(va_arg(argList, int)); break;
            // The variant in hand is not yet stored, and BSTRs already collected are freed by the
            // destructor as the exception unwinds.
            default: AfxThrowOleException(DISP_E_BADVARTYPE);
            }
            // Inserting at the front reverses the order, because Invoke wants rgvarg with the last
            // argument first.
            m_args.insert(m_args.begin(), v);
        }
    }

    // Invoke gets NULL rather than a pointer to an empty array when there are no arguments.
    VARIANT* Data() { return m_args.empty() ? NULL : m_args.data(); }
    UINT Count() const { return static_cast<UINT>(m_args.size()); }

private:
    std::vector<VARIANT> m_args;
};

// Frees the texts of a report the object filled in.
void ClearExcepInfo(EXCEPINFO& info)
{
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    info.bstrSource = info.bstrDescription = info.bstrHelpFile = NULL;
}

// The deferred fill-in callback runs first so the texts are present. They are copied into the
// exception and freed before the throw, and the catcher receives a pointer it must delete.
[[noreturn]] void ThrowDispatchException(EXCEPINFO& info)
{
    if (info.pfnDeferredFillIn != NULL)
        info.pfnDeferredFillIn(&info);
    COleDispatchException* pException =
        new COleDispatchException(TextOf(info.bstrDescription), info.dwHelpContext, info.wCode);
    pException->m_scError = info.scode;
    pException->m_strSource = TextOf(info.bstrSource);
    pException->m_strHelpFile = TextOf(info.bstrHelpFile);
    ClearExcepInfo(info);
    throw pException;
}

// Stores a result converted to vtRet where pvRet points; the variant is used up.
void StoreResult(VARIANT& result, VARTYPE vtRet, void* pvRet)
{
    // VT_VARIANT takes the result in whatever type it has; otherwise it is converted in place, and
    // a failed conversion clears it and throws a COleException with the conversion's HRESULT.
    if (vtRet != VT_VARIANT && result.vt != vtRet) {
        const HRESULT hr = VariantChangeType(&result, &result, 0, vtRet);
        if (FAILED(hr)) {
            VariantClear(&result);
            AfxThrowOleException(hr);
        }
    }
    switch (vtRet) {
    case VT_I2: *static_cast<short*>(pvRet) = result.iVal; break;
    case VT_I4: *static_cast<LONG*>(pvRet) = result.lVal; break;
    case VT_R4: *static_cast<float*>(pvRet) = result.fltVal; break;
    case VT_R8: *static_cast<double*>(pvRet) = result.dblVal; break;
    // VARIANT_BOOL is -1 for true; this stores it as 1 or 0.
    case VT_BOOL: *static_cast<BOOL*>(pvRet) = result.boolVal != VARIANT_FALSE; break;
    case VT_ERROR: *static_cast<SCODE*>(pvRet) = result.scode; break;
    case VT_UI1: *static_cast<BYTE*>(pvRet) = result.bVal; break;
    case VT_DATE: *static_cast<DATE*>(pvRet) = result.date; break;
    // pvRet must point to a CString; the BSTR is freed once its text is copied.
    case VT_BSTR:
        *static_cast<CString*>(pvRet) = TextOf(result.bstrVal);
        VariantClear(&result);
        break;
    // The reference Invoke returned passes to the caller, who must release it; VT_UNKNOWN below
    // works the same way.
    case VT_DISPATCH: *static_cast<LPDISPATCH*>(pvRet) = result.pdispVal; break;  // the caller's now
    case VT_UNKNOWN: *static_cast<LPUNKNOWN*>(pvRet) = result.punkVal; break;
    // A plain copy: whatever the variant owns now belongs to the caller's VARIANT, which must
    // later be cleared.
    case VT_VARIANT: *static_cast<VARIANT*>(pvRet) = result; break;
    default:
        VariantClear(&result);
        AfxThrowOleException(DISP_E_BADVARTYPE);
    }
}

}  // namespace

// ---- exceptions ----

SCODE PASCAL COleException::Process(const CException* pAnyException)
{
    // A COleException keeps its own code and a CMemoryException maps to E_OUTOFMEMORY; anything
    // else, NULL included, gives E_UNEXPECTED.
    if (pAnyException != NULL && pAnyException->IsKindOf(RUNTIME_CLASS(COleException)))
        return static_cast<const COleException*>(pAnyException)->m_sc;
    if (pAnyException != NULL && pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        return E_OUTOFMEMORY;
    return E_UNEXPECTED;
}

BOOL COleException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    if (lpszError == NULL || nMaxError == 0)
        return FALSE;
    // For example, m_sc 0x1234 gives "OLE error 00001234."; snprintf cuts the text to fit
    // nMaxError, including the terminator.
    std::snprintf(lpszError, nMaxError, "OLE error %08lX.", static_cast<unsigned long>(static_cast<ULONG>(m_sc)));
    return TRUE;
}

COleDispatchException::COleDispatchException(LPCSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode), m_strDescription(lpszDescription), m_dwHelpContext(nHelpID)
{
}

// The help context is reported even when FALSE comes back for an empty description, which leaves
// the buffer untouched.
BOOL COleDispatchException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != NULL)
        *pnHelpContext = m_dwHelpContext;
    if (lpszError == NULL || nMaxError == 0 || m_strDescription.IsEmpty())
        return FALSE;
    // lstrcpynA copies at most nMaxError - 1 characters and always terminates the result.
    lstrcpynA(lpszError, m_strDescription, static_cast<int>(nMaxError));
    return TRUE;
}

void AFXAPI AfxThrowOleException(SCODE sc)
{
    // Thrown as a heap pointer, so the catcher must delete it.
    throw new COleException(sc);
}

void AFXAPI AfxThrowOleDispatchException(WORD wCode, LPCSTR lpszDescription, UINT nHelpID)
{
    throw new COleDispatchException(lpszDescription, nHelpID, wCode);
}

// ---- COleDispatchDriver ----

COleDispatchDriver::COleDispatchDriver() : m_lpDispatch(NULL), m_bAutoRelease(TRUE)
{
}

// There is no AddRef here: the driver takes over the caller's reference, and bAutoRelease decides
// whether ReleaseDispatch gives it back.
COleDispatchDriver::COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease)
    : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease)
{
}

// The copy takes a reference of its own and always auto-releases, whatever the source's flag.
COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& dispatchSrc)
    : m_lpDispatch(dispatchSrc.m_lpDispatch), m_bAutoRelease(TRUE)
{
    if (m_lpDispatch != NULL)
        m_lpDispatch->AddRef();
}

// AddRef runs before AttachDispatch releases the old pointer, so assigning from another driver
// holding the same interface cannot drop its count to zero in between.
const COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& dispatchSrc)
{
    if (this != &dispatchSrc) {
        LPDISPATCH lpDispatch = dispatchSrc.m_lpDispatch;
        if (lpDispatch != NULL)
            lpDispatch->AddRef();
        AttachDispatch(lpDispatch, TRUE);
    }
    return *this;
}

COleDispatchDriver::~COleDispatchDriver()
{
    ReleaseDispatch();
}

// Any current pointer is released first, under the old flag, before the new one is adopted.
void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease)
{
    ReleaseDispatch();
    m_lpDispatch = lpDispatch;
    m_bAutoRelease = bAutoRelease;
}

// There is no Release: the reference passes to the caller, and m_bAutoRelease is left unchanged.
LPDISPATCH COleDispatchDriver::DetachDispatch()
{
    LPDISPATCH lpDispatch = m_lpDispatch;
    m_lpDispatch = NULL;
    return lpDispatch;
}

void COleDispatchDriver::ReleaseDispatch()
{
    // The member is cleared either way; with m_bAutoRelease FALSE the pointer is dropped without
    // Release.
    LPDISPATCH lpDispatch = m_lpDispatch;
    m_lpDispatch = NULL;
    if (lpDispatch != NULL && m_bAutoRelease)
        lpDispatch->Release();
}

void COleDispatchDriver::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                       const BYTE* pbParamInfo, va_list argList)
{
    // Calling with no object throws COleException(E_UNEXPECTED) before any argument is read.
    if (m_lpDispatch == NULL)
        AfxThrowOleException(E_UNEXPECTED);

    CInvokeArguments args;
    args.Read(pbParamInfo, argList);
    // For a property put, Invoke needs the value marked with the named argument
    // DISPID_PROPERTYPUT. That name applies to rgvarg[0], which is the last argument given.
    DISPID dispidNamed = DISPID_PROPERTYPUT;
    DISPPARAMS params = {};
    params.rgvarg = args.Data();
    params.cArgs = args.Count();
    if ((wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0 && params.cArgs > 0) {
        params.rgdispidNamedArgs = &dispidNamed;
        params.cNamedArgs = 1;
    }

    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info = {};
    UINT nArgErr = 0;
    const HRESULT hr = m_lpDispatch->Invoke(dwDispID, IID_NULL, 0, wFlags, &params,
                                            vtRet == VT_EMPTY ? NULL : &result, &info, &nArgErr);
    if (FAILED(hr)) {
        // The result is cleared in case Invoke filled it before failing.
        VariantClear(&result);
        if (hr == DISP_E_EXCEPTION)
            ThrowDispatchException(info);
        // For failures other than DISP_E_EXCEPTION, any texts in info are freed and the HRESULT is
        // thrown as a COleException.
        ClearExcepInfo(info);
        AfxThrowOleException(hr);
    }
    if (vtRet != VT_EMPTY)
        StoreResult(result, vtRet, pvRet);
}

void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                      const BYTE* pbParamInfo, ...)
{
    // va_end must run on the exception path too, because InvokeHelperV throws on every failure.
    va_list argList;
    va_start(argList, pbParamInfo);
    try {
        InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, argList);
    } catch (...) {
        va_end(argList);
        throw;
    }
    va_end(argList);
}

void COleDispatchDriver::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...)
{
    // A one-entry type string built from vtProp makes the single variadic argument the property
    // value.
    const BYTE paramInfo[2] = {static_cast<BYTE>(vtProp), 0};
    // Properties that take an object are set by reference with DISPATCH_PROPERTYPUTREF.
    const WORD wFlags = vtProp == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    va_list argList;
    va_start(argList, vtProp);
    try {
        InvokeHelperV(dwDispID, wFlags, VT_EMPTY, NULL, paramInfo, argList);
    } catch (...) {
        va_end(argList);
        throw;
    }
    va_end(argList);
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const
{
    // Invoke is not const, hence the cast. NULL parameter info means no arguments, so no variadic
    // arguments are read.
    const_cast<COleDispatchDriver*>(this)->InvokeHelper(dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, NULL);
}
