/*
 * Keys that move about a panel leave the control: the same message is posted to the parent with
 * the repeat count and flags packed back into lParam, and CEdit never sees it. Any other key edits
 * as usual.
 */
#include "search/DictionaryEdit.h"

#include "widgets/CustomComboEdit.h"

BEGIN_MESSAGE_MAP(CDictionaryEdit, CEdit)
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CDictionaryEdit::IsForwardedKey(UINT nKey)
{
    // The keys that move about a panel, as for the combo boxes' edit part.
    return CCustomComboEdit::IsPanelKey(nKey);
}

void CDictionaryEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (IsForwardedKey(nChar))
        GetParent()->PostMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
    else
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CDictionaryEdit::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (IsForwardedKey(nChar))
        GetParent()->PostMessage(WM_KEYUP, nChar, MAKELPARAM(nRepCnt, nFlags));
    else
        CEdit::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CDictionaryEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // VkKeyScan puts the character's virtual key in its low byte and gives -1 when the keyboard
    // layout has no key for it, so such a character always edits.
    const SHORT nScan = ::VkKeyScan(static_cast<char>(nChar));
    if (nScan != -1 && IsForwardedKey(LOBYTE(nScan)))
        GetParent()->PostMessage(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
    else
        CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CDictionaryEdit::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The focus is read before CEdit's handler runs, because the edit control takes the focus on
    // the click; read afterwards, it would always be this control.
    const BOOL bHadFocus = ::GetFocus() == m_hWnd;
    CEdit::OnLButtonDown(nFlags, point);
    if (!bHadFocus)
        SetSel(0, -1);
}
