/*
 * Drives simulations through a runtime library that is loaded on demand and whose entry points are
 * found by ordinal. Runtime() tries the load once per process and returns the table only when the
 * four required entry points are present. Each CAraEmbeddedSim method calls Runtime() first and
 * does nothing, returns FALSE or returns 0 when the runtime or the simulation window is absent.
 * Create replaces any running simulation.
 */
#include "media/AraEmbeddedSim.h"

namespace {

// The runtime's entry points, by ordinal.
typedef HWND(WINAPI* PFN_ARA_CREATE)(LPCSTR, LPCSTR, DWORD*, HWND, const RECT*, int);
typedef void(WINAPI* PFN_ARA_DESTROY)(HWND);
typedef BOOL(WINAPI* PFN_ARA_PREFERRED)(HWND, const RECT*, RECT*);
typedef void(WINAPI* PFN_ARA_NOTIFY)(HWND);
typedef UINT(WINAPI* PFN_ARA_COLORS)(HWND, PALETTEENTRY*, UINT);

// bTried makes the load a single attempt: a failed load is not retried, and hModule then stays
// NULL for the rest of the run.
struct ARA_RUNTIME {
    BOOL bTried = FALSE;
    HMODULE hModule = NULL;
    PFN_ARA_CREATE pfnCreate = NULL;
    PFN_ARA_DESTROY pfnDestroy = NULL;
    PFN_ARA_PREFERRED pfnPreferred = NULL;
    PFN_ARA_NOTIFY pfnNotify = NULL;
    PFN_ARA_COLORS pfnColors = NULL;  // optional: a runtime without it gives no colours
};

// The runtime, loaded once; NULL when it is missing or lacks an entry point.
const ARA_RUNTIME* Runtime()
{
    // Function-local static: filled on the first call and kept, with the library loaded, for the
    // life of the process.
    static ARA_RUNTIME runtime;
    if (!runtime.bTried) {
        runtime.bTried = TRUE;
        HMODULE hModule = ::LoadLibrary("ARAISF.dll");
        if (hModule != NULL) {
            runtime.pfnCreate = reinterpret_cast<PFN_ARA_CREATE>(::GetProcAddress(hModule, MAKEINTRESOURCE(2)));
            runtime.pfnDestroy = reinterpret_cast<PFN_ARA_DESTROY>(::GetProcAddress(hModule, MAKEINTRESOURCE(3)));
            runtime.pfnPreferred = reinterpret_cast<PFN_ARA_PREFERRED>(::GetProcAddress(hModule, MAKEINTRESOURCE(5)));
            runtime.pfnNotify = reinterpret_cast<PFN_ARA_NOTIFY>(::GetProcAddress(hModule, MAKEINTRESOURCE(7)));
            runtime.pfnColors = reinterpret_cast<PFN_ARA_COLORS>(::GetProcAddress(hModule, MAKEINTRESOURCE(8)));
            // The colours entry point is left out of this check, so its absence keeps the runtime
            // usable; a missing required one frees the library at once.
            if (runtime.pfnCreate != NULL && runtime.pfnDestroy != NULL && runtime.pfnPreferred != NULL &&
                runtime.pfnNotify != NULL)
                runtime.hModule = hModule;
            else
                ::FreeLibrary(hModule);
        }
    }
    return runtime.hModule != NULL ? &runtime : NULL;
}

}  // namespace

IMPLEMENT_DYNAMIC(CAraEmbeddedSim, CAbstractEmbeddedSim)

CAraEmbeddedSim::CAraEmbeddedSim() = default;

CAraEmbeddedSim::~CAraEmbeddedSim()
{
    if (m_hSim != NULL)
        Destroy();
}

BOOL CAraEmbeddedSim::Create(LPCSTR pszFolder, LPCSTR pszFileName, DWORD* pContext, CWnd* pParent, const RECT& rect,
                             int nFlag)
{
    const ARA_RUNTIME* pRuntime = Runtime();
    if (pRuntime == NULL || pParent == NULL)
        return FALSE;
    // A running simulation is ended first, so each object runs at most one.
    if (m_hSim != NULL)
        Destroy();
    // The runtime receives the parent's HWND and the rect in parent client coordinates; a NULL
    // result means failure and leaves m_hSim NULL.
    m_hSim = pRuntime->pfnCreate(pszFolder, pszFileName, pContext, pParent->GetSafeHwnd(), &rect, nFlag);
    return m_hSim != NULL;
}

void CAraEmbeddedSim::Destroy()
{
    const ARA_RUNTIME* pRuntime = Runtime();
    if (pRuntime != NULL && m_hSim != NULL)
        pRuntime->pfnDestroy(m_hSim);
    // Cleared even when the runtime is missing, so a later Create or the destructor never acts on
    // a stale handle.
    m_hSim = NULL;
}

void CAraEmbeddedSim::Notify()
{
    const ARA_RUNTIME* pRuntime = Runtime();
    if (pRuntime != NULL && m_hSim != NULL)
        pRuntime->pfnNotify(m_hSim);
}

BOOL CAraEmbeddedSim::GetPreferredRect(const RECT& rcIn, RECT& rcOut)
{
    const ARA_RUNTIME* pRuntime = Runtime();
    if (pRuntime == NULL || m_hSim == NULL)
        return FALSE;
    return pRuntime->pfnPreferred(m_hSim, &rcIn, &rcOut);
}

UINT CAraEmbeddedSim::GetColors(PALETTEENTRY* pEntries, UINT nEntries)
{
    const ARA_RUNTIME* pRuntime = Runtime();
    // A NULL pEntries gives 0 without calling the runtime, as does a runtime lacking the colours
    // entry point.
    if (pRuntime == NULL || pRuntime->pfnColors == NULL || m_hSim == NULL || pEntries == NULL)
        return 0;
    return pRuntime->pfnColors(m_hSim, pEntries, nEntries);
}
