// Opening a reference the reader chose, in the view for its kind: the explore views' thumbnails
// open maps, articles and media items alike.
#pragma once

#include <afxwin.h>

#include <functional>

class CReference;
class CReferenceList;

// Opens the reference and takes it over: a map in the atlas and an article in the article view
// (VLM_OPEN_WINDOW), any kind isMedia accepts in the media view (VLM_POST_TO_WINDOW) as a display
// state whose viewer browses the list fillList makes. pFrame receives the message and owns what
// it is posted. For any other kind FALSE, and the reference is still the caller's.
BOOL OpenReferenceByKind(CWnd* pFrame, CReference* pReference, const std::function<BOOL(LONG nKind)>& isMedia,
                         const std::function<void(CReferenceList& list)>& fillList);
