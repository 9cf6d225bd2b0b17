/*
 * Reads and checks a Month In Brief file, finds month files in the download folder, and works out
 * month names, lengths and weekdays. The Find functions pick a file name and ParseMonthFileName
 * turns it into a year and month. Read then opens the file with CTextFile, checks its checksum and
 * fills m_strPicture and m_entries, which the getters hand on. Read clears both members first, so
 * a failed read leaves them empty.
 */
#include "online/MonthBriefFile.h"

#include "online/DownloadName.h"
#include "online/TextFile.h"

#include <cstdio>

namespace {

const char* const s_aMonthNames[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                       "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

BOOL IsChecksumLine(const CString& strLine)
{
    // The test ignores case and looks only at the first eight characters, so any line starting
    // with "checksum" ends the entries.
    return strLine.GetLength() >= 8 && strLine.Left(8).CompareNoCase("Checksum") == 0;
}

}  // namespace

CString CMonthBriefFile::GetMonthName(int nMonth)
{
    return nMonth >= 1 && nMonth <= 12 ? CString(s_aMonthNames[nMonth - 1]) : CString();
}

int CMonthBriefFile::GetDaysInMonth(int nMonth, int nYear)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (nMonth < 1 || nMonth > 12)
        return 0;
    // 2000 has 29 days in February, while 1900 has 28 because it divides by 100 and not by 400.
    if (nMonth == 2 && ((nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0))
        return 29;
    return kDays[nMonth - 1];
}

int CMonthBriefFile::GetWeekday(int nDay, int nMonth, int nYear)
{
    // Days from a fixed Sunday, counted in a year that starts in March.
    static const int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as months of the year before, so a leap day falls at the end of
    // the counted year.
    if (nMonth < 3)
        --nYear;
    long y = nYear;
    long w = (y + y / 4 - y / 100 + y / 400 + kOffsets[(nMonth - 1) % 12] + nDay) % 7;
    // The C++ % keeps the sign of a negative sum, so 7 is added to bring w back into 0-6 before
    // the 1-7 result.
    if (w < 0)
        w += 7;
    return static_cast<int>(w) + 1;
}

BOOL CMonthBriefFile::ParseMonthFileName(const CString& strName, int& nYear, int& nMonth)
{
    if (GetDownloadKind(strName) != downloadMonth)
        return FALSE;
    // The name is taken as "mb" followed by the year and the month, so "mb202407.a" gives year
    // 2024 and month 7.
    nYear = atoi(strName.Mid(2, 4));
    nMonth = atoi(strName.Mid(6, 2));
    return TRUE;
}

CString CMonthBriefFile::FindGreatest(const CString& strDir, const CString& strPattern)
{
    CString strBest;
    WIN32_FIND_DATA find{};
    HANDLE hFind = ::FindFirstFile(strDir + strPattern, &find);
    if (hFind == INVALID_HANDLE_VALUE)
        return strBest;
    do {
        const CString strName(find.cFileName);
        if ((find.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || GetDownloadKind(strName) != downloadMonth)
            continue;
        // The greatest name wins, ignoring case: of "mb202407.a" and "mb202407.B", the second is
        // returned.
        if (strBest.IsEmpty() || strName.CompareNoCase(strBest) > 0)
            strBest = strName;
    } while (::FindNextFile(hFind, &find));
    ::FindClose(hFind);
    return strBest;
}

CString CMonthBriefFile::FindMonthFile(const CString& strDir, int nYear, int nMonth)
{
    // The range keeps the "%04d" field at four digits, so the pattern always has the fixed length
    // of a month name.
    if (nYear < 0 || nYear > 9999 || nMonth < 1 || nMonth > 12)
        return CString();
    CString strPattern;
    // Year 2024 and month 7 give the pattern "mb202407.*".
    strPattern.Format("mb%04d%02d.*", nYear, nMonth);
    return FindGreatest(strDir, strPattern);
}

CString CMonthBriefFile::FindNewestMonthFile(const CString& strDir)
{
    return FindGreatest(strDir, "mb*.*");
}

BOOL CMonthBriefFile::ParseEntry(const CString& strLine, int nMonth, int nYear, MONTH_BRIEF_ENTRY& entry) const
{
    const int nBar = strLine.Find('|');
    // The bar must be the second or third character, so the day has one or two digits: "4|..." and
    // "15|..." pass, while "|..." and "123|..." do not.
    if (nBar < 1 || nBar > 2)
        return FALSE;
    int nDay = 0;
    for (int i = 0; i < nBar; ++i) {
        const char c = strLine[i];
        if (c < '0' || c > '9')
            return FALSE;
        nDay = nDay * 10 + (c - '0');
    }
    // A day past the month's end is skipped, so "31|..." in April or "29|..." in February of 2023
    // is left out.
    if (nDay < 1 || nDay > GetDaysInMonth(nMonth, nYear))
        return FALSE;
    CString strText = strLine.Mid(nBar + 1);
    // Text after a second bar is dropped: "15|Rain|extra" gives day 15 and the text "Rain".
    const int nEnd = strText.Find('|');
    if (nEnd >= 0)
        strText = strText.Left(nEnd);
    entry.nDay = nDay;
    entry.strText = strText;
    return TRUE;
}

int CMonthBriefFile::Read(LPCSTR lpszPath, int nMonth, int nYear)
{
    m_strPicture.Empty();
    m_entries.RemoveAll();
    try {
        CTextFile file(lpszPath, CFile::modeRead | CFile::shareDenyWrite);
        // A failed checksum returns before any line is read, so the picture and entries stay
        // empty.
        if (!file.VerifyChecksum())
            return readCorrupt;
        CString strLine;
        BOOL bPictureRead = FALSE;
        while (file.ReadLine(strLine)) {
            if (IsChecksumLine(strLine))
                break;
            // Comments are skipped even before the picture line, so they never take its place.
            if (!strLine.IsEmpty() && strLine[0] == ';')
                continue;
            // The first line that is not a comment is always used up as the picture line, even
            // when it is empty or no picture name.
            if (!bPictureRead) {
                bPictureRead = TRUE;
                if (GetDownloadKind(strLine) == downloadGif)
                    m_strPicture = strLine;
                continue;
            }
            if (strLine.IsEmpty() || strLine.GetLength() > maxLineLength)
                continue;
            MONTH_BRIEF_ENTRY entry;
            if (ParseEntry(strLine, nMonth, nYear, entry))
                m_entries.Add(entry);
        }
    } catch (CMemoryException*) {
        throw;
    } catch (CException* e) {
        e->Delete();
        m_strPicture.Empty();
        m_entries.RemoveAll();
        return readUnreadable;
    }
    return readOk;
}
