/*
 * Animates a toolbar button by the online manager's state. A registered message carries each new
 * state; OnStateChange stores it, resets the frame and lets FollowState start, retime or stop a
 * window timer. Each tick paints the next frame of that state's strip straight onto the client
 * area, outside WM_PAINT. The timer callback carries no object, so it reaches the button through
 * the file's single instance pointer.
 */
#include "online/VLPlusButton.h"

#include "base/AppServices.h"
#include "base/PaletteSelector.h"
#include "online/Cloud.h"
#include "widgets/Dib.h"

namespace {

// Each constructor overwrites it, so the newest button is the one the timer callback and
// GetInstance reach.
CVLPlusButton* s_pInstance = NULL;

// A picture from a resource id, or NULL when the resource cannot be made into one; a memory
// exception passes on.
CDib* LoadPicture(UINT nId)
{
    try {
        return new CDib(nId);
    } catch (CMemoryException*) {
        // Rethrown so that lack of memory is not mistaken for a resource that cannot be read.
        throw;
    } catch (CException* e) {
        e->Delete();
        return NULL;
    }
}

// A frame's size and its place in the button, per screen class.
struct FRAME_PLACE {
    int cx, cy, x, y;
};
// Indexed by the screen class clamped to 0-2; Tick uses cx and cy both as the step between a
// strip's frames and rows and as the drawn size.
const FRAME_PLACE kFramePlaces[3] = {{26, 28, 10, 11}, {29, 31, 8, 14}, {36, 39, 7, 18}};

const UINT s_nStateChange = CCloud::StateChangeMessage();

}  // namespace

IMPLEMENT_DYNAMIC(CVLPlusButton, CRollOverButton)

BEGIN_MESSAGE_MAP(CVLPlusButton, CRollOverButton)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_REGISTERED_MESSAGE(s_nStateChange, OnStateChange)
END_MESSAGE_MAP()

CVLPlusButton::CVLPlusButton()
{
    s_pInstance = this;
}

CVLPlusButton::~CVLPlusButton()
{
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    FreeDibs();
    // A newer button may have taken the pointer; only a pointer that still names this one is
    // cleared.
    if (s_pInstance == this)
        s_pInstance = NULL;
}

CVLPlusButton* CVLPlusButton::GetInstance()
{
    return s_pInstance;
}

void CVLPlusButton::FreeDibs()
{
    delete m_pConnected;
    m_pConnected = NULL;
    delete m_pDownloading;
    m_pDownloading = NULL;
}

BOOL CVLPlusButton::SetBitmaps(UINT nConnectedId, UINT nDownloadingId)
{
    // Old pictures go first; a failed load leaves NULL, which Tick treats as nothing to draw.
    FreeDibs();
    m_pConnected = LoadPicture(nConnectedId);
    m_pDownloading = LoadPicture(nDownloadingId);
    return m_pConnected != NULL && m_pDownloading != NULL;
}

int CVLPlusButton::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CRollOverButton::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Without an online manager the state stays off line, so FollowState starts no timer.
    if (CCloud* pCloud = CCloud::GetInstance())
        m_nState = pCloud->RegisterWindow(this);
    FollowState();
    return 0;
}

void CVLPlusButton::FollowState()
{
    UINT nPeriod = 0;
    if (m_nState == CCloud::stateOnline)
        nPeriod = connectedPeriod;
    else if (m_nState == CCloud::stateDownloading)
        nPeriod = animationPeriod;
    if (m_hWnd == NULL)
        return;
    if (nPeriod == 0) {
        if (m_bTimerRunning)
            ::KillTimer(m_hWnd, animationTimer);
        m_bTimerRunning = FALSE;
    } else if (!m_bTimerRunning || nPeriod != m_nPeriod) {
        m_bTimerRunning = ::SetTimer(m_hWnd, animationTimer, nPeriod, &CVLPlusButton::AnimationProc) != 0;
    }
    m_nPeriod = nPeriod;
}

void CVLPlusButton::OnDestroy()
{
    if (m_bTimerRunning) {
        ::KillTimer(m_hWnd, animationTimer);
        m_bTimerRunning = FALSE;
    }
    CRollOverButton::OnDestroy();
}

LRESULT CVLPlusButton::OnStateChange(WPARAM wParam, LPARAM)
{
    // Entering either animated state restarts at frame 0, since the strips have 3 and 12 frames
    // and a leftover frame could lie past the end.
    m_nState = static_cast<int>(wParam);
    if (m_nState == CCloud::stateOnline || m_nState == CCloud::stateDownloading)
        m_nFrame = 0;
    FollowState();
    Invalidate();
    return 0;
}

void CVLPlusButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // Kept because Tick draws outside owner-draw and must still pick the pressed row.
    m_bPressed = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    CRollOverButton::DrawItem(lpDrawItemStruct);
}

void CALLBACK CVLPlusButton::AnimationProc(HWND, UINT, UINT_PTR, DWORD)
{
    if (s_pInstance != NULL && s_pInstance->GetSafeHwnd() != NULL)
        s_pInstance->Tick();
}

void CVLPlusButton::Tick()
{
    const CDib* pStrip = NULL;
    int nFrames = 0;
    if (m_nState == CCloud::stateOnline) {
        pStrip = m_pConnected;
        nFrames = 3;
    } else if (m_nState == CCloud::stateDownloading) {
        pStrip = m_pDownloading;
        nFrames = 12;
    }
    if (pStrip != NULL) {
        int nClass = GetAppScreenClass();
        if (nClass < 0 || nClass > 2)
            nClass = 0;
        const FRAME_PLACE& place = kFramePlaces[nClass];
        int nRow = 0;
        if (m_bPressed)
            nRow = 2;
        else if ((GetState() & BST_PUSHED) != 0 || IsAlternate() || CRollOverButton::GetHoverButton() == this)
            nRow = 1;
        // Example: screen class 1, frame 2, row 1 gives source (58, 31, 87, 62) and destination
        // (8, 14, 37, 45).
        m_lastSource.SetRect(m_nFrame * place.cx, nRow * place.cy, (m_nFrame + 1) * place.cx, (nRow + 1) * place.cy);
        m_lastDestination.SetRect(place.x, place.y, place.x + place.cx, place.y + place.cy);
        // The rows are counted from the picture's top; a bottom-up picture's source rows count
        // from its bottom.
        CRect source = m_lastSource;
        // Example: a strip 93 high, row 0 (0-31) is read from rows 62-93.
        if (pStrip->GetInfoHeader()->biHeight > 0)
            source.SetRect(source.left, pStrip->GetHeight() - m_lastSource.bottom, source.right,
                           pStrip->GetHeight() - m_lastSource.top);
        CClientDC dc(this);
        CAppPaletteSelector palette(&dc);
        pStrip->DrawRect(&dc, &m_lastDestination, &source);
        ++m_nFramesDrawn;
        // Wraps at the state's frame count: connected runs 0, 1, 2, 0.
        m_nFrame = (m_nFrame + 1) % nFrames;
    }
    // Counted even when nothing was drawn.
    ++m_nTicks;
}
