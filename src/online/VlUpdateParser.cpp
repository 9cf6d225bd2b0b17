/*
 * Applies flag increment records. An add line fills a [Flag File] row through the main set and
 * adds topic rows, plus keyword rows for web sites or a random browser row for articles. A remove
 * line deletes the identifier's rows from all four tables. The stats set is opened once, in the
 * constructor, and supplies the counts behind the random ordinals; the keyword, MTL and browser
 * sets are opened for each file by OpenSideRecordsets. Every field is checked before anything is
 * written, BeginFile clears the count cache, and EndFile rebuilds the Back in Time list and stores
 * the increment name.
 */
#include "online/VlUpdateParser.h"

#include "base/FlagSet.h"
#include "base/JustLookingRandomSet.h"
#include "online/OurCenturyListSet.h"
#include "base/VLAppRecords.h"
#include "online/ModalStopWnd.h"
#include "online/SystemSet.h"

#include <afxwin.h>

#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(VlUpdateParser, VlParser)

namespace {

// These are positions in a split line. addFieldCount, 10, is the exact count an add line must
// have. fieldCount, 20, is how many fields are stored, so a remove line may carry extra fields.
enum {
    fieldOperation,
    fieldIdentifier,
    fieldTitle,
    fieldYearOrAddress,
    fieldTimeStamp,
    fieldType,
    fieldCategory,
    fieldDescription,
    fieldKeywords,
    fieldTopics,
    addFieldCount,
    fieldCount = 20
};

// The validators enforce these limits, and the web site branch of FillRecord cuts to them.
const int kLongestText = 255;
const int kLongestAddress = 150;
const int kLongestKeyword = 64;
const int kLongestYear = 4;
const int kLongestTimeStamp = 14;
const int kLongestCategory = 3;
const int kIdentifierDigits = 6;
const int kTopicDigits = 6;
// Cuts of a web site's row.
const int kSiteIdentifierCut = 14;
// These are used only when a web site's values are cut to length in FillRecord.
const int kSiteTitleCut = 100;
const int kSiteTypeCut = 2;

// The rows of the random browser's count cache in [Table Data] (its keys begin so).
const char kCountCachePrefix[] = "Dada Vaveroz Records-";

// Identifier prefixes and their [Rin Code] prefixes in the random browser.
struct RIN_CODE_PREFIX {
    LPCSTR lpszIdentifier;
    LPCSTR lpszRinCode;
};
// IsArticleIdentifier takes entries 0 to 2 by index, so the prefixes accepted and the codes mapped
// come from this one table.
const RIN_CODE_PREFIX kRinCodePrefixes[] = {{"yb", "15"}, {"sy", "17"}, {"ma", "18"}};
const char kSitePrefix[] = "ws";

// Only ASCII digits count. With nMin 0 an empty string would pass.
BOOL IsDigits(const CString& s, int nMin, int nMax)
{
    if (s.GetLength() < nMin || s.GetLength() > nMax)
        return FALSE;
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] < '0' || s[i] > '9')
            return FALSE;
    return TRUE;
}

// At most 255 characters, none a control character.
BOOL IsPlainText(const CString& s)
{
    if (s.GetLength() > kLongestText)
        return FALSE;
    for (int i = 0; i < s.GetLength(); ++i) {
        // The BYTE cast keeps characters above 127 from turning negative, so they pass; 0x7F is
        // rejected with the controls.
        const BYTE ch = static_cast<BYTE>(s[i]);
        if (ch < 0x20 || ch == 0x7F)
            return FALSE;
    }
    return TRUE;
}

// A two-letter prefix of the list and six digits.
BOOL IsIdentifierOf(const CString& s, const LPCSTR* ppszPrefixes, int nPrefixes)
{
    // Example: "yb123456" passes; "yb12345" and "xx123456" fail.
    if (s.GetLength() != 2 + kIdentifierDigits || !IsDigits(s.Mid(2), kIdentifierDigits, kIdentifierDigits))
        return FALSE;
    for (int i = 0; i < nPrefixes; ++i)
        if (s.Left(2) == ppszPrefixes[i])
            return TRUE;
    return FALSE;
}

BOOL IsArticleIdentifier(const CString& s)
{
    const LPCSTR prefixes[] = {kRinCodePrefixes[0].lpszIdentifier, kRinCodePrefixes[1].lpszIdentifier,
                               kRinCodePrefixes[2].lpszIdentifier};
    return IsIdentifierOf(s, prefixes, 3);
}

BOOL IsSiteIdentifier(const CString& s)
{
    const LPCSTR prefixes[] = {kSitePrefix};
    return IsIdentifierOf(s, prefixes, 1);
}

BOOL IsCategory(const CString& s)
{
    // "GEO" passes, while "geo", "" and "GEOG" fail.
    if (s.IsEmpty() || s.GetLength() > kLongestCategory)
        return FALSE;
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] < 'A' || s[i] > 'Z')
            return FALSE;
    return TRUE;
}

// The ";"-separated items of a field, empty items skipped.
void SplitItems(const CString& strField, CStringArray& items)
{
    // Example: "a;;b;" gives "a" and "b". An empty field gives no items.
    int nStart = 0;
    for (;;) {
        const int nSemicolon = strField.Find(';', nStart);
        CString strItem = nSemicolon < 0 ? strField.Mid(nStart) : strField.Mid(nStart, nSemicolon - nStart);
        if (!strItem.IsEmpty())
            items.Add(strItem);
        if (nSemicolon < 0)
            return;
        nStart = nSemicolon + 1;
    }
}

// An empty keyword field is valid. Only the length of each item is checked.
BOOL AreKeywords(const CString& strField)
{
    CStringArray items;
    SplitItems(strField, items);
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (items[i].GetLength() > kLongestKeyword)
            return FALSE;
    return TRUE;
}

BOOL AreTopics(const CString& strField)
{
    CStringArray items;
    SplitItems(strField, items);
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (!IsDigits(items[i], kTopicDigits, kTopicDigits))
            return FALSE;
    return TRUE;
}

// The stats column of a category code (1 "GEO" ... 8 "SOC"); 0 for any other code.
int CategoryColumn(const CString& strCategory)
{
    // Codes match by exact, case-sensitive comparison against the table, and the index plus one is
    // the column.
    for (int i = 0; i < static_cast<int>(sizeof g_flagCategories / sizeof g_flagCategories[0]); ++i)
        if (strCategory == g_flagCategories[i].lpszCode)
            return i + 1;
    return 0;
}

template <class T>
void CloseAndDelete(T*& pSet)
{
    // The pointer is cleared first and close errors are dropped, so a NULL or already freed set is
    // passed over.
    T* p = pSet;
    pSet = NULL;
    if (p == NULL)
        return;
    try {
        if (p->IsOpen())
            p->Close();
    } catch (CException* e) {
        e->Delete();
    }
    delete p;
}

}  // namespace

VlUpdateParser::VlUpdateParser(CDaoDatabase* pDatabase)
    : VlParser(pDatabase), m_pStatsSet(NULL), m_pKeywordSet(NULL), m_pMtlSet(NULL), m_pJlrcSet(NULL)
{
    BOOL bOpen = FALSE;
    // A closed or missing database makes no set, and the code falls through to the failure path.
    if (m_pDatabase != NULL && m_pDatabase->IsOpen()) {
        m_pStatsSet = new CJustLookingStatsSet(m_pDatabase);
        try {
            m_pStatsSet->Open();
            bOpen = TRUE;
        } catch (CException* e) {
            e->Delete();
        }
    }
    if (!bOpen) {
        CloseAndDelete(m_pStatsSet);
        AfxMessageBox("Unable to open Dada Vaveroz Stats table.");
        // A throwing constructor means no parser exists, so the message is the only report.
        AfxThrowUserException();
    }
}

VlUpdateParser::~VlUpdateParser()
{
    // The side sets may already be freed after Apply; CloseAndDelete tolerates their NULL
    // pointers.
    CloseSideRecordsets();
    CloseAndDelete(m_pStatsSet);
}

void VlUpdateParser::RemoveRecord()
{
    const CString& strIdentifier = Field(fieldIdentifier);
    // The filter is built once for both index tables. The browser row is found by the mapped code
    // instead: "yb123456" becomes "15123456".
    const CString strRitFilter = "RIT = " + JetTextLiteral(strIdentifier);
    VlParser::RemoveRecord();
    DeleteRows(m_pKeywordSet, strRitFilter);
    DeleteRows(m_pMtlSet, strRitFilter);
    DeleteRows(m_pJlrcSet, "[Rin Code] = " + JetTextLiteral(MapRinCode(strIdentifier)));
}

void VlUpdateParser::FillRecord()
{
    // CreateMainRecordset makes a CFlagSet, so this cast holds.
    CFlagSet* pFlags = static_cast<CFlagSet*>(m_pMainSet);
    const CString& strType = Field(fieldType);
    // Web site values are cut to their column lengths. Keywords are added only for web sites, and
    // a site gets no year and no browser row.
    if (strType == "WS") {
        pFlags->m_RIT = Field(fieldIdentifier).Left(kSiteIdentifierCut);
        pFlags->m_Title = Field(fieldTitle).Left(kSiteTitleCut);
        pFlags->m_URL = Field(fieldYearOrAddress).Left(kLongestAddress);
        pFlags->m_ArticleTimeStamp = Field(fieldTimeStamp).Left(kLongestTimeStamp);
        pFlags->m_Type = strType.Left(kSiteTypeCut);
        pFlags->m_Category = Field(fieldCategory).Left(kLongestCategory);
        pFlags->m_Description = Field(fieldDescription).Left(kLongestText);
        AddKeywords();
        AddTopics();
    } else {
        pFlags->m_RIT = Field(fieldIdentifier);
        pFlags->m_Title = Field(fieldTitle);
        // The year is validated as 1-4 digits, so atoi is exact: "1969" becomes 1969.0.
        pFlags->m_Year = static_cast<double>(atoi(Field(fieldYearOrAddress)));
        pFlags->m_ArticleTimeStamp = Field(fieldTimeStamp);
        pFlags->m_Type = strType;
        pFlags->m_Category = Field(fieldCategory);
        pFlags->m_Description = Field(fieldDescription);
        AddTopics();
        AddDadaVaverozRow();
    }
}

// The length test keeps a lone "+" from counting as an add.
BOOL VlUpdateParser::IsAddLine() { return m_strLine.GetLength() >= 2 && m_strLine[0] == '+'; }

BOOL VlUpdateParser::IsRemoveLine() { return m_strLine.GetLength() >= 2 && m_strLine[0] == '-'; }

void VlUpdateParser::OtherLine() {}

CXRecordset* VlUpdateParser::CreateMainRecordset() { return new CFlagSet(m_pDatabase); }

int VlUpdateParser::GetFieldCount() { return fieldCount; }

// Increments apply on top of the existing rows.
BOOL VlUpdateParser::ClearTableFirst() { return FALSE; }

void VlUpdateParser::OpenSideRecordsets()
{
    m_pKeywordSet = new CKeywordSet(m_pDatabase);
    // Each set opens as soon as it is created. If a later one throws, CloseSideRecordsets still
    // frees the earlier ones.
    m_pKeywordSet->Open();
    m_pMtlSet = new CMtlSet(m_pDatabase);
    m_pMtlSet->Open();
    m_pJlrcSet = new CJlrcSet(m_pDatabase);
    m_pJlrcSet->Open();
}

void VlUpdateParser::CloseSideRecordsets()
{
    CloseAndDelete(m_pKeywordSet);
    CloseAndDelete(m_pMtlSet);
    CloseAndDelete(m_pJlrcSet);
}

// With FALSE here, ApplyRecords never calls OtherLine.
BOOL VlUpdateParser::HandlesOtherLines() { return FALSE; }

BOOL VlUpdateParser::IsValidRecord()
{
    if (IsAddLine())
        return IsValidAdd();
    if (IsRemoveLine())
        return IsValidRemove();
    return TRUE;
}

BOOL VlUpdateParser::IsValidAdd() const
{
    // An add line with eleven pieces fails here, even though all eleven would be stored.
    if (m_nLineFields != addFieldCount)
        return FALSE;
    // Only the ten add fields are checked for control characters and length.
    for (int i = 0; i < addFieldCount; ++i)
        if (!IsPlainText(Field(i)))
            return FALSE;
    const CString& strType = Field(fieldType);
    const BOOL bSite = strType == "WS";
    if (!bSite && strType != "OC" && strType != "OL")
        return FALSE;
    if (bSite ? !IsSiteIdentifier(Field(fieldIdentifier)) : !IsArticleIdentifier(Field(fieldIdentifier)))
        return FALSE;
    if (Field(fieldTitle).IsEmpty())
        return FALSE;
    // A web site's third field must be an address, while an article's third field is a year of 1
    // to 4 digits.
    if (bSite ? !IsWebAddress(Field(fieldYearOrAddress)) : !IsDigits(Field(fieldYearOrAddress), 1, kLongestYear))
        return FALSE;
    return IsDigits(Field(fieldTimeStamp), 1, kLongestTimeStamp) && IsCategory(Field(fieldCategory)) &&
           AreKeywords(Field(fieldKeywords)) && AreTopics(Field(fieldTopics));
}

BOOL VlUpdateParser::IsValidRemove() const
{
    if (m_nLineFields < 2)
        return FALSE;
    // All stored fields are checked, the unused ones too, up to fieldCount; fields past 20 are not
    // checked.
    for (int i = 0; i < m_nLineFields && i < fieldCount; ++i)
        if (!IsPlainText(Field(i)))
            return FALSE;
    const CString& strIdentifier = Field(fieldIdentifier);
    return IsArticleIdentifier(strIdentifier) || IsSiteIdentifier(strIdentifier);
}

void VlUpdateParser::BeginFile()
{
    CVLAppRecords cache(m_pDatabase);
    // The prefix is escaped for Like and followed by the "*" wildcard, so only keys that begin
    // with it are deleted, inside the file's transaction.
    DeleteRows(&cache, "[Key Value] Like " + JetTextLiteral(JetLikeEscape(kCountCachePrefix) + "*"));
    cache.Close();
}

void VlUpdateParser::EndFile()
{
    // Nested in the file's transaction; the Back in Time page tells the reader when the list is
    // empty.
    if (m_pStopWnd != NULL)
        m_pStopWnd->SetStatusText("Building 'Back in Time' list.");
    COurCenturyListSet::Rebuild(m_pDatabase, FALSE);

    CSystemSet systemSet(m_pDatabase);
    systemSet.Open();
    // A set that cannot be updated records nothing, without an error. An empty table gets a new
    // row; otherwise the current row is edited.
    if (systemSet.CanUpdate()) {
        if (systemSet.IsEOF())
            systemSet.AddNew();
        else
            systemSet.Edit();
        systemSet.m_LastFlagIncrement = m_strIncrementName;
        systemSet.Update();
    }
    systemSet.Close();
}

void VlUpdateParser::ReportDamaged()
{
    AfxMessageBox("Update file " + m_strIncrementName + " is damaged.");
}

CString VlUpdateParser::MapRinCode(const CString& strIdentifier)
{
    if (strIdentifier.GetLength() >= 2) {
        // Example: "sy000042" becomes "17000042", while "ws000001" stays unchanged.
        for (const RIN_CODE_PREFIX& prefix : kRinCodePrefixes)
            if (strIdentifier.Left(2) == prefix.lpszIdentifier)
                return prefix.lpszRinCode + strIdentifier.Mid(2);
    }
    return strIdentifier;
}

BOOL VlUpdateParser::IsWebAddress(const CString& strAddress)
{
    // IsPlainText allows blanks, so they are rejected separately.
    if (strAddress.GetLength() > kLongestAddress || !IsPlainText(strAddress) || strAddress.Find(' ') >= 0)
        return FALSE;
    CString strLower = strAddress;
    strLower.MakeLower();
    int nHost;
    if (strLower.Left(7) == "http://")
        nHost = 7;
    else if (strLower.Left(8) == "https://")
        nHost = 8;
    else
        return FALSE;
    // The host runs to the path, query or fragment; an optional port follows a colon.
    int nEnd = nHost;
    while (nEnd < strAddress.GetLength() && strchr("/?#", strAddress[nEnd]) == NULL)
        ++nEnd;
    CString strHost = strAddress.Mid(nHost, nEnd - nHost);
    const int nColon = strHost.Find(':');
    if (nColon >= 0) {
        if (!IsDigits(strHost.Mid(nColon + 1), 1, 5))
            return FALSE;
        strHost = strHost.Left(nColon);
    }
    if (strHost.IsEmpty() || strHost[0] == '.' || strHost[0] == '-')
        return FALSE;
    for (int i = 0; i < strHost.GetLength(); ++i) {
        const char ch = strHost[i];
        const BOOL bLetterOrDigit = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (!bLetterOrDigit && ch != '.' && ch != '-')
            return FALSE;
    }
    return TRUE;
}

void VlUpdateParser::AddKeywords()
{
    CStringArray keywords;
    SplitItems(Field(fieldKeywords), keywords);
    // One row is added per item, each under the line's identifier.
    for (INT_PTR i = 0; i < keywords.GetSize(); ++i) {
        m_pKeywordSet->AddNew();
        m_pKeywordSet->m_RIT = Field(fieldIdentifier);
        m_pKeywordSet->m_Keyword = keywords[i];
        m_pKeywordSet->Update();
    }
}

void VlUpdateParser::AddTopics()
{
    CStringArray topics;
    SplitItems(Field(fieldTopics), topics);
    for (INT_PTR i = 0; i < topics.GetSize(); ++i) {
        m_pMtlSet->AddNew();
        m_pMtlSet->m_RIT = Field(fieldIdentifier);
        m_pMtlSet->m_MTLNumber = topics[i];
        m_pMtlSet->Update();
    }
}

void VlUpdateParser::AddDadaVaverozRow()
{
    const CString& strCategory = Field(fieldCategory);
    const int nColumn = CategoryColumn(strCategory);
    m_pJlrcSet->AddNew();
    // Any type other than "OC" is stored as "OnLine"; web sites never reach this.
    m_pJlrcSet->m_Content = Field(fieldType) == "OC" ? "Centry" : "OnLine";
    m_pJlrcSet->m_Title = Field(fieldTitle);
    m_pJlrcSet->m_RinCode = MapRinCode(Field(fieldIdentifier));
    m_pJlrcSet->m_Category = strCategory;
    m_pJlrcSet->m_WhichCD = "0";
    m_pJlrcSet->m_ShowInJustLooking = "Y";
    // The overall ordinal uses column 0. The category ordinal is drawn only for a known category,
    // and the other random columns are set to -1.
    m_pJlrcSet->m_Random = RandomOrdinal(m_pStatsSet->GetCount(0));
    m_pJlrcSet->m_RandomCategory = static_cast<short>(nColumn != 0 ? RandomOrdinal(m_pStatsSet->GetCount(nColumn)) : -1);
    m_pJlrcSet->m_RandomContent = -1;
    m_pJlrcSet->m_RandomCategoryContent = -1;
    m_pJlrcSet->m_RandomMedia = -1;
    m_pJlrcSet->m_RandomCategoryMedia = -1;
    m_pJlrcSet->Update();
}

// Example: a count of 5 gives 0 to 4.
long VlUpdateParser::RandomOrdinal(long nCount) { return nCount > 0 ? rand() % nCount : -1; }
