/*
 * Looks up subject headings for a query. At open, a master index of front-compressed keys is
 * loaded whole and rebuilt into full keys. For each search, those keys are binary-searched to pick
 * a run of fixed-size blocks of the sorted subject file; the blocks are read into one buffer and
 * walked record by record. SearchSubjectIndex normalizes the query, then runs a direct pass on the
 * title form and an inverted pass on the surname-first form; each matching record is copied into a
 * bounded, ranked result table held in the shared s_state. The table is then re-ranked and cut,
 * and the accessors and reference builders read it, pointing into its copies.
 */
#include "search/SubjectIndex.h"

#include "search/SearchEngine.h"
#include "search/SubjectNormalizer.h"

#include "base/DataFolders.h"
#include "base/HitList.h"
#include "base/ReferenceList.h"
#include "base/RomFile.h"
#include "base/RomLinkTable.h"
#include "base/ShowMessage.h"
#include "search/TPReference.h"

#include <afxwin.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// One record as it lies in a buffer, checked: every text ends inside the record.
struct SubjectRecord {
    // Start of the record; the text pointers and offsets below all point into this same memory, so
    // a record is only usable while that buffer or copy lives.
    const BYTE* p = NULL;
    int nLength = 0;
    // Byte 4 of the record, tested against the SUBJECT_FLAG_ bits.
    BYTE bFlags = 0;
    // Byte 5 of the record, so at most 255 sub-entries.
    int nEntries = 0;
    const char* pszTitle = NULL;
    const char* pszDisplay = NULL;
    // Offset of the display text from p, handed to references by GetSubjectEntry.
    int nDisplayOffset = 0;
    int nEntriesOffset = 0;  // of the first sub-entry
};

// Finds the end of a NUL-terminated text at offset within the record; -1 when it runs past.
int TextEnd(const BYTE* p, int nLength, int nOffset)
{
    for (int i = nOffset; i < nLength; ++i)
        if (p[i] == 0)
            return i;
    return -1;
}

// Layout read here: bytes 0–1 hold the length, byte 4 the flags, byte 5 the sub-entry count, the
// title starts at byte 10, the display text follows the title's NUL, and the sub-entries follow
// the display's NUL. Both texts must end before nLength, or the record is refused.
BOOL ParseRecord(const BYTE* p, int nLength, SubjectRecord& rec)
{
    if (nLength < SUBJECT_MIN_RECORD)
        return FALSE;
    rec.p = p;
    rec.nLength = nLength;
    rec.bFlags = p[4];
    rec.nEntries = p[5];
    const int nTitleEnd = TextEnd(p, nLength, 10);
    if (nTitleEnd < 0)
        return FALSE;
    const int nDisplayEnd = TextEnd(p, nLength, nTitleEnd + 1);
    if (nDisplayEnd < 0)
        return FALSE;
    rec.pszTitle = reinterpret_cast<const char*>(p + 10);
    rec.pszDisplay = reinterpret_cast<const char*>(p + nTitleEnd + 1);
    rec.nDisplayOffset = nTitleEnd + 1;
    rec.nEntriesOffset = nDisplayEnd + 1;
    return TRUE;
}

// Little-endian 16-bit length, sign-extended through short: a high byte of 0x80 or more gives a
// negative length, which the callers' minimum-length checks refuse.
int RecordLength(const BYTE* p)
{
    return static_cast<short>(p[0] | p[1] << 8);
}

// Little-endian 32-bit read of four bytes.
DWORD ReadU32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}

// One ranked result. copy owns the record's bytes, so the result outlives the read buffer, which
// RunPass frees after each pass.
struct ResultSlot {
    std::vector<BYTE> copy;
    // 1 exact, 2 close, 3 loose; lower ranks first, and only classes 1 and 2 survive a search.
    int nClass = 0;
    // Length of the plural ending matched (0, or 1–3 for S, ES, SES); a shorter ending ranks
    // first.
    int nPlural = 0;
    int nScore = 0;  // wide: a heading with hundreds of sub-entries keeps its rank
};

// Match of the current record.
struct MatchState {
    // Starts at 1 and is only ever raised, through std::max, as matching finds differences.
    int nClass = 1;
    int nPlural = 0;
    bool bPlural = false;
    bool bHyphen = false;
    bool bLoose = false;
};

struct SubjectState {
    BOOL bOpen = FALSE;
    std::vector<std::string> masterKeys;  // rebuilt keys, one per block
    std::vector<int> masterLimits;        // compared length of each key (byte 0 + 5)
    // Opened by OpenSubjectIndex and kept open across searches; deleted by CloseSubjectIndex.
    CRomFile* pSubject = NULL;
    // Blocks read for the current pass; emptied after each pass.
    std::vector<BYTE> buffer;

    std::string query;
    std::string inverted;
    std::string qualifier;
    int nSuffix = subject_text::kSuffixNone;
    // True when the normalized query held a comma, meaning it is already surname-first.
    bool bComma = false;
    // Stays true until a class-1 result without SUBJECT_FLAG_NOT_TRUE is inserted; if it is still
    // true after both passes, exact matches are demoted.
    bool bNoTrueExact = true;
    // Reset for each search, so that only its first insertion frees the previous search's copies.
    bool bFirstInsertion = true;
    // Limits the damage message to once per search.
    bool bDamageReported = false;

    std::vector<std::unique_ptr<ResultSlot>> results;
    std::vector<std::unique_ptr<ResultSlot>> previous;  // copies that earlier references may still use
};

// The single instance that every function here reads and changes.
SubjectState s_state;

// Throws a user exception when GetDataDir fails. Otherwise it returns the folder with a trailing
// backslash, so a file name can be appended.
CString FolderOf(int nType)
{
    CString strFolder;
    if (!GetDataDir(strFolder, nType, 1, TRUE))
        AfxThrowUserException();
    if (strFolder.IsEmpty() || strFolder[strFolder.GetLength() - 1] != '\\')
        strFolder += '\\';
    return strFolder;
}

// Rebuilds every key; FALSE when an entry shares more characters than its predecessor holds.
BOOL RebuildMasterKeys(const std::vector<BYTE>& data)
{
    // Each entry is 6 bytes. Byte 0 counts the characters shared with the previous key, and bytes
    // 1–5 add up to five more, with a NUL ending them early. Example: ART then ARTIST are stored
    // as 0,'A','R','T',0,0 and 3,'I','S','T',0,0. Bytes past the last multiple of 6 are ignored.
    const size_t nEntries = data.size() / 6;
    s_state.masterKeys.assign(nEntries, std::string());
    s_state.masterLimits.assign(nEntries, 0);
    std::string previous;
    for (size_t i = 0; i < nEntries; ++i) {
        const BYTE* e = &data[i * 6];
        const size_t nShared = e[0];
        if (nShared > previous.size() || (i == 0 && nShared != 0))
            return FALSE;
        std::string key = previous.substr(0, nShared);
        for (int k = 1; k <= 5 && e[k] != 0; ++k)
            key += static_cast<char>(e[k]);
        s_state.masterKeys[i] = key;
        // A key can reach at most shared + 5 characters, so comparison stops there; for ARTIST
        // above the limit is 8.
        s_state.masterLimits[i] = static_cast<int>(nShared) + 5;
        previous = key;
    }
    return TRUE;
}

// Compares byte by byte up to the entry's limit, reading a past-end position as 0. If the key ends
// where the entry has a space, hyphen or comma or also ends, the result is equal, so a one-word
// key matches every entry that begins with that word. Example: ART against ART GALLERY gives 0;
// against ARTS it gives -1, since 0 < 'S'.
int CompareMasterKey(const std::string& key, int i)
{
    const std::string& entry = s_state.masterKeys[static_cast<size_t>(i)];
    const int nLimit = s_state.masterLimits[static_cast<size_t>(i)];
    for (int j = 0; j < nLimit; ++j) {
        const unsigned char k = j < static_cast<int>(key.size()) ? static_cast<unsigned char>(key[static_cast<size_t>(j)]) : 0;
        const unsigned char e = j < static_cast<int>(entry.size()) ? static_cast<unsigned char>(entry[static_cast<size_t>(j)]) : 0;
        if (k == 0 && (e == ' ' || e == 0 || e == '-' || e == ','))
            return 0;
        if (k != e)
            return k <= e ? -1 : 1;
    }
    return 0;
}

void LocateWithKey(const std::string& key, int& nFirst, int& nLast)
{
    // masterKeys must not be empty; SearchSubjectIndex checks this before any pass.
    const int nLastEntry = static_cast<int>(s_state.masterKeys.size()) - 1;
    int lo = 0, hi = nLastEntry, nStop = 0;
    // Binary search for an entry equal to the key; if none is equal, nStop is the last midpoint
    // tried.
    while (lo <= hi) {
        nStop = (lo + hi) / 2;
        const int c = CompareMasterKey(key, nStop);
        if (c == 0)
            break;
        if (c > 0)
            lo = nStop + 1;
        else
            hi = nStop - 1;
    }
    nLast = nStop;
    // Grows the run forward while the next entry does not sort after the key, and backward while
    // the previous one does not sort before it.
    while (nLast < nLastEntry && CompareMasterKey(key, nLast + 1) >= 0)
        ++nLast;
    nFirst = nStop;
    while (nFirst > 0 && CompareMasterKey(key, nFirst - 1) <= 0)
        --nFirst;
    // The run is then widened by one block on each side, clamped to the first and last entries.
    nFirst = std::max(0, nFirst - 1);
    nLast = std::min(nLastEntry, nLast + 1);
}

// Keys on the first word only, so every heading that starts with it is in range. When that span is
// more than SUBJECT_MAX_READ and the query has further words, the range is narrowed with the whole
// query instead.
void LocateSubjectBlocks(const std::string& query, int& nFirst, int& nLast)
{
    const size_t nWordEnd = query.find_first_of(" -");
    LocateWithKey(query.substr(0, nWordEnd), nFirst, nLast);
    if (static_cast<long>(nLast - nFirst + 1) * SUBJECT_BLOCK_SIZE > SUBJECT_MAX_READ && nWordEnd != std::string::npos)
        LocateWithKey(query, nFirst, nLast);
}

void ReportDamage()
{
    if (!s_state.bDamageReported)
        ShowMessage(SUBJECT_MSG_DAMAGED_RECORD);
    s_state.bDamageReported = true;
}

// Reads the blocks; the offset of the first record, or -1 (after a message) when there is none.
int ReadSubjectBlocks(int nFirst, int nLast)
{
    // Capped at SUBJECT_MAX_READ, so for a longer run only its first blocks are read.
    const long nSize = std::min<long>(static_cast<long>(nLast - nFirst + 1) * SUBJECT_BLOCK_SIZE, SUBJECT_MAX_READ);
    s_state.buffer.clear();
    try {
        s_state.buffer.assign(static_cast<size_t>(nSize), 0);
    } catch (const std::bad_alloc&) {
        ShowMessage(">>> Insufficient memory for subject index buffer");
        return -1;
    }
    UINT nRead = 0;
    try {
        // A master index longer than the subject index (it may hold up to 16 MB of keys) names
        // blocks past the file's end: damage, never a wrapped position.
        const LONGLONG llStart = static_cast<LONGLONG>(nFirst) * SUBJECT_BLOCK_SIZE;
        // The start must also fit in the LONG that Seek takes.
        if (nFirst < 0 || llStart >= static_cast<LONGLONG>(s_state.pSubject->GetLength()) || llStart > 0x7FFFFFFFLL) {
            s_state.buffer.clear();
            ReportDamage();
            return -1;
        }
        s_state.pSubject->Seek(static_cast<LONG>(llStart), CFile::begin);
        // A short read near the file's end is kept; the buffer shrinks to nRead below.
        nRead = s_state.pSubject->Read(s_state.buffer.data(), static_cast<UINT>(nSize));
    } catch (CException* e) {
        e->Delete();
        ShowMessage(">>> Error reading subject index file");
    }
    s_state.buffer.resize(nRead);
    const size_t nMarker = std::strlen(SUBJECT_MARKER);
    // The walk begins just after the first marker in the buffer; whatever precedes it is skipped.
    const auto it = std::search(s_state.buffer.begin(), s_state.buffer.end(), SUBJECT_MARKER, SUBJECT_MARKER + nMarker);
    if (it == s_state.buffer.end()) {
        ShowMessage(">>> First record indicator not found in subject index");
        return -1;
    }
    return static_cast<int>(it - s_state.buffer.begin() + static_cast<long>(nMarker));
}

// Calls fn with every record of the buffer from the offset. A record shorter than the smallest
// record, or one whose texts do not end inside it, ends the walk: it can only be damage.
template <class Fn>
void ForEachRecord(int nOffset, Fn fn)
{
    const int nSize = static_cast<int>(s_state.buffer.size());
    int pos = nOffset;
    // Needs two bytes left to read a length.
    while (pos >= 0 && pos + 2 <= nSize) {
        const int nLength = RecordLength(&s_state.buffer[static_cast<size_t>(pos)]);
        // A zero length ends the walk quietly.
        if (nLength == 0)
            return;
        if (nLength < SUBJECT_MIN_RECORD) {
            ReportDamage();
            return;
        }
        if (pos + nLength > nSize)
            return;  // the rest lies beyond what was read
        SubjectRecord rec;
        if (!ParseRecord(&s_state.buffer[static_cast<size_t>(pos)], nLength, rec)) {
            ReportDamage();
            return;
        }
        fn(rec);
        const int next = pos + nLength;
        // Fewer than 10 bytes left cannot hold another record's header, so the walk stops.
        if (next > nSize - 10)
            return;
        pos = next;
    }
}

bool EndsWord(const char* s, int k)
{
    return s[k] == 0 || s[k] == ' ' || s[k] == ',';
}

// Moves pos past a hyphen (setting bHyphen) or past a word-final S, ES or SES (recording its
// length in nPlural), and returns true if it moved. A plural ending must follow at least one
// letter of the same word. Example: in BOXES at pos 3, E and S end the word, giving nStep 2.
bool SkipPluralEnding(const char* s, int& pos, MatchState& m)
{
    if (s[pos] == 0)
        return false;
    if (s[pos] == '-') {
        ++pos;
        m.bHyphen = true;
        return true;
    }
    if (pos == 0 || s[pos - 1] == ' ')
        return false;
    int nStep = 0;
    if (s[pos] == 'S' && EndsWord(s, pos + 1))
        nStep = 1;
    else if (s[pos] == 'E' && s[pos + 1] == 'S' && EndsWord(s, pos + 2))
        nStep = 2;
    else if (s[pos] == 'S' && s[pos + 1] == 'E' && s[pos + 2] == 'S' && EndsWord(s, pos + 3))
        nStep = 3;
    if (nStep == 0)
        return false;
    pos += nStep;
    m.nPlural = nStep;
    m.bPlural = true;
    return true;
}

// Walks query and title together over equal characters, then settles each mismatch in order. A
// plural ending or hyphen on either side is skipped, a space on either side is skipped, and a
// whole title word is skipped (class 2) when both sides stand just after a space. Example: DOGS
// against DOG matches DOG, skips the query's S as a plural and ends together: class 1, nPlural 1.
bool MatchSubjectTitle(const char* q, const SubjectRecord& rec, MatchState& m)
{
    const char* t = rec.pszTitle;
    int i = 0, j = 0;
    for (;;) {
        while (q[i] != 0 && q[i] == t[j]) {
            ++i;
            ++j;
        }
        if (q[i] == 0) {
            // The query ended at the title's end or comma: exact, unless a plural was used on a
            // heading flagged SUBJECT_FLAG_NO_PLURAL.
            if (t[j] == 0 || t[j] == ',')
                return !(m.bPlural && (rec.bFlags & SUBJECT_FLAG_NO_PLURAL));
            // The title goes on past the query as a further word or hyphenated part: class 2.
            if (t[j] == ' ') {
                m.nClass = std::max(m.nClass, 2);
                return true;
            }
            if (t[j] == '-') {
                m.nClass = std::max(m.nClass, 2);
                m.bHyphen = true;
                return true;
            }
        }
        if (SkipPluralEnding(q, i, m) || SkipPluralEnding(t, j, m))
            continue;
        if (q[i] == ' ') {
            ++i;
            continue;
        }
        if (t[j] == ' ') {
            ++j;
            continue;
        }
        // t[j] != 0 keeps a finished title from being skipped again; such a case falls through to
        // false.
        if (i > 0 && q[i - 1] == ' ' && j > 0 && t[j - 1] == ' ' && t[j] != 0) {
            m.nClass = std::max(m.nClass, 2);
            while (t[j] != 0 && t[j] != ' ')
                ++j;
            while (t[j] == ' ')
                ++j;
            continue;
        }
        return false;
    }
}

// 1 whole word (plural endings allowed), 2 one letter equal to the initial, 3 a leading part of
// two letters or more, 0 none.
int MatchInvertedWord(const std::string& qw, const std::string& tw, MatchState& m)
{
    if (qw == tw)
        return 1;
    // pluralOf gives the length of the S, ES or SES that the longer word adds to the shorter, else
    // 0; BOX and BOXES give 2.
    auto pluralOf = [](const std::string& longer, const std::string& shorter) {
        if (longer.compare(0, shorter.size(), shorter) != 0)
            return 0;
        const std::string rest = longer.substr(shorter.size());
        return rest == "S" ? 1 : rest == "ES" ? 2 : rest == "SES" ? 3 : 0;
    };
    const int nPlural = std::max(pluralOf(qw, tw), pluralOf(tw, qw));
    // The empty checks keep an empty word from counting as the singular of S, ES or SES.
    if (nPlural != 0 && !qw.empty() && !tw.empty()) {
        m.nPlural = nPlural;
        m.bPlural = true;
        return 1;
    }
    // A single query letter counts as an initial, as J for JOHN.
    if (qw.size() == 1 && !tw.empty() && tw[0] == qw[0])
        return 2;
    // A proper leading part of at least two letters, as JO for JOHN.
    if (qw.size() >= 2 && tw.size() > qw.size() && tw.compare(0, qw.size(), qw) == 0)
        return 3;
    return 0;
}

bool AllDigits(const std::string& w)
{
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Splits at spaces; the index of the word that bears the first comma (the comma dropped), or -1.
std::vector<std::string> CommaWords(const std::string& s, int& nComma)
{
    std::vector<std::string> words = subject_text::SplitWords(s);
    nComma = -1;
    for (size_t k = 0; k < words.size(); ++k) {
        const size_t c = words[k].find(',');
        if (c != std::string::npos) {
            if (nComma < 0)
                nComma = static_cast<int>(k);
            // Only the first comma of each word is removed.
            words[k].erase(c, 1);
        }
    }
    return words;
}

// The query must hold a comma. Every query word up to and including the comma word must equal, or
// be a plural of, the title word in the same place, and the title's own comma may not come
// earlier. Example: SMITH, J against SMITH, JOHN matches SMITH, then J as the initial of JOHN:
// class 1, not loose.
bool MatchInvertedTitle(const std::string& inverted, const SubjectRecord& rec, MatchState& m)
{
    int nQueryComma = 0, nTitleComma = 0;
    const std::vector<std::string> q = CommaWords(inverted, nQueryComma);
    const std::vector<std::string> t = CommaWords(rec.pszTitle, nTitleComma);
    if (nQueryComma < 0)
        return false;
    for (int k = 0; k <= nQueryComma; ++k) {
        if (k >= static_cast<int>(t.size()) || (nTitleComma >= 0 && nTitleComma < k))
            return false;
        if (MatchInvertedWord(q[static_cast<size_t>(k)], t[static_cast<size_t>(k)], m) != 1)
            return false;
        if (m.bPlural && (rec.bFlags & SUBJECT_FLAG_NO_PLURAL))
            return false;
    }
    // Words between the surname and the title's comma: only numerals ("II", "1984").
    const int nBetweenEnd = nTitleComma >= 0 ? nTitleComma : static_cast<int>(t.size()) - 1;
    if (nBetweenEnd > nQueryComma) {
        bool bRoman = true, bDigits = true;
        for (int k = nQueryComma + 1; k <= nBetweenEnd; ++k) {
            bRoman = bRoman && subject_text::IsRomanNumeral(t[static_cast<size_t>(k)]);
            bDigits = bDigits && AllDigits(t[static_cast<size_t>(k)]);
        }
        if (!bRoman && !bDigits)
            return false;
        m.nClass = std::max(m.nClass, 2);
    }
    // The remaining query words are sought in order among the title words after the between words;
    // title words that do not match are skipped. Running out of title words gives class 3.
    size_t ti = static_cast<size_t>(nBetweenEnd + 1);
    bool bFirst = true, bFirstMatched = false, bSkipped = false;
    for (size_t gi = static_cast<size_t>(nQueryComma + 1); gi < q.size();) {
        if (ti >= t.size()) {
            m.nClass = std::max(m.nClass, 3);
            return true;
        }
        const int r = MatchInvertedWord(q[gi], t[ti], m);
        // bFirstMatched concerns only the first title word tried.
        if (bFirst)
            bFirstMatched = r != 0;
        bFirst = false;
        if (r != 0) {
            if (r == 3)
                m.bLoose = true;
            ++gi;
        } else {
            bSkipped = true;
        }
        ++ti;
    }
    // Skipped or left-over title words make the match loose only when that first word failed to
    // match.
    if ((bSkipped || ti < t.size()) && !bFirstMatched)
        m.bLoose = true;
    return true;
}

// A Jr or Sr query against a heading flagged as not Jr or not Sr drops to class 3, so it is cut at
// the end of the search.
void ApplySuffixRule(const SubjectRecord& rec, MatchState& m)
{
    if ((s_state.nSuffix == subject_text::kSuffixJr && (rec.bFlags & SUBJECT_FLAG_NOT_JR)) ||
        (s_state.nSuffix == subject_text::kSuffixSr && (rec.bFlags & SUBJECT_FLAG_NOT_SR)))
        m.nClass = std::max(m.nClass, 3);
}

// Re-parses the slot's copy on each call. Copies are only taken from records that already passed
// ParseRecord.
SubjectRecord RecordOf(const ResultSlot& slot)
{
    SubjectRecord rec;
    ParseRecord(slot.copy.data(), static_cast<int>(slot.copy.size()), rec);
    return rec;
}

// TRUE when the result ranks before the other: class, plural length, score, then title.
bool RanksBefore(const ResultSlot& a, const char* pszTitleA, const ResultSlot& b)
{
    if (a.nClass != b.nClass)
        return a.nClass < b.nClass;
    if (a.nPlural != b.nPlural)
        return a.nPlural < b.nPlural;
    if (a.nScore != b.nScore)
        return a.nScore > b.nScore;
    // With equal class, plural and score, an equal title ranks the new result first, since strcmp
    // gives 0.
    return std::strcmp(pszTitleA, RecordOf(b).pszTitle) <= 0;
}

// The score is ten per sub-entry, times 1.1 with SUBJECT_FLAG_BONUS, times 1.2 without
// SUBJECT_FLAG_NOT_TRUE, times 0.7 for a hyphen match and times 0.7 for a loose match, each step
// rounding down. Example: 12 sub-entries, bonus and true gives 120, 132, then 158; a hyphen match
// makes it 110.
void InsertSubjectResult(const SubjectRecord& rec, const MatchState& m)
{
    // Only a search's first insertion frees the copies kept from the search before; if a search
    // inserts nothing, they stay.
    if (s_state.bFirstInsertion) {
        s_state.previous.clear();
        s_state.bFirstInsertion = false;
    }
    long nScore = static_cast<long>(rec.nEntries) * 10;
    if (rec.bFlags & SUBJECT_FLAG_BONUS)
        nScore = nScore * 110 / 100;
    if (!(rec.bFlags & SUBJECT_FLAG_NOT_TRUE))
        nScore = nScore * 120 / 100;
    if (m.bHyphen)
        nScore = nScore * 70 / 100;
    if (m.bLoose)
        nScore = nScore * 70 / 100;
    auto slot = std::make_unique<ResultSlot>();
    slot->nClass = m.nClass;
    slot->nPlural = m.nPlural;
    slot->nScore = static_cast<int>(std::max(0L, nScore));
    size_t nAt = 0;
    // Finds the first existing result this one ranks before.
    while (nAt < s_state.results.size() && !RanksBefore(*slot, rec.pszTitle, *s_state.results[nAt]))
        ++nAt;
    // The table is bounded: the best SUBJECT_RESULT_SLOTS stay.
    if (nAt >= SUBJECT_RESULT_SLOTS)
        return;
    // The copy is taken only once the slot is known to stay, so results that would fall off are
    // never copied.
    try {
        slot->copy.assign(rec.p, rec.p + rec.nLength);
    } catch (const std::bad_alloc&) {
        ShowMessage("Out of Memory");
        return;
    }
    // Drops the worst result to keep the table within its bound.
    if (s_state.results.size() == SUBJECT_RESULT_SLOTS)
        s_state.results.pop_back();
    s_state.results.insert(s_state.results.begin() + static_cast<long>(nAt), std::move(slot));
    if (m.nClass == 1 && !(rec.bFlags & SUBJECT_FLAG_NOT_TRUE))
        s_state.bNoTrueExact = false;
}

// Two headings are alike when they have the same number of sub-entries and each pair has equal
// first 8 bytes (the target and position words); the texts are not compared. A sub-entry or text
// cut off by the record's end counts as a match only when both are cut off at the same step.
bool SameSubEntries(const SubjectRecord& a, const SubjectRecord& b)
{
    if (a.nEntries != b.nEntries)
        return false;
    int pa = a.nEntriesOffset, pb = b.nEntriesOffset;
    for (int k = 0; k < a.nEntries; ++k) {
        if (pa + 10 > a.nLength || pb + 10 > b.nLength)
            return pa + 10 > a.nLength && pb + 10 > b.nLength;
        if (std::memcmp(a.p + pa, b.p + pb, 8) != 0)
            return false;
        const int ea = TextEnd(a.p, a.nLength, pa + 10), eb = TextEnd(b.p, b.nLength, pb + 10);
        if (ea < 0 || eb < 0)
            return ea < 0 && eb < 0;
        pa = ea + 1;
        pb = eb + 1;
    }
    return true;
}

// Only the five best results are checked; the inverted pass uses this to drop a heading whose
// sub-entries repeat one of them.
bool IsDuplicateSubjectEntry(const SubjectRecord& rec)
{
    const size_t n = std::min<size_t>(5, s_state.results.size());
    for (size_t k = 0; k < n; ++k)
        if (SameSubEntries(RecordOf(*s_state.results[k]), rec))
            return true;
    return false;
}

// Used when no true heading matched exactly: every class-1 result becomes class 2 and the table is
// re-sorted by class, then score. The stable sort keeps the earlier order on ties, and plural
// length no longer counts.
void DemoteExactMatches()
{
    for (auto& slot : s_state.results)
        if (slot->nClass == 1)
            slot->nClass = 2;
    std::stable_sort(s_state.results.begin(), s_state.results.end(), [](const auto& a, const auto& b) {
        return a->nClass != b->nClass ? a->nClass < b->nClass : a->nScore > b->nScore;
    });
}

void MoveToFront(size_t k)
{
    if (k == 0 || k >= s_state.results.size())
        return;
    auto slot = std::move(s_state.results[k]);
    s_state.results.erase(s_state.results.begin() + static_cast<long>(k));
    s_state.results.insert(s_state.results.begin(), std::move(slot));
}

void PromoteTopEntry()
{
    // Within the leading run of class-1 results, the first one flagged SUBJECT_FLAG_TOP whose
    // title equals the whole normalized query, or flagged SUBJECT_FLAG_NO_PLURAL, goes to the
    // front.
    for (size_t k = 0; k < s_state.results.size() && s_state.results[k]->nClass == 1; ++k) {
        const SubjectRecord rec = RecordOf(*s_state.results[k]);
        if (((rec.bFlags & SUBJECT_FLAG_TOP) && s_state.query == rec.pszTitle) || (rec.bFlags & SUBJECT_FLAG_NO_PLURAL)) {
            MoveToFront(k);
            return;
        }
    }
}

// Within the leading class-1 results, finds the display text whose part after '[' agrees longest,
// letter by letter ignoring case, with the query's qualifier, and moves it to the front; the
// earliest wins ties. With no qualifier or no agreement, nBest stays 0 and nothing moves. Example:
// qualifier ART against [ARCHITECTURE] and [ARTIST] agrees for 2 and 3 letters, so the second
// moves.
void PromoteQualifiedEntry()
{
    size_t nBest = 0;
    size_t nBestAgreement = 0;
    for (size_t k = 0; k < s_state.results.size() && s_state.results[k]->nClass == 1; ++k) {
        const std::string display = RecordOf(*s_state.results[k]).pszDisplay;
        const size_t nOpen = display.find('[');
        if (nOpen == std::string::npos)
            continue;
        size_t n = 0;
        for (size_t c = nOpen + 1; c < display.size() && n < s_state.qualifier.size(); ++c, ++n)
            if (subject_text::Upper(display[c]) != s_state.qualifier[n])
                break;
        if (n > nBestAgreement) {
            nBestAgreement = n;
            nBest = k;
        }
    }
    MoveToFront(nBest);
}

// Locates, reads and walks the blocks for one key, inserting each match; the inverted pass also
// drops records whose sub-entries repeat a top result.
void RunPass(const std::string& key, bool bInverted)
{
    int nFirst = 0, nLast = 0;
    LocateSubjectBlocks(key, nFirst, nLast);
    const int nOffset = ReadSubjectBlocks(nFirst, nLast);
    if (nOffset >= 0) {
        ForEachRecord(nOffset, [&](const SubjectRecord& rec) {
            MatchState m;
            if (bInverted) {
                if (IsDuplicateSubjectEntry(rec) || !MatchInvertedTitle(s_state.inverted, rec, m))
                    return;
            } else if (!MatchSubjectTitle(s_state.query.c_str(), rec, m)) {
                return;
            }
            ApplySuffixRule(rec, m);
            InsertSubjectResult(rec, m);
        });
    }
    // Freeing the buffer here is possible because every kept record was copied into its slot.
    s_state.buffer.clear();
    s_state.buffer.shrink_to_fit();
}

}  // namespace

// Reopens from scratch: both files are opened and each failure is reported, then the whole master
// index is read and its keys rebuilt. Any failure closes everything and returns FALSE. The subject
// file stays open for later searches. FolderOf can throw instead of returning.
BOOL OpenSubjectIndex()
{
    if (s_state.bOpen)
        CloseSubjectIndex();
    BOOL bOk = TRUE;
    const CString strMasterFolder = FolderOf(DDT_INFO_DAT11);
    CRomFile master;
    const BOOL bMaster = master.Open(strMasterFolder + "MASTER.NDX", CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
    if (!bMaster) {
        ShowMessage(">>> Error opening master index file");
        bOk = FALSE;
    }
    const CString strSubjectFolder = FolderOf(DDT_INFO_DAT2);
    s_state.pSubject = new CRomFile;
    if (!s_state.pSubject->Open(strSubjectFolder + "SSUBJECT.NDX", CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
        ShowMessage(">>> Error opening sorted subject index file");
        delete s_state.pSubject;
        s_state.pSubject = NULL;
        bOk = FALSE;
    }
    if (bMaster) {
        std::vector<BYTE> data;
        try {
            const ULONGLONG nLength = master.GetLength();
            // At least one 6-byte entry, at most 16 MB.
            if (nLength < 6 || nLength > 0x1000000) {
                ShowMessage(">>> Error reading master index file");
                bOk = FALSE;
            } else {
                data.assign(static_cast<size_t>(nLength), 0);
                // A short read and a bad shared count are both reported as a read error.
                if (master.Read(data.data(), static_cast<UINT>(nLength)) != nLength || !RebuildMasterKeys(data)) {
                    ShowMessage(">>> Error reading master index file");
                    bOk = FALSE;
                }
            }
        } catch (const std::bad_alloc&) {
            ShowMessage(">>> Insufficient memory for master index");
            bOk = FALSE;
        } catch (CException* e) {
            e->Delete();
            ShowMessage(">>> Error reading master index file");
            bOk = FALSE;
        }
        // The master file is no longer needed once its keys are rebuilt in memory.
        master.Close();
    }
    s_state.results.clear();
    s_state.previous.clear();
    s_state.bOpen = bOk;
    if (!bOk) {
        CloseSubjectIndex();
        return FALSE;
    }
    return TRUE;
}

// Closes and deletes the subject file, ignoring a close error, then resets all state; this also
// frees the copies of current and previous results.
void CloseSubjectIndex()
{
    if (s_state.pSubject != NULL) {
        try {
            s_state.pSubject->Close();
        } catch (CException* e) {
            e->Delete();
        }
        delete s_state.pSubject;
    }
    s_state = SubjectState();
}

BOOL IsSubjectIndexOpen()
{
    return s_state.bOpen;
}

void SearchSubjectIndex(LPCSTR pszQuery)
{
    std::string query = pszQuery != NULL ? pszQuery : "";
    // A query of SUBJECT_QUERY_SIZE characters or more is cut to one less, with a message.
    if (query.size() >= SUBJECT_QUERY_SIZE) {
        ShowMessage(SUBJECT_MSG_QUERY_TOO_LONG);
        query.resize(SUBJECT_QUERY_SIZE - 1);
    }
    s_state.qualifier.clear();
    // Everything after the first '[' becomes the qualifier, with a trailing ']' dropped and
    // letters upper-cased; the query keeps only what comes before the bracket.
    const size_t nBracket = query.find('[');
    if (nBracket != std::string::npos) {
        std::string qualifier = query.substr(nBracket + 1);
        if (!qualifier.empty() && qualifier.back() == ']')
            qualifier.pop_back();
        for (char& c : qualifier)
            c = subject_text::Upper(c);
        s_state.qualifier = qualifier;
        query.resize(nBracket);
    }
    s_state.bNoTrueExact = true;
    s_state.bDamageReported = false;
    const subject_text::NormalizedText normal = subject_text::Normalize(query);
    s_state.query = normal.text;
    s_state.nSuffix = normal.suffix;
    s_state.bComma = normal.comma;
    // The copies of the last search stay until this one inserts its first result: the topic
    // references made from them may still be shown.
    for (auto& slot : s_state.results)
        s_state.previous.push_back(std::move(slot));
    s_state.results.clear();
    s_state.bFirstInsertion = true;
    // A query typed with a comma is already surname-first; otherwise MakeInvertedQuery builds that
    // form.
    s_state.inverted = s_state.bComma ? s_state.query : subject_text::MakeInvertedQuery(s_state.query);
    // Returning here leaves the result table empty.
    if (!s_state.bOpen || s_state.query.empty() || s_state.masterKeys.empty())
        return;

    if (!s_state.bComma)
        RunPass(s_state.query, false);
    if (!s_state.inverted.empty())
        RunPass(s_state.inverted.substr(0, s_state.inverted.find(',') + 1), true);

    // Order matters: demotion re-sorts first, then the top entry and lastly the qualified entry
    // move to the front, so the qualifier wins.
    if (s_state.bNoTrueExact)
        DemoteExactMatches();
    PromoteTopEntry();
    PromoteQualifiedEntry();

    // Keeps at most SUBJECT_MAX_RESULTS and cuts at the first result of class 3 or worse. The
    // table stays sorted by class, so this drops every class-3 result.
    size_t nKeep = std::min<size_t>(SUBJECT_MAX_RESULTS, s_state.results.size());
    size_t nListed = 0;
    while (nListed < nKeep && s_state.results[nListed]->nClass <= 2)
        ++nListed;
    s_state.results.resize(nListed);
}

int GetSubjectResultCount()
{
    return static_cast<int>(s_state.results.size());
}

BOOL GetSubjectResultInfo(int i, SubjectResultInfo& info)
{
    // An index out of range returns FALSE and leaves info unchanged.
    if (i < 0 || i >= GetSubjectResultCount())
        return FALSE;
    const ResultSlot& slot = *s_state.results[static_cast<size_t>(i)];
    const SubjectRecord rec = RecordOf(slot);
    info.nClass = slot.nClass;
    info.nPluralLength = slot.nPlural;
    info.nScore = slot.nScore;
    info.bFlags = rec.bFlags;
    info.nEntries = rec.nEntries;
    info.strTitle = rec.pszTitle;
    info.strDisplay = rec.pszDisplay;
    return TRUE;
}

CString GetSubjectQuery()
{
    return s_state.query.c_str();
}

CString GetSubjectInvertedQuery()
{
    return s_state.inverted.c_str();
}

int GetSubjectQuerySuffix()
{
    return s_state.nSuffix;
}

void GetSubjectEntry(int i, CTPReference* pReference)
{
    if (pReference == NULL || i < 0 || i >= GetSubjectResultCount())
        return;
    // The reference gets a pointer into this slot's copy plus the display offset;
    // BuildSubjectReferenceList later reads the record through that pointer.
    const SubjectRecord rec = RecordOf(*s_state.results[static_cast<size_t>(i)]);
    pReference->SetEntryCount(std::min(rec.nEntries, static_cast<int>(CTPReference::maxEntryCount)));
    pReference->SetText(rec.pszDisplay);
    pReference->SetEntry(rec.p, rec.nDisplayOffset);
}

// Re-parses the record the reference points at and turns up to its entry count of sub-entries into
// article references appended to pList. Each sub-entry has a 4-byte target, a 4-byte hit position,
// a media note index in byte 9 and a text from byte 10. The walk stops at the first sub-entry cut
// off by the record's end.
void BuildSubjectReferenceList(CTPReference* pReference, CReferenceList* pList)
{
    if (pReference == NULL || pList == NULL || pReference->GetEntry() == NULL)
        return;
    const BYTE* p = pReference->GetEntry();
    const int nLength = RecordLength(p);
    SubjectRecord rec;
    if (!ParseRecord(p, nLength, rec))
        return;
    CSearchEngine* pEngine = GetAppSearchEngine();
    HGLOBAL hTable = pEngine != NULL ? pEngine->GetRomLinkTable() : NULL;
    // The link table stays locked while the sub-entries are read and is unlocked after the loop;
    // without an engine or a table, targets are not resolved.
    const RomLinkRecord* pTable = hTable != NULL ? static_cast<const RomLinkRecord*>(::GlobalLock(hTable)) : NULL;
    int pos = rec.nEntriesOffset;
    for (int k = 0; k < pReference->GetEntryCount(); ++k) {
        if (pos + 10 > nLength)
            break;
        const int nTextEnd = TextEnd(p, nLength, pos + 10);
        if (nTextEnd < 0)
            break;
        const DWORD dwTarget = ReadU32(p + pos);
        const DWORD dwPosition = ReadU32(p + pos + 4);
        const BYTE bLabel = p[pos + 9];
        const char* pszText = reinterpret_cast<const char*>(p + pos + 10);
        pos = nTextEnd + 1;

        CTPReference* pEntry = new CTPReference;
        pEntry->SetKind(REFKIND_ARTICLE);
        CString strTitle;
        // No target gives an unplaced entry. Targets from SUBJECT_TARGET_HEADING up are
        // cross-references, prefixed "See " or "See also " for those two codes. Lower targets are
        // looked up as links.
        if (dwTarget == SUBJECT_TARGET_NONE) {
            pEntry->SetEntryCode(REFENTRY_UNPLACED);
        } else if (dwTarget >= SUBJECT_TARGET_HEADING) {
            pEntry->SetEntryCode(REFENTRY_RESULT);
            if (dwTarget == SUBJECT_TARGET_SEE)
                strTitle = "See ";
            else if (dwTarget == SUBJECT_TARGET_SEE_ALSO)
                strTitle = "See also ";
        } else {
            pEntry->SetEntryCode(REFENTRY_RESULT);
            if (pTable != NULL) {
                RomLinkRecord record;
                // Only the low 24 bits of the target name the link.
                pEngine->FindRomLink(pTable, static_cast<LONG>(dwTarget & 0xFFFFFF), record);
                pEntry->SetFromRomLink(record);
            }
        }
        CHitPosition hit;
        hit.SetValue(dwPosition);
        pEntry->AddHit(hit);
        pEntry->SetMediaNoteIndex(bLabel);
        strTitle += pszText;
        // The title, including any prefix, is cut to 255 characters.
        pEntry->SetTitle(strTitle.Left(255));
        pList->Append(pEntry);
    }
    if (pTable != NULL)
        ::GlobalUnlock(hTable);
}
