// CAtlasOverlayTabWin: the drop-down list of the overlay control pad: one row per overlay map
// of the shown map (the reference's title as text, the reference as the row's value) in a
// CVLListWindow. A double click chooses the overlay: the shared overlay name becomes the row's
// text and the shared overlay number 1, and the top-level window gets 0x401 for the atlas
// (8003) with a clone of the row's reference. As a drop list, a row the reader picks (a click)
// chooses it too and closes the list, and the list closes when it loses the focus (a click
// elsewhere). While it is open the list has the keys a drop list takes: Up, Down, Page Up, Page
// Down, Home, End and typed letters move in it without choosing; Enter, F4 and Alt+Up or
// Alt+Down close it with the current row chosen; Escape closes it with nothing chosen.
//
// The list window only borrows the CReferenceList it shows: CAtlasShared owns it.
#pragma once

#include <afxwin.h>
#include <commctrl.h>

class CReferenceList;
class CReference;
class CVLListWindow;

enum : UINT { IDC_ATLAS_OVERLAY_LIST = 16000 };

class CAtlasOverlayTabWin : public CWnd {
    DECLARE_DYNAMIC(CAtlasOverlayTabWin)
public:
    CAtlasOverlayTabWin();
    ~CAtlasOverlayTabWin() override;

    // A visible child with a border at (x, y), 188 wide and 247 high but ending 12 pixels above
    // the parent's client bottom; the list inside it.
    BOOL Create(LPCSTR lpszName, int x, int y, CWnd* pParentWnd, UINT nID);
    // Shows the list's references (borrowed), in order, in place of what it showed. The list is
    // the shared overlay list of the moment: once another replaces it, nothing is chosen here.
    void Fill(CReferenceList* pList);
    // Chooses the overlay of the current row (what a double click does); FALSE when there is
    // no current row or the message could not be posted.
    BOOL ChooseCurrent();

    CVLListWindow* GetList() const { return m_pList; }
    CReferenceList* GetReferences() const { return m_pReferences; }

    // The drop list's keys, taken before the list box sees them.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnDoubleClick(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnPicked();
    afx_msg void OnListKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    // Hides the list as the pad's drop-down button does.
    void Close();
    // Closes the list and chooses its current row, when it has one.
    void Take();
    // Hands a key or a character to the list without choosing the row it lands on.
    void MoveInList(const MSG* pMsg);

    CVLListWindow* m_pList = NULL;
    CReferenceList* m_pReferences = NULL;
    HTREEITEM m_hInsertAfter = TVI_LAST;
    DWORD m_dwSerial = 0;  // of the shared overlay list filled in
    BOOL m_bDestroying = FALSE;  // the focus leaving a list that goes away closes nothing
    BOOL m_bMoving = FALSE;      // the keyboard moves the selection: nothing is chosen
};
