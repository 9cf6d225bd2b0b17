/*
 * Reads the updates file once its checksum passes, sending each line before the trailer to
 * ParseLine. ParseLine fills name and size lists per kind plus the flag increment data. Check then
 * tests counts, sizes, name forms and the FL value. Callers can prune entries with RemoveAt, sum
 * up what is left with HasNoticeItems and GetNoticeMonths, and get the increment files to fetch
 * from ListIncrements.
 */
#include "online/UpdateManifest.h"

#include "common/CheckedText.h"
#include "online/DownloadName.h"
#include "online/ModalStopWnd.h"
#include "online/TextFile.h"

#include <cstdlib>
#include <cstring>

const char* const CUpdateManifest::damagedText = "Invalid online.upd format.  The updates file is damaged.";

namespace {

// Index 0 is empty so a month number 1-12 indexes its name directly.
const char* const kMonthNames[] = {"",        "January",  "February", "March",  "April",
                                   "May",     "June",     "July",     "August", "September",
                                   "October", "November", "December"};

const char kMissingArticleSizes[] = "Invalid online.upd format.  Missing Article Update file size information.";
const char kMissingMonthSizes[] = "Invalid online.upd format.  Missing Month-In-Brief file size information.";
const char kMissingPictureSizes[] = "Invalid online.upd format.  Missing Month-In-Brief graphic size information.";
const char kMissingSpotlightSizes[] =
    "Invalid online.upd format.  Missing \"Spotlight On\" file size information.";
const char kMissingIncrementSizes[] =
    "Invalid online.upd format.  Missing flag increment file size information.";

BOOL IsDigits(const CString& str, int nFrom, int nCount)
{
    if (nFrom < 0 || str.GetLength() < nFrom + nCount)
        return FALSE;
    for (int i = nFrom; i < nFrom + nCount; ++i)
        if (str[i] < '0' || str[i] > '9')
            return FALSE;
    return TRUE;
}

// The size lists' values: 1 byte to 64 MiB, decimal digits only; -1 otherwise.
long ParseSize(const CString& strValue)
{
    // Nine digits at most keep atol within a 32-bit long. A sign, a blank or "0" gives -1, as does
    // 67108865, one above 64 MiB.
    if (strValue.IsEmpty() || strValue.GetLength() > 9 || !IsDigits(strValue, 0, strValue.GetLength()))
        return -1;
    const long lSize = std::atol(strValue);
    return lSize >= 1 && lSize <= CUpdateManifest::maxFileSize ? lSize : -1;
}

// The line's values as strtok on "|" gives them, without those beginning with a blank.
void SplitValues(const CString& strValues, CStringArray& values)
{
    int nStart = 0;
    const int nLength = strValues.GetLength();
    // Each segment between separators is examined: "a||b| c" gives "a" and "b".
    while (nStart <= nLength) {
        int nEnd = strValues.Find('|', nStart);
        if (nEnd < 0)
            nEnd = nLength;
        const CString strValue = strValues.Mid(nStart, nEnd - nStart);
        if (!strValue.IsEmpty() && strValue[0] != ' ')
            values.Add(strValue);
        nStart = nEnd + 1;
    }
}

}  // namespace

CUpdateManifest::Result CUpdateManifest::Read(LPCSTR lpszPath, CString& strError, CModalStopWnd* pStop)
{
    strError.Empty();
    try {
        // The whole file is checked first; a file that cannot be opened throws and ends below as
        // the damaged text.
        if (!CTextFile::OpenVerified(lpszPath)) {
            strError = damagedText;
            return readFailed;
        }
        CTextFile file(lpszPath, CFile::modeRead | CFile::shareDenyWrite);
        CString strLine;
        while (file.ReadLine(strLine)) {
            if (IsChecksumTrailer(strLine))
                break;
            if (!ParseLine(strLine, strError))
                return readFailed;
            if (pStop != NULL && pStop->CheckStop())
                return readStopped;
        }
    } catch (CMemoryException*) {
        // Memory exceptions go to the caller; any other one is deleted, as the class library's
        // exceptions must be, and reported as damage.
        throw;
    } catch (CException* e) {
        e->Delete();
        strError = damagedText;
        return readFailed;
    }
    // A stop skips Check, leaving the lists filled only up to that line.
    return Check(strError) ? readDone : readFailed;
}

BOOL CUpdateManifest::ParseLine(const CString& strLine, CString& strError)
{
    // Checked before the comment test, so an over-long comment line fails too.
    if (strLine.GetLength() > maxLineLength) {
        strError = damagedText;
        return FALSE;
    }
    if (strLine.IsEmpty() || strLine[0] == ';')
        return TRUE;
    const int nColon = strLine.Find(':');
    // Lines without a colon are ignored; the key is all text before the first colon.
    if (nColon < 0)
        return TRUE;
    const CString strKey = strLine.Left(nColon);
    CStringArray values;
    SplitValues(strLine.Mid(nColon + 1), values);

    static const struct {
        const char* pszNames;
        const char* pszSizes;
        Kind kind;
    } kLists[] = {
        {"UP", "UPSZ", kindArticleUpdate},
        {"MB", "MBSZ", kindMonth},
        {"MBGIF", "MBGIFSZ", kindMonthPicture},
        {"SO", "SOSZ", kindSpotlight},
    };
    if (strKey == "FL") {
        if (values.GetSize() > 0)
            m_strNewestIncrement = values[0];
        return TRUE;
    }
    if (strKey == "FLSZ") {
        for (INT_PTR i = 0; i < values.GetSize(); ++i) {
            const long lSize = ParseSize(values[i]);
            // A bad size is kept as -1 so the name and size counts stay in step; Check reports it
            // as damage after the count checks.
            m_bBadSize |= lSize < 0;
            // Inserting at the front reverses the newest-first order: "FLSZ: 300|200|100" keeps
            // 100, 200, 300.
            m_incrementSizes.InsertAt(0, lSize);
        }
        return TRUE;
    }
    for (const auto& list : kLists) {
        if (strKey == list.pszNames) {
            // Repeated keys add to the same list in file order.
            m_names[list.kind].Append(values);
            return TRUE;
        }
        if (strKey == list.pszSizes) {
            for (INT_PTR i = 0; i < values.GetSize(); ++i) {
                const long lSize = ParseSize(values[i]);
                m_bBadSize |= lSize < 0;
                m_sizes[list.kind].Add(lSize);
            }
            return TRUE;
        }
    }
    return TRUE;  // a key of another version
}

BOOL CUpdateManifest::Check(CString& strError) const
{
    const auto count = [this](Kind kind, BOOL bSizes) {
        return bSizes ? m_sizes[kind].GetSize() : m_names[kind].GetSize();
    };
    // The order of these checks decides which text is shown when several fail.
    if (count(kindArticleUpdate, FALSE) != count(kindArticleUpdate, TRUE)) {
        strError = kMissingArticleSizes;
        return FALSE;
    }
    if (count(kindMonth, FALSE) != count(kindMonth, TRUE)) {
        strError = kMissingMonthSizes;
        return FALSE;
    }
    // Pictures need as many sizes as names and as many names as Month In Brief files: 2 MB names
    // with 1 MBGIF name gives the picture text.
    if (count(kindMonthPicture, TRUE) != count(kindMonthPicture, FALSE) ||
        count(kindMonth, FALSE) != count(kindMonthPicture, FALSE)) {
        strError = kMissingPictureSizes;
        return FALSE;
    }
    if (count(kindSpotlight, FALSE) != count(kindSpotlight, TRUE)) {
        strError = kMissingSpotlightSizes;
        return FALSE;
    }
    if (m_bBadSize) {
        strError = damagedText;
        return FALSE;
    }
    for (int kind = 0; kind < kindCount; ++kind)
        if (!CheckNames(static_cast<Kind>(kind), strError))
            return FALSE;
    if (!m_strNewestIncrement.IsEmpty() && GetIncrementNumber(m_strNewestIncrement) < 0) {
        strError = damagedText;
        return FALSE;
    }
    return TRUE;
}

BOOL CUpdateManifest::CheckNames(Kind kind, CString& strError) const
{
    // Indexed by Kind, so this order must follow the enum's.
    static const DOWNLOAD_KIND kKinds[] = {downloadArticleUpdate, downloadGif, downloadMonth, downloadSpotlight};
    const CStringArray& names = m_names[kind];
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const CString& strName = names[i];
        const DOWNLOAD_KIND found = GetDownloadKind(strName);
        BOOL bGood = found == kKinds[kind];
        int nYear = 0;
        int nMonth = 0;
        if (kind == kindSpotlight) {
            // A Spotlight name is judged by its own form instead of its download kind. Pictures
            // need only their kind; the other kinds also need a valid date.
            bGood = IsSpotlightName(strName);
        } else if (kind != kindMonthPicture) {
            bGood = bGood && GetNameDate(strName, FALSE, nYear, nMonth);
        }
        if (!bGood) {
            strError = damagedText;
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CUpdateManifest::ListIncrements(const CString& strLastApplied, CStringArray& names, CArray<long, long>& sizes,
                                     CString& strError) const
{
    names.RemoveAll();
    sizes.RemoveAll();
    if (m_strNewestIncrement.IsEmpty())
        return TRUE;
    // E.g. FL "flg00012" and last applied "flg00009.inc" give 3 files, flg00010.inc to
    // flg00012.inc. With 5 sizes stored the surplus is 2, so they take sizes 2, 3 and 4, the
    // newest three.
    const long nNewest = GetIncrementNumber(m_strNewestIncrement);
    long nApplied = GetIncrementNumber(strLastApplied);
    if (nApplied < 0)
        nApplied = 0;  // a name of no known form: as if nothing was applied
    if (nNewest <= nApplied)
        return TRUE;
    // The cap is tested before the sizes, so a large gap gives the damaged text.
    if (nNewest - nApplied > maxIncrements) {
        strError = damagedText;
        return FALSE;
    }
    const INT_PTR nFiles = nNewest - nApplied;
    if (m_incrementSizes.GetSize() < nFiles) {
        strError = kMissingIncrementSizes;
        return FALSE;
    }
    const INT_PTR nSurplus = m_incrementSizes.GetSize() - nFiles;
    for (long n = nApplied + 1; n <= nNewest; ++n) {
        names.Add(GetIncrementFileName(n));
        sizes.Add(m_incrementSizes[nSurplus + (n - nApplied - 1)]);
    }
    return TRUE;
}

void CUpdateManifest::RemoveAt(Kind kind, int i)
{
    m_names[kind].RemoveAt(i);
    // Both lists drop entry i so they stay aligned; i must be valid in both.
    m_sizes[kind].RemoveAt(i);
}

BOOL CUpdateManifest::HasNoticeItems() const
{
    // TRUE while an article update or Month In Brief name remains.
    return m_names[kindArticleUpdate].GetSize() > 0 || m_names[kindMonth].GetSize() > 0;
}

void CUpdateManifest::GetNoticeMonths(CStringArray& months) const
{
    months.RemoveAll();
    CArray<long, long> keys;  // year * 100 + month, ascending, each once
    for (Kind kind : {kindArticleUpdate, kindMonth}) {
        const CStringArray& names = m_names[kind];
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            int nYear = 0;
            int nMonth = 0;
            if (!GetNameDate(names[i], FALSE, nYear, nMonth))
                continue;
            // E.g. July 1999 gives 199907. An insertion sort keeps the keys ascending and skips
            // repeats; names without a valid date are left out.
            const long lKey = nYear * 100L + nMonth;
            INT_PTR at = 0;
            while (at < keys.GetSize() && keys[at] < lKey)
                ++at;
            if (at < keys.GetSize() && keys[at] == lKey)
                continue;
            keys.InsertAt(at, lKey);
        }
    }
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
        CString strMonth;
        strMonth.Format("%s %ld", static_cast<LPCSTR>(GetMonthName(static_cast<int>(keys[i] % 100))),
                        keys[i] / 100);
        months.Add(strMonth);
    }
}

BOOL CUpdateManifest::GetNameDate(const CString& strName, BOOL bSpotlight, int& nYear, int& nMonth)
{
    // Both forms need digits at 6-7; checking them first also makes the name at least 8 characters
    // long.
    if (!IsDigits(strName, 6, 2))
        return FALSE;
    if (bSpotlight) {
        if (!IsDigits(strName, 2, 3))
            return FALSE;
        // E.g. "yb199907.txt": century digit 1 and year 99 give 1999, month 07.
        nYear = 1800 + 100 * (strName[2] - '0') + std::atoi(strName.Mid(3, 2));
    } else {
        if (!IsDigits(strName, 2, 4))
            return FALSE;
        nYear = std::atoi(strName.Mid(2, 4));
    }
    nMonth = std::atoi(strName.Mid(6, 2));
    return nMonth >= 1 && nMonth <= 12;
}

BOOL CUpdateManifest::IsSpotlightName(const CString& strName)
{
    // A "Spotlight On" article is also an online article by its name.
    const DOWNLOAD_KIND kind = GetDownloadKind(strName);
    int nYear = 0;
    int nMonth = 0;
    // A length above 8 makes index 8 and index 5 readable before they are tested.
    return (kind == downloadSpotlight || kind == downloadArticle) && strName.GetLength() > 8 && strName[8] == '.' &&
           strName.Left(2).CompareNoCase("yb") == 0 && strName[5] == '9' && GetNameDate(strName, TRUE, nYear, nMonth);
}

CString CUpdateManifest::GetMonthName(int nMonth)
{
    return nMonth >= 1 && nMonth <= 12 ? CString(kMonthNames[nMonth]) : CString();
}

long CUpdateManifest::GetIncrementNumber(const CString& strName)
{
    if (strName.IsEmpty())
        return 0;
    CString strStem = strName;
    // "flg00009.inc" loses its extension; the prefix is matched in any case, so "FLG00009" gives 9
    // too, while "flg9" gives -1.
    if (strStem.GetLength() == 12 && strStem.Right(4).CompareNoCase(".inc") == 0)
        strStem = strStem.Left(8);
    if (strStem.GetLength() != 8 || strStem.Left(3).CompareNoCase("flg") != 0 || !IsDigits(strStem, 3, 5))
        return -1;
    return std::atol(strStem.Mid(3));
}

CString CUpdateManifest::GetIncrementFileName(long nNumber)
{
    CString strName;
    // Five digits with leading zeros: 10 gives "flg00010.inc".
    strName.Format("flg%05ld.inc", nNumber);
    return strName;
}
