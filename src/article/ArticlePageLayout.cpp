/*
 * Turns an article document into a fixed-size array of PageLine entries that the page window
 * draws, hit-tests and searches. LayoutSections appends whole sections: first a batch for the
 * first page, then, from OnIdle, one section at a time. Each paragraph run becomes picture lines,
 * an icon line, thumbnail lines or word-wrapped text lines, measured with the font its style table
 * names. Each text line keeps its section, offset, length, x, style run and search hit index.
 * SetTextSize must build the fonts before any layout; ClearLayout, ResetPage and RestartLayout
 * clear the lines to different depths, and RestartLayout first saves an anchor that ChooseTopLine
 * later scrolls back to.
 */
#include "article/ArticlePageLayout.h"

#include "article/ArticleDocument.h"
#include "article/ArticleSection.h"
#include "article/ParagraphRun.h"
#include "base/DataFolders.h"
#include "base/HitList.h"
#include "widgets/Dib.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Font slots: kFixedSlot is used for fixed-width runs, kMathSlot for characters whose width
// measures zero, and kLinkSlot for the underlined copy of slot 0 that SetTextSize builds.
const int kFixedSlot = 3;
const int kMathSlot = 7;
const int kLinkSlot = 10;
// kThumbnailGap is the pixel gap between a thumbnail and its text; kIconX is the x of every icon
// line.
const int kThumbnailGap = 5;
const int kIconX = 32;

struct SlotFace {
    LPCSTR lpszFace;
    int nLess;  // tenths of a point below the base size
};

// Faces for every slot but kLinkSlot, indexed by slot. With a base size of 100 tenths of a point,
// slot 4 is created at 80, that is 8 point.
const SlotFace kSlotFaces[CArticlePageLayout::fontCount - 1] = {
    {"Arial", 0},         {"Arial Bold", 0}, {"Arial Italic", 0}, {"Courier New", 0}, {"Arial", 20},
    {"Arial", 20},        {"Symbol", 0},     {"VeltraMath", 0},   {"Arial Italic", 20}, {"Arial Italic", 20},
};

// Reads the i-th two-byte entry of a section's style table.
WORD StyleEntry(const BYTE* pStyles, int i)
{
    return ArticleWord(pStyles + 2 * i);
}

BOOL IsBreakChar(char c)
{
    return c == ' ' || c == '-';
}

// Item count of a thumbnail paragraph: the run's level value (1 in the old layout).
int ThumbnailCount(CParagraphRun* pRun)
{
    return pRun->GetLevelValue();
}

}  // namespace

// Returns how many characters the line takes, given nFit characters that fit and nLeft that
// remain. It backs up to the last space or hyphen within the fit; when there is none, it runs on
// to the next one. It then also swallows any spaces and hyphens after the break, so the next line
// starts on a word. With "ab cd ef", nFit 5 and nLeft 8, the space at index 2 is found and the
// result is 3. With nFit 0 the line runs to the first break.
int LineBreakLength(const char* pText, int nFit, int nLeft)
{
    int nBreak = -1;
    for (int i = nFit - 1; i >= 0; --i) {
        if (IsBreakChar(pText[i])) {
            nBreak = i;
            break;
        }
    }
    if (nBreak < 0) {
        // A word longer than the line: it runs on to the next break.
        nBreak = nFit;
        while (nBreak < nLeft && !IsBreakChar(pText[nBreak]))
            ++nBreak;
    }
    while (nBreak < nLeft && IsBreakChar(pText[nBreak]))
        ++nBreak;
    return nBreak;
}

CArticlePageLayout::CArticlePageLayout()
{
    // Zeroes every line, so kinds, lengths and thumbnail slots start empty.
    std::memset(m_aLines, 0, sizeof(m_aLines));
}

CArticlePageLayout::~CArticlePageLayout()
{
    DestroyThumbnails();
}

// ---------------------------------------------------------------------------------------------
// Fonts

int CArticlePageLayout::BaseSizeForClass(int nSizeClass)
{
    // Base size in tenths of a point: 100 for class 0 and below, 110 for class 1, and 130 above
    // that.
    return nSizeClass <= 0 ? 100 : nSizeClass == 1 ? 110 : 130;
}

void CArticlePageLayout::CreateSlotFont(CFont& font, int nSlot, int nTenths, CDC* pDC)
{
    // CreatePointFont takes tenths of a point, so the slot's reduction is subtracted from the base
    // first.
    font.CreatePointFont(nTenths - kSlotFaces[nSlot].nLess, kSlotFaces[nSlot].lpszFace, pDC);
}

void CArticlePageLayout::SetTextSize(int nSizeClass, CDC* pDC)
{
    m_nBaseSize = BaseSizeForClass(nSizeClass);
    // The remembered font pointer is dropped and every font is deleted before it is re-created,
    // since a CFont holds one GDI font at a time.
    m_pSelectedFont = NULL;
    for (CFont& font : m_aFonts)
        font.DeleteObject();
    for (int i = 0; i < kLinkSlot; ++i)
        CreateSlotFont(m_aFonts[i], i, m_nBaseSize, pDC);
    // The link slot copies slot 0's LOGFONT with underline set, so links match body text in face
    // and size.
    LOGFONT lf;
    m_aFonts[0].GetLogFont(&lf);
    lf.lfUnderline = 1;
    m_aFonts[kLinkSlot].CreateFontIndirect(&lf);
}

int CArticlePageLayout::StyleFontSlot(WORD wEntry)
{
    // Bit 0 clear means body text, slot 0. Otherwise the four bits above it pick the slot: 0 gives
    // 1, 2 and 3 give 2, 4 to 9 give their own slot, and 1 or 10 to 15 fall back to 0. Entry 0x0B
    // has bit 0 set and code 5, so it gets slot 5.
    if ((wEntry & 1) == 0)
        return 0;
    const int nCode = (wEntry >> 1) & 0x0F;
    if (nCode == 0)
        return 1;
    if (nCode == 2 || nCode == 3)
        return 2;
    if (nCode >= 4 && nCode <= 9)
        return nCode;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Reset

void CArticlePageLayout::ClearLines(int nFrom)
{
    // Zeroes the lines from nFrom to the end of the array.
    std::memset(m_aLines + nFrom, 0, sizeof(PageLine) * static_cast<size_t>(maxLines - nFrom));
}

void CArticlePageLayout::DestroyThumbnails()
{
    for (CWnd*& pThumb : m_apThumbnails) {
        if (pThumb != NULL) {
            // Destroys the window before deleting it, and nulls the slot so LayoutThumbnails
            // creates a new window there next time.
            pThumb->DestroyWindow();
            delete pThumb;
            pThumb = NULL;
        }
    }
}

void CArticlePageLayout::DeleteThumbnailWindows()
{
    // Also resets both counters, so no stale slot count reaches PlaceThumbnailWindows.
    DestroyThumbnails();
    m_nThumbnailCounter = 0;
    m_nThumbnailSlots = 0;
}

void CArticlePageLayout::PlaceThumbnailWindows(int nTopLine, int nPageTop, const RECT& rcClient)
{
    if (m_nThumbnailSlots == 0)
        return;
    const int nClientWidth = std::max(static_cast<int>(rcClient.right - rcClient.left), static_cast<int>(minTextWidth));
    const int nClientHeight = static_cast<int>(rcClient.bottom - rcClient.top);
    for (int i = 0; i < m_nLineCount; ++i) {
        const PageLine& line = m_aLines[i];
        if (line.nKind != PAGE_LINE_THUMBNAIL_LEFT && line.nKind != PAGE_LINE_THUMBNAIL_RIGHT)
            continue;
        // Consecutive lines of the same kind and slot belong to one thumbnail, so only its first
        // line moves the window.
        if (i > 0 && m_aLines[i - 1].nKind == line.nKind && m_aLines[i - 1].nThumbnailSlot == line.nThumbnailSlot)
            continue;  // not the thumbnail's first line
        CWnd* pThumb = m_apThumbnails[line.nThumbnailSlot];
        if (pThumb == NULL)
            continue;
        CRect rc;
        pThumb->GetWindowRect(&rc);
        const int y = nPageTop + (i - nTopLine) * m_nLineHeight;
        const int x = line.nKind == PAGE_LINE_THUMBNAIL_LEFT ? 0 : nClientWidth - rc.Width() - 7;
        pThumb->MoveWindow(x, y, rc.Width(), rc.Height(), TRUE);
        pThumb->ShowWindow(y + rc.Height() >= 1 && y < nClientHeight ? SW_SHOW : SW_HIDE);
    }
}

void CArticlePageLayout::ClearLayout(BOOL bScrollToHit)
{
    // Clears the lines and layout progress but keeps the fonts, the picture table, the thumbnail
    // windows and the anchor. Resetting m_nThumbnailCounter lets the next layout reuse each window
    // in its slot.
    m_rcPage = RECT{0, 0, 0, 0};
    m_nSectionsLaidOut = 0;
    ClearLines(0);
    m_nLineCount = 0;
    m_nTopLine = 0;
    m_nFirstHitLine = 0;
    m_nPictureIndex = 0;
    m_nThumbnailCounter = 0;
    m_bScrollToFirstHit = bScrollToHit;
}

void CArticlePageLayout::ResetPage()
{
    // A new page also drops the anchor, picture table, thumbnail windows, item values and
    // missing-disc flag, and scrolls to the first hit.
    ClearLayout(TRUE);
    m_nAnchorSection = 0;
    m_dwAnchorStart = 0;
    m_nPictureCount = 0;
    m_bPicturesScanned = FALSE;
    DeleteThumbnailWindows();
    m_dwFirstPictureLink = 0;
    std::fill(std::begin(m_adwItemValues), std::end(m_adwItemValues), 0);
    m_bEraseFirst = TRUE;
    m_bDiscMissing = FALSE;
}

void CArticlePageLayout::RestartLayout(BOOL bScrollToHit)
{
    // The section and offset of the current top line are saved before the lines are cleared, so
    // ChooseTopLine can find the same text in the new layout. An out-of-range top line keeps the
    // old anchor.
    if (m_nTopLine >= 0 && m_nTopLine < m_nLineCount) {
        m_nAnchorSection = m_aLines[m_nTopLine].nSection;
        m_dwAnchorStart = m_aLines[m_nTopLine].dwStart;
    }
    ClearLayout(bScrollToHit);
}

// ---------------------------------------------------------------------------------------------
// Sections

void CArticlePageLayout::OnFirstSection(CArticleDocument*)
{
}

CWnd* CArticlePageLayout::CreateThumbnailWindow(CArticleDocument*, int)
{
    // Creates no window here, so LayoutThumbnails skips each slot it asks for and writes no
    // thumbnail lines.
    return NULL;
}

// Builds a table of picture start offsets by looking for "GIF", in any case, at each byte of the
// picture area. It then stores the area's length after the last entry, so picture i spans from
// entry i to entry i+1. With pictures at 0 and 500 in 900 bytes, the table is 0, 500, 900. A "GIF
// Smart" match empties the table.
void CArticlePageLayout::ScanPictures(CArticleDocument* pDocument)
{
    m_nPictureCount = 0;
    m_adwPictures[0] = 0;
    LPBYTE pArea = pDocument->GetPictureArea();
    const DWORD dwLength = ArticleDword(pDocument->GetRecord() + ARH_PICTURE_LENGTH);
    if (pArea == NULL)
        return;
    for (DWORD i = 0; i + 3 <= dwLength; ++i) {
        if (_strnicmp(reinterpret_cast<LPCSTR>(pArea + i), "GIF", 3) != 0)
            continue;
        if (i + 9 <= dwLength && _strnicmp(reinterpret_cast<LPCSTR>(pArea + i), "GIF Smart", 9) == 0) {
            m_nPictureCount = 0;
            m_adwPictures[0] = 0;
            return;
        }
        if (m_nPictureCount == maxPictures)
            break;  // the table is full: later pictures are not laid out
        m_adwPictures[m_nPictureCount++] = i;
    }
    m_adwPictures[m_nPictureCount] = dwLength;
}

void CArticlePageLayout::LayoutSections(CDC* pDC, CArticleDocument* pDocument, const RECT& rcClient, int nTarget)
{
    // Needs a DC, a document and the document's record; otherwise nothing is laid out.
    if (pDC == NULL || pDocument == NULL || pDocument->GetRecord() == NULL)
        return;
    // The text width keeps 12 pixels off the client's right edge but never drops below
    // minTextWidth. The line height comes from the body font's metrics, with minLineHeight as its
    // floor.
    m_nTextWidth = std::max(static_cast<int>(rcClient.right) - 12, static_cast<int>(minTextWidth));
    CFont* pOldFont = pDC->SelectObject(&m_aFonts[0]);
    m_pSelectedFont = &m_aFonts[0];
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    m_nLineHeight = std::max(static_cast<int>(tm.tmHeight + tm.tmExternalLeading), static_cast<int>(minLineHeight));

    int nSections = pDocument->GetSectionCount();
    // targetFirstPage asks for firstPageSections sections, targetNextSection for one more than are
    // already laid out, and any other value is an absolute count; all are capped at the document's
    // section count.
    int nWanted = nTarget == targetFirstPage     ? firstPageSections
                  : nTarget == targetNextSection ? m_nSectionsLaidOut + 1
                                                 : nTarget;
    nWanted = std::min(nWanted, nSections);
    // The first batch runs the OnFirstSection hook and asks for the first paint to erase.
    if (m_nSectionsLaidOut == 0) {
        OnFirstSection(pDocument);
        m_bEraseFirst = TRUE;
    }
    if (!m_bPicturesScanned) {
        ScanPictures(pDocument);
        m_bPicturesScanned = TRUE;
    }
    // New sections append at m_nLineCount, so earlier lines stay where they are. A section that
    // cannot be read ends the batch.
    for (int s = m_nSectionsLaidOut; s < nWanted; ++s) {
        std::unique_ptr<CArticleSection> pSection(pDocument->GetSection(s));
        if (!pSection)
            break;
        const int nRuns = pSection->GetRunCount();
        for (int p = 0; p < nRuns; ++p) {
            CParagraphRun* pRun = pSection->GetRun(p);
            pRun->SetFormatYear(pDocument->GetFormatYear());
            m_nLineCount += LayoutParagraph(pDC, pDocument, pSection.get(), pRun, s, p, m_nLineCount, m_nTextWidth);
        }
    }
    // The slot count that PlaceThumbnailWindows walks is set only after the whole batch.
    m_nThumbnailSlots = m_nThumbnailCounter;
    // A smaller target never lowers the progress already made.
    m_nSectionsLaidOut = std::max(nWanted, m_nSectionsLaidOut);

    // Restores the DC's font. m_rcPage then spans the text width and every laid-out line.
    pDC->SelectObject(pOldFont);
    m_pSelectedFont = NULL;
    m_rcPage = RECT{rcClient.left, 0, static_cast<LONG>(m_nTextWidth), static_cast<LONG>(m_nLineCount * m_nLineHeight)};
}

BOOL CArticlePageLayout::IsComplete(CArticleDocument* pDocument) const
{
    // A missing document counts as complete, which stops idle layout.
    return pDocument == NULL || m_nSectionsLaidOut >= pDocument->GetSectionCount();
}

// Returns TRUE while it wants more idle time. A missing data folder or a shown pop-up pauses
// layout without ending it; once the folder is found missing, the pause lasts until ResetPage. A
// section is laid out only on calls where lCount leaves remainder idlePeriod/2, which is once
// every idlePeriod calls.
BOOL CArticlePageLayout::OnIdle(LONG lCount, CDC* pDC, CArticleDocument* pDocument, const RECT& rcClient)
{
    if (pDocument == NULL || pDocument->GetRecord() == NULL || pDocument->GetReference() == NULL)
        return FALSE;
    if (IsComplete(pDocument))
        return FALSE;
    if (m_bDiscMissing || m_bPopupShown)
        return TRUE;
    CString strDir;
    if (!GetDataDir(strDir, 11, 1, FALSE)) {
        m_bDiscMissing = TRUE;
        return TRUE;
    }
    if (lCount % idlePeriod == idlePeriod / 2)
        LayoutSections(pDC, pDocument, rcClient, targetNextSection);
    return TRUE;
}

// Picks the first line to show, or -1 when neither a hit nor an anchor applies. The clamp keeps a
// full page below the chosen line where possible, and gives 0 when the article is shorter than a
// page.
int CArticlePageLayout::ChooseTopLine(BOOL bRestoreAnchor, int nPageLines) const
{
    auto clamp = [&](int nLine) {
        nLine = std::min(nLine, m_nLineCount - nPageLines);
        return std::max(nLine, 0);
    };
    if (m_bScrollToFirstHit) {
        int nLine = clamp(m_nFirstHitLine - nPageLines / 4);
        const PageLine& line = m_aLines[nLine];
        if (line.nKind == PAGE_LINE_PICTURE && line.nParagraph == 0)
            nLine = 0;
        return nLine;
    }
    if (bRestoreAnchor) {
        // The anchor is the first line of the anchor section at or after the saved offset; if
        // there is none, the page starts at the top.
        for (int i = 0; i < m_nLineCount; ++i)
            if (m_aLines[i].nSection == m_nAnchorSection && m_aLines[i].dwStart >= m_dwAnchorStart)
                return clamp(i);
        return 0;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Paragraphs

int CArticlePageLayout::LayoutPicture(CDC*, CArticleDocument* pDocument, CParagraphRun* pRun, PageLine& proto,
                                      int nFirstLine, int nWidth)
{
    // Each run without text takes the next scanned picture in order; when none is left, it writes
    // no lines.
    if (m_nPictureCount == 0 || m_nPictureIndex >= m_nPictureCount)
        return 0;
    const int i = m_nPictureIndex;
    const DWORD dwOffset = m_adwPictures[i];
    const DWORD dwBytes = m_adwPictures[i + 1] - dwOffset;
    // On the table's last slot the index jumps to m_nPictureCount, so no picture after it is laid
    // out.
    if (m_nPictureIndex < maxPictures - 1)
        ++m_nPictureIndex;
    else
        m_nPictureIndex = m_nPictureCount;  // the table's last picture is laid out once
    std::unique_ptr<CDib> pDib(new CDib(pDocument->GetPictureArea() + dwOffset, dwBytes));
    // A picture without a readable header writes no lines but is still used up.
    if (pDib->GetInfoHeader() == NULL)
        return 0;
    const int nPictureWidth = pDib->GetWidth();
    // A 100-pixel-high picture with 16-pixel lines takes 100/16 + 2 = 8 lines. A picture narrower
    // than the text is centred, so 300 pixels in 500 starts at x 100.
    const int nLines = pDib->GetHeight() / m_nLineHeight + 2;
    const int x = nPictureWidth < nWidth ? (nWidth - nPictureWidth) / 2 : 0;
    // Only the first picture records a link. New-layout articles take the run's extra value. Older
    // ones read the decimal number that starts 5 characters into the first trailing string, when
    // that string is longer than 10 characters.
    if (i == 0) {
        if (pDocument->GetFormatYear() >= ARTICLE_NEW_LAYOUT_YEAR) {
            if (pRun->HasExtraValue())
                m_dwFirstPictureLink = pRun->GetExtraValue();
        } else {
            std::unique_ptr<CStringArray> pStrings(pDocument->GetTrailingStrings());
            if (pStrings && pStrings->GetSize() > 0 && pStrings->GetAt(0).GetLength() > 10)
                m_dwFirstPictureLink = std::strtoul(static_cast<LPCSTR>(pStrings->GetAt(0)) + 5, NULL, 10);
        }
    }
    int n = 0;
    // Every line but the last carries the picture's byte count in nLength. The last has 0, so
    // LayoutParagraph sees it as blank before an icon. The loop stops at the end of the array.
    for (; n < nLines && nFirstLine + n < maxLines; ++n) {
        PageLine& line = m_aLines[nFirstLine + n];
        line = proto;
        line.nKind = PAGE_LINE_PICTURE;
        line.nLineInParagraph = static_cast<BYTE>(n);
        line.nLinesInParagraph = static_cast<BYTE>(std::min(nLines, 255));
        line.dwStart = dwOffset;
        line.nLength = n + 1 < nLines ? static_cast<WORD>(dwBytes) : 0;
        line.x = static_cast<SHORT>(x);
    }
    return n;
}

int CArticlePageLayout::LayoutThumbnails(CArticleDocument* pDocument, CParagraphRun* pRun, PageLine& proto,
                                         int nFirstLine)
{
    // Heading level 1 puts the thumbnails on the right; any other level puts them on the left.
    // Each thumbnail takes the next slot, up to maxThumbnails, even when no window is made for it.
    const BOOL bRight = pRun->GetHeadingLevel() == 1;
    const int nCount = ThumbnailCount(pRun);
    int nLines = 0;
    for (int k = 0; k < nCount && m_nThumbnailCounter < maxThumbnails; ++k) {
        const int nSlot = m_nThumbnailCounter;
        // New-layout articles number the media from the run's style value plus k; older ones use
        // the slot number.
        const int nMedia = pDocument->GetFormatYear() >= ARTICLE_NEW_LAYOUT_YEAR ? pRun->GetStyle() + k : nSlot;
        // A window left in the slot by an earlier layout is reused.
        if (m_apThumbnails[nSlot] == NULL)
            m_apThumbnails[nSlot] = CreateThumbnailWindow(pDocument, nMedia);
        ++m_nThumbnailCounter;
        CWnd* pThumb = m_apThumbnails[nSlot];
        if (pThumb == NULL)
            continue;
        CRect rc;
        pThumb->GetWindowRect(&rc);
        // A thumbnail takes one line more than its height in whole lines: 70 pixels with 16-pixel
        // lines give 5. Each line's x is the thumbnail width plus the gap, which LayoutParagraph
        // adds to the text indent.
        const int nAdd = 1 + rc.Height() / m_nLineHeight;
        for (int n = 0; n < nAdd && nFirstLine + nLines < maxLines; ++n, ++nLines) {
            PageLine& line = m_aLines[nFirstLine + nLines];
            line = proto;
            line.nKind = bRight ? PAGE_LINE_THUMBNAIL_RIGHT : PAGE_LINE_THUMBNAIL_LEFT;
            line.x = static_cast<SHORT>(rc.Width() + kThumbnailGap);
            line.nThumbnailSlot = static_cast<BYTE>(nSlot);
            line.nMediaIndex = static_cast<WORD>(nMedia);
            line.nLineInParagraph = static_cast<BYTE>(std::min(nLines, 255));
            // The line count written here is provisional; LayoutParagraph rewrites it for the
            // whole paragraph.
            line.nLinesInParagraph = static_cast<BYTE>(std::min(nLines + nAdd, 255));
        }
    }
    return nLines;
}

// Returns the index of the first hit that lies in a later section or ends after dwOffset in this
// one, or the hit count when none does. Lines before hit 0 also get 0, so m_nFirstHitLine is left
// at the latest line given 0. For a hit at offset 10 with length 5, offset 12 of the same section
// still gets that hit, since 15 exceeds 12.
WORD CArticlePageLayout::FindHitIndex(CArticleDocument* pDocument, int nSection, DWORD dwOffset, int nLine)
{
    CHitList* pHits = pDocument->GetHitList();
    if (pHits == NULL || pHits->GetCount() == 0)
        return 0;
    const int nCount = pHits->GetCount();
    for (int h = 0; h < nCount; ++h) {
        CHitPosition* pHit = pHits->GetAt(static_cast<UINT>(h));
        const int nHitSection = static_cast<int>(pHit->GetSection());
        if (nHitSection > nSection ||
            (nHitSection == nSection && pHit->GetOffset() + pHit->GetLength() > dwOffset)) {
            if (h == 0)
                m_nFirstHitLine = nLine;
            return static_cast<WORD>(h);
        }
    }
    return static_cast<WORD>(nCount);
}

// Returns the pixel width of n characters starting at dwOffset. Each piece is measured in the font
// of the style run that holds it, and past the table in the body font. With runs of 4 and 6
// characters, offset 2 and n 5 measure 2 characters in the first run's font and 3 in the second's.
int CArticlePageLayout::MeasureStyled(CDC* pDC, DWORD dwOffset, LPCSTR pText, int n, const BYTE* pStyles,
                                      int nStyleCount)
{
    int nStyle = 0;
    DWORD dwRunStart = 0;
    while (nStyle < nStyleCount && dwRunStart + StyleRunLength(StyleEntry(pStyles, nStyle)) <= dwOffset) {
        dwRunStart += StyleRunLength(StyleEntry(pStyles, nStyle));
        ++nStyle;
    }
    int nWidth = 0;
    while (n > 0) {
        int nTake = n;
        CFont* pFont = &m_aFonts[0];
        if (nStyle < nStyleCount) {
            const WORD wEntry = StyleEntry(pStyles, nStyle);
            nTake = std::min<int>(n, static_cast<int>(dwRunStart + StyleRunLength(wEntry) - dwOffset));
            pFont = &m_aFonts[StyleFontSlot(wEntry)];
            dwRunStart += StyleRunLength(wEntry);
            ++nStyle;
        }
        // A run with nothing left for this text is skipped, and the next one is tried.
        if (nTake <= 0)
            continue;
        pDC->SelectObject(pFont);
        m_pSelectedFont = pFont;
        nWidth += pDC->GetTextExtent(pText, nTake).cx;
        pText += nTake;
        dwOffset += static_cast<DWORD>(nTake);
        n -= nTake;
    }
    return nWidth;
}

// Returns how many characters fit in nWidth pixels and puts their width in nOutWidth. Working one
// style run at a time, it guesses three quarters of the count that the first character's width
// suggests. A guess that overflows is trimmed one character at a time and ends the fit. With 200
// pixels and an 8-pixel first character, the first guess is 25 * 3/4 = 18.
int CArticlePageLayout::FitText(int nWidth, int& nOutWidth, DWORD dwOffset, LPCSTR pText, int nAvailable,
                                const BYTE* pStyles, int nStyleCount, int nStyleIndex, int nStyleBefore, CDC* pDC)
{
    nOutWidth = 0;
    int nTaken = 0;
    int nRemaining = nWidth;
    // Characters left in the current style run; past the table the rest is body text.
    auto enter = [&](int nIndex, int nBefore) {
        CFont* pFont = &m_aFonts[0];
        int nLeft = nAvailable - nTaken;
        if (nIndex < nStyleCount) {
            const WORD wEntry = StyleEntry(pStyles, nIndex);
            nLeft = StyleRunLength(wEntry) - nBefore;
            pFont = &m_aFonts[StyleFontSlot(wEntry)];
        }
        pDC->SelectObject(pFont);
        m_pSelectedFont = pFont;
        return nLeft;
    };
    int nStyleLeft = enter(nStyleIndex, nStyleBefore);
    while (nTaken < nAvailable) {
        // Skips runs that are used up or empty.
        while (nStyleLeft <= 0 && nStyleIndex < nStyleCount)
            nStyleLeft = enter(++nStyleIndex, 0);
        if (nStyleLeft <= 0)
            nStyleLeft = nAvailable - nTaken;
        LPCSTR p = pText + nTaken;
        const int nCharWidth = pDC->GetTextExtent(p, 1).cx;
        int nEstimate;
        // A character that measures zero width ends the fit, except a nonzero character in the
        // kMathSlot font, which is taken one at a time.
        if (nCharWidth > 0)
            nEstimate = nRemaining / nCharWidth;
        else if (*p != 0 && m_pSelectedFont == &m_aFonts[kMathSlot])
            nEstimate = 1;
        else
            break;
        int nGuess = std::max(nEstimate * 3 / 4, 1);
        // The guess never crosses the end of the text or of the current run.
        nGuess = std::min({nGuess, nAvailable - nTaken, nStyleLeft});
        if (nGuess <= 0)
            break;
        int nGuessWidth = pDC->GetTextExtent(p, nGuess).cx;
        if (nGuessWidth > nRemaining) {
            while (nGuess > 0 && nGuessWidth > nRemaining) {
                --nGuess;
                nGuessWidth -= pDC->GetTextExtent(p + nGuess, 1).cx;
            }
            nOutWidth += nGuessWidth;
            nTaken += nGuess;
            break;
        }
        nRemaining -= nGuessWidth;
        nStyleLeft -= nGuess;
        nOutWidth += nGuessWidth;
        nTaken += nGuess;
    }
    (void)dwOffset;
    return nTaken;
}

// Writes one paragraph run's lines from nFirstLine and returns their count, capped at the array's
// end. Runs with all flags set write nothing. Runs without text become a picture, special kinds
// become an icon line, and the rest wrap as text. Heading thumbnails are written first, and the
// text then fills their lines.
int CArticlePageLayout::LayoutParagraph(CDC* pDC, CArticleDocument* pDocument, CArticleSection* pSection,
                                        CParagraphRun* pRun, int nSection, int nParagraph, int nFirstLine,
                                        int nWidth)
{
    if (nFirstLine >= maxLines || pRun->HasAllFlags())
        return 0;
    // Every line starts as a copy of this prototype, so section, paragraph and section number
    // match throughout the paragraph.
    PageLine proto{};
    proto.nSection = static_cast<SHORT>(nSection);
    proto.nParagraph = static_cast<WORD>(nParagraph);
    proto.nSectionNumber = pSection->GetSectionNumber();

    if (pRun->HasNoText())
        return LayoutPicture(pDC, pDocument, pRun, proto, nFirstLine, nWidth);

    const BOOL bIcon = pRun->IsSpecialKind();
    int n = 0;  // lines written
    int nThumbLines = 0;
    if (pRun->IsHeading())
        nThumbLines = LayoutThumbnails(pDocument, pRun, proto, nFirstLine);

    WORD wHit = 0;
    // Writes a blank line at the next position. Beside a thumbnail it keeps the thumbnail's kind,
    // slot, media index and x, so the window keeps its lines.
    auto writeBlank = [&](DWORD dwStart) {
        PageLine& line = m_aLines[nFirstLine + n];
        const BOOL bBeside = n < nThumbLines;
        PageLine keep = line;
        line = proto;
        line.dwStart = dwStart;
        line.nHitIndex = wHit;
        line.nLineInParagraph = static_cast<BYTE>(std::min(n, 255));
        if (bBeside) {
            line.nKind = keep.nKind;
            line.nThumbnailSlot = keep.nThumbnailSlot;
            line.nMediaIndex = keep.nMediaIndex;
            line.x = keep.x;
        }
        ++n;
    };

    LPBYTE pSectionText = pSection->GetText();
    DWORD dwEndOffset = 0;
    if (bIcon) {
        const int nKind = pRun->GetKind();
        // Kinds above 6 have no icon and write nothing.
        if (nKind > 6)
            return 0;  // no icon of that kind
        // A blank line goes before the icon unless the icon is the first line or the line above
        // already has zero length.
        if (nFirstLine > 0 && m_aLines[nFirstLine - 1].nLength != 0)
            writeBlank(0);
        if (nFirstLine + n >= maxLines)
            return n;
        PageLine& line = m_aLines[nFirstLine + n];
        line = proto;
        // The run's style value becomes the item number in dwStart, which OnLButtonDown reads; the
        // line kind is the run kind plus 2.
        line.dwStart = pRun->GetStyle();
        line.x = kIconX;
        line.nKind = static_cast<signed char>(nKind + 2);
        line.nLineInParagraph = static_cast<BYTE>(n);
        ++n;
        // Kind 6 stores the run's extra value as the item's value, which OnLButtonDown checks
        // before opening a timeline.
        if (nKind == 6 && pRun->GetStyle() < itemValueCount)
            m_adwItemValues[pRun->GetStyle()] = pRun->GetExtraValue();
    } else {
        // Offsets count from the start of the section's text, the same base that hits and style
        // runs use.
        LPCSTR pText = reinterpret_cast<LPCSTR>(pRun->GetTextAddress());
        const LPCSTR pEnd = pText + pRun->GetTextLength();
        LPCSTR pBase = reinterpret_cast<LPCSTR>(pSectionText);
        const BYTE* pStyles = pSection->GetStyleTable();
        const int nStyleCount = pSection->GetShortListCount();
        DWORD dwOffset = static_cast<DWORD>(pText - pBase);
        // The style run holding the first character.
        int nStyle = 0;
        DWORD dwStyleStart = 0;
        while (nStyle < nStyleCount && dwStyleStart + StyleRunLength(StyleEntry(pStyles, nStyle)) <= dwOffset) {
            dwStyleStart += StyleRunLength(StyleEntry(pStyles, nStyle));
            ++nStyle;
        }
        // Hits: one zero-length hit marks its paragraph; otherwise the first hit not ending
        // before each line.
        CHitList* pHits = pDocument->GetHitList();
        // With exactly one hit, of zero length and inside this run, every line gets index 0, and
        // the paragraph's first line becomes the first hit line.
        BOOL bSingleMark = FALSE;
        if (pHits != NULL && pHits->GetCount() == 1) {
            CHitPosition* pHit = pHits->GetAt(0);
            if (static_cast<int>(pHit->GetSection()) == nSection && pHit->GetOffset() >= dwOffset &&
                pHit->GetLength() == 0 && pHit->GetOffset() < dwOffset + pRun->GetTextLength()) {
                m_nFirstHitLine = nFirstLine;
                bSingleMark = TRUE;
            }
        }
        wHit = bSingleMark ? 0 : FindHitIndex(pDocument, nSection, dwOffset, nFirstLine);
        // Indents, in widths of the body font's space.
        int nFirstIndent = 0;
        int nOtherIndent = 0;
        // Indent table entries are 4 bytes: a paragraph range, then first-line and other-line
        // indents. The first entry whose upper bound is not below this paragraph decides. If its
        // lower bound is at or below this paragraph, its counts apply; otherwise no indent
        // applies. With a 4-pixel space, entry 2, 5, 3, 1 gives paragraph 3 indents of 12 and 4.
        if (pRun->GetFlag2()) {
            const BYTE* pIndents = pSection->GetIndentTable();
            for (int e = 0; e < pSection->GetLongListCount(); ++e) {
                const BYTE* pEntry = pIndents + 4 * e;
                if (pEntry[1] < nParagraph)
                    continue;
                if (pEntry[0] <= nParagraph) {
                    pDC->SelectObject(&m_aFonts[0]);
                    m_pSelectedFont = &m_aFonts[0];
                    const int nSpace = pDC->GetTextExtent(" ", 1).cx;
                    nFirstIndent = nSpace * pEntry[2];
                    nOtherIndent = nSpace * pEntry[3];
                }
                break;
            }
        }
        // Centring applies to flag-0 runs that are not headings, and it replaces the indent.
        const BOOL bCentred = pRun->GetFlag0() && !pRun->IsHeading();
        while (pText < pEnd && nFirstLine + n < maxLines) {
            const int nLine = nFirstLine + n;
            const BOOL bBeside = n < nThumbLines;
            // Beside a thumbnail, the text starts after it, at the x that LayoutThumbnails wrote.
            const int xBeside = bBeside ? m_aLines[nLine].x : 0;
            int x = (n == 0 ? nFirstIndent : nOtherIndent) + xBeside;
            const int nLeft = static_cast<int>(pEnd - pText);
            int nLength = 0;
            int nLineWidth = 0;
            // Flag-1 runs put all their remaining text on one line in the fixed-width font,
            // measured as the character count times the space width.
            if (pRun->GetFlag1()) {
                pDC->SelectObject(&m_aFonts[kFixedSlot]);
                m_pSelectedFont = &m_aFonts[kFixedSlot];
                nLength = nLeft;
                nLineWidth = nLeft * pDC->GetTextExtent(" ", 1).cx;
            } else if (nLine == maxLines - 1) {
                nLength = nLeft;
                nLineWidth = MeasureStyled(pDC, dwOffset, pText, nLeft, pStyles, nStyleCount);
            } else {
                int nFit = 0;
                // When the indent already reaches the width, nFit stays 0 and LineBreakLength runs
                // the line to the next break. The measured width is then corrected by the
                // characters that the break dropped or added.
                if (x < nWidth)
                    nFit = FitText(nWidth - x, nLineWidth, dwOffset, pText, nLeft, pStyles, nStyleCount, nStyle,
                                   static_cast<int>(dwOffset - dwStyleStart), pDC);
                if (nFit >= nLeft) {
                    nLength = nLeft;
                } else {
                    nLength = LineBreakLength(pText, nFit, nLeft);
                    if (nLength < nFit)
                        nLineWidth -= MeasureStyled(pDC, dwOffset + nLength, pText + nLength, nFit - nLength,
                                                    pStyles, nStyleCount);
                    else if (nLength > nFit)
                        nLineWidth += MeasureStyled(pDC, dwOffset + nFit, pText + nFit, nLength - nFit, pStyles,
                                                    nStyleCount);
                }
            }
            PageLine& line = m_aLines[nLine];
            // Text beside a thumbnail keeps the line's thumbnail fields, so PlaceThumbnailWindows
            // still finds them.
            const PageLine keep = line;
            line = proto;
            if (bBeside) {
                line.nKind = keep.nKind;
                line.nThumbnailSlot = keep.nThumbnailSlot;
                line.nMediaIndex = keep.nMediaIndex;
            }
            line.nLineInParagraph = static_cast<BYTE>(std::min(n, 255));
            line.dwStart = dwOffset;
            line.nLength = static_cast<WORD>(nLength);
            line.x = static_cast<SHORT>(x);
            if (bCentred && nLineWidth < nWidth)
                line.x = static_cast<SHORT>((nWidth - nLineWidth) / 2);
            // Each line stores the style run that holds its first character and that run's start
            // offset.
            line.nStyleIndex = static_cast<WORD>(nStyle);
            line.nStyleStart = static_cast<WORD>(dwStyleStart);
            line.nHitIndex = wHit;
            ++n;
            pText += nLength;
            dwOffset += static_cast<DWORD>(nLength);
            // Moves on to the style run that holds the next line's first character.
            while (nStyle < nStyleCount && dwStyleStart + StyleRunLength(StyleEntry(pStyles, nStyle)) <= dwOffset) {
                dwStyleStart += StyleRunLength(StyleEntry(pStyles, nStyle));
                ++nStyle;
            }
            // The next line's hit index is found from its start offset.
            if (!bSingleMark)
                wHit = FindHitIndex(pDocument, nSection, dwOffset, nFirstLine + n);
        }
        dwEndOffset = dwOffset;
    }
    // A run with flag 3 clear ends with a blank line.
    if (pRun->IsFlag3Clear() && nFirstLine + n < maxLines)
        writeBlank(bIcon ? 0 : dwEndOffset);
    // Text shorter than its thumbnail leaves the remaining thumbnail lines as written and adds a
    // blank line after them.
    if (nThumbLines > 0 && n <= nThumbLines) {
        while (n < nThumbLines)
            ++n;  // the thumbnail lines stay as they were written
        if (nFirstLine + n < maxLines)
            writeBlank(dwEndOffset);
    }
    const int nTotal = std::max(n, nThumbLines);
    // Lines beside a right-hand thumbnail start at the left edge; the thumbnail stands right.
    const BOOL bRight = nTotal > 0 && m_aLines[nFirstLine].nKind == PAGE_LINE_THUMBNAIL_RIGHT;
    // Every line, thumbnail lines included, is given the paragraph's final line count.
    for (int i = 0; i < nTotal && nFirstLine + i < maxLines; ++i) {
        PageLine& line = m_aLines[nFirstLine + i];
        line.nLinesInParagraph = static_cast<BYTE>(std::min(nTotal, 255));
        if (bRight && line.nKind == PAGE_LINE_THUMBNAIL_RIGHT)
            line.x = 0;
    }
    // The cap keeps m_nLineCount from passing maxLines.
    return std::min(nTotal, maxLines - nFirstLine);
}
