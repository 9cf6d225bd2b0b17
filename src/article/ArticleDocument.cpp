/*
 * Loads one article record through its reference and then answers questions about that article. It
 * locks three memory blocks in a chain: the view record, then the descriptor, then the record
 * buffer. Counts are read from fixed header offsets in the record buffer, entries from offsets the
 * descriptor gives, and strings from the descriptor's pointer tables. MakeArray copies those
 * strings into new arrays that the caller deletes. Every accessor checks that a view handle is
 * held before it reads anything. FindText and SaveAsText build sections one at a time and delete
 * each after use.
 */
#include "article/ArticleDocument.h"

#include "base/AppHost.h"

#include "article/ArticleSection.h"
#include "article/ParagraphRun.h"
#include "base/AppServices.h"
#include "base/HitList.h"
#include "base/Reference.h"
#include "base/ReferenceFactory.h"

#include <afxpriv.h>

#include <algorithm>
#include <memory>

CArticleDocument::CArticleDocument()
    : m_nCurrentRelated(0),
      m_pRecord(NULL),
      m_pDescriptor(NULL),
      m_hView(NULL),
      m_pView(NULL),
      m_pHitList(NULL),
      m_dwReserved(0),
      m_wFirstHitSection(0),
      m_pReference(NULL),
      m_nCurrentTable(0),
      m_bLoaded(FALSE),
      m_nFormatYear(0)
{
}

CArticleDocument::~CArticleDocument()
{
    // The reference is owned from the start of Open, so it is deleted here however the open ended.
    delete m_pReference;
    if (m_pView != NULL) {
        // The descriptor handle is read out of the locked view record before the view's own memory
        // is freed below.
        HGLOBAL hDescriptor = m_pView->hDescriptor;
        if (hDescriptor != NULL)
            FreeArticleRecord(hDescriptor);
    }
    if (m_hView != NULL)
        GlobalFree(m_hView);
}

BOOL CArticleDocument::Open(CReference* pReference)
{
    m_bLoaded = FALSE;
    // A NULL reference returns 0 and stores nothing, leaving m_bLoaded FALSE.
    if (pReference == NULL)
        return 0;
    // The reference is stored before any failure return, so the destructor deletes it even when a
    // later step fails.
    m_pReference = pReference;

    CString strPath = pReference->GetFilePath();
    if (strPath.IsEmpty())
        AfxThrowUserException();  // the disc was not found, or the reader gave up
    // A header block count of 0 is replaced by 255 before the record is loaded.
    DWORD nBlockCount = static_cast<DWORD>(pReference->GetBlockCount());
    if (nBlockCount == 0)
        nBlockCount = 255;
    HGLOBAL hView = LoadArticleRecord(strPath, static_cast<DWORD>(pReference->GetBlock()), nBlockCount);
    if (hView == NULL)
        return 0;
    m_hView = hView;
    // The locks go view, descriptor, record buffer, because each handle is held inside the block
    // locked just before it.
    m_pView = static_cast<ArticleViewRecord*>(GlobalLock(hView));
    if (m_pView == NULL)
        return 0;
    m_pDescriptor = static_cast<ArticleRecordDescriptor*>(GlobalLock(m_pView->hDescriptor));
    if (m_pDescriptor == NULL)
        return 0;
    m_pRecord = static_cast<LPBYTE>(GlobalLock(m_pDescriptor->buffers[0].hMem));
    if (m_pRecord == NULL)
        return 0;

    pReference->SetTitle(m_pDescriptor->pszTitle);
    // The format year is read once here and decides the layout that IsNewLayout tests in the
    // accessors below.
    m_nFormatYear = ArticleFormatYear(m_pRecord);

    // Every media item must be on hand, or fetched from the online service.
    CReferenceFactory* pFactory = GetAppReferenceFactory();
    // MediaItemCount bounds the loop, and each item's reference is deleted by its unique_ptr at
    // the end of its turn. A failed fetch returns 0 with m_bLoaded still FALSE, and without a
    // factory the check is skipped entirely.
    for (int i = 0; pFactory != NULL && i < MediaItemCount(); ++i) {
        std::unique_ptr<CReference> pItem(
            pFactory->CreateReference(static_cast<LONG>(GetMediaRin(i)), "", 0));
        if (pItem == nullptr || pItem->IsFileAvailable())
            continue;
        if (!GetAppHost().OpenOnlineResource(pItem.get(), 1))
            return 0;
    }

    m_bLoaded = TRUE;
    // The hit list is taken only after a successful load.
    TakeHitList();
    return 1;
}

void CArticleDocument::TakeHitList()
{
    // The reference's data counts as a hit list only when it is a CHitList. Otherwise the hit list
    // is NULL and the first hit section stays 0, as it does for an empty list.
    m_pHitList = DYNAMIC_DOWNCAST(CHitList, m_pReference->GetData());
    m_wFirstHitSection = 0;
    if (m_pHitList != NULL && m_pHitList->GetCount() > 0)
        m_wFirstHitSection = static_cast<WORD>(m_pHitList->GetFirst()->GetSection());
}

void CArticleDocument::SetReference(CReference* pReference)
{
    if (pReference == NULL)
        return;
    // Passing the reference already held must not delete it, or m_pReference would be left
    // pointing at freed memory.
    if (pReference != m_pReference)
        delete m_pReference;
    m_pReference = pReference;
    TakeHitList();
}

namespace {

// Upper-cases ASCII letters and the bytes 0xE0 to 0xFE except 0xF7 by subtracting 0x20. For
// example, 'q' (0x71) gives 'Q' (0x51) and 0xE9 gives 0xC9. Every other byte is returned
// unchanged.
char FoldCase(char ch)
{
    const auto b = static_cast<unsigned char>(ch);
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
        return static_cast<char>(b - 0x20);
    return ch;
}

// Digits, ASCII letters, and bytes from 0xC0 up except 0xD7 and 0xF7 count as word characters.
// FindText uses this test on both sides of a match to demand whole words.
bool IsWordChar(unsigned char b)
{
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= 0xC0 && b != 0xD7 && b != 0xF7);
}

}  // namespace

CHitList* CArticleDocument::FindText(LPCSTR lpszText) const
{
    if (!HasArticle() || lpszText == NULL)
        return NULL;
    CString strWord(lpszText);
    // Surrounding blanks are trimmed, so a text made only of blanks returns NULL.
    strWord.Trim();
    const int nWord = strWord.GetLength();
    if (nWord == 0)
        return NULL;
    auto pHits = std::make_unique<CHitList>();
    // Each section is built, searched and deleted in turn; a section with no text is skipped.
    for (int s = 0; s < GetSectionCount(); ++s) {
        std::unique_ptr<CArticleSection> pSection(GetSection(s));
        if (!pSection || pSection->GetText() == NULL)
            continue;
        const auto* pText = reinterpret_cast<const char*>(pSection->GetText());
        // Text past offsetMask is not searched, so every hit offset fits the hit position's offset
        // field.
        const int nText = static_cast<int>(std::min<DWORD>(pSection->GetTextLength(), CHitPosition::offsetMask));
        for (int i = 0; i + nWord <= nText; ++i) {
            // A start position just after a word character lies inside a word and cannot begin a
            // hit.
            if (i > 0 && IsWordChar(static_cast<unsigned char>(pText[i - 1])))
                continue;
            int n = 0;
            while (n < nWord && FoldCase(pText[i + n]) == FoldCase(strWord[n]))
                ++n;
            // The match must be complete and must not run on into a word character. Searching
            // "cat" in "cat,cats": offset 0 matches and is followed by ',', so it is a hit. Offset
            // 4 matches but is followed by 's', so it is skipped.
            if (n < nWord || (i + nWord < nText && IsWordChar(static_cast<unsigned char>(pText[i + nWord]))))
                continue;
            pHits->AddHit(CHitPosition(static_cast<UINT>(s), static_cast<UINT>(i), static_cast<UINT>(nWord)));
            // Jumps past the matched word, so hits never overlap.
            i += nWord - 1;
        }
    }
    // The list is released to the caller only when it holds a hit; an empty list is deleted by the
    // unique_ptr.
    return pHits->GetCount() > 0 ? pHits.release() : NULL;
}

int CArticleDocument::MediaItemCount() const
{
    int nMedia = GetMediaEntryCount();
    // Old-layout entry counts are halved: 10 entries give 5 media items.
    return IsNewLayout() ? nMedia : nMedia / 2;
}

CStringArray* CArticleDocument::MakeArray(LPSTR const* ppsz, int nCount)
{
    CStringArray* pArray = new CStringArray;
    // Copies at most nCount strings and stops early at the first NULL pointer, so a short table
    // gives a shorter array.
    for (int i = 0; i < nCount && ppsz[i] != NULL; ++i)
        pArray->Add(ppsz[i]);
    return pArray;
}

LPCSTR CArticleDocument::GetTitle() const
{
    return HasArticle() ? m_pDescriptor->pszTitle : NULL;
}

int CArticleDocument::GetFormatYear() const
{
    return HasArticle() ? m_nFormatYear : 0;
}

LONG CArticleDocument::GetIssueDate() const
{
    if (!HasArticle())
        return 0;
    // Reads two bytes as a two-digit number, counting a non-digit byte as 0, so "4x" gives 40.
    auto pair = [this](int at) {
        LONG n = 0;
        for (int i = at; i < at + 2; ++i) {
            BYTE ch = m_pRecord[ARH_ISSUE_DATE + i];
            n = n * 10 + (ch >= '0' && ch <= '9' ? ch - '0' : 0);
        }
        return n;
    };
    // The bytes at field offsets 0-1, 3-4 and 6-7 form one number: the pairs 01, 02 and 03 give
    // 10203.
    return pair(0) * 10000 + pair(3) * 100 + pair(6);
}

int CArticleDocument::GetSectionCount() const
{
    // The section count is a single header byte, so it ranges from 0 to 255.
    return HasArticle() ? m_pRecord[ARH_SECTION_COUNT] : 0;
}

CStringArray* CArticleDocument::GetSectionTitles() const
{
    return HasArticle() ? MakeArray(m_pDescriptor->apszSectionTitles, GetSectionCount()) : NULL;
}

CArticleSection* CArticleDocument::GetSection(int i) const
{
    if (!HasArticle() || i < 0 || i >= GetSectionCount())
        return NULL;
    // Returns a new section object that the caller deletes, built over the document's descriptor
    // and record.
    return new CArticleSection(m_pDescriptor, m_pRecord, i);
}

int CArticleDocument::GetTableCount() const
{
    return HasArticle() ? m_pRecord[ARH_TABLE_COUNT] : 0;
}

CStringArray* CArticleDocument::GetTableTitles() const
{
    if (GetTableCount() == 0)
        return NULL;
    return MakeArray(m_pDescriptor->apszTableTitles, GetTableCount());
}

LPCSTR CArticleDocument::GetTableTitle(int i) const
{
    if (i < 0 || i >= GetTableCount())
        return NULL;
    return m_pDescriptor->apszTableTitles[i];
}

LPBYTE CArticleDocument::GetTableEntry(int i)
{
    if (!HasArticle())
        return NULL;
    // The index is cut to a WORD and recorded even when it is out of range. For example, -1
    // becomes 65535, is stored as the current table, and the call returns NULL.
    WORD wIndex = static_cast<WORD>(i);
    m_nCurrentTable = wIndex;
    if (wIndex >= GetTableCount())
        return NULL;
    // Table entries are fixed-size records laid end to end from the descriptor's table offset.
    return m_pRecord + m_pDescriptor->offTables + wIndex * ARTICLE_TABLE_ENTRY;
}

LPBYTE CArticleDocument::GetTableDataStart() const
{
    if (GetTableCount() == 0)
        return NULL;
    // The first table entry's leading DWORD is the table data's offset, counted from the text
    // start.
    return m_pRecord + m_pDescriptor->offTextStart + ArticleDword(m_pRecord + m_pDescriptor->offTables);
}

int CArticleDocument::GetExtraItemCount() const
{
    return HasArticle() ? ArticleWord(m_pRecord + ARH_EXTRA_COUNT) : 0;
}

CStringArray* CArticleDocument::GetExtraItemTitles() const
{
    if (GetExtraItemCount() == 0 || !IsNewLayout())
        return NULL;
    return MakeArray(m_pDescriptor->apszExtraTitles, GetExtraItemCount());
}

LPCSTR CArticleDocument::GetExtraItemTitle(int i) const
{
    if (!IsNewLayout() || i < 0 || i >= GetExtraItemCount())
        return NULL;
    return m_pDescriptor->apszExtraTitles[i];
}

int CArticleDocument::GetMediaEntryCount() const
{
    return HasArticle() ? ArticleWord(m_pRecord + ARH_MEDIA_COUNT) : 0;
}

CStringArray* CArticleDocument::GetMediaCaptions() const
{
    return HasArticle() ? MakeArray(m_pDescriptor->apszMediaCaptions, MediaItemCount()) : NULL;
}

LPCSTR CArticleDocument::GetMediaCaption(int i) const
{
    // The index is checked against the descriptor's caption count, not the media entry count.
    if (GetMediaEntryCount() == 0 || i < 0 || static_cast<DWORD>(i) >= m_pDescriptor->dwCaptionCount)
        return NULL;
    return m_pDescriptor->apszMediaCaptions[i];
}

LPBYTE CArticleDocument::GetMediaEntry(int i) const
{
    if (i < 0 || i >= GetMediaEntryCount())
        return NULL;
    return m_pRecord + m_pDescriptor->offMedia + i * ARTICLE_MEDIA_ENTRY;
}

DWORD CArticleDocument::GetMediaRin(int i) const
{
    // Kept inside the record: an index past the list reads 0.
    LPBYTE pEntry = GetMediaEntry(i);
    return pEntry != NULL ? ArticleDword(pEntry) : 0;
}

int CArticleDocument::GetLinkCount() const
{
    return HasArticle() ? ArticleWord(m_pRecord + ARH_LINK_COUNT) : 0;
}

LPBYTE CArticleDocument::GetLinkEntry(int i) const
{
    if (i < 0 || i >= GetLinkCount())
        return NULL;
    return m_pRecord + m_pDescriptor->offLinks + i * ARTICLE_LINK_ENTRY;
}

CStringArray* CArticleDocument::GetLinkTargets() const
{
    return HasArticle() ? MakeArray(m_pDescriptor->apszLinkTargets, GetLinkCount()) : NULL;
}

int CArticleDocument::GetLinkPositionCount() const
{
    return HasArticle() ? ArticleWord(m_pRecord + ARH_POSITION_COUNT) : 0;
}

LPBYTE CArticleDocument::GetLinkPosition(int i) const
{
    if (i < 0 || i >= GetLinkPositionCount())
        return NULL;
    return m_pRecord + m_pDescriptor->offPositions + i * ARTICLE_POSITION_ENTRY;
}

int CArticleDocument::GetRelatedCount() const
{
    return HasArticle() ? ArticleWord(m_pRecord + ARH_RELATED_COUNT) : 0;
}

CStringArray* CArticleDocument::GetRelatedTitles() const
{
    return HasArticle() ? MakeArray(m_pDescriptor->apszRelatedTitles, GetRelatedCount()) : NULL;
}

LPBYTE CArticleDocument::GetRelatedEntry(int i)
{
    if (!HasArticle())
        return NULL;
    // The index is recorded before the range check, as GetTableEntry does for tables.
    m_nCurrentRelated = static_cast<DWORD>(i);
    if (i < 0 || i >= GetRelatedCount())
        return NULL;
    return m_pRecord + m_pDescriptor->offRelated + i * ARTICLE_RELATED_ENTRY;
}

int CArticleDocument::GetRelatedLinkCount() const
{
    return HasArticle() ? ArticleWord(m_pRecord + ARH_RELATED_LINK_COUNT) : 0;
}

CStringArray* CArticleDocument::GetRelatedLinks() const
{
    if (!HasArticle())
        return NULL;
    // The old layout's table ends with NULL; from 1998 on the count at byte 74 says.
    int nCount = IsNewLayout() ? GetRelatedLinkCount() : static_cast<int>(ARTICLE_MAX_RELATED_LINKS);
    return MakeArray(m_pDescriptor->apszRelatedLinks, nCount);
}

CStringArray* CArticleDocument::GetTrailingStrings() const
{
    if (!HasArticle())
        return NULL;
    CStringArray* pArray = new CStringArray;
    // Only the old layout contributes a trailing string, and only the first one. The new layout
    // gets an empty array, not NULL.
    if (!IsNewLayout() && m_pDescriptor->dwTrailingCount > 0)
        pArray->Add(m_pDescriptor->apszTrailing[0]);
    return pArray;
}

LPBYTE CArticleDocument::GetPictureArea() const
{
    if (!HasArticle())
        return NULL;
    // The picture area ends where the table data begins, or at the sections' end when there are no
    // tables, and starts its length before that end. With an end of 5000 and a length of 200, it
    // starts at offTextStart + 4800.
    DWORD dwEnd = GetTableCount() > 0 ? ArticleDword(m_pRecord + m_pDescriptor->offTables)
                                      : ArticleDword(m_pRecord + ARH_SECTIONS_END);
    return m_pRecord + m_pDescriptor->offTextStart + dwEnd - ArticleDword(m_pRecord + ARH_PICTURE_LENGTH);
}

int CArticleDocument::GetLeadLineCount() const
{
    // Without an article, in the old layout, or with no section or run, the lead is one line.
    if (!HasArticle() || !IsNewLayout())
        return 1;
    if (GetSectionCount() == 0)
        return 1;
    std::unique_ptr<CArticleSection> pSection(GetSection(0));
    int nRuns = pSection->GetRunCount();
    if (nRuns == 0)
        return 1;
    CParagraphRun* pRun0 = pSection->GetRun(0);
    int nKind0 = pRun0->GetKind();
    // A heading first run adds its level value to the line count.
    int nAdded = pRun0->IsHeading() ? pRun0->GetLevelValue() : 0;
    if (nRuns > 1) {
        CParagraphRun* pRun1 = pSection->GetRun(1);
        // A kind-4 second run makes the lead two lines plus the first run's value. Otherwise a
        // kind-3 first run takes the second run's level value instead.
        if (pRun1->GetKind() == 4)
            return 2 + nAdded;
        if (nKind0 == 3)
            nAdded = pRun1->GetLevelValue();
    }
    return 1 + nAdded;
}

BOOL CArticleDocument::SaveAsText(LPCSTR lpszFileName) const
{
    if (!HasArticle())
        return 0;
    // Written beside the file, flushed and renamed over it: a failed write (a full disk) leaves a
    // file that was there as it was, and nothing cut short.
    CMirrorFile file;
    if (!file.Open(lpszFileName, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return 0;
    TRY
    {
        for (int s = 0; s < GetSectionCount(); ++s) {
            std::unique_ptr<CArticleSection> pSection(GetSection(s));
            for (int r = 0; r < pSection->GetRunCount(); ++r) {
                CParagraphRun* pRun = pSection->GetRun(r);
                if (pRun->HasNoText())
                    continue;
                // Each run that has text is written as raw bytes, followed by two CR LF pairs,
                // which leave a blank line between runs.
                file.Write(pRun->GetTextAddress(), pRun->GetTextLength());
                file.Write("\r\n\r\n", 4);
            }
        }
        file.Close();
    }
    CATCH(CFileException, e)
    {
        // Abort discards what was written. Only a CFileException is caught here; any other
        // exception passes to the caller.
        file.Abort();
        return FALSE;
    }
    END_CATCH
    return TRUE;
}
