/*
 * Keeps one hidden child window per view for sticky notes, and a process-wide list of every live
 * window so that a note deleted through one window is dropped by all of them. Create picks the
 * parent and the placement mode before the window exists. OnCreate fetches the application's note
 * set and tells the parent whether the item has a note. The view drives the window through posted
 * display, open and new requests, each of which repositions the window and runs the note dialog on
 * the current note. A note the window creates stays the window's own until it is placed, and
 * DiscardUnplacedNote deletes it at every point where the window lets go of it.
 */
#include "media/StickyNoteWnd.h"

#include "base/AppServices.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/VLMessages.h"
#include "media/StickyNoteDlg.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Every note window alive: a note deleted through one of them is let go by all.
std::vector<CStickyNoteWnd*>& LiveNoteWindows()
{
    // A function-local static is built at its first call, so a window constructed before any other
    // code touches the list still finds it ready.
    static std::vector<CStickyNoteWnd*> windows;
    return windows;
}

}  // namespace

IMPLEMENT_DYNAMIC(CStickyNoteWnd, CWnd)

BEGIN_MESSAGE_MAP(CStickyNoteWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_MESSAGE(VLM_STICKY_DISPLAY, OnDisplayNote)
    ON_MESSAGE(VLM_STICKY_SHOW, OnDisplayNote)
    ON_MESSAGE(VLM_STICKY_DISPLAY_AT, OnDisplayNoteAt)
    ON_MESSAGE(VLM_STICKY_OPEN, OnOpenNote)
    ON_MESSAGE(VLM_STICKY_NEW, OnNewNote)
END_MESSAGE_MAP()

CStickyNoteWnd::CStickyNoteWnd()
{
    // Each window registers itself here and removes itself in the destructor, so
    // ForgetNoteEverywhere only visits objects that still exist.
    LiveNoteWindows().push_back(this);
}

CStickyNoteWnd::~CStickyNoteWnd()
{
    std::vector<CStickyNoteWnd*>& windows = LiveNoteWindows();
    // Erase-remove takes out every entry of this pointer before anything else happens, so the list
    // never holds a window that is being destroyed.
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    // A current note that was placed belongs to the set and is left alone; an unplaced one is
    // deleted here.
    DiscardUnplacedNote();
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

BOOL CStickyNoteWnd::Create(CWnd* pParent)
{
    // With a parent the mode is 0. Without one the mode is 1, and the parent is the current view,
    // or the main window when the view has no window handle.
    if (pParent != NULL) {
        m_nMode = 0;
        m_pParentWnd = pParent;
    } else {
        m_nMode = 1;
        m_pParentWnd = AppServices().ui.pCurrentView;
        if (m_pParentWnd == NULL || m_pParentWnd->GetSafeHwnd() == NULL)
            m_pParentWnd = GetAppMainWnd();
    }
    // Both branches can still end without a usable window; creation then fails before any window
    // is made.
    if (m_pParentWnd == NULL || m_pParentWnd->GetSafeHwnd() == NULL)
        return FALSE;
    // ComputePlacement reads m_nMode and m_pParentWnd, so it must run after they are set. The
    // window is created at that rectangle.
    m_rectWindow = ComputePlacement();
    return CWnd::Create(NULL, "Sticky Note", WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER, m_rectWindow, m_pParentWnd,
                        IDW_STICKY_NOTE);
}

int CStickyNoteWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The set is fetched only when the window is created. Until then m_pRecordSet is NULL and
    // every lookup finds nothing.
    m_pRecordSet = GetAppStickyNotes();
    m_pCurrentNote = NULL;
    m_nCurrentIndex = -1;
    // The bool becomes wParam 1 or 0, so the parent learns as soon as the window exists whether
    // the current key has a note.
    PostPresent(m_pRecordSet != NULL && m_pRecordSet->FindNote(m_nItemKey) != NULL);
    return 0;
}

void CStickyNoteWnd::OnDestroy()
{
    // OnDestroy and the destructor both discard the note. DiscardUnplacedNote clears the pointer,
    // so whichever runs second does nothing.
    DiscardUnplacedNote();
    CWnd::OnDestroy();
}

CRect CStickyNoteWnd::ComputePlacement() const
{
    // This screen-sized rectangle is used as the parent's rectangle when the parent has no window
    // handle.
    CRect parent(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    if (m_pParentWnd != NULL && m_pParentWnd->GetSafeHwnd() != NULL)
        m_pParentWnd->GetWindowRect(&parent);
    CRect rect;
    // For example, a parent rectangle with right 1000 and bottom 800 gives right 971, bottom 769,
    // left 971-218=753 and top 769-185=584.
    if (m_nMode == 0) {
        // The parent's bottom-right corner.
        rect.right = parent.right - 29;
        rect.bottom = parent.bottom - 31;
        rect.left = rect.right - width;
        rect.top = rect.bottom - height;
    } else {
        // A third of the way into the parent.
        rect.left = parent.Width() / 3 + parent.left - 109;
        rect.top = parent.Height() / 3 + parent.top - 92;
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
    }
    return rect;
}

void CStickyNoteWnd::Reposition()
{
    m_rectWindow = ComputePlacement();
    // SetWindowPos sends WM_SIZE, and OnSize calls Reposition again; m_bPlacing stops that from
    // recursing.
    if (GetSafeHwnd() == NULL || m_bPlacing)
        return;
    m_bPlacing = TRUE;
    // The size is always the width and height constants, so any other size the window is given
    // snaps back to them on the next placing.
    SetWindowPos(&CWnd::wndTop, m_rectWindow.left, m_rectWindow.top, width, height, SWP_NOACTIVATE);
    m_bPlacing = FALSE;
}

void CStickyNoteWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // Placing the window sizes it too: that size needs no second placing.
    if (!m_bPlacing)
        Reposition();
}

void CStickyNoteWnd::PostPresent(WPARAM wParam, std::unique_ptr<WORD[]> pBlocks)
{
    // When a block is given it travels with the message. With the default null, only the flag or
    // the count in wParam is sent.
    PostOwned(m_pParentWnd, VLM_STICKY_PRESENT, wParam, std::move(pBlocks));
}

void CStickyNoteWnd::DiscardUnplacedNote()
{
    // Only a note whose m_bPlaced is clear is deleted here; a placed note is owned by the set.
    if (m_pCurrentNote != NULL && !m_pCurrentNote->m_bPlaced) {
        delete m_pCurrentNote;
        m_pCurrentNote = NULL;
        m_nCurrentIndex = -1;
    }
}

void CStickyNoteWnd::SetCurrentNote(CStickyNote* pNote)
{
    // The old note is discarded only when a different note replaces it. Passing the current
    // unplaced note again keeps it alive.
    if (pNote != m_pCurrentNote)
        DiscardUnplacedNote();
    m_pCurrentNote = pNote;
    // The index is -1 when there is no set or no note.
    m_nCurrentIndex = m_pRecordSet != NULL && pNote != NULL ? static_cast<int>(m_pRecordSet->IndexOf(pNote)) : -1;
}

void CStickyNoteWnd::ForgetNote(const CStickyNote* pNote)
{
    // The pointer is only cleared, never deleted; deleting the note is left to the caller.
    if (m_pCurrentNote == pNote) {
        m_pCurrentNote = NULL;
        m_nCurrentIndex = -1;
    }
    // The loop runs backwards so that RemoveAt's shift never skips an entry, and every copy of the
    // pointer goes.
    for (INT_PTR i = m_working.GetSize() - 1; i >= 0; --i) {
        if (m_working.GetAt(i) == pNote)
            m_working.RemoveAt(i);
    }
}

void CStickyNoteWnd::ForgetNoteEverywhere(const CStickyNote* pNote)
{
    if (pNote == NULL)
        return;
    // The key is read once up front. The second loop then matches windows by item key instead of
    // by this pointer.
    const LONG nKey = pNote->m_nKey;
    // A copy: a parent told of the change may make or end note windows.
    const std::vector<CStickyNoteWnd*> windows = LiveNoteWindows();
    // Every window drops the pointer before any parent is told, so no window still refers to the
    // note while parents react.
    for (CStickyNoteWnd* pWnd : windows)
        pWnd->ForgetNote(pNote);
    for (CStickyNoteWnd* pWnd : windows) {
        // A window from the copy may have ended during the loop; it is announced only if it is
        // still in the live list. Only mode-0 windows with a handle that show the same key
        // re-announce.
        const std::vector<CStickyNoteWnd*>& live = LiveNoteWindows();
        if (std::find(live.begin(), live.end(), pWnd) != live.end() && pWnd->HasOwnParent() &&
            pWnd->GetSafeHwnd() != NULL && pWnd->m_nItemKey == nKey)
            pWnd->AnnounceNotesAgain();
    }
}

void CStickyNoteWnd::AnnounceNotesAgain()
{
    // There are two forms of the message: a count with a position block while the window is
    // showing notes, otherwise a 0/1 flag.
    if (m_bShowingNotes) {
        RefreshWorkingNotes();
        INT_PTR nCount = m_working.GetSize();
        if (nCount == 0) {
            PostPresent(0);
            return;
        }
        // Each note takes 4 WORDs. For example, 3 notes give a 12-WORD block, with note i starting
        // at WORD 4*i.
        auto pBlocks = std::make_unique<WORD[]>(static_cast<size_t>(4 * nCount));
        for (INT_PTR i = 0; i < nCount; ++i)
            std::memcpy(pBlocks.get() + 4 * i, GetWorkingNote(static_cast<int>(i))->m_pPosition, 4 * sizeof(WORD));
        PostPresent(static_cast<WPARAM>(nCount), std::move(pBlocks));
        return;
    }
    PostPresent(m_pRecordSet != NULL && m_pRecordSet->FindNote(m_nItemKey) != NULL);
}

void CStickyNoteWnd::SaveNotes()
{
    if (m_pRecordSet != NULL)
        m_pRecordSet->Save();
    // After saving, the index is read again only for a placed current note; an unplaced note keeps
    // -1.
    if (m_pCurrentNote != NULL && m_pCurrentNote->m_bPlaced && m_pRecordSet != NULL)
        m_nCurrentIndex = static_cast<int>(m_pRecordSet->IndexOf(m_pCurrentNote));
}

int CStickyNoteWnd::FindNoteIndex(LONG nKey)
{
    if (m_pRecordSet == NULL)
        return -1;
    // This is a linear scan that returns the first note with the key, so an item with several
    // notes gives the index of its first.
    for (INT_PTR i = 0; i < m_pRecordSet->GetSize(); ++i) {
        if (m_pRecordSet->GetNote(i)->m_nKey == nKey)
            return static_cast<int>(i);
    }
    return -1;
}

int CStickyNoteWnd::FindNoteIndex(const CReference* pReference)
{
    // A null reference gives -1 without any lookup.
    return pReference != NULL ? FindNoteIndex(pReference->GetNumber()) : -1;
}

void CStickyNoteWnd::SelectNote(LPCSTR lpszTitle, const CReference* pReference)
{
    m_strItemTitle = lpszTitle != NULL ? lpszTitle : "";
    m_nItemKey = pReference != NULL ? pReference->GetNumber() : -1;
    // This must come before the next line: SetCurrentNote writes -1 into m_nCurrentIndex, which
    // FindNoteIndex then overwrites. The current note ends up NULL while the index names the
    // item's first note.
    SetCurrentNote(NULL);
    m_nCurrentIndex = FindNoteIndex(m_nItemKey);
    PostPresent(m_nCurrentIndex >= 0);
}

void CStickyNoteWnd::SelectNoteAt(LPCSTR lpszTitle, LONG nKey, const WORD* pPosition)
{
    m_strItemTitle = lpszTitle != NULL ? lpszTitle : "";
    m_nItemKey = nKey;
    // A null position keeps the previous stored position, and the search below uses that.
    if (pPosition != NULL)
        std::memcpy(m_wStoredPosition, pPosition, sizeof m_wStoredPosition);
    CStickyNote* pFound = NULL;
    for (INT_PTR i = 0; m_pRecordSet != NULL && i < m_pRecordSet->GetSize(); ++i) {
        CStickyNote* pNote = m_pRecordSet->GetNote(i);
        // Both the key and the position must match, and the first such note in set order wins.
        if (pNote->m_nKey == nKey && pNote->IsAt(m_wStoredPosition)) {
            pFound = pNote;
            break;
        }
    }
    SetCurrentNote(pFound);
    PostPresent(pFound != NULL);
}

void CStickyNoteWnd::RefreshWorkingNotes()
{
    // The array is rebuilt from scratch. It holds the set's own pointers and owns none of them.
    m_working.RemoveAll();
    for (INT_PTR i = 0; m_pRecordSet != NULL && i < m_pRecordSet->GetSize(); ++i) {
        CStickyNote* pNote = m_pRecordSet->GetNote(i);
        if (pNote->m_nKey != m_nItemKey)
            continue;
        INT_PTR nAt = m_working.GetSize();
        // This is an insertion sort: a note goes before the first kept note it IsBefore, and
        // otherwise at the end. For example, [A,C] with B before C becomes [A,B,C].
        for (INT_PTR j = 0; j < m_working.GetSize(); ++j) {
            if (pNote->IsBefore(*static_cast<CStickyNote*>(m_working.GetAt(j)))) {
                nAt = j;
                break;
            }
        }
        m_working.InsertAt(nAt, pNote);
    }
}

void CStickyNoteWnd::ShowNotes(LPCSTR lpszTitle, LONG nKey)
{
    // Nothing in this file clears the flag, so every later AnnounceNotesAgain sends positions.
    m_bShowingNotes = TRUE;
    m_strItemTitle = lpszTitle != NULL ? lpszTitle : "";
    m_nItemKey = nKey;
    AnnounceNotesAgain();
}

void CStickyNoteWnd::SetNotePosition(int nIndex, const WORD* pPosition)
{
    // An out-of-range index or a null position is ignored.
    if (nIndex < 0 || nIndex >= GetWorkingCount() || pPosition == NULL)
        return;
    CStickyNote* pNote = GetWorkingNote(nIndex);
    SetCurrentNote(pNote);
    // The note becomes current even when its position is unchanged.
    if (pNote->IsAt(pPosition))
        return;
    std::memcpy(pNote->m_pPosition, pPosition, 4 * sizeof(WORD));
    // An unplaced note is moved only in memory; the set is saved only for a placed one.
    if (pNote->m_bPlaced)
        SaveNotes();
}

void CStickyNoteWnd::NewNote(const WORD* pPosition)
{
    // NewNote assigns the pointer directly instead of calling SetCurrentNote, so the old unplaced
    // note must be discarded here first.
    DiscardUnplacedNote();
    CStickyNote* pNote = new CStickyNote;
    pNote->m_strTitle = m_strItemTitle;
    pNote->m_nKey = m_nItemKey;
    if (pPosition != NULL)
        std::memcpy(pNote->m_pPosition, pPosition, 4 * sizeof(WORD));
    // The window owns this note until it is placed.
    m_pCurrentNote = pNote;
    m_nCurrentIndex = -1;
}

int CStickyNoteWnd::RunDialog()
{
    CStickyNoteDlg dialog(this);
    return dialog.RunTabDialog();
}

LRESULT CStickyNoteWnd::OnDisplayNote(WPARAM wParam, LPARAM lParam)
{
    Reposition();
    // Only 0xFFFF or -1 in wParam go on; OnDisplayNoteAt posts -1.
    if (wParam != 0xFFFF && static_cast<int>(wParam) != -1) {
        AfxMessageBox("You should never get to this part of OnDisplayNote", MB_ICONSTOP);
        return 0;
    }
    const WORD* pPosition = reinterpret_cast<const WORD*>(lParam);
    // Without a position, the item's first note opens, or a new one if the item has none. With a
    // position, a new note is always made there.
    if (pPosition == NULL) {
        CStickyNote* pFirst = m_pRecordSet != NULL ? m_pRecordSet->FindNote(m_nItemKey) : NULL;
        if (pFirst != NULL)
            SetCurrentNote(pFirst);
        else
            NewNote(NULL);
    } else {
        NewNote(pPosition);
    }
    RunDialog();
    return 0;
}

LRESULT CStickyNoteWnd::OnDisplayNoteAt(WPARAM, LPARAM lParam)
{
    // The sender's block may be gone by the time the posted request arrives: the window keeps
    // its own copy.
    const WORD* pPosition = reinterpret_cast<const WORD*>(lParam);
    if (pPosition != NULL)
        std::memcpy(m_wPendingPosition, pPosition, sizeof m_wPendingPosition);
    // The window posts the request to itself, so the dialog runs later from the message loop.
    // lParam points at the member copy, which lasts as long as the window.
    PostMessage(VLM_STICKY_DISPLAY, static_cast<WPARAM>(-1),
                pPosition != NULL ? reinterpret_cast<LPARAM>(m_wPendingPosition) : 0);
    return 0;
}

LRESULT CStickyNoteWnd::OnOpenNote(WPARAM wParam, LPARAM)
{
    Reposition();
    int nIndex = static_cast<int>(wParam);
    // wParam is an index into the working array. An index out of range does nothing and no dialog
    // is run.
    if (nIndex < 0 || nIndex >= GetWorkingCount())
        return 0;
    SetCurrentNote(GetWorkingNote(nIndex));
    RunDialog();
    return 0;
}

LRESULT CStickyNoteWnd::OnNewNote(WPARAM, LPARAM)
{
    Reposition();
    // An existing current note is kept; only when there is none is a new note made at the stored
    // position.
    if (m_pCurrentNote == NULL)
        NewNote(m_wStoredPosition);
    RunDialog();
    return 0;
}
