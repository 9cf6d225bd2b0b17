// CRecordingDispatch: a stand-in automation object for tests. It counts its references, records
// every Invoke (member, flags, arguments as variants with their texts as UTF-8, named
// arguments) and answers with a preset result, or fails with a preset status code (with
// DISP_E_EXCEPTION it fills in the error report, description given). Register() makes it the
// running object of a class for as long as the object lives.
#pragma once

#include <oleauto.h>

#include <string>
#include <vector>

class CRecordingDispatch : public IDispatch {
public:
    struct Call {
        DISPID dispid;
        WORD flags;
        std::vector<VARTYPE> types;       // last argument first, as Invoke has them
        std::vector<std::u16string> texts;  // the text of each VT_BSTR argument (else empty)
        std::vector<LONG> numbers;        // the value of each VT_I2/VT_I4/VT_BOOL argument
        std::vector<DISPID> named;
        bool wantsResult;
    };

    CRecordingDispatch() { VariantInit(&m_result); }
    ~CRecordingDispatch()
    {
        Revoke();
        VariantClear(&m_result);
    }
    CRecordingDispatch(const CRecordingDispatch&) = delete;
    CRecordingDispatch& operator=(const CRecordingDispatch&) = delete;

    // Makes this the running object of the class given in text form; true when registered.
    bool Register(const char* clsidText)
    {
        std::u16string text(clsidText, clsidText + std::char_traits<char>::length(clsidText));
        CLSID clsid;
        if (FAILED(CLSIDFromString(reinterpret_cast<LPCOLESTR>(text.c_str()), &clsid)))
            return false;
        return SUCCEEDED(RegisterActiveObject(this, clsid, ACTIVEOBJECT_WEAK, &m_registration));
    }
    void Revoke()
    {
        if (m_registration != 0)
            RevokeActiveObject(m_registration, nullptr);
        m_registration = 0;
    }

    // The next answers: a failure code, or the result (copied).
    void FailWith(HRESULT hr, const char16_t* description = nullptr)
    {
        m_failure = hr;
        m_description = description != nullptr ? description : u"";
    }
    void AnswerWith(const VARIANT& result) { VariantCopy(&m_result, &result); }

    const std::vector<Call>& Calls() const { return m_calls; }
    ULONG References() const { return m_refs; }
    // Whether QueryInterface hands out IDispatch (an object of the class that is no automation
    // object does not).
    bool offersDispatch = true;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || (offersDispatch && IsEqualIID(riid, IID_IDispatch))) {
            *ppv = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override
    {
        *pctinfo = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* info, UINT*) override
    {
        Call call{dispid, flags, {}, {}, {}, {}, result != nullptr};
        for (UINT i = 0; params != nullptr && i < params->cArgs; ++i) {
            const VARIANT& v = params->rgvarg[i];
            call.types.push_back(v.vt);
            call.texts.push_back(v.vt == VT_BSTR && v.bstrVal != nullptr
                                     ? std::u16string(v.bstrVal, SysStringLen(v.bstrVal))
                                     : std::u16string());
            call.numbers.push_back(v.vt == VT_I4 ? v.lVal : v.vt == VT_I2 ? v.iVal : v.vt == VT_BOOL ? v.boolVal : 0);
        }
        for (UINT i = 0; params != nullptr && i < params->cNamedArgs; ++i)
            call.named.push_back(params->rgdispidNamedArgs[i]);
        m_calls.push_back(call);
        if (m_failure != S_OK) {
            if (m_failure == DISP_E_EXCEPTION && info != nullptr) {
                info->wCode = 1001;
                info->bstrDescription = SysAllocString(reinterpret_cast<const OLECHAR*>(m_description.c_str()));
                info->bstrSource = SysAllocString(reinterpret_cast<const OLECHAR*>(u"Stand-in"));
            }
            return m_failure;
        }
        if (result != nullptr)
            VariantCopy(result, &m_result);
        return S_OK;
    }

private:
    ULONG m_refs = 1;
    DWORD m_registration = 0;
    HRESULT m_failure = S_OK;
    std::u16string m_description;
    VARIANT m_result;
    std::vector<Call> m_calls;
};
