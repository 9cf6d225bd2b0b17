// The update record applier: applies one flag increment file ("flg%05ld.inc") to the online
// article index ([Flag File], [Flag File Keyword], [Flag File MTL]) and to the random browser
// ([Dada Vaveroz Data]), all in one transaction that also clears the browser's count cache,
// rebuilds the Back in Time list and records the file in [System Table] [Last Flag Increment].
//
// Record lines, fields separated by "|" (an empty field stays in its place):
//   add     "+|RIT|title|year or web address|time stamp|type|category|description|keywords|topics"
//           exactly these ten fields; type OC (Back in Time), OL (Special Report) or WS (web
//           site); keywords (web sites only) and topics (the six-digit RIT texts of articles)
//           are separated by ";", empty items skipped.
//   remove  "-|RIT" and any further fields, which are not used.
// Any other line is ignored. A record that breaks the rules (see IsValidRecord) makes the whole
// file damaged: nothing of it is applied, the reader is told and the file is removed so that the
// next update run fetches it again.
#pragma once

#include "online/VlParser.h"

class CJlrcSet;
class CJustLookingStatsSet;
class CKeywordSet;
class CMtlSet;

class VlUpdateParser : public VlParser {
    DECLARE_DYNAMIC(VlUpdateParser)
public:
    // On pDatabase (NULL: the application's database). Opens [Dada Vaveroz Stats]; when that
    // fails the reader is told "Unable to open Dada Vaveroz Stats table." and the user exception
    // is thrown.
    explicit VlUpdateParser(CDaoDatabase* pDatabase = NULL);
    // Closes the record sets; records nothing (Apply did, inside the file's transaction).
    ~VlUpdateParser() override;

    // Removes field 1's entry from the index tables and its random browser row (by its mapped
    // [Rin Code]).
    void RemoveRecord() override;
    // Fills the [Flag File] row by type and adds its keyword, topic and random browser rows.
    void FillRecord() override;
    BOOL IsAddLine() override;
    BOOL IsRemoveLine() override;
    void OtherLine() override;
    CXRecordset* CreateMainRecordset() override;
    int GetFieldCount() override;
    BOOL ClearTableFirst() override;
    void OpenSideRecordsets() override;
    void CloseSideRecordsets() override;
    BOOL HandlesOtherLines() override;

    // An add line: ten fields; identifier "yb", "sy" or "ma" (OC, OL) or "ws" (WS) and six
    // digits; title 1-255 characters; year one to four digits (OC, OL) or an absolute http or
    // https address with a host of at most 150 characters and no blank (WS); time stamp one to
    // fourteen digits; category one to three capital letters; keywords of 1-64 characters; topics
    // of six digits. A remove line: at least two fields and such an identifier. No field holds a
    // control character or more than 255 characters. Other lines are valid (and ignored).
    BOOL IsValidRecord() override;
    // Clears the random browser's count cache (the [Table Data] rows "Dada Vaveroz Records-...").
    void BeginFile() override;
    // Rebuilds the Back in Time list and records the file as the last applied increment.
    void EndFile() override;
    // "Update file flg00001.inc is damaged."
    void ReportDamaged() override;

    // The random browser's [Rin Code] of an identifier: a leading "yb", "sy" or "ma" becomes
    // "15", "17" or "18"; other identifiers stay as they are.
    static CString MapRinCode(const CString& strIdentifier);
    // An absolute http or https address with a host, no blank or control character, at most
    // 150 characters.
    static BOOL IsWebAddress(const CString& strAddress);

private:
    BOOL IsValidAdd() const;
    BOOL IsValidRemove() const;
    void AddKeywords();
    void AddTopics();
    void AddDadaVaverozRow();
    // rand() modulo the count; -1 for a count that is not positive.
    static long RandomOrdinal(long nCount);

    CJustLookingStatsSet* m_pStatsSet;
    CKeywordSet* m_pKeywordSet;
    CMtlSet* m_pMtlSet;
    CJlrcSet* m_pJlrcSet;
};
