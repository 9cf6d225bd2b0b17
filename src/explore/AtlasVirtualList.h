// CAtlasVirtualList and CAtlasDistCalcVirtualList: the atlas's two alphabetical place lists over
// the virtual list base. Map Search reads "map_loc.dat" with its index "map_loc.ndx" (data folder
// kind 12) in list mode; the Distance Calculator reads "distcalc.dat" and "distcalc.ndx" (kind
// 14) in tree mode.
//
// A record is one line of at most 130 characters (a longer line is cut there), its fields
// separated by "|":
//   map_loc.dat   code | map | code | section | offset | length | place name
//   distcalc.dat  code | map | code | section | offset | length | latitude | longitude | place name
// The codes hold up to 3 characters (kept, not used); map, section, offset and length are whole
// numbers; latitude and longitude decimal degrees (north and east positive, up to 31 characters,
// within -90..90 and -180..180); the name takes the rest of the line (up to 100 characters) and
// carries no line end. A line with fewer fields, an empty field, a number field that is not a
// number, or a coordinate out of its range is damage: the list base reports it once ("The list
// file %s is damaged.") and the list ends there.
//
// Each entry's identifier is its map number; its three values are the hit position (section,
// offset, length) that marks the place on that map; in tree mode its two strings are the
// latitude and longitude texts.
#pragma once

#include "widgets/VLVirtualData.h"

#include <afx.h>

class CAtlasPlaceList : public CVLVirtualData {
    DECLARE_DYNAMIC(CAtlasPlaceList)
public:
    enum {
        kRecordLimit = 130,  // characters of a record line that are read
        kCodeLength = 3,
        kNameLength = 100,
        kCoordinateLength = 31
    };

    ~CAtlasPlaceList() override;

    // The fields of the last record read.
    LPCSTR GetCode() const { return m_szCode; }
    LPCSTR GetSecondCode() const { return m_szSecondCode; }
    long GetMapNumber() const { return m_nMapNumber; }

protected:
    // bDistances: the distance calculator's layout (latitude and longitude before the name),
    // kept in tree mode.
    explicit CAtlasPlaceList(BOOL bDistances);

    // Resolves the data folder of the kind and opens the data file and its index there. FALSE
    // with the path of the file that failed (empty when the folder could not be resolved).
    BOOL OpenPlaceFiles(int nFolderKind, LPCSTR lpszDataName, LPCSTR lpszIndexName, CString& strFailed);

    long ReadEntry(int* pId, CString* pTitle, CString* pSecond, CString* pThird) override;
    BOOL ParseLine(LPCSTR lpszLine) override;

private:
    BOOL m_bDistances;
    char m_szCode[kCodeLength + 1];
    char m_szSecondCode[kCodeLength + 1];
    long m_nMapNumber;
    long m_nHitSection;
    long m_nHitOffset;
    long m_nHitLength;
    CString m_strName;
    char m_szLatitude[kCoordinateLength + 1];
    char m_szLongitude[kCoordinateLength + 1];
};

// The Map Search list. Construction throws a user exception: silently when the data folder
// cannot be resolved; after "Unable to prepare Atlas' data." when a file cannot be opened.
class CAtlasVirtualList : public CAtlasPlaceList {
    DECLARE_DYNAMIC(CAtlasVirtualList)
public:
    CAtlasVirtualList();
};

// The Distance Calculator list. Construction throws a user exception: silently when the data
// folder cannot be resolved; after "Unable to open %s" (the file's path) when a file cannot be
// opened.
class CAtlasDistCalcVirtualList : public CAtlasPlaceList {
    DECLARE_DYNAMIC(CAtlasDistCalcVirtualList)
public:
    CAtlasDistCalcVirtualList();
};
