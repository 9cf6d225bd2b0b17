/*
 * Builds the rich-text documents that the Month In Brief page streams into its text control. Each
 * document is Prolog, then a body, then Closing. Entries makes a heading for each run of one day,
 * followed by the escaped entry texts. NoEntry and Corrupted give fixed messages instead.
 */
#include "online/MonthBriefRtf.h"

#include <cstdio>

const char CMonthBriefRtf::Prolog[] =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}{\\f1\\froman\\fcharset2 Symbol;}"
    "{\\f2\\froman Times New Roman;}{\\f3\\fswiss\\fprq2 Arial;}}{\\colortbl\\red0\\green0\\blue0;}\\deflang1033";
const char CMonthBriefRtf::Closing[] = "\\pard\\plain\\f3\\fs20 \\par }";

CString CMonthBriefRtf::Escape(const CString& strText)
{
    CString strOut;
    for (int i = 0; i < strText.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(strText[i]);
        // A backslash or brace gets a backslash before it, so "a{b" becomes "a\{b".
        if (c == '\\' || c == '{' || c == '}') {
            strOut += '\\';
            strOut += static_cast<char>(c);
        } else if (c >= 0x80) {
            char szHex[8];
            std::snprintf(szHex, sizeof szHex, "\\'%02x", c);
            strOut += szHex;
        } else if (c < 0x20 || c == 0x7F) {
            strOut += ' ';
        } else {
            strOut += static_cast<char>(c);
        }
    }
    return strOut;
}

CString CMonthBriefRtf::Entries(int nMonth, const CArray<MONTH_BRIEF_ENTRY>& entries)
{
    const CString strMonth = CMonthBriefFile::GetMonthName(nMonth);
    CString strRtf = Prolog;
    int nLastDay = 0;
    for (int i = 0; i < entries.GetSize(); ++i) {
        const MONTH_BRIEF_ENTRY& entry = entries[i];
        // nLastDay starts at 0 and days start at 1, so the first entry always gets a heading;
        // entries for days 4, 4 and 5 give two headings.
        if (entry.nDay != nLastDay) {
            nLastDay = entry.nDay;
            CString strHeading;
            // The heading is set bold and followed by its own paragraph end; the window's day
            // search looks for that heading text.
            strHeading.Format("\\pard\\plain\\f3\\fs20\\b %s %d\\plain\\f3\\fs20 \\par ", static_cast<LPCSTR>(strMonth),
                              entry.nDay);
            strRtf += strHeading;
        }
        strRtf += Escape(entry.strText);
        // Two paragraph ends leave a blank line after each entry.
        strRtf += "\\par \\par ";
    }
    strRtf += Closing;
    return strRtf;
}

CString CMonthBriefRtf::NoEntry()
{
    CString strRtf = Prolog;
    strRtf += "\\par \\par There is no entry available for this month.\\par \\par ";
    strRtf += Closing;
    return strRtf;
}

CString CMonthBriefRtf::Corrupted(int nMonth, int nYear)
{
    const CString strMonth = CMonthBriefFile::GetMonthName(nMonth);
    CString strText;
    strText.Format("\\par \\par The Month In Brief information for %s %d has been corrupted.\\par ",
                   static_cast<LPCSTR>(strMonth), nYear);
    CString strRtf = Prolog;
    strRtf += strText;
    strRtf += "Use Veltra's Update Now feature on the What's Online screen to restore.\\par \\par ";
    strRtf += Closing;
    return strRtf;
}
