// CMediaResourceMainWin, continued: taking and displaying items. Media display references
// arrive from the frame and go to its history; a reference is displayed by tearing down what was
// shown and building the new item by its kind (picture, simulation, movie, sound, bubble), its
// picture group and overlays, its palette and caption; the data location query answers the
// folder a reference needs; the selector's choice shows another picture of the group.
#include "media/MediaResourceMainWin.h"
#include "base/PostedObject.h"
#include "media/MediaResourceShared.h"

#include "base/DataFolders.h"
#include "base/Reference.h"
#include "base/ReferenceList.h"
#include "base/VLMessages.h"
#include "media/EmbeddedSimHolder.h"
#include "media/GrfDocument.h"
#include "media/GrfPictureWin.h"
#include "media/GrfQTWin.h"
#include "media/InstructionWnd.h"
#include "media/LogicalPalette.h"
#include "media/MediaCaptionWin.h"
#include "media/MediaDisplayRef.h"
#include "media/MediaListTabWin.h"
#include "media/MediaOverlayWin.h"
#include "media/PhotoWin.h"
#include "widgets/RollOverButton.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Sound numbers lie in 6000000 to 6999999; DisplayReference builds the sound file name from the
// last six digits, so 6001234 gives AU001234.mov.
BOOL IsSoundNumber(LONG n)
{
    return n >= 6000000 && n <= 6999999;
}

}  // namespace

using namespace media_view;

// ---- data locations ----

int CMediaResourceMainWin::DataKindOf(LONG nKind)
{
    // Gives the data kind that OnDataLocation places in the high word of a location; several
    // reference kinds share one value, and any kind not listed gives -1.
    switch (nKind) {
    case REFKIND_ARTICLE:
    case REFKIND_PICTURE:
    case REFKIND_MAP:
    case REFKIND_ARTICLE2: return 11;
    case REFKIND_ANIMATION: return 4;
    case REFKIND_VIDEO:
    case REFKIND_VIRTUALREALITY: return 3;
    case REFKIND_SOUND:
    case REFKIND_ONLINESOUND: return 6;
    case REFKIND_SIMULATION: return 10;
    case REFKIND_BUBBLE: return 5;
    default: return -1;
    }
}

LRESULT CMediaResourceMainWin::OnDataLocation(WPARAM, LPARAM lParam)
{
    // lParam may carry a CReference, a CMediaDisplayRef whose reference is used, or nothing, in
    // which case the current document's reference is used.
    CObject* pObject = reinterpret_cast<CObject*>(lParam);
    CReference* pReference = DYNAMIC_DOWNCAST(CReference, pObject);
    if (pReference == NULL)
        if (CMediaDisplayRef* pState = DYNAMIC_DOWNCAST(CMediaDisplayRef, pObject))
            pReference = pState->GetReference();
    if (pReference == NULL && pObject == NULL && m_pDocument != NULL)
        pReference = m_pDocument->GetReference();
    // With no reference found, a zero lParam gets the default location and any other object goes
    // to DataLocationOfCarriedObject.
    if (pReference == NULL)
        return lParam == 0 ? VL_DEFAULT_DATA_LOCATION : DataLocationOfCarriedObject(lParam);
    const int nKind = DataKindOf(pReference->GetKind());
    // A kind no folder serves: the frame's look-up fails and the object is dropped.
    if (nKind < 0)
        return DataLocationOfCarriedObject(lParam);
    // The disc goes in the low word and the data kind in the high word: a picture on disc 2 gives
    // MAKELONG(2, 11), that is 0x000B0002.
    return MAKELONG(pReference->GetDisc(), nKind);
}

// ---- taking media display references ----

LRESULT CMediaResourceMainWin::OnTakeDisplayRef(WPARAM wParam, LPARAM lParam)
{
    // Anything else that travels here is dropped.
    auto pState = TakePosted<CMediaDisplayRef>(lParam);
    // A zero lParam lets a null state through, which TakeDisplayRef turns into FirstView.
    if (pState == nullptr && lParam != 0)
        return 0;
    // Ownership passes to TakeDisplayRef, which keeps the state as m_pDisplayRef or deletes it.
    return TakeDisplayRef(wParam, pState.release(), FALSE);
}

LRESULT CMediaResourceMainWin::OnRestoreState(WPARAM wParam, LPARAM lParam)
{
    auto pState = TakePosted<CMediaDisplayRef>(lParam);
    // Unlike OnTakeDisplayRef, an empty message does nothing here; a restored state is pushed with
    // the VLM_RESTORE_STATE flag.
    if (pState == nullptr)
        return 0;
    return TakeDisplayRef(wParam, pState.release(), TRUE);
}

void CMediaResourceMainWin::FirstView()
{
    // Once something has been displayed, the main window is only brought up again; the first time,
    // the display is cleared and the media list panel fills the panel rectangle.
    if (m_bShownSomething) {
        CVLMainWin::ShowMainWindow(IDW_MEDIA, 0);
        return;
    }
    ShowWindow(SW_SHOWNA);
    // Without a list tab window, the view stays shown but empty.
    if (m_pListTab == NULL || m_pListTab->GetSafeHwnd() == NULL)
        return;
    if (CWnd* pTop = GetTopLevelParent())
        pTop->PostMessage(VLM_PUSH_STATE, 0, 0);
    DisplayReference(NULL);
    const CRect rect = PanelRect();
    m_pListTab->MoveWindow(&rect);
    m_pListTab->ShowWindow(SW_SHOW);
    m_pButtons[btnBrowse]->SetDib(1);
    m_bListShown = TRUE;
    m_pListTab->SelectFilter(1);
    m_bFirstView = TRUE;
    CVLMainWin::ShowMainWindow(IDW_MEDIA, 0);
    // The panels' frames and captions too, now that the view stands in its place.
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

void CMediaResourceMainWin::PushHistory(CMediaDisplayRef* pState, BOOL bRestored)
{
    // The history keeps its own copy: the view keeps the state it shows.
    CVLStateObj* pCopy = pState != NULL ? pState->Clone() : NULL;
    // Clone may give NULL, and then nothing is pushed.
    if (pCopy == NULL)
        return;
    PostOwned(GetTopLevelParent(), VLM_PUSH_STATE, bRestored ? VLM_RESTORE_STATE : 0, pCopy);
}

LRESULT CMediaResourceMainWin::TakeDisplayRef(WPARAM wParam, CMediaDisplayRef* pState, BOOL bHistory)
{
    if (pState == NULL) {
        FirstView();
        return 0;
    }
    // The overlay path replaces only the document: the picture window, media list and selector
    // stay, and the new state is kept even when its document fails to load.
    if (static_cast<int>(wParam) == -1) {
        // An overlay in the picture's place; the media list stays.
        if (pState != m_pDisplayRef) {
            delete m_pDisplayRef;
            m_pDisplayRef = pState;
        }
        CGrfDocument* pDocument = LoadDocument(pState->GetReference());
        if (pDocument == NULL)
            return 0;
        ReplaceDocument(pDocument);
        m_bHasStickyNote = FALSE;
        if (m_pPictureWin != NULL && m_pPictureWin->GetSafeHwnd() != NULL)
            m_pPictureWin->ShowWindow(SW_SHOWNA);
        m_strTitle = m_pDocument->GetTitle();
        m_nTitleTenths = 0;
        RefreshSticky();
        UpdateCaption();
        Layout(-1, -1);
        // The title is set before PushHistory clones the state.
        pState->SetTitle(m_strTitle);
        PushHistory(pState, FALSE);
        return 1;
    }
    LRESULT nResult = 0;
    try {
        CWaitCursor wait;
        CReference* pReference = pState->GetReference();
        // A CUserException marks a deliberate stop and is swallowed without a report, while other
        // exceptions are reported; either way nResult stays 0.
        if (pReference == NULL)
            AfxThrowUserException();
        const LONG nKind = pReference->GetKind();
        // A profile setting can refuse the movie-like kinds and another can refuse sounds; the
        // user is told, and nothing is displayed.
        if ((nKind == REFKIND_NOFILE || nKind == REFKIND_VIRTUALREALITY || nKind == REFKIND_SIMULATION ||
             nKind == REFKIND_VIDEO || nKind == REFKIND_ANIMATION) &&
            ProfileSaysYes("DVA")) {
            AfxMessageBox("Videos have been disabled.");
            AfxThrowUserException();
        }
        if ((nKind == REFKIND_ONLINESOUND || nKind == REFKIND_SOUND) && ProfileSaysYes("DSC")) {
            AfxMessageBox("Sounds have been disabled.");
            AfxThrowUserException();
        }
        CWnd* pTop = GetTopLevelParent();
        CReference* pClone = pReference->Clone();
        LRESULT nOpened = 0;
        // Inside a different top-level frame, the opening goes through VLM_OPEN_WINDOW with this
        // window's control ID and the clone; when the frame is this window or absent, the clone is
        // displayed here.
        if (pTop != NULL && pTop != this)
            nOpened = pTop->SendMessage(VLM_OPEN_WINDOW, GetDlgCtrlID(), reinterpret_cast<LPARAM>(pClone));
        else
            nOpened = DisplayReference(pClone);
        if (nOpened == 0)
            AfxThrowUserException();
        // When the shown document's reference has a different number from the one asked for, the
        // state records the shown one, so the history replays what was actually displayed.
        if (m_pDocument != NULL && m_pDocument->GetReference() != NULL &&
            m_pDocument->GetReference()->GetNumber() != pReference->GetNumber())
            pState->SetReference(m_pDocument->GetReference());
        if (m_pDocument != NULL)
            pState->SetTitle(m_pDocument->GetTitle());
        CString strRoot;
        // The search pane is hidden when the DDT_INFO_DAT2 data folder cannot be found.
        if (!GetDataDir(strRoot, DDT_INFO_DAT2, 1, FALSE))
            if (CWnd* pPane = GetDlgItem(IDW_SEARCHPANE + 0))
                pPane->ShowWindow(SW_HIDE);
        // A caller value of 0 makes the list tab take the state's media list; the value is cleared
        // before the state is kept and pushed.
        if (pState->GetCallerValue() == 0 && m_pListTab != NULL)
            m_pListTab->SetCurrentList(pState->GetMediaList());
        pState->SetCallerValue(0);
        if (pState != m_pDisplayRef) {
            delete m_pDisplayRef;
            m_pDisplayRef = pState;
        }
        // Nulling pState stops the cleanup below from deleting the state now held as
        // m_pDisplayRef.
        pState = NULL;
        PushHistory(m_pDisplayRef, bHistory);
        CVLMainWin::ShowMainWindow(IDW_MEDIA, 0);
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
        nResult = 1;
    } catch (CUserException* e) {
        e->Delete();
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
    }
    // On failure, the state is deleted unless it is the one already displayed.
    if (pState != NULL && pState != m_pDisplayRef)
        delete pState;
    return nResult;
}

// ---- displaying a reference ----

LRESULT CMediaResourceMainWin::OnOpenReference(WPARAM, LPARAM lParam)
{
    auto pReference = TakePosted<CReference>(lParam);
    if (pReference == nullptr)
        return 0;
    return DisplayReference(pReference.release());
}

void CMediaResourceMainWin::TearDown()
{
    // Playback stops and the movie goes before the windows; the caption panel lets go of the
    // document before the document is deleted.
    StopMedia();
    DestroyMovie();
    if (m_pPhotoWin != NULL) {
        if (m_pPhotoWin->GetSafeHwnd() != NULL)
            m_pPhotoWin->ShowWindow(SW_HIDE);
        delete m_pPhotoWin;
        m_pPhotoWin = NULL;
        m_bBubbleColours = FALSE;
    }
    if (m_pSimHolder != NULL) {
        m_pSimHolder->Hide();
        delete m_pSimHolder;
        m_pSimHolder = NULL;
        m_bMoviePaused = FALSE;
    }
    if (m_pPictureWin != NULL) {
        if (m_pPictureWin->GetSafeHwnd() != NULL) {
            m_pPictureWin->ShowWindow(SW_HIDE);
            m_pPictureWin->DestroyWindow();
        }
        delete m_pPictureWin;
        m_pPictureWin = NULL;
    }
    if (m_pCaptionPanel != NULL)
        m_pCaptionPanel->SetDocument(NULL);
    delete m_pDocument;
    m_pDocument = NULL;
    // The display kind, media rectangle and sound path are reset, along with the flag that starts
    // the sound on idle.
    m_nDisplay = mediaNone;
    m_rcMedia.SetRectEmpty();
    m_strSoundPath.Empty();
    m_bPlaySoundOnIdle = FALSE;
}

BOOL CMediaResourceMainWin::DisplayReference(CReference* pReference)
{
    // The data folder is resolved before anything is torn down, so a reference whose folder cannot
    // be found leaves the current display as it was and returns FALSE.
    if (pReference != NULL) {
        CString strFolder;
        BOOL bResolved = FALSE;
        try {
            bResolved = pReference->GetDataFolder(strFolder, TRUE);
        } catch (CException* e) {
            e->Delete();
        }
        if (!bResolved)
            return FALSE;  // the reference stays the sender's
    }
    // From here on, the reference is owned and is deleted when the method returns, whether display
    // succeeds or not.
    std::unique_ptr<CReference> pOwned(pReference);
    CWaitCursor wait;
    TearDown();
    if (pReference == NULL) {
        Layout(-1, -1);
        return TRUE;
    }
    const LONG nKind = pReference->GetKind();
    const LONG nNumber = pReference->GetNumber();
    BOOL bOk = FALSE;
    try {
        m_strNote.Empty();
        m_pDocument = new CGrfDocument;
        if (!m_pDocument->Load(pReference, FALSE))
            AfxThrowUserException();
        BOOL bPicture = TRUE;
        MediaDisplayKind nDisplay = mediaPicture;
        // Simulations, movie kinds and bubbles have no picture window; sounds with a number in the
        // sound range keep one, and every other kind is shown as a picture, including a sound
        // whose number lies outside that range.
        if (nKind == REFKIND_SIMULATION) {
            m_pSimHolder = new CEmbeddedSimHolder;
            // The simulation is created off-screen and hidden; it is shown and laid out below only
            // once the view is visible.
            if (!m_pSimHolder->Create(m_pDocument, this, CRect(-10000, -10000, 0, 0))) {
                delete m_pSimHolder;
                m_pSimHolder = NULL;
                AfxThrowUserException();
            }
            m_pSimHolder->Hide();
            bPicture = FALSE;
            nDisplay = mediaSimulation;
        } else if (nKind == REFKIND_ANIMATION || nKind == REFKIND_VIDEO || nKind == REFKIND_VIRTUALREALITY) {
            bPicture = FALSE;
            nDisplay = mediaMovie;
        } else if ((nKind == REFKIND_SOUND || nKind == REFKIND_ONLINESOUND) && IsSoundNumber(nNumber)) {
            CString strSoundFolder;
            if (!GetDataDir(strSoundFolder, DDT_SOUND, 1, TRUE))
                AfxThrowUserException();
            // %06ld pads the remainder to six digits, so 6000042 gives AU000042.mov.
            m_strSoundPath.Format("%sAU%06ld.mov", static_cast<LPCSTR>(strSoundFolder), static_cast<long>(nNumber % 1000000));
            nDisplay = mediaSound;
        } else if (nKind == REFKIND_BUBBLE) {
            bPicture = FALSE;
            nDisplay = mediaBubble;
        }
        if (bPicture) {
            m_pPictureWin = new CGrfPictureWin(0x02E3E8F0, 0x02442850);
            CRect client;
            GetClientRect(&client);
            // The picture window starts at half the client size, at least 1 by 1, and stays hidden
            // until the view is visible.
            if (!m_pPictureWin->Create(this, std::max(1, client.Width() / 2), std::max(1, client.Height() / 2), m_pDocument,
                                       FALSE, FALSE))
                AfxThrowUserException();
            m_pPictureWin->ShowWindow(SW_HIDE);
        }
        m_nDisplay = nDisplay;
        m_bShownSomething = TRUE;
        m_nTitleTenths = 0;
        RefreshTools();
        if (m_pButtons[btnGoto] != NULL)
            m_pButtons[btnGoto]->EnableWindow(CanGoToArticle());

        // The picture group feeds the sliding selector.
        delete m_pGroupList;
        // The selector position is 1-based and comes from the last group member with the displayed
        // number, or 1 if none matches: a match at index 2 of 5 gives SetItems(5, 3).
        m_pGroupList = m_pDocument->GetGroupReferences();
        BOOL bSelector = FALSE;
        if (m_pGroupList != NULL && m_pSelector != NULL) {
            int nPosition = 1;
            for (int i = 0; i < m_pGroupList->GetCount(); ++i)
                if (m_pGroupList->GetAtIndex(i)->GetNumber() == nNumber)
                    nPosition = i + 1;
            bSelector = m_pSelector->SetItems(m_pGroupList->GetCount(), nPosition);
        }
        if (m_pSelector != NULL && m_pSelector->GetSafeHwnd() != NULL)
            m_pSelector->ShowWindow(bSelector ? SW_SHOWNA : SW_HIDE);

        // The overlays.
        delete m_pOverlayList;
        m_pOverlayList = m_pDocument->GetOverlayReferences();
        // With no overlays, the panel is hidden and its button disabled; otherwise m_bOverlayShown
        // is cleared before OnOverlay runs.
        if (m_pOverlayList == NULL || m_pOverlayList->GetCount() == 0) {
            if (m_pOverlayPanel != NULL && m_pOverlayPanel->GetSafeHwnd() != NULL)
                m_pOverlayPanel->ShowWindow(SW_HIDE);
            m_bOverlayShown = FALSE;
            m_pButtons[btnOverlay]->SetDib(0);
            m_pButtons[btnOverlay]->EnableWindow(FALSE);
        } else if (m_pOverlayPanel != NULL && m_pOverlayPanel->GetSafeHwnd() != NULL) {
            m_pOverlayPanel->SetOverlays(m_pOverlayList);
            m_pButtons[btnOverlay]->EnableWindow(TRUE);
            m_bOverlayShown = FALSE;
            OnOverlay();
        }

        m_strTitle = m_pDocument->GetTitle();
        // The palette is built after the display windows exist, because BuildPaletteFromShown
        // takes it from whichever one is shown.
        BuildPaletteFromShown();
        Layout(-1, -1);
        UpdateCaption();
        RefreshSticky();
        // Only a visible view realizes its palette and brings up the picture or simulation;
        // otherwise they stay hidden.
        if (IsWindowVisible()) {
            if (m_pPictureWin != NULL) {
                RealizeOwnPalette(NULL, FALSE, FALSE);
                m_pPictureWin->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
            }
            if (m_pSimHolder != NULL) {
                // The simulation was made off-screen: it comes back there, then takes its place.
                RealizeOwnPalette(NULL, FALSE, FALSE);
                m_pSimHolder->Show();
                Layout(-1, -1);
            }
        }
        if (m_nDisplay == mediaMovie) {
            // A movie that cannot be created only clears the display kind and warns the user;
            // DisplayReference still succeeds.
            if (!CreateMovie(m_nScreenClass != 0)) {
                m_nDisplay = mediaNone;
                // No movie to stand under: the caption goes into its panel.
                UpdateCaption();
                MessageBox(kMovieErrorText, "VL2000 - Quicktime Error", MB_OK);
            }
        }
        if (m_nDisplay == mediaBubble) {
            m_pPhotoWin = new CPhotoWin;
            CString strFolder;
            // The bubble's photo window is made off-screen from the document's data folder and
            // media file; failure throws, and everything is torn down below.
            BOOL bBubble = m_pDocument->GetDataFolder(strFolder, TRUE) &&
                           m_pPhotoWin->Create(this, CRect(-100, -100, -90, -90), strFolder + m_pDocument->GetMediaFileName());
            if (!bBubble) {
                delete m_pPhotoWin;
                m_pPhotoWin = NULL;
                m_nDisplay = mediaNone;
                AfxThrowUserException();
            }
            Layout(-1, -1);
        }
        if (m_nDisplay == mediaSound)
            m_bPlaySoundOnIdle = TRUE;
        if (m_pInstructions != NULL && m_pInstructions->GetSafeHwnd() != NULL) {
            // Kinds not listed leave the instruction page as it was.
            switch (nKind) {
            case REFKIND_VIDEO:
            case REFKIND_ANIMATION: m_pInstructions->ShowPage(INSTRUCT_CMD_VIDEO); break;
            case REFKIND_BUBBLE: m_pInstructions->ShowPage(INSTRUCT_CMD_BUBBLES); break;
            case REFKIND_SOUND:
            case REFKIND_ONLINESOUND: m_pInstructions->ShowPage(INSTRUCT_CMD_SOUNDS); break;
            case REFKIND_PICTURE: m_pInstructions->ShowPage(INSTRUCT_CMD_PICTURES); break;
            default: break;
            }
        }
        bOk = TRUE;
    } catch (CUserException* e) {
        e->Delete();
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
    }
    if (!bOk) {
        // Everything made for the failed item goes.
        TearDown();
        delete m_pGroupList;
        m_pGroupList = NULL;
        delete m_pOverlayList;
        m_pOverlayList = NULL;
        if (m_pSelector != NULL && m_pSelector->GetSafeHwnd() != NULL)
            m_pSelector->ShowWindow(SW_HIDE);
        m_strTitle.Empty();
        Layout(-1, -1);
    }
    // The view repaints whether or not display succeeded.
    Invalidate();
    return bOk;
}

void CMediaResourceMainWin::BuildPaletteFromShown()
{
    // The colours come from the first source that applies: a bubble, then a loaded movie, then a
    // simulation, then the picture window, which a sound display also has.
    if (m_nDisplay == mediaBubble) {
        BuildPaletteFromBubble();
        return;
    }
    if (m_pMovieWin != NULL && m_pMovieWin->GetMovie() != NULL) {
        BuildPaletteFromMovie();
        return;
    }
    if (m_nDisplay == mediaSimulation) {
        BuildPaletteFromSimulation();
        return;
    }
    if (m_pPictureWin != NULL)
        BuildPaletteOf(m_pPictureWin->CreatePicturePalette());
}

BOOL CMediaResourceMainWin::BuildPaletteFromMovie()
{
    CTabHandle table = NULL;
    if (GetMovieColorTable(m_pMovieWin->GetMovie(), &table) != noErr || table == NULL || *table == NULL)
        return FALSE;  // a sound, or no colours to take
    // ctSize is the highest entry index, so ctSize + 1 entries are copied, at most 256; each
    // 16-bit channel keeps its high byte, so 0xFFFF becomes 255 and 0x8000 becomes 128.
    const int nColours = std::min((*table)->ctSize + 1, 256);
    std::vector<PALETTEENTRY> colours(static_cast<size_t>(std::max(nColours, 0)));
    for (int i = 0; i < nColours; ++i) {
        const RGBColor& rgb = (*table)->ctTable[i].rgb;
        colours[static_cast<size_t>(i)] = PALETTEENTRY{static_cast<BYTE>(rgb.red >> 8), static_cast<BYTE>(rgb.green >> 8),
                                                       static_cast<BYTE>(rgb.blue >> 8), 0};
    }
    DisposeCTable(table);
    return BuildPaletteOf(CreateLogicalPalette(colours.data(), static_cast<UINT>(colours.size())));
}

BOOL CMediaResourceMainWin::BuildPaletteFromSimulation()
{
    return m_pSimHolder != NULL && BuildPaletteOf(m_pSimHolder->CreateSimPalette());
}

BOOL CMediaResourceMainWin::BuildPaletteOf(HPALETTE hPalette)
{
    if (hPalette == NULL)
        return FALSE;
    CPalette palette;
    // Attaching gives the handle to the CPalette, whose destructor deletes it when the method
    // returns, so the caller's handle is used up even when BuildPalette fails.
    palette.Attach(hPalette);
    return BuildPalette(&palette, NULL, NULL, FALSE);
}

BOOL CMediaResourceMainWin::BuildPaletteFromBubble()
{
    if (m_pPhotoWin == NULL || m_pPhotoWin->GetPalette() == NULL)
        return FALSE;
    PALETTEENTRY colours[256] = {};
    const UINT n = ::GetPaletteEntries(m_pPhotoWin->GetPalette(), 0, 256, colours);
    if (n == 0)
        return FALSE;
    // The bubble palette is rebuilt only when its colours differ from the last ones built, and the
    // zeroed array makes unused entries compare equal; TearDown clears m_bBubbleColours when the
    // photo window goes.
    if (m_bBubbleColours && std::memcmp(colours, m_bubbleColours, sizeof colours) == 0)
        return FALSE;
    // The palette handle stays the bubble's: the view's palette is a copy of its colours.
    CPalette bubble;
    bubble.Attach(m_pPhotoWin->GetPalette());
    const BOOL bBuilt = BuildPalette(&bubble, NULL, NULL, FALSE);
    bubble.Detach();
    if (bBuilt) {
        std::memcpy(m_bubbleColours, colours, sizeof colours);
        m_bBubbleColours = TRUE;
    }
    return bBuilt;
}

// ---- picture groups ----

CGrfDocument* CMediaResourceMainWin::LoadDocument(CReference* pReference)
{
    if (pReference == NULL)
        return NULL;
    // The document is loaded from a clone, so the caller's reference, such as a group list member,
    // stays with its owner; any failure or exception gives NULL and leaves the shown document
    // alone.
    std::unique_ptr<CReference> pClone(pReference->Clone());
    std::unique_ptr<CGrfDocument> pDocument;
    try {
        pDocument = std::make_unique<CGrfDocument>();
        if (pClone == nullptr || !pDocument->Load(pClone.get(), FALSE))
            return NULL;
    } catch (CException* e) {
        e->Delete();
        return NULL;
    }
    return pDocument.release();
}

void CMediaResourceMainWin::ReplaceDocument(CGrfDocument* pDocument)
{
    // Whoever borrows the document hears of the new one before the old one goes.
    CGrfDocument* pOld = m_pDocument;
    m_pDocument = pDocument;
    if (m_pCaptionPanel != NULL)
        m_pCaptionPanel->SetDocument(pDocument);
    if (m_pPictureWin != NULL && m_pPictureWin->GetSafeHwnd() != NULL)
        m_pPictureWin->SetDocument(pDocument, FALSE);
    delete pOld;
}

void CMediaResourceMainWin::ShowGroupItem(int nIndex)
{
    // nIndex is 0-based, whereas the selector position given to SetItems is 1-based; an index out
    // of range is ignored.
    if (m_pGroupList == NULL || nIndex < 0 || nIndex >= m_pGroupList->GetCount())
        return;
    CReference* pItem = m_pGroupList->GetAtIndex(nIndex);
    if (pItem == NULL)
        return;
    CWaitCursor wait;
    CGrfDocument* pDocument = LoadDocument(pItem);
    if (pDocument == NULL)
        return;
    // Only the document is swapped: the picture window, group list and selector stay, and nothing
    // is pushed to the history.
    ReplaceDocument(pDocument);
    m_bHasStickyNote = FALSE;
    m_strTitle = m_pDocument->GetTitle();
    m_nTitleTenths = 0;
    Layout(-1, -1);
    RefreshSticky();
    SetNoteRect();
    UpdateCaption();
    Invalidate();
}
