/*
 * Filters the keystrokes of a search-word box and cleans a typed word for searching. Both steps
 * share WEBSITES_WORD_EXTRAS: those characters may be typed but are stripped from the word that is
 * searched.
 */
#include "online/WebSitesEdit.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CWebSitesEdit, CEdit)

BEGIN_MESSAGE_MAP(CWebSitesEdit, CEdit)
    ON_WM_CHAR()
END_MESSAGE_MAP()

CWebSitesEdit::CWebSitesEdit() = default;

CWebSitesEdit::~CWebSitesEdit() = default;

BOOL CWebSitesEdit::IsWordCharacter(UINT nChar)
{
    if (nChar == VK_BACK)
        return TRUE;
    // Codes above one byte are refused before the value is narrowed to a CHAR. Zero is refused
    // because strchr would match the string's terminator and accept it.
    if (nChar == 0 || nChar > 0xFF)
        return FALSE;
    if (std::strchr(WEBSITES_WORD_EXTRAS, static_cast<int>(nChar)) != NULL)
        return TRUE;
    return ::IsCharAlphaNumericA(static_cast<CHAR>(nChar));
}

CString CWebSitesEdit::SearchWord(const CString& strTyped)
{
    CString strWord = strTyped;
    for (const char* p = WEBSITES_WORD_EXTRAS; *p != '\0'; ++p)
        strWord.Remove(*p);
    return strWord;
}

void CWebSitesEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (IsWordCharacter(nChar))
        CEdit::OnChar(nChar, nRepCnt, nFlags);
}
