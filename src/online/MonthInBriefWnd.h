// MonthInBriefWnd: the What's Online page "Month In Brief" (child Month In Brief of the online
// view): a day-by-day chronology of one month's news. The calendar (id 1) picks the month and the
// day; a read-only rich edit control (id 2) shows the month's entries under a bold heading a day,
// and in its place, when the reader picks a month not downloaded yet while an update could be
// made, the prompt (id 3) offers Update Now. The month's picture stands right of the calendar.
//
// The page loads the newest month once it was created (the load message it posts to itself) and
// again whenever the update process posts that message.
#pragma once

#include "online/CalandarWin.h"
#include "online/ChronologyPromptWnd.h"
#include "online/PlusPageWnd.h"

#include <afxcmn.h>

class CDib;

#define MONTHINBRIEFWND_TITLE "What's Online -- Month In Brief"

class MonthInBriefWnd : public CPlusPageWnd {
    DECLARE_DYNAMIC(MonthInBriefWnd)
public:
    // The children's ids.
    enum { idCalendar = 1, idText = 2, idPrompt = 3 };

    MonthInBriefWnd();
    ~MonthInBriefWnd() override;

    using CPlusPageWnd::Create;
    // Creates the page with its window title; non-zero on success.
    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);

    void OnEditCopy() override;
    void OnUpdateEditCopy(CCmdUI* pCmdUI) override;
    void OnEditSelectAll() override;
    void OnUpdateEditSelectAll(CCmdUI* pCmdUI) override;
    CPoint GetIntroOrigin() const override;
    void PaintContent(CDC* pDC, const CRect& area) override;
    UINT GetBackgroundBitmapId() const override { return 249; }
    UINT GetTitleBitmapId() const override { return 576; }
    const CString& GetIntroText() const override;
    // The introduction leaves the picture's column free, and is never narrower than the calendar.
    int GetIntroRight(int cx) const override;

    // Whether picking a month shows the prompt: only when the month has no valid file, either no
    // month file exists at all or the month is not earlier than the newest file's (strNewest),
    // and the reader's provider is not known to be unreachable.
    static BOOL ShouldPrompt(BOOL bMonthValid, const CString& strNewest, int nMonth, int nYear,
                             BOOL bProviderNotConnected);

    CCalandarWin& GetCalendar() { return m_calendar; }
    CRichEditCtrl& GetTextCtrl() { return m_text; }
    CChronologyPromptWnd& GetPrompt() { return m_prompt; }
    // A valid month file is shown.
    BOOL HasEntry() const { return m_bHasEntry; }
    // The month picture (NULL when none).
    const CDib* GetPicture() const { return m_pPicture; }
    // The rich text last streamed into the text control.
    const CString& GetShownText() const { return m_strShownText; }
    // The month LoadData showed, as month + year * 65536.
    DWORD GetShownMonth() const { return m_dwShownMonth; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnLoadData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNewMonthSelected(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNewDaySelected(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Shows the month's entries (or why there are none) in the text control and remembers its
    // picture line; TRUE when a valid month file was shown.
    BOOL ShowMonth(int nMonth, int nYear);
    // Streams the rich text in and sets the formatting rectangle.
    void SetText(const CString& strRtf);
    // The text control's formatting rectangle: its client rectangle less 5 pixels either side.
    void SetFormatRect();
    // Replaces the picture by the one the picture line names, if that file exists.
    void LoadMonthPicture();
    // Shows the text control or the prompt over it.
    void ShowPrompt(BOOL bPrompt);
    // Where the picture is drawn: 20 pixels right of the calendar, 10 above the text.
    CRect PictureRect() const;

    CCalandarWin m_calendar;
    CRichEditCtrl m_text;
    CChronologyPromptWnd m_prompt;
    HMODULE m_hRichEdit = NULL;
    int m_nTextMonth = 0;
    BOOL m_bHasEntry = FALSE;
    CDib* m_pPicture = NULL;
    CString m_strPictureLine;
    CString m_strShownText;
    DWORD m_dwShownMonth = 0;
};
