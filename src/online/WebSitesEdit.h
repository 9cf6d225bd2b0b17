// CWebSitesEdit: a search-word box of the Web Sites page. It takes letters, digits, backspace
// and the three word characters "-", "'" and "." (which the search later removes from the word)
// and swallows every other character typed into it.
#pragma once

#include <afxwin.h>

// The characters a word may hold besides letters and digits; they are not searched.
#define WEBSITES_WORD_EXTRAS "-'."

class CWebSitesEdit : public CEdit {
    DECLARE_DYNAMIC(CWebSitesEdit)
public:
    CWebSitesEdit();
    ~CWebSitesEdit() override;

    // Whether a typed character reaches the box.
    static BOOL IsWordCharacter(UINT nChar);
    // The word with the extra characters removed: what is searched.
    static CString SearchWord(const CString& strTyped);

protected:
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};
