/*
 * Builds a media display state from a reference and posts it to the media view; the reference is
 * deleted in every case, and when construction throws, nothing is posted.
 */
#include "media/PostMediaDisplay.h"

#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/VLMessages.h"
#include "media/MediaDisplayRef.h"

void PostMediaDisplay(CWnd* pFrame, CReference* pReference, CReferenceList* pList)
{
    CMediaDisplayRef* pDisplay = NULL;
    try {
        pDisplay = new CMediaDisplayRef(pReference, pList, 0);
    } catch (CException* e) {
        e->Delete();
        pDisplay = NULL;
    }
    delete pReference;
    if (pDisplay != NULL)
        PostOwned(pFrame, VLM_POST_TO_WINDOW, IDW_MEDIA, pDisplay);
}
