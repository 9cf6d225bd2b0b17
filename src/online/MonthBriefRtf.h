// CMonthBriefRtf: the rich text the Month In Brief page shows for a month: a bold heading for each
// day ("JULY 4") over that day's entries, one paragraph each; or the text that says the month has
// no entry, or that its file was damaged and removed.
//
// Entry texts come from downloaded files and are taken as plain text: "\", "{" and "}" are
// escaped, bytes of 0x80 and above become \'hh and control characters blanks, so that no entry
// can carry rich-text commands of its own.
#pragma once

#include "online/MonthBriefFile.h"

#include <afx.h>

class CMonthBriefRtf {
public:
    // The document for the entries of a month (the entries in file order; a heading each time the
    // day changes).
    static CString Entries(int nMonth, const CArray<MONTH_BRIEF_ENTRY>& entries);
    // The month has no file.
    static CString NoEntry();
    // The month's file failed its check.
    static CString Corrupted(int nMonth, int nYear);
    // The text as rich-text characters.
    static CString Escape(const CString& strText);

    // The document's start and its end.
    static const char Prolog[];
    static const char Closing[];
};
