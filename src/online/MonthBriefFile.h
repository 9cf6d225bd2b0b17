// CMonthBriefFile: one Month In Brief file of the download folder, read and checked. A month file
// is named "mb" + 4-digit year + 2-digit month + "." + a version of 1-3 letters or digits; when
// several name one month, the one whose name compares greatest (case ignored) is used.
//
// The file is checked text (CTextFile): its lines
//   ";" ...          a comment, skipped wherever it stands
//   picture line     the first other line: the month picture's file name in the download folder
//                    (may be empty; a name that is not a plain picture name, 1-32 letters,
//                    digits, "_" or "-" then ".gif", counts as none)
//   "day|text"       one entry: the day of the month as 1 or 2 digits, then the entry's text up to
//                    the next "|" or the line's end; empty lines are skipped, and so are lines
//                    whose day is no day of the file's month and lines longer than 4 KB
//   "checksum..."    the checksum line ends the entries
//
// The month names and lengths of the Month In Brief page and its calendar are here too.
#pragma once

#include <afx.h>
#include <afxtempl.h>

struct MONTH_BRIEF_ENTRY {
    int nDay = 0;
    CString strText;
};

class CMonthBriefFile {
public:
    // What Read found.
    enum { readOk = 0, readUnreadable, readCorrupt };
    // The longest line an entry may have.
    enum { maxLineLength = 4096 };

    CMonthBriefFile() = default;

    // Reads the file for that month and year (the days it may name): readOk with the picture and
    // the entries; readCorrupt when its checksum fails; readUnreadable when it cannot be opened
    // (both leave the picture and the entries empty).
    int Read(LPCSTR lpszPath, int nMonth, int nYear);

    // The picture's file name ("" when the file names none or no plain picture name).
    const CString& GetPictureName() const { return m_strPicture; }
    // The entries in the order of the file.
    const CArray<MONTH_BRIEF_ENTRY>& GetEntries() const { return m_entries; }

    // The month's name in capitals ("JULY"), "" outside 1-12.
    static CString GetMonthName(int nMonth);
    // The days of the month (February has 29 in a year divisible by 4 and not by 100, or by 400);
    // 0 outside 1-12.
    static int GetDaysInMonth(int nMonth, int nYear);
    // The weekday of a date, 1 = Sunday .. 7 = Saturday (the Gregorian calendar throughout).
    static int GetWeekday(int nDay, int nMonth, int nYear);

    // The name of the month file of that year and month in the folder (with its trailing
    // backslash), the greatest when there are several; "" when none.
    static CString FindMonthFile(const CString& strDir, int nYear, int nMonth);
    // The greatest month file name of the folder, of any month; "" when none.
    static CString FindNewestMonthFile(const CString& strDir);
    // The year and month a month file name stands for (FALSE when it is no month file name).
    static BOOL ParseMonthFileName(const CString& strName, int& nYear, int& nMonth);

private:
    // The greatest name of the pattern in the folder that is a month file name.
    static CString FindGreatest(const CString& strDir, const CString& strPattern);
    // One entry line; FALSE when it is to be skipped.
    BOOL ParseEntry(const CString& strLine, int nMonth, int nYear, MONTH_BRIEF_ENTRY& entry) const;

    CString m_strPicture;
    CArray<MONTH_BRIEF_ENTRY> m_entries;
};
