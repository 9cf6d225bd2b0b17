/*
 * Lays out a title and description as words on a thumbnail card, then sizes the card to fit them.
 * The constructor copies the reference and the texts, joins the shared fonts, and lets
 * ComposeTitle build one string: the title, a title-end marker, then the body. LayoutText breaks
 * that string into tokens and places each word at an x and y in m_placed, in bold until the marker
 * and regular after it. It wraps, splits words, ends a full card with "...", and resizes the card.
 * OnPaint draws the frame and the placed words.
 */
#include "widgets/TextThumb.h"

#include "base/PaletteSelector.h"
#include "base/Reference.h"
#include "widgets/MiniArtMarkup.h"

#include <algorithm>
#include <cctype>

IMPLEMENT_DYNAMIC(CTextThumb, CThumbnail)

BEGIN_MESSAGE_MAP(CTextThumb, CThumbnail)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {

// The pen's start on the card.
const int kLeft = 8;
// kLeft is the x every line starts at, so throughout LayoutText x == kLeft means "at the start of
// a line".
const int kTop = 6;

// SplitWord never splits a word that contains a digit.
BOOL HasDigit(const CString& str)
{
    for (int i = 0; i < str.GetLength(); ++i)
        if (std::isdigit(static_cast<unsigned char>(str[i])))
            return TRUE;
    return FALSE;
}

BOOL IsBlankText(const CString& str)
{
    for (int i = 0; i < str.GetLength(); ++i)
        if (str[i] != ' ' && str[i] != '\t' && str[i] != '\r' && str[i] != '\n')
            return FALSE;
    return TRUE;
}

// Punctuation that never starts a line: it joins the word before it.
BOOL IsTrailingPunctuation(const CString& str)
{
    // Only exact one-character tokens match.
    return str == "," || str == "." || str == ";" || str == ":";
}

}  // namespace

CTextThumb::CTextThumb(CReference* pReference, const CString* pText, const CString* pTitle)
{
    if (pReference != NULL)
        m_pReference = pReference->Clone();
    if (pText != NULL)
        m_strDescription = *pText;
    if (pTitle != NULL)
        m_strGivenTitle = *pTitle;
    JoinFonts();
    ComposeTitle();
}

CTextThumb::CTextThumb()
{
    JoinFonts();
}

void CTextThumb::JoinFonts()
{
    // The flag guarantees one Join per object, matched by the single Leave in the destructor.
    if (!m_bJoined) {
        CTextThumbFonts::Join();
        m_bJoined = TRUE;
    }
}

CTextThumb::~CTextThumb()
{
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    if (m_bJoined)
        CTextThumbFonts::Leave();
}

CFont* CTextThumb::GetRegularFont()
{
    return CTextThumbFonts::GetFonts().pNormal;
}

CFont* CTextThumb::GetBoldFont()
{
    return CTextThumbFonts::GetFonts().pBold;
}

void CTextThumb::ComposeTitle()
{
    const BOOL bAvailable = m_pReference != NULL && m_pReference->IsFileAvailable();
    CString strTitle = bAvailable ? m_pReference->GetTitle() : m_strGivenTitle;
    strTitle.Trim();
    // The title length is counted only when there is a reference, even when the given title is the
    // one used.
    m_nTitleLength = m_pReference != NULL ? strTitle.GetLength() : 0;
    m_nDescriptionLength = m_strDescription.GetLength();
    if (!strTitle.IsEmpty()) {
        m_strTitle = strTitle + " " TEXTTHUMB_TITLE_END;
        // A description that starts with the (trimmed) title does not repeat it. Example: title
        // "Oak" and description "Oak trees grow" compose to "Oak ", the marker, then " trees
        // grow".
        if (m_strDescription.Find(strTitle) == 0)
            m_strComposed = m_strTitle + m_strDescription.Mid(strTitle.GetLength());
        else
            m_strComposed = m_strTitle + " " + m_strDescription;
    } else {
        // No title: the body alone, in regular type.
        m_strTitle.Empty();
        // With no title and no description the composed string is empty, and LayoutText shows
        // TEXTTHUMB_NO_TEXT instead.
        m_strComposed = m_strDescription.IsEmpty() ? CString() : CString(TEXTTHUMB_TITLE_END) + m_strDescription;
    }
    m_nTitleMark = 1;
}

CString CTextThumb::NextWord(CString& strText)
{
    CMiniArtTokenizer tokenizer(strText);
    CString strToken = tokenizer.NextToken();
    // The token is consumed; strText keeps only what follows it.
    strText = strText.Mid(tokenizer.GetPosition());
    return strToken;
}

CString CTextThumb::SplitWord(CString strWord, CString& strRest, int nAvailable, CDC* pDC)
{
    if (strWord.IsEmpty())
        return strWord;
    strWord.TrimRight();
    m_bSplit = FALSE;
    if (HasDigit(strWord))
        return strWord;
    // After the word's own hyphen or comma, the rightmost whose part fits; never inside a run of
    // letters, where a reader would take the cut for a hyphen of the word.
    for (int nCut = strWord.GetLength() - 2; nCut >= 1; --nCut) {
        const char ch = strWord[nCut];
        if ((ch == '-' || ch == ',') && pDC->GetTextExtent(strWord.Left(nCut + 1)).cx <= nAvailable) {
            strRest = strWord.Mid(nCut + 1) + " " + strRest;
            m_bSplit = TRUE;
            return strWord.Left(nCut + 1);
        }
    }
    return strWord;
}

CString CTextThumb::BreakOverlongWord(CString strWord, CString& strRest, int nAvailable, CDC* pDC)
{
    strWord.TrimRight();
    // This keeps the longest prefix that fits, but never fewer than one character. Example: if 8
    // letters of a 12-letter word fit, 8 are returned and 4 are pushed back. A one-character word
    // comes back whole.
    int nCut = strWord.GetLength() - 1;
    while (nCut > 1 && pDC->GetTextExtent(strWord.Left(nCut)).cx > nAvailable)
        --nCut;
    if (nCut < 1)
        return strWord;
    strRest = strWord.Mid(nCut) + " " + strRest;
    m_bSplit = TRUE;
    return strWord.Left(nCut);
}

void CTextThumb::SetThumbSize(int nHeight, int nWidth)
{
    if (GetSafeHwnd() != NULL)
        SetWindowPos(NULL, 0, 0, nWidth, nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The card fills the window. The text rect sits 3 pixels inside it; its bottom decides the
    // last line. The inner rect sits 10 pixels inside; its right edge sets the line width and its
    // bottom stops a title that runs out of card.
    m_rectCard.SetRect(0, 0, nWidth, nHeight);
    m_rectText = m_rectCard;
    m_rectText.DeflateRect(3, 3);
    m_rectInner = m_rectCard;
    m_rectInner.DeflateRect(10, 10);
}

void CTextThumb::LayoutText(CDC* pDC)
{
    CClientDC* pClientDC = NULL;
    CDC memoryDC;
    // Without a DC, a window measures with a client DC. Before the window exists, a
    // screen-compatible memory DC is used instead.
    if (pDC == NULL) {
        if (GetSafeHwnd() != NULL) {
            pClientDC = new CClientDC(this);
            pDC = pClientDC;
        } else {
            memoryDC.CreateCompatibleDC(NULL);
            pDC = &memoryDC;
        }
    }
    if (m_rectCard.IsRectEmpty())
        SetThumbSize(THUMBNAIL_HEIGHT, THUMBNAIL_WIDTH);
    m_placed.clear();
    m_nEllipsisWord = -1;
    m_nMeasuredWidth = 0;
    m_bSplit = FALSE;

    CString strText = m_strComposed;
    // The marker is put first so the placeholder is drawn in regular type.
    if (strText.IsEmpty())
        strText = CString(TEXTTHUMB_TITLE_END) + TEXTTHUMB_NO_TEXT;

    CFont* pBold = GetBoldFont();
    CFont* pRegular = GetRegularFont();
    // Layout starts in bold, because the composed text begins with the title. The line height is
    // taken from the bold font.
    CFont* pOldFont = pBold != NULL ? pDC->SelectObject(pBold) : NULL;
    BOOL bBold = TRUE;
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    const int nLineHeight = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
    // The word gap is three quarters of the width of "r".
    const int nGap = pDC->GetTextExtent(CString("r")).cx * 3 / 4;

    int nWidth;
    if (pDC->IsPrinting()) {
        // When printing, the width is taken in hundredths of an inch. Example: 600 dots per inch
        // gives a divisor of 6, so 4800 pixels becomes a width of 800.
        const int nPerInch = std::max(1, pDC->GetDeviceCaps(LOGPIXELSX) / 100);
        nWidth = pDC->GetDeviceCaps(HORZRES) / nPerInch;
    } else {
        CRect rectInner = m_rectInner;
        pDC->DPtoLP(&rectInner);
        nWidth = rectInner.right;
    }
    // Example: a width of 200 gives a line end of 194 and a split room of 60.
    const int nLineEnd = nWidth * 97 / 100;
    const int nSplitRoom = nWidth * 3 / 10;

    int x = kLeft, y = kTop, nLastY = kTop, cy = nLineHeight;
    int nWiden = 0;
    int nCount = 0;
    auto newLine = [&]() {
        x = kLeft;
        y += nLineHeight;
    };
    for (;;) {
        CString strToken = NextWord(strText);
        if (strToken.IsEmpty())
            break;
        // A comma standing apart joins the word before it.
        if (strText.Left(3).Find(',') >= 0) {
            CString strSaved = strText;
            CString strNext = NextWord(strText);
            CString strNextTrimmed = strNext;
            strNextTrimmed.TrimLeft();
            if (!strNextTrimmed.IsEmpty() && strNextTrimmed[0] == ',') {
                strToken.TrimRight();
                strToken += strNextTrimmed;
            } else {
                strText = strSaved;
            }
        }
        // A line end inside the text ends the line after the word.
        BOOL bBreakAfter = FALSE;
        // Only '\n' forces a line break; a lone '\r' is simply dropped.
        if (strToken.FindOneOf("\r\n") >= 0) {
            bBreakAfter = strToken.Find('\n') >= 0;
            strToken.Remove('\r');
            strToken.Remove('\n');
        }
        // The marker switches to regular type for the rest of the text and is not placed itself.
        if (strToken == TEXTTHUMB_TITLE_END) {
            if (pRegular != NULL)
                pDC->SelectObject(pRegular);
            bBold = FALSE;
            continue;
        }
        CString strWord = strToken;
        strWord.Trim();
        if (strWord.IsEmpty()) {
            if (bBreakAfter)
                newLine();
            continue;
        }
        // Title words are upper-cased before they are measured, so their width matches how they
        // are drawn.
        if (bBold)
            strWord.MakeUpper();
        CSize size = pDC->GetTextExtent(strWord);

        // A word wider than a whole line: the body breaks it at its own hyphen or comma, else
        // (no such break fits) it starts a line of its own and breaks where that line ends; a
        // title word widens the card.
        if (size.cx > nLineEnd) {
            if (!bBold) {
                m_bSplit = FALSE;
                if (nLineEnd - x > 5)
                    strWord = SplitWord(strWord, strText, nLineEnd - x, pDC);
                if (!m_bSplit) {
                    if (x != kLeft)
                        newLine();
                    strWord = BreakOverlongWord(strWord, strText, nLineEnd - kLeft, pDC);
                }
                size = pDC->GetTextExtent(strWord);
            } else {
                // Title words are never split. Their excess over the line end widens the card at
                // the end of the layout.
                nWiden = std::max(nWiden, static_cast<int>(size.cx) - nLineEnd);
            }
        }
        // On the card's last line a body word that does not fit ends the text with "...".
        const BOOL bLastLine = y + nLineHeight >= m_rectText.bottom;
        // A body word on the last line that comes within 3 pixels of the line end is replaced by
        // "...". This happens when the word overflows, or when non-blank text still follows it.
        // Nothing after it is placed.
        if (!bBold && bLastLine && x + size.cx >= nLineEnd - 3 && (x + size.cx > nLineEnd || !IsBlankText(strText))) {
            m_bSplit = FALSE;
            m_placed.push_back({CString("..."), x, y, FALSE});
            m_nMeasuredWidth = std::max(m_nMeasuredWidth, x + static_cast<int>(pDC->GetTextExtent(CString("...")).cx));
            // The ellipsis's index equals the number of words placed before it.
            m_nEllipsisWord = nCount;
            nLastY = y;
            break;
        }
        // Wrap: split a body word into the room left when there is enough of it, else a new line.
        if (x + size.cx > nLineEnd && x != kLeft) {
            BOOL bKept = FALSE;
            const int nRoom = nLineEnd - x;
            // A word is split only when at least 30% of the line is still free.
            if (!bBold && nRoom >= nSplitRoom && nRoom > 5) {
                CString strPart = SplitWord(strWord, strText, nRoom, pDC);
                if (m_bSplit) {
                    strWord = strPart;
                    size = pDC->GetTextExtent(strWord);
                    bKept = TRUE;
                }
            }
            if (!bKept) {
                newLine();
                // Only the title usually reaches this stop, since the body ends earlier with
                // "...".
                if (y >= m_rectInner.bottom)
                    break;  // the title ran out of card
            }
        }
        // Punctuation never starts a line.
        if (x == kLeft && !m_placed.empty() && IsTrailingPunctuation(strWord)) {
            PLACED_WORD& last = m_placed.back();
            last.strText += strWord;
            CFont* pFont = pDC->SelectObject(last.bBold ? pBold : pRegular);
            const int nRight = last.x + static_cast<int>(pDC->GetTextExtent(last.strText).cx);
            m_nMeasuredWidth = std::max(m_nMeasuredWidth, nRight);
            pDC->SelectObject(pFont);
            y = last.y;
            x = nRight + nGap;
            continue;
        }
        m_placed.push_back({strWord, x, y, bBold});
        ++nCount;
        nLastY = y;
        // The height of the last placed word later sets the card's bottom.
        cy = size.cy;
        m_nMeasuredWidth = std::max(m_nMeasuredWidth, x + static_cast<int>(size.cx));
        x += size.cx + nGap;
        // After a split, the rest of the word starts the next line.
        if (m_bSplit) {
            m_bSplit = FALSE;
            newLine();
        } else if (bBreakAfter) {
            newLine();
        }
    }
    if (pOldFont != NULL)
        pDC->SelectObject(pOldFont);

    // A widened title sets the width to the line end plus its excess. Text that wrapped, or that
    // reached the full width, snaps to THUMBNAIL_WIDTH - 10. Only a short single line keeps its
    // measured width. Example: one line at y 6 with 14-high words gives a card 27 high.
    int nMeasured = m_nMeasuredWidth;
    if (nWiden > 0)
        nMeasured = std::max(nMeasured, nLineEnd + nWiden);
    else if (nMeasured >= THUMBNAIL_WIDTH || nLastY > kTop)
        nMeasured = THUMBNAIL_WIDTH - 10;
    m_nMeasuredWidth = nMeasured;
    // The client DC is freed here; the memory DC is released when it goes out of scope.
    delete pClientDC;
    SetThumbSize(nLastY + cy + 7, nMeasured + 10);
}

int CTextThumb::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CThumbnail::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The rects are set to the default size without resizing the window. LayoutText then resizes
    // the card to fit the text.
    m_rectCard.SetRect(0, 0, THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT);
    m_rectText = m_rectCard;
    m_rectText.DeflateRect(3, 3);
    m_rectInner = m_rectCard;
    m_rectInner.DeflateRect(10, 10);
    LayoutText(NULL);
    return 0;
}

void CTextThumb::DrawText(CDC* pDC)
{
    CFont* pBold = GetBoldFont();
    CFont* pRegular = GetRegularFont();
    CFont* pOldFont = NULL;
    for (const PLACED_WORD& word : m_placed) {
        CFont* pFont = word.bBold ? pBold : pRegular;
        // Only the first font replaced is remembered, and it is put back at the end.
        CFont* pPrevious = pFont != NULL ? pDC->SelectObject(pFont) : NULL;
        if (pOldFont == NULL)
            pOldFont = pPrevious;
        pDC->TextOut(word.x, word.y, word.strText);
    }
    if (pOldFont != NULL)
        pDC->SelectObject(pOldFont);
}

void CTextThumb::OnPaint()
{
    CPaintDC dc(this);
    CAppPaletteSelector palette(&dc);
    // The text background matches the card's pale fill.
    DrawCardFrame(&dc, m_rectCard, m_rectText, PALETTERGB(255, 255, 231));
    dc.SetBkColor(PALETTERGB(255, 255, 231));
    DrawText(&dc);
}

void CTextThumb::OnLButtonDblClk(UINT, CPoint)
{
    // A double click gets only the default handling.
    Default();
}
