// ArticleUpdatesWnd: the What's Online page "Article Updates" (child Article Updates of the online
// view). Under the page frame of CPlusPageWnd it lists, in a framed list with the caption
// "SELECT AN ARTICLE UPDATE", the articles of the downloaded article update files, each followed
// by its updates (indented rows). Double-clicking a row opens the article in the article view,
// with the update's number in the reference when the row is an update.
//
// Row data: an article row holds the article's number, an update row the online number of the
// update. The list loads once the page was created (the load message it posts to itself) and
// again whenever an update run posts that message.
#pragma once

#include "online/PlusListBox.h"
#include "online/PlusPageWnd.h"

#define ARTICLEUPDATESWND_TITLE "What's Online -- Article Updates"

class ArticleUpdatesWnd : public CPlusPageWnd {
    DECLARE_DYNAMIC(ArticleUpdatesWnd)
public:
    enum { listId = 1, captionBand = 23 };

    ArticleUpdatesWnd();
    ~ArticleUpdatesWnd() override;

    using CPlusPageWnd::Create;
    // Creates the page with its window title; non-zero on success.
    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);

    CPoint GetIntroOrigin() const override;
    void PaintContent(CDC* pDC, const CRect& area) override;
    UINT GetBackgroundBitmapId() const override { return 222; }
    UINT GetTitleBitmapId() const override { return 575; }
    const CString& GetIntroText() const override;

    CPlusListBox& GetList() { return m_list; }
    // Fills the list from the article update files of the download folder; a failure is told in
    // a box (the rows added before it stay). A list left empty says that no update has been
    // downloaded yet and how to get one.
    void LoadList();
    // Opens the selected row (nothing without a selection).
    void OpenSelected();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    // The page hands the keys on to its list.
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnLoadData(WPARAM wParam, LPARAM lParam);
    afx_msg void OnListDoubleClick();
    DECLARE_MESSAGE_MAP()

private:
    CPlusListBox m_list;
};
