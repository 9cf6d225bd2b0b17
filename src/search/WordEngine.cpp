/*
 * Turns keyword-index query results into ranked article references. CollectHits reads occurrences
 * in order, groups consecutive ones by article, folds the following part-section occurrences into
 * that article, and inserts each group by hit count into a ranking capped at
 * WORDENGINE_MAX_RANKED; groups that would land past the cap go to an overflow list as parts only.
 * MakeReferences then reads each entry's TITLELNK.DAT record through a 4096-byte block cache and
 * builds CKWReferences from the ROM_LINK table. Open must succeed before any search, and the paged
 * result set is released only after collection.
 */
#include "search/WordEngine.h"

#include "search/KeywordWildcards.h"

#include "search/KWReference.h"
#include "search/SearchEngine.h"

#include "base/DataFolders.h"
#include "base/HitList.h"
#include "base/ReferenceList.h"
#include "base/RomFile.h"
#include "base/RomLinkTable.h"
#include "base/ShowMessage.h"

#include <afxwin.h>

#include <algorithm>
#include <cstring>

namespace {

const char s_szTitleLink[] = "TITLELNK.DAT";
// Article i's record starts at byte 12 × i, so article 5 starts at byte 60.
const int kTitleLinkStride = 12;
const int kMaxTitle = 255;
// At most 64 blocks of 4096 bytes are cached; when full, the whole cache is dropped rather than
// one block.
const DWORD kTitleBlockSize = 4096;
const size_t kMaxTitleBlocks = 64;

bool IsHit(const KEYWORD_OCCURRENCE& r)
{
    // A zero length field marks an occurrence that is not a hit; the first occurrence of a group
    // is still added to its hit list.
    return (r.dwHitPosition >> CHitPosition::lengthShift) != 0;
}

UINT SectionOf(const KEYWORD_OCCURRENCE& r)
{
    // Only the section bits are kept; codes of WORDENGINE_PART_SECTION or more mark parts.
    return r.dwHitPosition & CHitPosition::sectionMask;
}

void AddHit(CHitList* pList, const KEYWORD_OCCURRENCE& r)
{
    CHitPosition hit;
    hit.SetValue(r.dwHitPosition);
    pList->AddHit(hit);
}

}  // namespace

CWordEngine::CWordEngine() : m_bOpened(FALSE), m_pTitleLink(NULL), m_nArticlesSeen(0), m_nTotalHits(0)
{
}

CWordEngine::~CWordEngine()
{
    // Nothing to shut down unless KeywordInit succeeded.
    if (!m_bOpened)
        return;
    KeywordShutdown();
    if (m_pTitleLink != NULL) {
        // Close may throw; the exception is deleted so the destructor does not throw, and the file
        // object is freed either way.
        try {
            m_pTitleLink->Close();
        } catch (CException* e) {
            e->Delete();
        }
        delete m_pTitleLink;
    }
}

BOOL CWordEngine::Open()
{
    if (m_bOpened)
        return TRUE;
    // On failure m_bOpened stays FALSE, so the next call tries again.
    if (!KeywordInit())
        return FALSE;
    // Set before TITLELNK.DAT is opened: a missing file is reported once, and later calls return
    // TRUE with m_pTitleLink NULL.
    m_bOpened = TRUE;
    CRomFile* pFile = new CRomFile;
    const UINT nFlags = CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary;
    // The program folder is tried first, then the data folder when GetDataDir finds one.
    BOOL bOpen = pFile->Open(GetProgramDir() + s_szTitleLink, nFlags);
    CString strData;
    if (!bOpen && GetDataDir(strData, DDT_INFO_DAT11, 1, FALSE))
        bOpen = pFile->Open(strData + s_szTitleLink, nFlags);
    if (!bOpen) {
        delete pFile;
        ShowMessage(WORDENGINE_MSG_OPEN);
        return FALSE;
    }
    m_pTitleLink = pFile;
    return TRUE;
}

BOOL CWordEngine::ReadTitleLink(WORD wArticle, DWORD& dwValue, LONG& nParent, CString& strTitle)
{
    dwValue = 0;
    nParent = 0;
    strTitle.Empty();
    if (m_pTitleLink == NULL)
        return FALSE;
    // Room for the 6 header bytes, up to 255 title characters and the closing line feed; zeroed,
    // so unread bytes are 0.
    BYTE abRecord[6 + kMaxTitle + 1] = {};
    UINT nRead = 0;
    try {
        // The product is formed as a DWORD, so article 65535 gives offset 786420 without overflow.
        nRead = ReadTitleBytes(static_cast<DWORD>(wArticle) * kTitleLinkStride, abRecord, sizeof abRecord);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    // Fewer than 6 bytes means the header lies past the end of the file.
    if (nRead < 6)
        return FALSE;
    // Little-endian u32 kept whole; callers mask it to 24 bits for the RIN.
    dwValue = static_cast<DWORD>(abRecord[0]) | static_cast<DWORD>(abRecord[1]) << 8 |
              static_cast<DWORD>(abRecord[2]) << 16 | static_cast<DWORD>(abRecord[3]) << 24;
    nParent = abRecord[4] | abRecord[5] << 8;
    const char* pszTitle = reinterpret_cast<const char*>(abRecord + 6);
    int nLength = 0;
    // The title stops at the first line feed, the bytes read, or 255 characters: "Paris\r\n" gives
    // nLength 6.
    while (nLength < static_cast<int>(nRead) - 6 && nLength < kMaxTitle && pszTitle[nLength] != '\n')
        ++nLength;
    // Without the carriage returns at its end (before a zero byte, as TrimRight would take
    // them): the title is made once, as it stays.
    const void* pZero = std::memchr(pszTitle, 0, static_cast<size_t>(nLength));
    const int nEnd = pZero != NULL ? static_cast<int>(static_cast<const char*>(pZero) - pszTitle) : nLength;
    int nLast = nEnd;
    while (nLast > 0 && pszTitle[nLast - 1] == '\r')
        --nLast;
    // Only when carriage returns were found is the length cut back: "Paris\r" gives nEnd 6 and
    // nLast 5, so the title is "Paris".
    if (nLast < nEnd)
        nLength = nLast;
    strTitle = CString(pszTitle, nLength);
    return TRUE;
}

UINT CWordEngine::ReadTitleBytes(DWORD dwOffset, BYTE* pBuffer, UINT nCount)
{
    // The file stays as the disc has it: its blocks are read once and kept (a bounded number),
    // as a search asks for the records of the same articles again and again.
    UINT nDone = 0;
    while (nDone < nCount) {
        // Block and position of the next byte wanted: offset 4100 is block 1, position 4.
        const DWORD dwBlock = (dwOffset + nDone) / kTitleBlockSize;
        auto found = m_titleBlocks.find(dwBlock);
        if (found == m_titleBlocks.end()) {
            // When full, every cached block is dropped and the cache starts again.
            if (m_titleBlocks.size() >= kMaxTitleBlocks)
                m_titleBlocks.clear();
            std::vector<BYTE> block(kTitleBlockSize);
            m_pTitleLink->Seek(static_cast<LONG>(dwBlock * kTitleBlockSize), CFile::begin);
            // The vector shrinks to the bytes actually read, so a block shorter than 4096 is the
            // file's last.
            block.resize(m_pTitleLink->Read(block.data(), kTitleBlockSize));
            found = m_titleBlocks.emplace(dwBlock, std::move(block)).first;
        }
        const std::vector<BYTE>& block = found->second;
        const DWORD dwAt = (dwOffset + nDone) % kTitleBlockSize;
        // Past the data of the last block nothing more can be read, and fewer bytes are returned.
        if (dwAt >= block.size())
            break;  // the end of the file
        // Takes what is still wanted or the rest of the block: offset 4090 for 20 bytes takes 6
        // from block 0, then 14 from block 1.
        const UINT nTake = std::min<UINT>(nCount - nDone, static_cast<UINT>(block.size() - dwAt));
        std::copy_n(block.data() + dwAt, nTake, pBuffer + nDone);
        nDone += nTake;
        // A short block ends the file, so no later block is read.
        if (block.size() < kTitleBlockSize)
            break;
    }
    return nDone;
}

LONG CWordEngine::GetParentNumber(WORD wArticle)
{
    // The record's first six bytes: the value, then the parent; the title is not wanted.
    BYTE abHead[6] = {};
    UINT nRead = 0;
    if (m_pTitleLink != NULL) {
        try {
            // Seek and Read inside may throw; the exception is caught here and counts as a short
            // read.
            nRead = ReadTitleBytes(static_cast<DWORD>(wArticle) * kTitleLinkStride, abHead, sizeof abHead);
        } catch (CException* e) {
            e->Delete();
            nRead = 0;
        }
    }
    // A short or failed read shows the message and returns 0, which callers treat as "no parent",
    // that is, a main article.
    if (nRead < sizeof abHead) {
        ShowMessage(WORDENGINE_MSG_READ);
        return 0;
    }
    return abHead[4] | abHead[5] << 8;
}

RESULT_SET* CWordEngine::RunQuery(LPCSTR lpszQuery, BOOL bCheck)
{
    // A checked query lets the reader confirm the words of each wildcard term (and the years of
    // a date term) first; the plain query is the same search without the lists.
    if (bCheck)
        return RunKeywordQueryWithWildcards(lpszQuery);
    return RunKeywordQuery(lpszQuery);
}

CWordEngine::OccurrenceSource CWordEngine::PagedSource(RESULT_SET* pSet)
{
    // The lambda captures pSet by value and returns a copy of each paged record.
    return [pSet](DWORD dwIndex) { return *GetPagedEntry(pSet, dwIndex); };
}

void CWordEngine::Search(LPCSTR lpszQuery, CReferenceList* pResults, BOOL bCheck)
{
    if (!Open() || pResults == NULL)
        return;
    RESULT_SET* pSet = RunQuery(lpszQuery, bCheck);
    // A null set, or one in state RESULT_MATCH_ALL, adds no references.
    if (pSet == NULL || pSet->dwState == RESULT_MATCH_ALL)
        return;
    CollectHits(PagedSource(pSet), pResults);
    // Released only after CollectHits has read every record through the paged entries.
    ReleasePagedEntry();
}

void CWordEngine::CollectHits(const OccurrenceSource& records, CReferenceList* pResults)
{
    // Both lists are members cleared per call; their hit lists leave them when references are
    // made.
    m_ranking.clear();
    m_overflow.clear();
    LONG nSeen = 0, nAllHits = 0;
    DWORD idx = 0;
    KEYWORD_OCCURRENCE rec = records(idx);
    // Each pass takes one article's consecutive occurrences and the part occurrences right after
    // them; record number 0 ends the list.
    while (rec.wRecord != 0) {
        const WORD wArticle = rec.wRecord;
        const LONG nGroupFirst = static_cast<LONG>(idx);
        ++nSeen;
        auto pList = std::make_unique<CHitList>();
        LONG nOwnHits = 0;
        // A part only when its article has a parent: a table section of a main article stays its own.
        const LONG nGroupParent = SectionOf(rec) >= WORDENGINE_PART_SECTION ? GetParentNumber(wArticle) : 0;
        const bool bGroupIsPart = nGroupParent != 0;
        AddHit(pList.get(), rec);
        nOwnHits += IsHit(rec) ? 1 : 0;
        // Later occurrences of the same article are added only when they are hits.
        rec = records(++idx);
        while (rec.wRecord == wArticle) {
            if (IsHit(rec)) {
                AddHit(pList.get(), rec);
                ++nOwnHits;
            }
            rec = records(++idx);
        }

        std::vector<RankedEntry> parts;
        LONG nTotal = nOwnHits;
        WORD wRanked = wArticle;
        // A group that is itself a part becomes the first part and is ranked under its parent's
        // number; the main entry then carries no hit list.
        if (bGroupIsPart) {
            RankedEntry part;
            part.nFirstRecord = nGroupFirst;
            part.nOwnHits = nOwnHits;
            part.nParent = nGroupParent;
            part.wArticle = wArticle;
            part.pHits = std::move(pList);
            parts.push_back(std::move(part));
            wRanked = static_cast<WORD>(nGroupParent);
        }
        // The following part occurrences join only while their article's parent is this article,
        // or the same parent when the group is a part. After article 40, occurrences of 41 (parent
        // 40) join, but one of 52 (parent 50) ends the run and starts the next group.
        while (rec.wRecord != 0 && SectionOf(rec) >= WORDENGINE_PART_SECTION) {
            // A new part starts when the record number changes; repeats extend the last part.
            if (parts.empty() || rec.wRecord != parts.back().wArticle) {
                const LONG nParent = GetParentNumber(rec.wRecord);
                if (nParent == 0 || (nParent != wArticle && !(bGroupIsPart && nParent == nGroupParent)))
                    break;
                RankedEntry part;
                part.nFirstRecord = static_cast<LONG>(idx);
                part.nParent = nParent;
                part.wArticle = rec.wRecord;
                part.pHits = std::make_unique<CHitList>();
                parts.push_back(std::move(part));
                ++nSeen;
            }
            // Every part occurrence counts as a hit, without the IsHit test used for the group's
            // own records.
            AddHit(parts.back().pHits.get(), rec);
            ++parts.back().nOwnHits;
            ++nTotal;
            rec = records(++idx);
        }
        // A group with no own hits is dropped even when its parts have hits; its articles were
        // already counted in nSeen.
        if (nOwnHits == 0)
            continue;  // dropped with its parts
        nAllHits += nTotal;

        // Its place: after the last main entry (from the end) that ranks above it, and its parts.
        size_t nPlace = 0;
        // Scans from the end for the last main entry (nParent 0) that outranks this one: more
        // hits, or equal hits and a lower article number. It lands after that entry's parts, or at
        // the front if none outranks it. With [A 9, A's part, B 5], a group of 7 goes to place 2,
        // before B.
        for (size_t k = m_ranking.size(); k-- > 0;) {
            const RankedEntry& e = m_ranking[k];
            if (e.nParent != 0)
                continue;
            if (e.nTotalHits > nTotal || (e.nTotalHits == nTotal && e.wArticle < wRanked)) {
                nPlace = k + 1;
                while (nPlace < m_ranking.size() && m_ranking[nPlace].nParent != 0)
                    ++nPlace;
                break;
            }
        }
        // A place at or past the cap sends only the parts to overflow; the main entry is not kept.
        if (nPlace >= WORDENGINE_MAX_RANKED) {
            for (RankedEntry& part : parts)
                m_overflow.push_back(std::move(part));
            continue;
        }
        auto insertAt = [this, nPlace](RankedEntry entry) {
            // The last entry, main or part, is dropped before inserting, so the ranking never
            // exceeds the cap.
            if (m_ranking.size() >= WORDENGINE_MAX_RANKED)
                m_ranking.pop_back();
            m_ranking.insert(m_ranking.begin() + static_cast<long>(nPlace), std::move(entry));
        };
        // Parts are inserted in reverse at one place and the main entry last, giving main, P1, P2
        // in order.
        for (size_t k = parts.size(); k-- > 0;)
            insertAt(std::move(parts[k]));
        RankedEntry main;
        main.nFirstRecord = nGroupFirst;
        main.nOwnHits = nOwnHits;
        main.nTotalHits = nTotal;
        main.wArticle = wRanked;
        if (!bGroupIsPart)
            main.pHits = std::move(pList);
        insertAt(std::move(main));
    }
    // The ranked entries come first, then every overflow part.
    MakeReferences(m_ranking, pResults, WORDENGINE_MAX_RANKED);
    MakeReferences(m_overflow, pResults, static_cast<int>(m_overflow.size()));
    // The counts change only when something ranked; otherwise the previous search's values remain.
    if (!m_ranking.empty()) {
        m_nArticlesSeen = nSeen;
        m_nTotalHits = nAllHits;
    }
}

void CWordEngine::FillReference(CKWReference* pReference, RankedEntry& entry, const void* pTable,
                                CSearchEngine* pEngine)
{
    RomLinkRecord record;
    // The low 24 bits of the TITLELNK.DAT value are the RIN looked up in the ROM_LINK table.
    pEngine->FindRomLink(static_cast<const RomLinkRecord*>(pTable),
                                      static_cast<LONG>(entry.dwTitleLink & 0xFFFFFF), record);
    pReference->SetFromRomLink(record);
    pReference->SetEntryCode(REFENTRY_RESULT);
    pReference->SetTitle(std::move(entry.strTitle));  // the entry has done with it
    pReference->m_nFirstRecord = entry.nFirstRecord;
    pReference->m_nOwnHits = entry.nOwnHits;
    pReference->m_nTotalHits = entry.nTotalHits;
    pReference->m_dwTitleLink = entry.dwTitleLink;
    pReference->m_nParent = entry.nParent;
    pReference->m_nArticleNumber = entry.wArticle;
}

void CWordEngine::MakeReferences(std::vector<RankedEntry>& entries, CReferenceList* pResults, int nCount)
{
    CSearchEngine* pEngine = GetAppSearchEngine();
    HGLOBAL hTable = pEngine != NULL ? pEngine->GetRomLinkTable() : NULL;
    if (hTable == NULL || pResults == NULL)
        return;
    // The table stays locked for the whole loop; if locking fails, nothing is appended.
    const void* pTable = ::GlobalLock(hTable);
    if (pTable == NULL)
        return;
    // The count is clamped to 0 through the number of entries.
    const size_t n = std::min(entries.size(), static_cast<size_t>(std::max(0, nCount)));
    // An entry still holding the default article 0xFFFF ends the list.
    for (size_t k = 0; k < n && entries[k].wArticle != 0xFFFF; ++k) {
        RankedEntry& entry = entries[k];
        LONG nParent = 0;
        // A failed read shows the message but still yields a reference with zero values and an
        // empty title.
        if (!ReadTitleLink(entry.wArticle, entry.dwTitleLink, nParent, entry.strTitle))
            ShowMessage(WORDENGINE_MSG_READ);
        // A part keeps the parent found while collecting; a main entry takes the one from the
        // file.
        if (entry.nParent == 0)
            entry.nParent = nParent;
        CKWReference* pReference = new CKWReference;
        FillReference(pReference, entry, pTable, pEngine);
        // The reference takes the hit list; for a main entry whose group was a part this is NULL.
        pReference->SetData(entry.pHits.release());
        pResults->Append(pReference);
    }
    ::GlobalUnlock(hTable);
}

BOOL CWordEngine::IndexesArticle(LONG nRin)
{
    // Open may succeed without TITLELNK.DAT, which leaves nothing to look up.
    if (!Open() || m_pTitleLink == NULL)
        return FALSE;
    // The scan runs once; if it fails midway, the set stays partial and is not read again.
    if (!m_bIndexedRinsRead) {
        m_bIndexedRinsRead = TRUE;
        try {
            const ULONGLONG nLength = m_pTitleLink->GetLength();
            // Reads every record start that has at least 4 bytes left in the file.
            for (ULONGLONG nAt = 0; nAt + 4 <= nLength; nAt += kTitleLinkStride) {
                BYTE ab[4] = {};
                if (ReadTitleBytes(static_cast<DWORD>(nAt), ab, sizeof ab) < sizeof ab)
                    break;
                const DWORD dwValue = static_cast<DWORD>(ab[0]) | static_cast<DWORD>(ab[1]) << 8 |
                                      static_cast<DWORD>(ab[2]) << 16;
                // Zero values are skipped, so RIN 0 is never reported as indexed.
                if (dwValue != 0)
                    m_indexedRins.insert(static_cast<LONG>(dwValue));
            }
        } catch (CException* e) {
            e->Delete();
        }
    }
    // Bits above the low 24 of the caller's RIN are ignored.
    return m_indexedRins.count(nRin & 0xFFFFFF) != 0 ? TRUE : FALSE;
}

CKWReference* CWordEngine::FindInArticle(LPCSTR lpszText, LONG nRin)
{
    if (!Open())
        return NULL;
    // Always the plain query, so no wildcard list is shown.
    RESULT_SET* pSet = RunQuery(lpszText, FALSE);
    if (pSet == NULL || pSet->dwState == RESULT_MATCH_ALL)
        return NULL;
    CSearchEngine* pEngine = GetAppSearchEngine();
    HGLOBAL hTable = pEngine != NULL ? pEngine->GetRomLinkTable() : NULL;
    const void* pTable = hTable != NULL ? ::GlobalLock(hTable) : NULL;
    CKWReference* pFound = NULL;
    DWORD idx = 0;
    KEYWORD_OCCURRENCE rec = *GetPagedEntry(pSet, idx);
    // The loop ends at the first group that matches.
    while (rec.wRecord != 0 && pFound == NULL) {
        const WORD wArticle = rec.wRecord;
        RankedEntry entry;
        entry.nFirstRecord = static_cast<LONG>(idx);
        entry.wArticle = wArticle;
        entry.pHits = std::make_unique<CHitList>();
        // Only groups whose first occurrence lies in main text (section below
        // WORDENGINE_PART_SECTION) can match.
        const bool bMainText = SectionOf(rec) < WORDENGINE_PART_SECTION;
        AddHit(entry.pHits.get(), rec);
        entry.nOwnHits = IsHit(rec) ? 1 : 0;
        rec = *GetPagedEntry(pSet, ++idx);
        while (rec.wRecord == wArticle) {
            if (IsHit(rec)) {
                AddHit(entry.pHits.get(), rec);
                ++entry.nOwnHits;
            }
            rec = *GetPagedEntry(pSet, ++idx);
        }
        if (!bMainText || entry.nOwnHits == 0)
            continue;
        // The record's 24-bit RIN must equal nRin, and a locked table is needed to fill the
        // reference.
        if (!ReadTitleLink(wArticle, entry.dwTitleLink, entry.nParent, entry.strTitle) ||
            static_cast<LONG>(entry.dwTitleLink & 0xFFFFFF) != nRin || pTable == NULL)
            continue;
        entry.nTotalHits = entry.nOwnHits;
        CKWReference found;
        FillReference(&found, entry, pTable, pEngine);
        found.SetData(entry.pHits.release());
        // The caller owns the clone that is returned.
        pFound = found.CloneKeyword();
    }
    // Released and unlocked on every path once the result set was read.
    ReleasePagedEntry();
    if (pTable != NULL)
        ::GlobalUnlock(hTable);
    return pFound;
}
