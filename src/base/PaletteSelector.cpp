#include "base/PaletteSelector.h"

#include "base/AppServices.h"
#include "base/VLMainWin.h"

namespace {

// Whether a selection asked for the foreground must still happen in the background: only the
// frame's current main view and its children realise in the foreground, and only the palette
// that view keeps on the screen. Any other palette drawn there (the display palette of a pane or
// a control over a view of pictures) finds its colours among the view's in the background:
// realised in the foreground it would push the view's picture colours out of the screen.
BOOL MustSelectInBackground(CDC* pDC, HPALETTE hPalette)
{
    HWND hwnd = ::WindowFromDC(pDC->GetSafeHdc());
    if (hwnd == NULL)
        return TRUE;
    CWnd* pView = AppServices().ui.pCurrentView;
    HWND hwndView = pView != NULL ? pView->GetSafeHwnd() : NULL;
    if (hwndView == NULL)
        return TRUE;
    if (!(hwnd == hwndView || ::IsChild(hwndView, hwnd)))
        return TRUE;
    CVLMainWin* pMainWin = DYNAMIC_DOWNCAST(CVLMainWin, pView);
    CPalette* pScreen = pMainWin != NULL ? pMainWin->GetScreenPalette() : GetAppPalette();
    return pScreen == NULL || pScreen->GetSafeHandle() != hPalette;
}

}  // namespace

CPaletteSelector::CPaletteSelector(CDC* pDC, CPalette* pPalette, BOOL bBackground)
{
    m_pDC = pDC;
    m_bBackground = bBackground;
    if (pDC == NULL || pDC->GetSafeHdc() == NULL || pPalette == NULL || pPalette->GetSafeHandle() == NULL) {
        m_pDC = NULL;
        return;
    }
    const HPALETTE hPalette = static_cast<HPALETTE>(pPalette->GetSafeHandle());
    if (!m_bBackground)
        m_bBackground = MustSelectInBackground(pDC, hPalette);
    // By handle: the palette put back needs no object of the class library's (a control draws
    // every row through a selector).
    m_hOldPalette = ::SelectPalette(pDC->m_hDC, hPalette, m_bBackground);
    ::RealizePalette(pDC->m_hDC);
}

CPaletteSelector::CPaletteSelector(CDC* pDC, CPalette* pPalette)
    : CPaletteSelector(pDC, GetAppDisplayPalette(), FALSE)
{
    if (m_pDC != NULL && pPalette != NULL && pPalette->GetSafeHandle() != NULL) {
        m_pDC->SelectPalette(pPalette, TRUE);
        m_pDC->RealizePalette();
    }
}

CPaletteSelector::CPaletteSelector(CDC* pDC, HPALETTE hPalette, BOOL bBackground)
    : CPaletteSelector(pDC, CPalette::FromHandle(hPalette), bBackground)
{
    if (m_pDC != NULL) {
        m_pDC->SelectPalette(CPalette::FromHandle(hPalette), m_bBackground);
        m_pDC->RealizePalette();
    }
}

CPaletteSelector::~CPaletteSelector()
{
    if (m_pDC != NULL && m_hOldPalette != NULL) {
        ::SelectPalette(m_pDC->m_hDC, m_hOldPalette, m_bBackground);
        m_hOldPalette = NULL;
    }
}

CAppPaletteSelector::CAppPaletteSelector(CDC* pDC, BOOL bBackground)
    : CPaletteSelector(pDC, GetAppDisplayPalette(), bBackground)
{
}

CAppPaletteSelector::~CAppPaletteSelector() = default;

BOOL CAppPaletteSelector::IsHeldBy(CDC* pDC)
{
    CPalette* pPalette = GetAppDisplayPalette();
    return pDC != NULL && pDC->GetSafeHdc() != NULL && pPalette != NULL && pPalette->GetSafeHandle() != NULL &&
           ::GetCurrentObject(pDC->m_hDC, OBJ_PAL) == pPalette->GetSafeHandle();
}

// The paint context selects the page palette: its first 64 entries are the display palette's, so
// the fixed palette indexes of backgrounds mean the same as in the controls, and the rest spread
// over the colours so that the pictures the windows draw keep theirs.
CPalettePaintDC::CPalettePaintDC(CDC* pDC, BOOL bBackground)
    : CPaletteSelector(pDC, GetAppPalette(), bBackground)
{
}

CPalettePaintDC::~CPalettePaintDC() = default;
