// The client side of automation in the class library: COleDispatchDriver holds an IDispatch
// connection to an object and calls its methods and properties through IDispatch::Invoke, with
// the arguments described by a string of VTS_ type bytes. A failed call raises COleException
// with the status code, or COleDispatchException when the object answered DISP_E_EXCEPTION with
// its own error description.
#pragma once

#include <mfc/Exception.h>
#include <mfc/OleVariant.h>

#include <cstdarg>

// The argument types of InvokeHelper and SetProperty, one byte each; a string of them ends with
// a null byte. Texts are passed as LPCSTR (single-byte, converted to the object's BSTR).
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_UI1 "\x11"
#define VTS_NONE ""

// A failed object call: the status code it ended with.
class COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    COleException() = default;
    explicit COleException(SCODE sc) : m_sc(sc) {}

    // The status code of an exception (the code of a COleException, E_UNEXPECTED for others).
    static SCODE PASCAL Process(const CException* pAnyException);

    // "OLE error 80020003." and the like.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL);

    SCODE m_sc = S_OK;
};

// The object's own error report (a call that answered DISP_E_EXCEPTION).
class COleDispatchException : public CException {
    DECLARE_DYNAMIC(COleDispatchException)
public:
    COleDispatchException(LPCSTR lpszDescription, UINT nHelpID, WORD wCode);

    // The object's description; FALSE when it gave none.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL);

    WORD m_wCode;
    SCODE m_scError = S_OK;
    CString m_strSource;
    CString m_strDescription;
    CString m_strHelpFile;
    DWORD m_dwHelpContext;
};

[[noreturn]] void AFXAPI AfxThrowOleException(SCODE sc);
[[noreturn]] void AFXAPI AfxThrowOleDispatchException(WORD wCode, LPCSTR lpszDescription, UINT nHelpID = 0);

class COleDispatchDriver {
public:
    COleDispatchDriver();
    // Takes lpDispatch over (released at the end when bAutoRelease is set).
    explicit COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
    // Shares the source's object: one more reference, released by this driver.
    COleDispatchDriver(const COleDispatchDriver& dispatchSrc);
    const COleDispatchDriver& operator=(const COleDispatchDriver& dispatchSrc);
    ~COleDispatchDriver();

    // Attaches the object, first releasing the one attached before. The driver owns the
    // reference passed in: it releases it later when bAutoRelease is set.
    void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
    // Gives the object up without releasing it; the caller owns the reference returned.
    LPDISPATCH DetachDispatch();
    // Lets go of the object (releasing it when the driver owns it); nothing when none is attached.
    void ReleaseDispatch();

    // Calls member dwDispID in the context wFlags (DISPATCH_METHOD, DISPATCH_PROPERTYGET, ...)
    // with the arguments after pbParamInfo, whose types it lists (VTS_ bytes; NULL or "" for
    // none). A property put passes its last argument as the named DISPID_PROPERTYPUT one. The
    // result goes to pvRet as vtRet says: VT_EMPTY none, VT_I2 short, VT_I4 long, VT_R4 float,
    // VT_R8 double, VT_BOOL BOOL, VT_ERROR SCODE, VT_BSTR a CString, VT_DISPATCH LPDISPATCH,
    // VT_UNKNOWN LPUNKNOWN (both owned by the caller), VT_VARIANT a VARIANT (the caller clears
    // it). No object attached: COleException with E_UNEXPECTED; a failed call: COleException,
    // or COleDispatchException for DISP_E_EXCEPTION; a result that does not convert:
    // COleException with the conversion's code.
    void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
    void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                       va_list argList);
    // Puts property dwDispID: one argument of type vtProp (DISPATCH_PROPERTYPUT; with VT_DISPATCH
    // DISPATCH_PROPERTYPUTREF).
    void SetProperty(DISPID dwDispID, VARTYPE vtProp, ...);
    // Gets property dwDispID into pvProp, typed as InvokeHelper's result.
    void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;

    operator LPDISPATCH() { return m_lpDispatch; }

    LPDISPATCH m_lpDispatch;
    BOOL m_bAutoRelease;
};
