// CVLPlusStateObj: the online view's history entry (window 8009): which of the view's faces was
// shown, the panel itself (page id 0) or one of the What's Online pages by its child window id
// (9 Article Updates, 10 Month In Brief, 11 Web Sites, 12 Back in Time, 13 Special Reports).
#pragma once

#include "base/VLStateObj.h"

class CVLPlusStateObj : public CVLStateObj {
    DECLARE_DYNAMIC(CVLPlusStateObj)
public:
    // The flags start at 1, the window id at 0 until the view sets it.
    explicit CVLPlusStateObj(UINT nPageId);
    ~CVLPlusStateObj() override;

    // A new state with the same page id, window id, flags and title; the caller owns it.
    CVLStateObj* Clone() const override;
    void SetTitle(const CString& strTitle) { m_strTitle = strTitle; }
    UINT GetPageId() const { return m_nPageId; }

    UINT m_nPageId;
};
