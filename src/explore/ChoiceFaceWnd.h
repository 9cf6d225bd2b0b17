// CChoiceFaceWnd: the face of a drop-down choice in the browsing views: a child window of a class
// of its own (registered on first use) that shows a picture (a bitmap resource, loaded at its
// first use) at its right edge. The choices derive from it and paint their own text.
#pragma once

#include "widgets/ResourcePicture.h"

#include <afxwin.h>

class CChoiceFaceWnd : public CWnd {
    DECLARE_DYNAMIC(CChoiceFaceWnd)
protected:
    explicit CChoiceFaceWnd(UINT nPictureId);

    // A visible child (clipping siblings) of the class lpszClassName: DefWindowProc's, with the
    // arrow cursor.
    BOOL CreateFace(LPCSTR lpszClassName, LPCSTR lpszWindowName, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The picture; NULL when the resource cannot be made into one.
    CDib* Picture() { return m_picture.Get(); }

private:
    CResourcePicture m_picture;
};
