/*
 * Loads the picture on the first Get and keeps the result, NULL included, so a resource that fails
 * is tried only once. The destructor frees whatever was loaded.
 */
#include "widgets/ResourcePicture.h"

#include "widgets/Dib.h"

CResourcePicture::CResourcePicture(UINT nId) : m_nId(nId), m_pDib(NULL), m_bLooked(FALSE) {}

CResourcePicture::~CResourcePicture() { delete m_pDib; }

CDib* CResourcePicture::Get()
{
    if (!m_bLooked) {
        m_bLooked = TRUE;
        TRY
        {
            m_pDib = new CDib(m_nId);
        }
        CATCH_ALL(e)
        {
            m_pDib = NULL;
        }
        END_CATCH_ALL
    }
    return m_pDib;
}
