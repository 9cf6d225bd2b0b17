#include "explore/ChoiceFaceWnd.h"

#include "widgets/Dib.h"

IMPLEMENT_DYNAMIC(CChoiceFaceWnd, CWnd)

CChoiceFaceWnd::CChoiceFaceWnd(UINT nPictureId) : m_nPictureId(nPictureId), m_pPicture(NULL), m_bPictureLooked(FALSE)
{
}

CChoiceFaceWnd::~CChoiceFaceWnd() { delete m_pPicture; }

BOOL CChoiceFaceWnd::CreateFace(LPCSTR lpszClassName, LPCSTR lpszWindowName, const RECT& rect, CWnd* pParentWnd,
                                UINT nID)
{
    WNDCLASSA wc = {};
    HINSTANCE hInstance = AfxGetInstanceHandle();
    if (!::GetClassInfoA(hInstance, lpszClassName, &wc)) {
        wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = hInstance;
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wc.lpszClassName = lpszClassName;
        if (!::RegisterClassA(&wc))
            return FALSE;
    }
    return CWnd::Create(lpszClassName, lpszWindowName, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, pParentWnd, nID);
}

CDib* CChoiceFaceWnd::Picture()
{
    if (!m_bPictureLooked) {
        m_bPictureLooked = TRUE;
        TRY
        {
            m_pPicture = new CDib(m_nPictureId);
        }
        CATCH_ALL(e)
        {
            m_pPicture = NULL;
        }
        END_CATCH_ALL
    }
    return m_pPicture;
}
