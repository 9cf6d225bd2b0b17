/*
 * Builds and drives the main media view window. OnCreate makes its seven roll-over buttons from
 * kButtons, plus the sticky-note icon and window, the side panels and the selector. PlaceButtons
 * later positions the buttons from the same table for the screen class. Per-class geometry comes
 * from kLayouts through LayoutOf, with ClassIndex keeping every class index in range. Activation,
 * showing and hiding, disc prompts and MCI notices stop, hide or resume the shown movie,
 * simulation, photo or sound, sharing flags such as m_bMoviePaused. OnIdle starts a queued sound
 * or a new movie.
 */
#include "media/MediaResourceMainWin.h"
#include "base/PostedObject.h"
#include "media/MediaResourceShared.h"

#include "base/AppHost.h"
#include "base/AppServices.h"
#include "base/DataFolders.h"
#include "base/Reference.h"
#include "base/ReferenceList.h"
#include "base/Rin.h"
#include "base/VLMessages.h"
#include "media/EmbeddedSimHolder.h"
#include "media/GrfDocument.h"
#include "media/GrfPictureWin.h"
#include "media/GrfQTWin.h"
#include "media/InstructionWnd.h"
#include "base/ResourceLibrary.h"
#include "media/MediaCaptionWin.h"
#include "media/MediaDisplayRef.h"
#include "media/MediaListTabWin.h"
#include "media/MediaOverlayWin.h"
#include "media/PhotoWin.h"
#include "media/StickyNoteWnd.h"
#include "widgets/RollOverButton.h"

#include <mmsystem.h>

#include <algorithm>
#include <memory>

IMPLEMENT_DYNAMIC(CMediaResourceMainWin, CPaletteMainWin)

using namespace media_view;

namespace {

// One row of geometry per screen class 0, 1 and 2, reached only through LayoutOf.
const CMediaResourceMainWin::ScreenLayout kLayouts[3] = {
    {19, 16, 8, 115, 195, 205, 232, 225},
    {19, 20, 10, 151, 195, 205, 297, 254},
    {19, 26, 13, 202, 232, 242, 401, 320},
};

// The buttons in their creation order: text, id, and the pictures a (normal), b (pressed),
// c (disabled), d (latched), e (roll-over).
struct ButtonDef {
    LPCSTR lpszText;
    UINT nId;
    UINT a, b, c, d, e;
    // For each screen class, the button's left and right edges. A right edge of 0 means the button
    // has no place on that class: ButtonRect gives an empty rectangle and PlaceButtons hides it.
    int x[3][2];
};
// Positions in this table are positions in m_pButtons. OnCreate, GetButton and PlaceButtons pair
// the two by index, and the btn constants index m_pButtons directly, so this order must agree with
// them.
const ButtonDef kButtons[7] = {
    {"MR Instructions button", MR_ID_INSTRUCTIONS, 7468, 7465, 7469, 7466, 7467, {{225, 314}, {254, 376}, {320, 482}}},
    {"MR Caption button", MR_ID_CAPTION, 7427, 7424, 7428, 7425, 7426, {{315, 379}, {377, 464}, {483, 602}}},
    {"MR Goto Article button", MR_ID_GOTO_ARTICLE, 7453, 7450, 7454, 7451, 7452, {{380, 470}, {465, 584}, {603, 755}}},
    {"MR Browse Media button", MR_ID_BROWSE, 7412, 7409, 7413, 7410, 7411, {{471, 563}, {585, 689}, {756, 887}}},
    {"MR Overlay button", MR_ID_OVERLAY, 7484, 7481, 7485, 7482, 7483, {{564, 630}, {690, 790}, {888, 1014}}},
    {"MR Enlarge button", MR_ID_ENLARGE, 8281, 8278, 8282, 8279, 8280, {{0, 0}, {143, 253}, {170, 319}}},
    {"MR Reduce button", MR_ID_REDUCE, 8286, 8283, 8287, 8284, 8285, {{0, 0}, {143, 253}, {170, 319}}},
};

// The sliding selector's y for each screen class.
const int kSelectorY[3] = {88, 100, 124};
const char kSection[] = "Veltra Jubilee 2000 (International)";

// Keeps a screen class within 0..2 so every per-class table stays in range: 5 becomes 2, and -1
// becomes 0.
int ClassIndex(int n)
{
    return std::clamp(n, 0, 2);
}

}  // namespace

// True only when the key under kSection in the application profile reads y in either case. A
// missing key, the empty default or no application object gives FALSE.
BOOL media_view::ProfileSaysYes(LPCSTR lpszKey)
{
    CString strValue = AfxGetApp() != NULL ? AfxGetApp()->GetProfileString(kSection, lpszKey, "") : CString();
    return strValue.CompareNoCase("y") == 0;
}

// Two messages go to OnNothing, which only returns 0. A click, a double click or a command on the
// sticky icon all end in OnStickyIcon.
BEGIN_MESSAGE_MAP(CMediaResourceMainWin, CPaletteMainWin)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SHOWWINDOW()
    ON_WM_ACTIVATE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(MM_MCINOTIFY, OnMciNotify)
    ON_MESSAGE(VLM_OPEN_WINDOW, OnOpenReference)
    ON_MESSAGE(VLM_POST_TO_WINDOW, OnTakeDisplayRef)
    ON_MESSAGE(VLM_RESTORE_STATE, OnRestoreState)
    ON_MESSAGE(VLM_DATA_LOCATION, OnDataLocation)
    ON_MESSAGE(0x40A, OnDiscPrompt)
    ON_MESSAGE(VLM_STICKY_NOTE, OnStickyCommand)
    ON_BN_CLICKED(MR_ID_STICKY_ICON, OnStickyIcon)
    ON_BN_DOUBLECLICKED(MR_ID_STICKY_ICON, OnStickyIcon)
    ON_COMMAND(MR_ID_STICKY_COMMAND, OnStickyIcon)
    ON_MESSAGE(VLM_REFRESH_TOOLS, OnRefreshTools)
    ON_MESSAGE(VLM_STOP, OnStopMessage)
    ON_MESSAGE(VLM_CAPTION_SHOWN, OnPanelChanged)
    ON_MESSAGE(VLM_PASS_TO_VIEW, OnNothing)
    ON_MESSAGE(0x4F7, OnNothing)
    ON_MESSAGE(0x4F8, OnCloseMovie)
    ON_MESSAGE(VLM_STICKY_PRESENT, OnStickyPresent)
    ON_COMMAND(MR_ID_BROWSE, OnBrowseMedia)
    ON_COMMAND(MR_ID_GOTO_ARTICLE, OnGotoArticle)
    ON_COMMAND(MR_ID_CAPTION, OnCaption)
    ON_COMMAND(MR_ID_OVERLAY, OnOverlay)
    ON_COMMAND(MR_ID_INSTRUCTIONS, OnInstructions)
    ON_COMMAND(MR_ID_ENLARGE, OnEnlarge)
    ON_COMMAND(MR_ID_REDUCE, OnReduce)
END_MESSAGE_MAP()

const CMediaResourceMainWin::ScreenLayout& CMediaResourceMainWin::LayoutOf(int nScreenClass)
{
    return kLayouts[ClassIndex(nScreenClass)];
}

// Builds the button's rectangle 10 pixels from the top and buttonHeight tall. The caption button
// on screen class 1, for example, spans x 377 to 464. An unknown id, or a class without the
// button, gives an empty rectangle.
CRect CMediaResourceMainWin::ButtonRect(UINT nID, int nScreenClass)
{
    const int c = ClassIndex(nScreenClass);
    for (const ButtonDef& def : kButtons)
        if (def.nId == nID) {
            if (def.x[c][1] == 0)
                return CRect();
            return CRect(def.x[c][0], 10, def.x[c][1], LayoutOf(c).buttonHeight + 10);
        }
    return CRect();
}

// The screen class is known from construction on, so LayoutOf works before the window exists;
// OnCreate reads it again.
CMediaResourceMainWin::CMediaResourceMainWin()
{
    m_nScreenClass = ClassIndex(GetAppScreenClass());
}

// Destroys the window if it still exists, stops sound and movie, then deletes every owned object.
// Deleting a null pointer does nothing. The button pointers are also set to NULL as they are
// deleted.
CMediaResourceMainWin::~CMediaResourceMainWin()
{
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    EndSound();
    DestroyMovie();
    delete m_pSimHolder;
    delete m_pPhotoWin;
    delete m_pPictureWin;
    delete m_pDocument;
    delete m_pOverlayList;
    delete m_pGroupList;
    delete m_pDisplayRef;
    delete m_pInstructions;
    delete m_pListTab;
    delete m_pOverlayPanel;
    delete m_pCaptionPanel;
    delete m_pStickyWnd;
    delete m_pStickyIcon;
    delete m_pSelector;
    for (CRollOverButton*& pButton : m_pButtons) {
        delete pButton;
        pButton = NULL;
    }
}

BOOL CMediaResourceMainWin::Create(CWnd* pParent, const RECT& rect)
{
    return CreateView(NULL, "Main Media Resource Window", rect, pParent, IDW_MEDIA);
}

// Returns the button at the id's position in kButtons, or NULL for an unknown id.
CRollOverButton* CMediaResourceMainWin::GetButton(UINT nID) const
{
    for (int i = 0; i < 7; ++i)
        if (kButtons[i].nId == nID)
            return m_pButtons[i];
    return NULL;
}

// ---- creation ----

int CMediaResourceMainWin::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Buttons are created hidden as 10 by 10 placeholders and moved into place by PlaceButtons at
    // the first Layout. m_bButtonsCreated is set only once all seven exist. A failure to make a
    // button, the list tab or the instructions panel fails creation. The sticky icon, sticky
    // window, caption panel and overlay panel only skip their setup when they fail.
    if (CPaletteMainWin::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_nScreenClass = ClassIndex(GetAppScreenClass());
    const ScreenLayout& L = LayoutOf(m_nScreenClass);
    const DWORD dwButton = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | BS_OWNERDRAW;
    for (int i = 0; i < 7; ++i) {
        m_pButtons[i] = new CRollOverButton;
        if (!m_pButtons[i]->Create(kButtons[i].lpszText, dwButton, CRect(0, 0, 10, 10), this, kButtons[i].nId))
            return -1;
        m_pButtons[i]->ShowWindow(SW_HIDE);
    }
    for (int i = 0; i < 7; ++i) {
        const ButtonDef& def = kButtons[i];
        m_pButtons[i]->LoadStateBitmaps(def.a, def.b, 0, def.c, def.d);
        m_pButtons[i]->LoadDib(def.e);
        // Each button takes its bitmaps' size here; PlaceButtons later moves it without resizing.
        m_pButtons[i]->SizeToBitmap();
        m_pButtons[i]->SetDib(0);
    }
    m_bButtonsCreated = TRUE;

    m_pStickyIcon = new CStatic;
    if (m_pStickyIcon->Create("", WS_CHILD | WS_VISIBLE | SS_ICON | SS_NOTIFY, CRect(0, 0, 26, 17), this,
                              MR_ID_STICKY_ICON)) {
        // The icon is looked up in the program first, then in the resource library when one is
        // loaded; with neither, the static gets no icon.
        HICON hIcon = ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(290));
        if (hIcon == NULL && AppServices().env.hResourceLibrary != NULL)
            hIcon = ::LoadIcon(AppServices().env.hResourceLibrary, MAKEINTRESOURCE(290));
        if (hIcon != NULL)
            m_pStickyIcon->SetIcon(hIcon);
        m_pStickyIcon->ShowWindow(SW_HIDE);
    }
    m_pStickyWnd = new CStickyNoteWnd;
    if (m_pStickyWnd->Create(this)) {
        m_pStickyWnd->ShowWindow(SW_HIDE);
        // The note window starts hidden and moved far outside the view.
        m_pStickyWnd->MoveWindow(-1000, -1000, -1001, -1001, FALSE);
    }

    m_pListTab = new CMediaListTabWin;
    if (!m_pListTab->Create(10, L.PanelTop(), this))
        return -1;
    m_pListTab->ShowWindow(SW_HIDE);
    m_pInstructions = new CInstructionWnd;
    if (!m_pInstructions->Create("INSTRUCTIONS", 10, L.PanelTop(), this, MR_ID_INSTRUCTIONS_PANEL))
        return -1;
    m_pInstructions->ShowWindow(SW_HIDE);

    m_pSelector = new CMediaSlidingSelector;
    m_pSelector->SetChooser(this);
    m_pSelector->Create(this, 14, kSelectorY[m_nScreenClass]);

    m_pCaptionPanel = new CMediaCaptionWin;
    if (m_pCaptionPanel->Create(WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_VSCROLL | WS_THICKFRAME, CaptionRect(),
                                this, MR_ID_CAPTION_PANEL)) {
        m_pCaptionPanel->SetTextColor(kMediaFrame);
        m_pCaptionPanel->ShowWindow(SW_HIDE);
    }
    m_pOverlayPanel = new CMediaOverlayWin;
    // The overlay panel starts at a fixed point, whatever the screen class.
    if (m_pOverlayPanel->Create(18, 225, this))
        m_pOverlayPanel->ShowWindow(SW_HIDE);
    return 0;
}

// Runs once, on the first Layout after the buttons exist. Buttons with no place on this screen
// class are hidden. Enlarge and Reduce are placed but kept hidden. Caption, Overlay and Go to
// Article start disabled.
void CMediaResourceMainWin::PlaceButtons()
{
    if (!m_bButtonsCreated || m_bButtonsPlaced)
        return;
    m_bButtonsPlaced = TRUE;
    for (int i = 0; i < 7; ++i) {
        const CRect rect = ButtonRect(kButtons[i].nId, m_nScreenClass);
        if (rect.IsRectEmpty()) {
            m_pButtons[i]->ShowWindow(SW_HIDE);
            continue;
        }
        m_pButtons[i]->SetWindowPos(NULL, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (i == btnEnlarge || i == btnReduce)
            m_pButtons[i]->ShowWindow(SW_HIDE);
        else
            m_pButtons[i]->ShowWindow(SW_SHOWNA);
    }
    m_pButtons[btnCaption]->EnableWindow(FALSE);
    m_pButtons[btnOverlay]->EnableWindow(FALSE);
    m_pButtons[btnGoto]->EnableWindow(FALSE);
}

// ---- messages ----

void CMediaResourceMainWin::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CPaletteMainWin::OnShowWindow(bShow, nStatus);
    if (m_pButtons[btnGoto] != NULL)
        m_pButtons[btnGoto]->SetDib(0);
    // Hiding the view, or its parent closing, clears m_bFirstView, closes the panels, sets
    // m_bCaptionWanted and stops what plays. The list tab's window is checked first, so nothing
    // happens before OnCreate has made the panels.
    if (m_pListTab != NULL && m_pListTab->GetSafeHwnd() != NULL && (!bShow || nStatus == SW_PARENTCLOSING)) {
        m_bFirstView = FALSE;
        HideAllPanels();
        m_bCaptionWanted = TRUE;
        StopMedia();
    }
}

BOOL CMediaResourceMainWin::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // While a sound plays, the cursor comes from LoadProgramCursor. Returning TRUE keeps the base
    // class from changing it.
    if (m_bSoundPlaying) {
        ::SetCursor(LoadProgramCursor(261, IDC_ARROW));
        return TRUE;
    }
    return CPaletteMainWin::OnSetCursor(pWnd, nHitTest, message);
}

void CMediaResourceMainWin::OnLButtonUp(UINT nFlags, CPoint point)
{
    // A button released inside the marker painted by OnPaint posts VLM_STICKY_DISPLAY to the note
    // window; the base class still sees the click.
    if (m_bHasStickyNote && m_rcStickyMarker.PtInRect(point) && m_pStickyWnd != NULL &&
        m_pStickyWnd->GetSafeHwnd() != NULL)
        m_pStickyWnd->PostMessage(VLM_STICKY_DISPLAY, static_cast<WPARAM>(-1), 0);
    CPaletteMainWin::OnLButtonUp(nFlags, point);
}

LRESULT CMediaResourceMainWin::OnMciNotify(WPARAM wParam, LPARAM)
{
    // MCI_NOTIFY_SUCCESSFUL (1) and MCI_NOTIFY_FAILURE (8) end the sound; superseded and aborted
    // notices are ignored.
    if (wParam == 1 || wParam == 8)
        EndSound();
    return 0;
}

LRESULT CMediaResourceMainWin::OnStickyCommand(WPARAM, LPARAM)
{
    OnStickyIcon();
    return 0;
}

void CMediaResourceMainWin::OnStickyIcon()
{
    if (m_pStickyWnd != NULL && m_pStickyWnd->GetSafeHwnd() != NULL)
        m_pStickyWnd->PostMessage(VLM_STICKY_DISPLAY, static_cast<WPARAM>(-1), 0);
}

LRESULT CMediaResourceMainWin::OnStickyPresent(WPARAM wParam, LPARAM lParam)
{
    // A list of note positions that travels with the notice is the receiver's.
    TakePosted<WORD[]>(lParam);
    // Compared as truth values, so 2 and TRUE agree. Layout(-1, -1) reapplies the last size,
    // moving the sticky marker with the media without resizing panels.
    if ((wParam != 0) != (m_bHasStickyNote != 0)) {
        RefreshSticky();
        Layout(-1, -1);
    }
    return 0;
}

LRESULT CMediaResourceMainWin::OnRefreshTools(WPARAM, LPARAM)
{
    RefreshTools();
    return 0;
}

// WA_CLICKACTIVE takes neither branch.
void CMediaResourceMainWin::OnActivate(UINT nState, CWnd*, BOOL)
{
    // Coming back closes the panels; going away stops what plays.
    if (nState == WA_ACTIVE)
        HideAllPanels();
    else if (nState == WA_INACTIVE)
        StopMedia();
}

LRESULT CMediaResourceMainWin::OnStopMessage(WPARAM, LPARAM)
{
    StopMedia();
    return 0;
}

LRESULT CMediaResourceMainWin::OnNothing(WPARAM, LPARAM)
{
    return 0;
}

LRESULT CMediaResourceMainWin::OnCloseMovie(WPARAM, LPARAM)
{
    DestroyMovie();
    Invalidate();
    return 0;
}

LRESULT CMediaResourceMainWin::OnDiscPrompt(WPARAM wParam, LPARAM lParam)
{
    // When wParam is the current item's disc and lParam is nonzero, a paused movie window is shown
    // again, or failing that a paused simulation, and the pause flag is cleared. Any other prompt
    // stops what plays. A simulation is then hidden and marked paused, only once. A panorama movie
    // is only marked paused and stays visible.
    if (m_pDocument != NULL && m_pDocument->GetReference() != NULL &&
        m_pDocument->GetReference()->GetDisc() == static_cast<int>(wParam) && lParam != 0) {
        if (m_bMoviePaused && m_pMovieWin != NULL)
            m_pMovieWin->ShowWindow(SW_SHOWNA);
        else if (m_bMoviePaused && m_pSimHolder != NULL)
            m_pSimHolder->Show();
        m_bMoviePaused = FALSE;
        return 0;
    }
    StopMedia();
    if (m_nDisplay == mediaSimulation && m_pSimHolder != NULL && !m_bMoviePaused) {
        m_pSimHolder->Hide();
        m_bMoviePaused = TRUE;
    } else if (m_nDisplay == mediaMovie && m_pMovieWin != NULL && m_pMovieWin->IsPanorama()) {
        m_bMoviePaused = TRUE;
    }
    return 0;
}

// ---- the Tool Kit, printing and copying ----

void CMediaResourceMainWin::RefreshTools()
{
    // m_bPrintable is reset first, so a missing or unloaded document leaves printing off. Printing
    // needs a picture, map, sound or online sound item that the document lets be copied, the
    // profile key DGP not set to yes, and a picture window.
    m_bPrintable = FALSE;
    if (m_pDocument == NULL || !m_pDocument->IsLoaded()) {
        GetAppHost().EnableTools(FALSE, FALSE, FALSE, TRUE, TRUE);
        return;
    }
    const LONG nKind = m_pDocument->GetKind();
    const BOOL bPictureKind = nKind == REFKIND_PICTURE || nKind == REFKIND_MAP || nKind == REFKIND_SOUND ||
                              nKind == REFKIND_ONLINESOUND;
    m_bPrintable = bPictureKind && m_pDocument->CanCopy() && !ProfileSaysYes("DGP") && m_pPictureWin != NULL;
    GetAppHost().EnableTools(m_bPrintable, TRUE, FALSE, TRUE, TRUE);
}

BOOL CMediaResourceMainWin::CanPrint()
{
    return m_bPrintable;
}

void CMediaResourceMainWin::OnFilePrint()
{
    if (m_pPictureWin != NULL && m_pPictureWin->GetSafeHwnd() != NULL)
        m_pPictureWin->Print();
    else
        AfxMessageBox("Print Button Pressed");
}

BOOL CMediaResourceMainWin::CaptionPanelHasSelection() const
{
    // Only the caption panel (not the line under the media) offers a selection.
    return CaptionStandsAsPanel() && m_pCaptionPanel->HasSelection();
}

void CMediaResourceMainWin::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    // Copy is enabled for a loaded, copyable document, and otherwise only while the caption panel
    // holds a selection. OnEditCopy gives that selection priority over the picture.
    if (m_pDocument != NULL && m_pDocument->IsLoaded() && m_pDocument->CanCopy())
        pCmdUI->Enable(TRUE);
    else
        pCmdUI->Enable(CaptionPanelHasSelection());
}

void CMediaResourceMainWin::OnEditCopy()
{
    if (CaptionPanelHasSelection())
        m_pCaptionPanel->CopySelection();
    else if (m_pDocument != NULL && m_pDocument->CanCopy() && m_pPictureWin != NULL)
        m_pPictureWin->CopyToClipboard();
}

BOOL CMediaResourceMainWin::CanGoToArticle() const
{
    // The record names the article the item belongs to; 0 when it belongs to none. Online items
    // have no article on the disc.
    if (m_pDocument == NULL || !m_pDocument->IsLoaded() || m_pDocument->GetItemNumber() == 0)
        return FALSE;
    // An item with no reference still counts; one whose reference number CRin reads as online does
    // not.
    const CReference* pShown = m_pDocument->GetReference();
    return pShown == NULL || !CRin(static_cast<DWORD>(pShown->GetNumber())).IsOnline();
}

void CMediaResourceMainWin::OnGotoArticle()
{
    if (m_pButtons[btnGoto] != NULL)
        m_pButtons[btnGoto]->SetDib(0);
    if (!CanGoToArticle())
        return;
    // The unique_ptr frees the reference on every early return. Once the data folder is found, the
    // reference is posted to the main window, and its ownership goes with the message.
    std::unique_ptr<CReference> pArticle(m_pDocument->CreateReference());
    if (pArticle == nullptr)
        return;
    CString strFolder;
    if (!GetDataDir(strFolder, DDT_INFO_DAT11, 1, TRUE))
        return;
    PostOwned(GetAppMainWnd(), VLM_OPEN_WINDOW, IDW_ARTICLE, std::move(pArticle));
}

// ---- activation and idle ----

void CMediaResourceMainWin::OnActivateMainWin(BOOL bActive)
{
    CPaletteMainWin::OnActivateMainWin(bActive);
    // Coming back reshows only the first of photo, picture window, simulation or movie that
    // exists, in that order. The simulation also needs Layout(-1, -1) to be placed. Going away
    // stops playback and hides photo, movie, simulation and instructions. A movie stays marked
    // paused only as a panorama, but an existing simulation always sets the flag.
    if (bActive) {
        RefreshSticky();
        RefreshTools();
        if (m_pPhotoWin != NULL && m_pPhotoWin->GetSafeHwnd() != NULL)
            m_pPhotoWin->ShowWindow(SW_SHOWNA);
        else if (m_pPictureWin != NULL && m_pPictureWin->GetSafeHwnd() != NULL)
            m_pPictureWin->ShowWindow(SW_SHOWNA);
        else if (m_pSimHolder != NULL) {
            // A simulation made while the view was away was made off-screen: it takes its place.
            m_pSimHolder->Show();
            Layout(-1, -1);
            m_bMoviePaused = FALSE;
        } else if (m_pMovieWin != NULL && m_pMovieWin->GetSafeHwnd() != NULL) {
            m_pMovieWin->ShowWindow(SW_SHOWNA);
            m_bMoviePaused = FALSE;
        }
        return;
    }
    StopMedia();
    if (m_pPhotoWin != NULL && m_pPhotoWin->GetSafeHwnd() != NULL)
        m_pPhotoWin->ShowWindow(SW_HIDE);
    if (m_pMovieWin != NULL && m_pMovieWin->GetSafeHwnd() != NULL) {
        m_pMovieWin->ShowWindow(SW_HIDE);
        m_bMoviePaused = m_pMovieWin->IsPanorama();
    }
    if (m_pSimHolder != NULL) {
        m_pSimHolder->Hide();
        m_bMoviePaused = TRUE;
    }
    EndSound();
    if (m_pInstructions != NULL && m_pInstructions->GetSafeHwnd() != NULL)
        m_pInstructions->ShowWindow(SW_HIDE);
}

BOOL CMediaResourceMainWin::OnIdle(LONG)
{
    // Does at most one deferred job per call, and a queued sound wins over a pending movie start.
    // Each flag is cleared before its job, so the job runs once. Returning FALSE tells MFC that no
    // more idle time is needed.
    if (m_bPlaySoundOnIdle && !m_strSoundPath.IsEmpty()) {
        m_bPlaySoundOnIdle = FALSE;
        PlaySoundPath(m_strSoundPath);
        if (m_pButtons[btnGoto] != NULL)
            m_pButtons[btnGoto]->EnableWindow(CanGoToArticle());
    } else if (m_bMovieStarted && m_pMovieWin != NULL && m_pMovieWin->GetSafeHwnd() != NULL) {
        m_bMovieStarted = FALSE;
        m_pMovieWin->EnableWindow(TRUE);
        m_pMovieWin->Play();
    }
    return FALSE;
}
