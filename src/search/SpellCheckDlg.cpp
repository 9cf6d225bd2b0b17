/*
 * Implements the spelling pop-up. CheckQuery resets the state, collects misspelt words through
 * FindMisspelt, and only then runs the tab dialog. FindMisspelt walks the query with
 * ForEachUnknownWord, which splits it at operator words and groups and skips wildcards, stop words
 * and known keywords; it keeps each unknown word the index has suggestions for. CreateControls
 * builds and lays out the field, list and buttons and shows word 0. Each Go rewrites m_strQuery
 * through FindWholeWord and MatchCase and advances m_nCurrent. CheckQuery copies m_strQuery back
 * only when the dialog ended with IDOK and at least one replacement happened.
 */
#include "search/SpellCheckDlg.h"

#include "search/KeywordIndex.h"
#include "search/KeywordWildcards.h"
#include "search/QueryParser.h"

#include <algorithm>
#include <cstring>

namespace {

// Pixel sizes for LayOut: a label strip at the top, then the field, then the list down to the
// buttons.
const int kMargin = 8;
const int kLabelHeight = 18;
const int kEditHeight = 22;
const int kGap = 6;

// The characters between the words of a query.
bool IsWordSeparator(char ch)
{
    // The '\0' test is needed because strchr finds the set's own terminator, so the end of the
    // text would otherwise count as a separator.
    return ch != '\0' && std::strchr(" ,:;|&!\"'()[]{}/@%^<=>_`", ch) != NULL;
}

// Skippable at pos: a separator, a '.' that ends the text, or a '-', '+' or '$' before no digit.
bool IsSkipped(LPCSTR psz, int pos)
{
    const char ch = psz[pos];
    if (IsWordSeparator(ch))
        return true;
    // A '.' is skipped only when the rest of the text is exactly "." or ". ", so "CAT." drops its
    // stop while "3.5" keeps its point.
    if (ch == '.' && (std::strcmp(psz + pos, ". ") == 0 || std::strcmp(psz + pos, ".") == 0))
        return true;
    // A sign or '$' directly before a digit stays as the start of a term, as in "-5" or "$100".
    return (ch == '-' || ch == '+' || ch == '$') && !keyword_terms::IsDigit(psz[pos + 1]);
}

std::string UpperWord(LPCSTR psz, int nLength)
{
    // Reported and compared words are in this folded upper-case form; FindWholeWord matches
    // against it.
    std::string word(psz, static_cast<size_t>(nLength));
    for (char& ch : word)
        ch = keyword_terms::UpperFold(ch);
    return word;
}

CString UpperQuery(const CString& strQuery)
{
    // Folding character by character keeps the length, so positions found in the upper-case copy
    // also index the original query.
    CString strUpper = strQuery;
    for (int i = 0; i < strUpper.GetLength(); ++i)
        strUpper.SetAt(i, keyword_terms::UpperFold(strUpper[i]));
    return strUpper;
}

// ASCII-only case tests, used by MatchCase.
bool IsLower(char ch)
{
    return ch >= 'a' && ch <= 'z';
}

char ToLower(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// A picture button sized to its normal picture.
BOOL MakeButton(CDibButton& button, CWnd* pParent, LPCSTR pszText, UINT nID, UINT nNormal, UINT nPressed)
{
    // Created at a placeholder size, then resized to the normal bitmap; FALSE when creation or
    // bitmap loading fails.
    if (!button.Create(pszText, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, CRect(0, 0, 10, 10), pParent, nID))
        return FALSE;
    if (!button.LoadStateBitmaps(nNormal, nPressed))
        return FALSE;
    button.SizeToBitmap();
    return TRUE;
}

}  // namespace

IMPLEMENT_DYNAMIC(CSpellCheckDlg, CGenericTabWinDialog)

BEGIN_MESSAGE_MAP(CSpellCheckDlg, CGenericTabWinDialog)
    ON_WM_PAINT()
    ON_COMMAND(IDOK, OnGo)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_LBN_SELCHANGE(IDC_SPELL_LIST, OnListSelChange)
    ON_LBN_DBLCLK(IDC_SPELL_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

CSpellCheckDlg::CSpellCheckDlg(const CRect& rectResultList, CWnd* pResultList)
    : CGenericTabWinDialog("SPELL CHECK"), m_rectResultList(rectResultList)
{
    // Converted to screen coordinates so CreateControls can place the pop-up at the list's
    // top-left; without a window the rectangle is used as given.
    if (pResultList != NULL && pResultList->GetSafeHwnd() != NULL)
        pResultList->ClientToScreen(&m_rectResultList);
}

CSpellCheckDlg::~CSpellCheckDlg()
{
    if (m_list.GetSafeHwnd() != NULL)
        m_list.DestroyWindow();
    if (m_edit.GetSafeHwnd() != NULL)
        m_edit.DestroyWindow();
}

BOOL CSpellCheckDlg::CheckQuery(CString& strQuery)
{
    // Resets every per-run field, so one object can check several queries; word 0 is shown first.
    m_misspelt.clear();
    m_bChanged = FALSE;
    m_nCurrent = 0;
    m_strQuery = strQuery;
    FindMisspelt(m_strQuery);
    // No unknown word has suggestions: the pop-up never opens and the caller's query is untouched.
    if (m_misspelt.empty())
        return FALSE;
    // Cancel returns FALSE even after earlier Go presses changed m_strQuery; so does IDOK when no
    // replacement found an occurrence.
    if (RunTabDialog() != IDOK || !m_bChanged)
        return FALSE;
    strQuery = m_strQuery;
    return TRUE;
}

namespace {

// Calls fn(word, normal) for each word of the query that the index does not know (upper case,
// and as the index spells it), in order, until fn returns false; false then. With bForQuery the
// words are looked up for the query that runs next (FindKeywordForQuery), which keeps them.
// Parentheses around the whole text come off at once; groups and operators are looked into no
// deeper than the parser lets operators nest (the search refuses to nest groups that deep).
template <class Fn>
bool ForEachUnknownWord(LPCSTR pszGiven, Fn& fn, bool bForQuery = false, int nDepth = 0)
{
    // Past the nesting limit a subtree is passed over as if it held no unknown word, and the walk
    // goes on.
    if (nDepth > QUERY_MAX_NESTING)
        return true;
    CString strText;
    TrimQuery(pszGiven, strText);
    LPCSTR pszText = strText;
    int nCode = 0, nNumber = 0;
    CString strLeft, strRight;
    // Each side of an operator word is walked on its own, one level deeper.
    if (SplitAtOperatorWord(pszText, nCode, nNumber, strLeft, strRight)) {
        if (!ForEachUnknownWord(strLeft, fn, bForQuery, nDepth + 1))
            return false;
        if (nCode != QUERY_SWITCH)  // "/t", "/d5": switches, not words
            return ForEachUnknownWord(strRight, fn, bForQuery, nDepth + 1);
        return true;
    }
    const int nLength = static_cast<int>(std::strlen(pszText));
    int pos = 0;
    while (pos < nLength) {
        int nGroup = 0;
        // The group length counts both parentheses, hence +1 and -2: "(lion tiger)" gives nGroup
        // 12 and inner text "lion tiger" of 10 characters.
        if (pszText[pos] == '(' && NextTermLength(pszText, pos, &nGroup)) {
            // A group: its own operators are no words. (A "(" that nothing closes begins no
            // group and is passed over.)
            if (!ForEachUnknownWord(CString(pszText + pos + 1, nGroup - 2), fn, bForQuery, nDepth + 1))
                return false;
            pos += nGroup;
            continue;
        }
        if (IsSkipped(pszText, pos)) {
            ++pos;
            continue;
        }
        int nWord = 0;
        if (!NextTermLength(pszText, pos, &nWord) || nWord <= 0) {
            ++pos;  // a character that begins no word
            continue;
        }
        const std::string word = UpperWord(pszText + pos, nWord);
        // pos moves past the word before the filters below, so every path advances.
        pos += nWord;
        if (word.find_first_of("*?#") != std::string::npos)
            continue;
        // The normalized form is what the index is asked about; the folded word is what the pop-up
        // shows and replaces.
        const std::string normal = keyword_terms::NormalizeTerm(word);
        if (normal.empty() || IsStopWord(normal.c_str()))
            continue;
        if (bForQuery ? FindKeywordForQuery(normal.c_str()) : FindKeyword(normal.c_str(), NULL))
            continue;
        // A false from fn returns false at every level of the recursion, ending the whole walk.
        if (!fn(word, normal))
            return false;
    }
    return true;
}

}  // namespace

bool CSpellCheckDlg::HasUnknownWord(LPCSTR pszText)
{
    if (pszText == NULL)
        return false;
    // Stops at the first unknown word, so the walk returns false exactly when one exists.
    auto stop = [](const std::string&, const std::string&) { return false; };
    // The query runs next: the words found are kept for its own look-ups.
    return !ForEachUnknownWord(pszText, stop, true);
}

void CSpellCheckDlg::FindMisspelt(LPCSTR pszText)
{
    auto collect = [this](const std::string& word, const std::string& normal) {
        // A word repeated in the query is listed once; its single replacement reaches every
        // occurrence through FindWholeWord.
        if (std::any_of(m_misspelt.begin(), m_misspelt.end(), [&](const Misspelt& m) { return m.word == word; }))
            return true;
        // Words without suggestions are left out and never shown; returning true keeps collecting.
        RESULT_SET* pSuggestions = SuggestSpellings(normal.c_str());
        if (pSuggestions == NULL)
            return true;
        Misspelt misspelt;
        misspelt.word = word;
        for (const EXPANSION_WORD& suggestion : GetExpansionWords(pSuggestions))
            misspelt.suggestions.push_back(suggestion.word);
        if (!misspelt.suggestions.empty())
            m_misspelt.push_back(std::move(misspelt));
        return true;
    };
    if (pszText != NULL)
        ForEachUnknownWord(pszText, collect);
}

std::vector<int> CSpellCheckDlg::FindWholeWord(const CString& strUpperQuery, const std::string& word)
{
    // Matches must be bounded by the text's ends or separators: "CAT" in "CAT,CATS CAT" gives 0
    // and 9, skipping 4 because 'S' follows.
    std::vector<int> positions;
    if (word.empty())
        return positions;
    LPCSTR psz = strUpperQuery;
    const int nLength = strUpperQuery.GetLength();
    const int nWord = static_cast<int>(word.size());
    for (int i = 0; i + nWord <= nLength; ++i) {
        if (std::strncmp(psz + i, word.c_str(), word.size()) != 0)
            continue;
        if (i > 0 && !IsWordSeparator(psz[i - 1]))
            continue;
        if (i + nWord < nLength && !IsWordSeparator(psz[i + nWord]))
            continue;
        positions.push_back(i);
        // Jumps past the match (the loop adds the last step), so occurrences never overlap.
        i += nWord - 1;
    }
    return positions;
}

CString CSpellCheckDlg::MatchCase(const CString& strReplacement, const CString& strOccurrence)
{
    // A lower-case occurrence gets an all-lower replacement ("cat" with "HORSE" gives "horse"). A
    // capitalized one keeps the first letter and lowers the rest ("Cat" gives "Horse"). Otherwise
    // the replacement goes in unchanged.
    CString strOut = strReplacement;
    if (strOccurrence.IsEmpty())
        return strOut;
    if (IsLower(strOccurrence[0])) {
        for (int i = 0; i < strOut.GetLength(); ++i)
            strOut.SetAt(i, ToLower(strOut[i]));
    } else if (strOccurrence.GetLength() > 1 && IsLower(strOccurrence[1])) {
        for (int i = 1; i < strOut.GetLength(); ++i)
            strOut.SetAt(i, ToLower(strOut[i]));
    }
    return strOut;
}

void CSpellCheckDlg::ReplaceCurrentWord()
{
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_misspelt.size()))
        return;
    CString strReplacement;
    if (m_edit.GetSafeHwnd() != NULL)
        m_edit.GetWindowText(strReplacement);
    // The same cap as LimitText on the field.
    strReplacement = strReplacement.Left(SPELL_MAX_REPLACEMENT);
    const std::string& word = m_misspelt[static_cast<size_t>(m_nCurrent)].word;
    // Positions from the upper-case copy are valid in m_strQuery because UpperQuery keeps the
    // length.
    const std::vector<int> positions = FindWholeWord(UpperQuery(m_strQuery), word);
    // No occurrence found: the query and m_bChanged stay as they were.
    if (positions.empty())
        return;
    CString strOut;
    int nFrom = 0;
    const int nWord = static_cast<int>(word.size());
    // Rebuilds the query from the text between occurrences and a replacement cased per occurrence:
    // "cat, Cat" with "HORSE" becomes "horse, Horse".
    for (int nAt : positions) {
        strOut += m_strQuery.Mid(nFrom, nAt - nFrom);
        strOut += MatchCase(strReplacement, m_strQuery.Mid(nAt, nWord));
        nFrom = nAt + nWord;
    }
    strOut += m_strQuery.Mid(nFrom);
    m_strQuery = strOut;
    m_bChanged = TRUE;
}

BOOL CSpellCheckDlg::CreateControls()
{
    InitControls();
    // Dialog units to pixels: 147 x 138 units with base units 8 x 16 give 294 x 276 pixels.
    const LONG nUnits = ::GetDialogBaseUnits();
    const int cx = 147 * LOWORD(nUnits) / 4;
    const int cy = 138 * HIWORD(nUnits) / 8;
    SetWindowPos(NULL, m_rectResultList.left, m_rectResultList.top, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // If the font cannot be created, the controls and label keep their default font; every use
    // checks the handle.
    m_labelFont.CreatePointFont(80, "MS Sans Serif");
    // In the order of the tab stops: the field, the list, Go, Cancel.
    m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, CRect(0, 0, 10, 10), this,
                  IDC_SPELL_EDIT);
    m_edit.LimitText(SPELL_MAX_REPLACEMENT);
    if (m_labelFont.GetSafeHandle() != NULL)
        m_edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_labelFont.GetSafeHandle()), FALSE);
    m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, CRect(0, 0, 10, 10),
                  this, IDC_SPELL_LIST);
    if (m_labelFont.GetSafeHandle() != NULL)
        m_list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_labelFont.GetSafeHandle()), FALSE);
    // The ids IDOK and IDCANCEL route the clicks to OnGo and OnCancel through the message map.
    MakeButton(m_btnGo, this, "Go", IDOK, 0x201, 0x200);
    MakeButton(m_btnCancel, this, "Cancel", IDCANCEL, 0x1FF, 0x1FE);
    CRect client;
    GetClientRect(&client);
    // Must follow the button creation, since LayOut measures the buttons.
    LayOut(client.Width(), client.Height());
    // Fills the label, list and field for m_nCurrent, which CheckQuery set to 0.
    ShowCurrentWord();
    // The keys go to the field: typing replaces the word offered, the arrows pick another.
    if (m_edit.GetSafeHwnd() != NULL) {
        m_edit.SetFocus();
        m_edit.SetSel(0, -1);
    }
    return TRUE;
}

void CSpellCheckDlg::LayOut(int cx, int cy)
{
    // With cy 276 and 24-pixel buttons: the label spans 6 to 24, the field starts at 30 and the
    // list at 58. nButtonsTop is 244, so the list height is 244 - 6 - 58 = 180, clamped at 0.
    m_rectLabel.SetRect(kMargin, kGap, cx - kMargin, kGap + kLabelHeight);
    int nButtonsTop = cy - kMargin;
    if (m_btnGo.GetSafeHwnd() != NULL) {
        CRect r;
        m_btnGo.GetWindowRect(&r);
        // The taller button bounds the list's bottom.
        nButtonsTop = std::min(nButtonsTop, cy - kMargin - r.Height());
        m_btnGo.SetWindowPos(NULL, kMargin, cy - kMargin - r.Height(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_btnCancel.GetSafeHwnd() != NULL) {
        CRect r;
        m_btnCancel.GetWindowRect(&r);
        nButtonsTop = std::min(nButtonsTop, cy - kMargin - r.Height());
        m_btnCancel.SetWindowPos(NULL, cx - kMargin - r.Width(), cy - kMargin - r.Height(), 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const int nEditTop = m_rectLabel.bottom + kGap;
    if (m_edit.GetSafeHwnd() != NULL)
        m_edit.SetWindowPos(NULL, kMargin, nEditTop, cx - 2 * kMargin, kEditHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    const int nListTop = nEditTop + kEditHeight + kGap;
    if (m_list.GetSafeHwnd() != NULL)
        m_list.SetWindowPos(NULL, kMargin, nListTop, cx - 2 * kMargin, std::max(nButtonsTop - kGap - nListTop, 0),
                            SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSpellCheckDlg::ShowCurrentWord()
{
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_misspelt.size()))
        return;
    const Misspelt& current = m_misspelt[static_cast<size_t>(m_nCurrent)];
    // The label is drawn by OnPaint, hence the invalidation of its rectangle below.
    m_strLabel = "Words that match: ";
    m_strLabel += current.word.c_str();
    if (m_list.GetSafeHwnd() != NULL) {
        m_list.ResetContent();
        for (const std::string& suggestion : current.suggestions)
            m_list.AddString(suggestion.c_str());
        m_list.SetCurSel(0);
    }
    if (m_edit.GetSafeHwnd() != NULL)
        m_edit.SetWindowText(current.suggestions.empty() ? "" : current.suggestions.front().c_str());
    if (GetSafeHwnd() != NULL)
        InvalidateRect(&m_rectLabel);
}

void CSpellCheckDlg::OnPaint()
{
    CPaintDC dc(this);
    PaintFramedGround(&dc);
    CFont* pOldFont = m_labelFont.GetSafeHandle() != NULL ? dc.SelectObject(&m_labelFont) : NULL;
    // Transparent text over the painted ground; the old mode and font are restored afterwards.
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_strLabel, &m_rectLabel, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    dc.SetBkMode(nOldMode);
    if (pOldFont != NULL)
        dc.SelectObject(pOldFont);
}

void CSpellCheckDlg::OnGo()
{
    ReplaceCurrentWord();
    // After the last word, IDOK ends the dialog and CheckQuery takes m_strQuery back.
    ++m_nCurrent;
    if (m_nCurrent < static_cast<int>(m_misspelt.size()))
        ShowCurrentWord();
    else
        EndTabDialog(IDOK);
}

void CSpellCheckDlg::OnCancel()
{
    // The caller's query stays as typed, even if earlier words were replaced in m_strQuery.
    EndTabDialog(IDCANCEL);
}

BOOL CSpellCheckDlg::PreTranslateMessage(MSG* pMsg)
{
    // The arrows and paging keys in the field move in the list of words, as in a combo box; the
    // word picked is in the field, selected, for typing over.
    if (pMsg->message == WM_KEYDOWN && m_edit.GetSafeHwnd() != NULL && pMsg->hwnd == m_edit.GetSafeHwnd() &&
        m_list.GetSafeHwnd() != NULL) {
        switch (pMsg->wParam) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
            // The list moves its own selection; returning TRUE keeps the key from reaching the
            // edit control.
            m_list.SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
            OnListSelChange();
            m_edit.SetSel(0, -1);
            return TRUE;
        default:
            break;
        }
    }
    return CGenericTabWinDialog::PreTranslateMessage(pMsg);
}

void CSpellCheckDlg::OnListSelChange()
{
    const int nSel = m_list.GetCurSel();
    // With no selection, the field keeps what was typed.
    if (nSel == LB_ERR)
        return;
    CString strWord;
    m_list.GetText(nSel, strWord);
    m_edit.SetWindowText(strWord);
}

void CSpellCheckDlg::OnListDoubleClick()
{
    // Takes the clicked suggestion into the field, then acts as if Go were pressed.
    OnListSelChange();
    OnGo();
}
