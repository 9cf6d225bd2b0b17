// CResourcePicture: a picture from a bitmap resource, loaded at its first use and kept; a window
// that may never paint it does not load it.
#pragma once

#include <afxwin.h>

class CDib;

class CResourcePicture {
public:
    explicit CResourcePicture(UINT nId);
    ~CResourcePicture();
    CResourcePicture(const CResourcePicture&) = delete;
    CResourcePicture& operator=(const CResourcePicture&) = delete;

    // The picture; NULL when the resource cannot be made into one (it is not tried again).
    CDib* Get();

private:
    UINT m_nId;
    CDib* m_pDib;
    BOOL m_bLooked;
};
