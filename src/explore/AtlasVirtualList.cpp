/*
 * Reads the pipe-separated place records behind the atlas's two place lists and opens their files.
 * ReadEntry takes one line from the base's reader, cuts it to kRecordLimit characters and hands it
 * to ParseLine. ParseLine checks every field before it stores any of them in the members.
 * ReadEntry then passes the map number, name and hit position on, and the two coordinates in the
 * distance layout. Each constructor opens its data file and then its index through OpenPlaceFiles,
 * and throws a user exception when either step fails.
 */
#include "explore/AtlasVirtualList.h"

#include "base/DataFolders.h"

#include <afxwin.h>

#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CAtlasPlaceList, CVLVirtualData)
IMPLEMENT_DYNAMIC(CAtlasVirtualList, CAtlasPlaceList)
IMPLEMENT_DYNAMIC(CAtlasDistCalcVirtualList, CAtlasPlaceList)

namespace {

// Copies at most nLimit characters into a buffer of nLimit + 1.
void CopyField(char* pTarget, const CString& strField, int nLimit)
{
    // n is the smaller of the field's length and nLimit: a 5-character field with nLimit 3 copies
    // 3 characters and puts the terminator at index 3, so the target must hold nLimit + 1.
    const int n = strField.GetLength() < nLimit ? strField.GetLength() : nLimit;
    std::memcpy(pTarget, static_cast<LPCSTR>(strField), static_cast<size_t>(n));
    pTarget[n] = '\0';
}

BOOL IsWholeNumber(const CString& strField)
{
    // At most 9 digits and no sign, so 999999999 still fits a long through atol; an empty field,
    // "-1" or "12a" fails.
    return !strField.IsEmpty() && strField.GetLength() <= 9 && strField.SpanIncluding("0123456789") == strField;
}

// A decimal number of degrees within -nLimit..nLimit: an optional sign, digits with at most one
// point, nothing else.
BOOL IsDegrees(const CString& strField, double dLimit)
{
    // The character filter comes first, so strtod never sees spaces or exponents. "1-2" passes the
    // filter, but strtod stops at '-' and pEnd is not at the end. "." alone leaves pEnd at the
    // start. "91" against a limit of 90 is out of range.
    if (strField.IsEmpty() || strField.SpanIncluding("+-.0123456789") != strField)
        return FALSE;
    char* pEnd = NULL;
    const double dValue = std::strtod(strField, &pEnd);
    return pEnd != NULL && *pEnd == '\0' && dValue >= -dLimit && dValue <= dLimit;
}

}  // namespace

CAtlasPlaceList::CAtlasPlaceList(BOOL bDistances)
    : CVLVirtualData(bDistances), m_bDistances(bDistances), m_nMapNumber(0), m_nHitSection(0), m_nHitOffset(0),
      m_nHitLength(0)
{
    m_szCode[0] = m_szSecondCode[0] = '\0';
    m_szLatitude[0] = m_szLongitude[0] = '\0';
}

CAtlasPlaceList::~CAtlasPlaceList() = default;

BOOL CAtlasPlaceList::OpenPlaceFiles(int nFolderKind, LPCSTR lpszDataName, LPCSTR lpszIndexName, CString& strFailed)
{
    // Left empty when the folder cannot be resolved, which the constructors take as a failure with
    // no message.
    strFailed.Empty();
    CString strFolder;
    if (!GetDataDir(strFolder, nFolderKind, 1, TRUE))
        return FALSE;
    const CString strData = strFolder + lpszDataName;
    // The data file is opened before its index, and strFailed names whichever of the two failed.
    if (!OpenFirstFile(strData)) {
        strFailed = strData;
        return FALSE;
    }
    const CString strIndex = strFolder + lpszIndexName;
    if (!Open(strIndex)) {
        strFailed = strIndex;
        return FALSE;
    }
    return TRUE;
}

long CAtlasPlaceList::ReadEntry(int* pId, CString* pTitle, CString* pSecond, CString* pThird)
{
    CString strLine;
    // A negative position from the reader ends the entry with -1 and leaves the output parameters
    // untouched.
    const long nPosition = ReadDataLine(strLine);
    if (nPosition < 0)
        return -1;
    if (strLine.GetLength() > kRecordLimit)
        strLine = strLine.Left(kRecordLimit);
    // A rejected line also returns -1, like the end of the data, and writes no outputs.
    if (!ParseLine(strLine))
        return -1;
    *pId = static_cast<int>(m_nMapNumber);
    *pTitle = m_strName;
    // The three reader values carry the hit position in the order section, offset, length.
    m_nReaderValues[0] = m_nHitSection;
    m_nReaderValues[1] = m_nHitOffset;
    m_nReaderValues[2] = m_nHitLength;
    // Only the distance layout has coordinates, and pSecond and pThird may each be NULL to skip
    // them.
    if (m_bDistances) {
        if (pSecond != NULL)
            *pSecond = m_szLatitude;
        if (pThird != NULL)
            *pThird = m_szLongitude;
    }
    return nPosition;
}

BOOL CAtlasPlaceList::ParseLine(LPCSTR lpszLine)
{
    // Split by hand: every field must be there and none may be empty (merging empty fields
    // would move every later field into the wrong place).
    const int nFields = m_bDistances ? 9 : 7;
    // Sized for the larger, 9-field layout, so both layouts use the same array.
    CString fields[9];
    CString strRest = lpszLine;
    // Peels off nFields - 1 fields, one at each bar. nBar < 0 means the bar is missing, and 0
    // means the field is empty; either rejects the line. The last field keeps the rest of the
    // line, including any further bars.
    for (int i = 0; i < nFields - 1; ++i) {
        const int nBar = strRest.Find('|');
        if (nBar <= 0)
            return FALSE;
        fields[i] = strRest.Left(nBar);
        strRest = strRest.Mid(nBar + 1);
    }
    fields[nFields - 1] = strRest;
    if (strRest.IsEmpty())
        return FALSE;
    // Indices 1, 3, 4 and 5 are the map, section, offset and length fields.
    for (int i : {1, 3, 4, 5})
        if (!IsWholeNumber(fields[i]))
            return FALSE;
    if (m_bDistances && (!IsDegrees(fields[6], 90.0) || !IsDegrees(fields[7], 180.0)))
        return FALSE;

    // Storing starts only after every check has passed, so a rejected line leaves the previous
    // record's fields as they were.
    CopyField(m_szCode, fields[0], kCodeLength);
    m_nMapNumber = std::atol(fields[1]);
    CopyField(m_szSecondCode, fields[2], kCodeLength);
    m_nHitSection = std::atol(fields[3]);
    m_nHitOffset = std::atol(fields[4]);
    m_nHitLength = std::atol(fields[5]);
    if (m_bDistances) {
        CopyField(m_szLatitude, fields[6], kCoordinateLength);
        CopyField(m_szLongitude, fields[7], kCoordinateLength);
    }
    m_strName = fields[nFields - 1].Left(kNameLength);
    return TRUE;
}

CAtlasVirtualList::CAtlasVirtualList() : CAtlasPlaceList(FALSE)
{
    CString strFailed;
    // The folder-kind failure throws silently; a file that fails to open shows the message first.
    if (!OpenPlaceFiles(DDT_INFO_DAT12, "map_loc.dat", "map_loc.ndx", strFailed)) {
        if (!strFailed.IsEmpty())
            AfxMessageBox("Unable to prepare Atlas' data.", MB_ICONEXCLAMATION);
        AfxThrowUserException();
    }
}

CAtlasDistCalcVirtualList::CAtlasDistCalcVirtualList() : CAtlasPlaceList(TRUE)
{
    CString strFailed;
    // Same order as the Map Search list, but the message names the path that failed.
    if (!OpenPlaceFiles(DDT_INFO_DAT14, "distcalc.dat", "distcalc.ndx", strFailed)) {
        if (!strFailed.IsEmpty()) {
            CString strText;
            strText.Format("Unable to open %s", static_cast<LPCSTR>(strFailed));
            AfxMessageBox(strText, MB_ICONEXCLAMATION);
        }
        AfxThrowUserException();
    }
}
