// CUpdateManifest: the updates file "online.upd" that the Identify request brings into the
// download folder, read and checked before anything it names is fetched.
//
// The file is a checked text: its lines up to its trailer (the first line holding "checksum:" in
// any case, found as the check finds it) are the manifest, protected by the trailer's checksum;
// the lines after it belong to the message centre, which checks them on their own. A line beginning with ";" is a comment; any other line is a key,
// a colon and values separated by "|" (empty values and values beginning with a blank are
// skipped; keys are compared exactly, unknown keys are ignored):
//   FL       the newest flag increment, "flg" and five digits
//   FLSZ     the sizes of the flag increment files, newest first (kept oldest first)
//   UP UPSZ         article update files and their sizes
//   MB MBSZ         Month In Brief files and their sizes
//   MBGIF MBGIFSZ   Month In Brief pictures and their sizes
//   SO SOSZ         "Spotlight On" files and their sizes
//
// The checks: the checksum; every line at most 4 KB; each name of its kind's download form; the
// months of the dated names 01 to 12; each size 1 byte to 64 MiB; every name list as long as its
// size list; at most 500 flag increments to fetch in one run. A failed check gives the text that
// the update run shows.
#pragma once

#include <afx.h>
#include <afxcoll.h>
#include <afxtempl.h>

class CModalStopWnd;

class CUpdateManifest {
public:
    enum { maxLineLength = 4096, maxIncrements = 500 };
    static const long maxFileSize = 64L * 1024 * 1024;

    // The lists of one kind of update file: names and sizes in manifest order.
    enum Kind { kindArticleUpdate, kindMonthPicture, kindMonth, kindSpotlight, kindCount };

    // Read's outcomes.
    enum Result { readDone, readStopped, readFailed };

    CUpdateManifest() = default;
    CUpdateManifest(const CUpdateManifest&) = delete;
    CUpdateManifest& operator=(const CUpdateManifest&) = delete;

    // Reads and checks the file. pStop, when given, is asked between lines (readStopped). On
    // readFailed strError holds the text to show.
    Result Read(LPCSTR lpszPath, CString& strError, CModalStopWnd* pStop = NULL);

    // One manifest line (the file's lines before the checksum line go through here). FALSE with
    // the damaged text for a line longer than 4 KB.
    BOOL ParseLine(const CString& strLine, CString& strError);
    // The checks of the parsed lists; FALSE with the text to show.
    BOOL Check(CString& strError) const;

    // The flag increment files that follow the last applied one (its name, "flg00007.inc", or
    // empty when none): their names ("flg%05ld.inc") and sizes, oldest first. FALSE with the text
    // to show when sizes are missing or more than 500 files would follow. With no FL line, or an
    // FL not newer than the last applied one, the lists stay empty.
    BOOL ListIncrements(const CString& strLastApplied, CStringArray& names, CArray<long, long>& sizes,
                        CString& strError) const;

    const CString& GetNewestIncrement() const { return m_strNewestIncrement; }
    // The flag increment sizes, oldest first.
    const CArray<long, long>& GetIncrementSizes() const { return m_incrementSizes; }
    CStringArray& GetNames(Kind kind) { return m_names[kind]; }
    CArray<long, long>& GetSizes(Kind kind) { return m_sizes[kind]; }
    const CStringArray& GetNames(Kind kind) const { return m_names[kind]; }
    const CArray<long, long>& GetSizes(Kind kind) const { return m_sizes[kind]; }
    // Drops entry i of a kind: its name and its size.
    void RemoveAt(Kind kind, int i);
    // Nothing left to fetch of the article updates and Month In Brief files.
    BOOL HasNoticeItems() const;

    // The months of the article updates and Month In Brief files left, ascending, each once, as
    // "July 1999".
    void GetNoticeMonths(CStringArray& months) const;

    // The year and month of a dated name: an article update or Month In Brief name holds the year
    // in characters 2-5 and the month in 6-7; a "Spotlight On" name a century digit c in 2, a
    // two-digit year yy in 3-4 (the year 1800 + 100 c + yy) and the month in 6-7. FALSE for a name
    // too short or with a month outside 1-12.
    static BOOL GetNameDate(const CString& strName, BOOL bSpotlight, int& nYear, int& nMonth);
    // A "Spotlight On" name of the download names: "yb", a century digit, a two-digit year, "9",
    // a month 01-12, "." and an extension.
    static BOOL IsSpotlightName(const CString& strName);
    // "January" ... "December" for 1-12, else "".
    static CString GetMonthName(int nMonth);
    // The number of a flag increment name: "flg00009" and "flg00009.inc" give 9; -1 when the name
    // has no such form (the empty name gives 0: nothing applied yet).
    static long GetIncrementNumber(const CString& strName);
    // "flg%05ld.inc".
    static CString GetIncrementFileName(long nNumber);

    static const char* const damagedText;

private:
    BOOL CheckNames(Kind kind, CString& strError) const;

    CString m_strNewestIncrement;
    BOOL m_bBadSize = FALSE;  // a size value that is no decimal number
    CArray<long, long> m_incrementSizes;
    CStringArray m_names[kindCount];
    CArray<long, long> m_sizes[kindCount];
};
