#include "online/VLPlusStateObj.h"

IMPLEMENT_DYNAMIC(CVLPlusStateObj, CVLStateObj)

CVLPlusStateObj::CVLPlusStateObj(UINT nPageId) : m_nPageId(nPageId)
{
}

CVLPlusStateObj::~CVLPlusStateObj() = default;

CVLStateObj* CVLPlusStateObj::Clone() const
{
    auto* pCopy = new CVLPlusStateObj(m_nPageId);
    pCopy->Assign(*this);
    return pCopy;
}
