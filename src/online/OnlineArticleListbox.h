// COnlineArticleListbox: the owner-drawn list of online articles on the Back in Time and Special
// Reports pages. A row shows an article's title in bold and its description word-wrapped below
// it; an article whose file has not been downloaded yet carries a small mark after its title,
// which goes as soon as the list hears "VL:ARTICLE DOWNLOADED" for its number. Rows sort by their
// whole text, case ignored; each row's item data is the article's online number.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

class CDib;

class COnlineArticleListbox : public CListBox {
    DECLARE_DYNAMIC(COnlineArticleListbox)
public:
    // Indents of the text from the client's left and right edges, and the gap between the title
    // and the mark.
    enum { textLeft = 15, textRightMargin = 20, markGap = 10 };

    COnlineArticleListbox();
    ~COnlineArticleListbox() override;

    // Adds the row "title\ndescription" with the number as its data, and notes the number as
    // downloaded when its file (RIT text + ".rcv") is in the download folder. The row's index.
    int AddItem(int nRin, const CString& strTitle, const CString& strDescription);
    // Empties the list and the downloaded numbers.
    void ResetContent();
    // TRUE when the number's file was in hand when its row was added or was downloaded since.
    BOOL IsDownloaded(int nRin) const;
    // The downloaded numbers, ascending.
    const CDWordArray& GetDownloaded() const { return m_downloaded; }

    // The height of one title line ("Hello, World!" in the title font); measured once.
    int GetTitleLineHeight();
    // The wrapped height of a description across a client area of that width.
    int MeasureDescription(const CString& strDescription, int nClientWidth);

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;

    // The title (before the first line feed) and the description (after it) of a row's text.
    static void SplitRow(const CString& strRow, CString& strTitle, CString& strDescription);

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnArticleDownloaded(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void InsertDownloaded(DWORD dwRin);
    // The mark for a selected or an unselected row; NULL when its picture cannot be had.
    const CDib* GetMark(BOOL bSelected);

    int m_nLastWidth = 0;
    int m_nTitleHeight = -1;
    CDWordArray m_downloaded;
    CFont m_titleFont;
    CFont m_textFont;
    CDib* m_pMarks[2] = {NULL, NULL};
    BOOL m_bMarksTried[2] = {FALSE, FALSE};
};
