// Opening a media item in the media view from another view.
#pragma once

#include <afxwin.h>

class CReference;
class CReferenceList;

// Posts VLM_POST_TO_WINDOW (IDW_MEDIA) to pFrame with a display state made from the reference,
// whose viewer browses pList (NULL: the item alone); pFrame owns the state. The reference is
// freed (the state keeps its own copy). When the state cannot be made nothing is posted.
void PostMediaDisplay(CWnd* pFrame, CReference* pReference, CReferenceList* pList);
