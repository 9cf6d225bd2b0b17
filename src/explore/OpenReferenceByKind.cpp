/*
 * Opens a reference by its kind: a map or either article kind is posted to the frame for the atlas
 * or article window, a kind isMedia accepts goes to the media display with the list fillList
 * fills, and any other kind returns FALSE.
 */
#include "explore/OpenReferenceByKind.h"

#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/ReferenceList.h"
#include "base/VLMessages.h"
#include "media/PostMediaDisplay.h"

BOOL OpenReferenceByKind(CWnd* pFrame, CReference* pReference, const std::function<BOOL(LONG nKind)>& isMedia,
                         const std::function<void(CReferenceList& list)>& fillList)
{
    const LONG nKind = pReference->GetKind();
    if (nKind == REFKIND_MAP || nKind == REFKIND_ARTICLE || nKind == REFKIND_ARTICLE2) {
        PostOwned(pFrame, VLM_OPEN_WINDOW, nKind == REFKIND_MAP ? IDW_ATLAS : IDW_ARTICLE, pReference);
        return TRUE;
    }
    if (!isMedia(nKind))
        return FALSE;
    CReferenceList list;
    fillList(list);
    PostMediaDisplay(pFrame, pReference, &list);
    return TRUE;
}
