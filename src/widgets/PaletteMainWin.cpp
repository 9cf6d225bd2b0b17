/*
 * Builds and realises a single 256-entry palette for a view that shows full-colour pictures, and
 * answers the system's palette messages for it. BuildPalette starts from the application's display
 * palette, lays the picture's colours (or a palette file's records) over the middle, sets the
 * flags and swaps the result into m_pPalette only once it was created. RealizeOwnPalette selects
 * that palette into a DC, or the application's one when the view has none. Both palette message
 * handlers go through RealizeOwnPalette. HolderOfScreenColours finds the view with a palette that
 * a window belongs to by walking up its parents.
 */
#include "widgets/PaletteMainWin.h"

#include "base/AppServices.h"

#include <cstring>
#include <vector>

namespace {

// The own block covers 64 + 182 = 246 entries, so it ends at 245 and entries 246-255 stay the
// application's. File records start at entry 63, so 193 of them reach exactly entry 255.
const int kEntries = 256;
const int kOwnFirst = 64;
const int kOwnCount = 182;  // entries 64-245
const int kFileFirst = 63;
const int kSkippedSystemPart = 54;

// The entries of a palette, at most nMax of them.
int ReadEntries(CPalette* pPalette, PALETTEENTRY* pEntries, int nMax)
{
    // A missing palette or no room gives 0, and nothing is written.
    if (pPalette == NULL || pPalette->GetSafeHandle() == NULL || nMax <= 0)
        return 0;
    int nCount = pPalette->GetEntryCount();
    if (nCount > nMax)
        nCount = nMax;
    // The count GetPaletteEntries reports is the number of entries placed, which callers use to
    // place the next block.
    return static_cast<int>(pPalette->GetPaletteEntries(0, static_cast<UINT>(nCount), pEntries));
}

void ReportDamagedFile(LPCSTR lpszFile)
{
    CString strMessage;
    strMessage.Format("The palette file %s is damaged.", lpszFile);
    AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
}

// Reads the records of a palette file over the entries from 63 on. FALSE (entries untouched
// where it matters: the caller drops them) when the file is missing, unreadable, short or
// damaged; only the last two are reported.
BOOL ReadPaletteFile(LPCSTR lpszFile, PALETTEENTRY* pEntries)
{
    CFileStatus status;
    if (lpszFile == NULL || !CFile::GetStatus(lpszFile, status))
        return FALSE;
    CFile file;
    if (!file.Open(lpszFile, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return FALSE;
    try {
        ULONGLONG nLength = file.GetLength();
        // For example, a 988-byte file leaves 988 - 212 - 4 = 772 record bytes, which is 193
        // four-byte records. A file of 216 bytes or less leaves 0 and is reported as damaged.
        ULONGLONG nRecordBytes = nLength > PALETTE_FILE_HEADER + PALETTE_FILE_TRAILER
                                     ? nLength - PALETTE_FILE_HEADER - PALETTE_FILE_TRAILER
                                     : 0;
        if (nRecordBytes == 0 || nRecordBytes % sizeof(PALETTEENTRY) != 0) {
            file.Close();
            ReportDamagedFile(lpszFile);
            return FALSE;
        }
        // Records beyond the last entry have no place in the palette and are not read.
        ULONGLONG nRecords = nRecordBytes / sizeof(PALETTEENTRY);
        if (nRecords > PALETTE_FILE_MAX_RECORDS)
            nRecords = PALETTE_FILE_MAX_RECORDS;
        UINT nBytes = static_cast<UINT>(nRecords * sizeof(PALETTEENTRY));
        std::vector<PALETTEENTRY> records(static_cast<size_t>(nRecords));
        file.Seek(PALETTE_FILE_HEADER, CFile::begin);
        if (file.Read(records.data(), nBytes) != nBytes) {
            file.Close();
            ReportDamagedFile(lpszFile);
            return FALSE;
        }
        file.Close();
        // The entries are changed only after the whole read succeeded.
        std::memcpy(pEntries + kFileFirst, records.data(), nBytes);
    } catch (CFileException* e) {
        e->Delete();
        ReportDamagedFile(lpszFile);
        return FALSE;
    }
    return TRUE;
}

}  // namespace

IMPLEMENT_DYNAMIC(CPaletteMainWin, CVLMainWin)

BEGIN_MESSAGE_MAP(CPaletteMainWin, CVLMainWin)
    ON_WM_PALETTECHANGED()
    ON_WM_QUERYNEWPALETTE()
END_MESSAGE_MAP()

CPaletteMainWin::CPaletteMainWin() = default;

CPaletteMainWin::~CPaletteMainWin()
{
    delete m_pPalette;
    m_pPalette = NULL;
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

BOOL CPaletteMainWin::BuildPalette(CPalette* pPrimary, CPalette* pSecondary, LPCSTR lpszPaletteFile,
                                   BOOL bSkipSystemPart)
{
    // LOGPALETTE already holds one entry, so 255 more are added. The block starts zeroed, so
    // entries the display palette does not fill are black.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + (kEntries - 1) * sizeof(PALETTEENTRY), 0);
    auto* pLog = reinterpret_cast<LOGPALETTE*>(block.data());
    PALETTEENTRY* pEntries = pLog->palPalEntry;
    ReadEntries(GetAppDisplayPalette(), pEntries, kEntries);

    // When the file fails, FALSE returns before anything is created, and the old palette stays in
    // place.
    if (pPrimary == NULL) {
        if (!ReadPaletteFile(lpszPaletteFile, pEntries))
            return FALSE;
    } else {
        // The view's own colours: the secondary's, then the primary's, 182 at most together.
        PALETTEENTRY* pOwn = pEntries + kOwnFirst;
        int nSecondary = ReadEntries(pSecondary, pOwn, kOwnCount);
        int nRoom = kOwnCount - nSecondary;
        int nPrimary = 0;
        if (bSkipSystemPart) {
            // For example, with a 100-entry secondary there is room for 82. A 300-entry primary
            // has 246 entries past its first 54, so 82 are taken from its entry 54. If the primary
            // has 54 entries or fewer, none are taken.
            int nAvailable = pPrimary->GetEntryCount() - kSkippedSystemPart;
            nPrimary = nAvailable < nRoom ? nAvailable : nRoom;
            if (nPrimary > 0)
                nPrimary = static_cast<int>(pPrimary->GetPaletteEntries(kSkippedSystemPart, static_cast<UINT>(nPrimary),
                                                                        pOwn + nSecondary));
            else
                nPrimary = 0;
        } else {
            nPrimary = ReadEntries(pPrimary, pOwn + nSecondary, nRoom);
        }
        // Whatever the two palettes leave of 64-245 is set to black.
        for (int i = kOwnFirst + nSecondary + nPrimary; i < kOwnFirst + kOwnCount; ++i)
            pEntries[i] = PALETTEENTRY{0, 0, 0, 0};
    }

    pLog->palVersion = 0x300;
    pLog->palNumEntries = kEntries;
    // Only 10-245 get PC_NOCOLLAPSE. This also covers entry 63 when a file was read, since the
    // flags are set after the copy.
    for (int i = 0; i < kEntries; ++i)
        pEntries[i].peFlags = (i < 10 || i >= kOwnFirst + kOwnCount) ? 0 : PC_NOCOLLAPSE;

    auto* pPalette = new CPalette;
    // The new palette replaces m_pPalette only on success; on failure the previous palette is
    // kept.
    if (!pPalette->CreatePalette(pLog)) {
        delete pPalette;
        return FALSE;
    }
    delete m_pPalette;
    m_pPalette = pPalette;
    return TRUE;
}

CPalette* CPaletteMainWin::GetScreenPalette()
{
    if (m_pPalette != NULL && m_pPalette->GetSafeHandle() != NULL)
        return m_pPalette;
    return CVLMainWin::GetScreenPalette();
}

CPaletteMainWin* CPaletteMainWin::HolderOfScreenColours(const CWnd* pWnd)
{
    // The walk stops after the first window without WS_CHILD. Only windows with a permanent MFC
    // object can match.
    for (HWND hwnd = pWnd != NULL ? pWnd->GetSafeHwnd() : NULL; hwnd != NULL;
         hwnd = (::GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) ? ::GetParent(hwnd) : NULL) {
        CPaletteMainWin* pView = DYNAMIC_DOWNCAST(CPaletteMainWin, CWnd::FromHandlePermanent(hwnd));
        if (pView != NULL && pView->m_pPalette != NULL && pView->m_pPalette->GetSafeHandle() != NULL)
            return pView;
    }
    return NULL;
}

UINT CPaletteMainWin::RealizeOwnPalette(CDC* pDC, BOOL bBackground, BOOL bNotify)
{
    // A movie holds the screen palette, unless it is this view's own (the view's palette then
    // holds the movie's colours).
    const CWnd* pMovie = AppServices().ui.pCurrentMovieWnd;
    // A movie window with no handle also blocks the view.
    if (pMovie != NULL && (pMovie->GetSafeHwnd() == NULL || !::IsChild(m_hWnd, pMovie->GetSafeHwnd())))
        return 0;
    CDC* pUse = pDC;
    HDC hOwnDC = NULL;
    if (pUse == NULL) {
        hOwnDC = GetDC();
        if (hOwnDC == NULL)
            return 0;
        pUse = CDC::FromHandle(hOwnDC);
    }
    UINT nMapped = 0;
    if (m_pPalette != NULL && m_pPalette->GetSafeHandle() != NULL) {
        pUse->SelectPalette(m_pPalette, bBackground);
        nMapped = pUse->RealizePalette();
        // In the foreground a redraw happens only when entries were mapped; bNotify forces it in
        // either case.
        if ((nMapped > 0 && !bBackground) || bNotify) {
            if (CWnd* pTop = GetTopLevelParent())
                pTop->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_NOERASE | RDW_ALLCHILDREN | RDW_FRAME);
        }
    } else if (GetAppDisplayPalette() != NULL && GetAppDisplayPalette()->GetSafeHandle() != NULL) {
        pUse->SelectPalette(GetAppDisplayPalette(), TRUE);
    }
    if (hOwnDC != NULL)
        ReleaseDC(hOwnDC);
    return nMapped;
}

void CPaletteMainWin::OnPaletteChanged(CWnd* pFocusWnd)
{
    CWnd* pTop = GetTopLevelParent();
    // A change made by this top-level window or one of its children is ignored. This keeps the
    // view from re-realising its own palette after it realised it.
    if (pFocusWnd != NULL && pTop != NULL &&
        (pFocusWnd->GetSafeHwnd() == pTop->GetSafeHwnd() || ::IsChild(pTop->GetSafeHwnd(), pFocusWnd->GetSafeHwnd())))
        return;
    CClientDC dc(this);
    RealizeOwnPalette(&dc, FALSE, TRUE);
}

BOOL CPaletteMainWin::OnQueryNewPalette()
{
    CClientDC dc(this);
    // Realises in the background without forcing a redraw, and always reports TRUE.
    RealizeOwnPalette(&dc, TRUE, FALSE);
    return TRUE;
}
