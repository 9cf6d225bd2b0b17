/*
 * DAO recordsets over the flag tables. CFlagSet reads [Flag File] rows; CFlagExtrasSet joins those
 * rows to their MTL numbers through one parameter; CMtlSet reads MTL-to-RIT pairs; CKeywordSet
 * turns a typed keyword query into a filter of RIT values. FilterByKeywords runs a CKeywordSet on
 * the same database and stores the resulting "RIT = ..." chain in m_strFilter, which takes effect
 * when the flag set is next opened or requeried.
 */
#include "base/FlagSet.h"

#include "base/AppDatabase.h"

// Each category code maps to its own power of two, so bits for several categories can be ORed into
// one mask without overlap.
const FLAG_CATEGORY g_flagCategories[8] = {{"GEO", 1},  {"HIS", 2},  {"HUM", 4},  {"IND", 8},
                                           {"LIF", 16}, {"PHY", 32}, {"REC", 64}, {"SOC", 128}};

// ---- CFlagSet ----

IMPLEMENT_DYNAMIC(CFlagSet, CXRecordset)

CFlagSet::CFlagSet(CDaoDatabase* pDatabase) : CXRecordset(pDatabase), m_Year(0) { m_nFields = 9; }

CString CFlagSet::GetDefaultSQL() { return "[Flag File]"; }

// The nine outputColumn calls must stay equal in number to m_nFields, which the constructor sets
// to 9.
void CFlagSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    DFX_Text(pFX, "[RIT]", m_RIT);
    DFX_Text(pFX, "[Type]", m_Type);
    DFX_Text(pFX, "[URL]", m_URL);
    DFX_Text(pFX, "[Article TimeStamp]", m_ArticleTimeStamp);
    DFX_Text(pFX, "[Title]", m_Title);
    DFX_Text(pFX, "[Category]", m_Category);
    DFX_Text(pFX, "[Description]", m_Description);
    DFX_Text(pFX, "[Graphics List]", m_GraphicsList);
    DFX_Double(pFX, "[Year]", m_Year);
}

// The comparison ignores case, so "hum" gives 4. A code outside the table, or an empty category,
// gives 0.
LONG CFlagSet::GetCategoryBit()
{
    for (const FLAG_CATEGORY& category : g_flagCategories)
        if (m_Category.CompareNoCase(category.lpszCode) == 0)
            return category.nBit;
    return 0;
}

void CFlagSet::FilterByKeywords(LPCSTR lpszQuery)
{
    // Uses the application's database when this set was built without one.
    CKeywordSet keywords(m_pDatabase != NULL ? m_pDatabase : GetAppDatabase());
    m_strFilter = keywords.BuildRitFilter(lpszQuery);
}

// ---- CFlagExtrasSet ----

IMPLEMENT_DYNAMIC(CFlagExtrasSet, CXRecordset)

CFlagExtrasSet::CFlagExtrasSet(CDaoDatabase* pDatabase) : CXRecordset(pDatabase)
{
    m_nFields = 5;
    m_nParams = 1;
}

CString CFlagExtrasSet::GetDefaultSQL()
{
    return "[Flag File MTL] INNER JOIN [Flag File] ON [Flag File MTL].RIT = [Flag File].RIT";
}

// The five columns and one parameter must match m_nFields and m_nParams. The column names are the
// aliases that OpenForMtl's SQL gives.
void CFlagExtrasSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    DFX_Text(pFX, "RIT", m_RIT);
    DFX_Text(pFX, "TYPE", m_TYPE);
    DFX_Text(pFX, "TITLE", m_TITLE);
    DFX_Text(pFX, "DESCRIPTION", m_DESCRIPTION);
    DFX_Text(pFX, "MTL", m_MTL);
    pFX->SetFieldType(CDaoFieldExchange::param);
    DFX_Text(pFX, "[MtlParam]", m_MtlParam);
}

BOOL CFlagExtrasSet::OpenForMtl(LPCSTR lpszMtl)
{
    // The MTL number is bound as [MtlParam] rather than pasted into the SQL text. A null pointer
    // binds an empty string.
    m_MtlParam = lpszMtl != NULL ? lpszMtl : "";
    try {
        Open(AFX_DAO_USE_DEFAULT_TYPE,
             "SELECT DISTINCTROW [Flag File MTL].RIT AS RIT, [Flag File].Type AS TYPE, [Flag File].Title AS TITLE, "
             "[Flag File].Description AS DESCRIPTION, [Flag File MTL].[MTL Number] AS MTL FROM [Flag File] "
             "INNER JOIN [Flag File MTL] ON [Flag File].RIT = [Flag File MTL].RIT "
             "WHERE (([Flag File MTL].[MTL Number]=[MtlParam]));");
    } catch (CDaoException* e) {
        TRACE0("CDaoException caught!\n");
        // A DAO failure is shown to the reader in a box, and the caller gets FALSE.
        e->ReportError();
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// ---- CKeywordSet ----

IMPLEMENT_DYNAMIC(CKeywordSet, CXRecordset)

CKeywordSet::CKeywordSet(CDaoDatabase* pDatabase) : CXRecordset(pDatabase)
{
    m_nFields = 2;
    m_nParams = 1;
}

CString CKeywordSet::GetDefaultSQL() { return "[Flag File Keyword]"; }

void CKeywordSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    DFX_Text(pFX, "[RIT]", m_RIT);
    DFX_Text(pFX, "[Keyword]", m_Keyword);
    pFX->SetFieldType(CDaoFieldExchange::param);
    DFX_Text(pFX, "[KeywordParam]", m_KeywordParam);
}

namespace {

// A keyword without the characters a search word cannot hold ("-", "'" and ".").
CString WithoutWordExtras(const CString& strKeyword)
{
    CString strBare = strKeyword;
    strBare.Remove('-');
    strBare.Remove('\'');
    strBare.Remove('.');
    return strBare;
}

}  // namespace

void CKeywordSet::FindRits(LPCSTR lpszTerm, CStringArray& rits)
{
    // Matches are appended to rits, which is never cleared here. An open set is requeried with the
    // new parameter instead of being opened again.
    m_KeywordParam = lpszTerm != NULL ? lpszTerm : "";
    // The keyword itself, and keywords that read as the term once "-", "'" and "." are left out
    // (search words are typed without them: "OKeeffe" finds "o'keeffe").
    m_strFilter = "keyword = [KeywordParam] OR keyword LIKE '*-*' OR keyword LIKE '*''*' OR keyword LIKE '*.*'";
    if (IsOpen())
        Requery();
    else
        OpenRecordsetChecked();
    // The SQL filter only narrows the rows to candidates; this loop picks the real matches.
    // Example: for the term "OKeeffe", the keyword "o'keeffe" is fetched by LIKE '*''*' and kept
    // because its bare form equals the term. The empty check keeps a term made only of "-", "'" or
    // "." from matching every keyword that is all punctuation.
    const CString strBareTerm = WithoutWordExtras(m_KeywordParam);
    for (; !IsEOF(); MoveNext())
        if (m_Keyword.CompareNoCase(m_KeywordParam) == 0 ||
            (!strBareTerm.IsEmpty() && WithoutWordExtras(m_Keyword).CompareNoCase(strBareTerm) == 0))
            rits.Add(m_RIT);
}

namespace {

BOOL Contains(const CStringArray& list, const CString& rit)
{
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i] == rit)
            return TRUE;
    return FALSE;
}

// Keeps the entries of list that are (bKeep TRUE) or are not (FALSE) in other.
void KeepWhere(CStringArray& list, const CStringArray& other, BOOL bKeep)
{
    CStringArray kept;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (Contains(other, list[i]) == bKeep)
            kept.Add(list[i]);
    list.Copy(kept);
}

}  // namespace

CString CKeywordSet::BuildRitFilter(LPCSTR lpszQuery)
{
    if (!IsOpen())
        OpenRecordsetChecked();

    // Up to three terms, each followed by the operator that joins it to the next.
    enum { maxTerms = 3 };
    CString terms[maxTerms];
    char operators[maxTerms] = {0, 0, 0};
    int nTerms = 0;
    CString strRest = lpszQuery != NULL ? lpszQuery : "";
    // Example: "cat & dog ! bird" gives the terms cat, dog and bird with the operators '&' and
    // '!'. For "a&b&c&d" the loop stops at three terms, so "d" is dropped.
    while (nTerms < maxTerms) {
        strRest.TrimLeft();
        int nOperator = strRest.FindOneOf("&|!");
        if (nOperator < 0) {
            terms[nTerms] = strRest;
            terms[nTerms++].TrimRight();
            break;
        }
        terms[nTerms] = strRest.Left(nOperator);
        terms[nTerms].TrimRight();
        operators[nTerms++] = strRest[nOperator];
        strRest = strRest.Mid(nOperator + 1);
    }

    CStringArray rits;
    FindRits(terms[0], rits);
    // Operators apply left to right with no precedence: the example above yields (cat AND dog)
    // minus bird.
    for (int i = 1; i < nTerms; ++i) {
        CStringArray next;
        FindRits(terms[i], next);
        switch (operators[i - 1]) {
        case '&': KeepWhere(rits, next, TRUE); break;
        // The union appends, so a RIT found by both terms appears twice in the OR chain.
        case '|': rits.Append(next); break;
        case '!': KeepWhere(rits, next, FALSE); break;
        }
    }

    CString strFilter;
    for (INT_PTR i = 0; i < rits.GetSize(); ++i)
        strFilter += (i == 0 ? "RIT = " : " OR RIT = ") + JetTextLiteral(rits[i]);
    // When nothing matches, a filter on KEYWORD_NO_MATCH_RIT is used, because an empty m_strFilter
    // would leave the recordset unfiltered.
    if (strFilter.IsEmpty())
        strFilter = "RIT = " + JetTextLiteral(KEYWORD_NO_MATCH_RIT);
    m_strFilter = strFilter;
    return strFilter;
}

// ---- CMtlSet ----

IMPLEMENT_DYNAMIC(CMtlSet, CXRecordset)

CMtlSet::CMtlSet(CDaoDatabase* pDatabase) : CXRecordset(pDatabase) { m_nFields = 2; }

CString CMtlSet::GetDefaultSQL() { return "[Flag File MTL]"; }

void CMtlSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    DFX_Text(pFX, "[MTL Number]", m_MTLNumber);
    DFX_Text(pFX, "[RIT]", m_RIT);
}
