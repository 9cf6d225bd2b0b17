/*
 * Holds a device-independent bitmap as one packed block (header, colour table, then rows) and
 * draws it on device contexts. A block can come from several sources. A bitmap resource stays
 * locked in place until MakeWritable copies it to the heap. A .bmp file is rebuilt bottom-up on
 * the heap, and GIF data is read by ReadGif. Free releases either kind of block, and
 * AttachPackedDib points m_pInfoHeader, m_pColorTable and m_pBits into it after ReadLayout or
 * IsValidPackedDib has checked the header against the bytes available. Drawing goes through
 * StretchTo to StretchDIBits; DitherTo maps colours onto a palette device, and DrawTransparent
 * masks out one colour.
 */
#include "widgets/Dib.h"

#include "base/AppServices.h"
#include "base/PaletteSelector.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

IMPLEMENT_DYNAMIC(CDib, CObject)

namespace {

// Bitmap resources from this id on live in the screen-class resource library.
const UINT kFirstLibraryBitmap = 7000;
// Limits of what the readers accept: no picture of the program comes near them, and a header
// that claims more is damaged.
const LONG kMaxDimension = 32767;
const unsigned long long kMaxImageBytes = 256ull * 1024 * 1024;

// Where the parts of a packed DIB lie, worked out from its header.
struct DibLayout {
    DWORD headerSize = 0;
    DWORD colors = 0;
    size_t tableBytes = 0;
    size_t rowLength = 0;
    LONG rows = 0;
    bool topDown = false;
    size_t imageSize = 0;  // rowLength x rows
};

// biClrUsed wins when it is set. Otherwise 1-, 4- and 8-bit pictures have a full table of 2, 16 or
// 256 entries and deeper ones have none, so 8 bits with biClrUsed 0 gives 256.
DWORD ColorCountOf(const BITMAPINFOHEADER& bih)
{
    if (bih.biClrUsed != 0)
        return bih.biClrUsed;
    return bih.biBitCount < 9 ? (DWORD(1) << bih.biBitCount) : 0;
}

// Reads the header at p (headerBytes available for header and colour table); false when it is
// no bitmap this program can draw.
bool ReadLayout(const BYTE* p, size_t headerBytes, DibLayout& layout)
{
    if (headerBytes < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, p, sizeof bih);
    // biSize may be larger than the base header, but the header must fit in the bytes given. Only
    // uncompressed single-plane pictures pass.
    if (bih.biSize < sizeof(BITMAPINFOHEADER) || bih.biSize > headerBytes || bih.biPlanes != 1 ||
        bih.biCompression != BI_RGB)
        return false;
    switch (bih.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        break;
    default:
        return false;
    }
    // Width must be positive. A negative height marks top-down rows, and a height of zero is
    // refused.
    if (bih.biWidth <= 0 || bih.biWidth > kMaxDimension || bih.biHeight == 0 || bih.biHeight < -kMaxDimension ||
        bih.biHeight > kMaxDimension)
        return false;
    layout.headerSize = bih.biSize;
    layout.colors = ColorCountOf(bih);
    // Refusing counts above 256 bounds the colour table at 1024 bytes.
    if (layout.colors > 256)
        return false;
    layout.tableBytes = size_t(4) * layout.colors;
    if (layout.headerSize + layout.tableBytes > headerBytes)
        return false;
    // Rows are padded to 32-bit boundaries: a 10-pixel 24-bit row is 240 bits, which rounds up to
    // 256 bits, or 32 bytes.
    layout.rowLength = ((size_t(bih.biWidth) * bih.biBitCount + 31) & ~size_t(31)) / 8;
    layout.topDown = bih.biHeight < 0;
    layout.rows = layout.topDown ? -bih.biHeight : bih.biHeight;
    // Computed in 64 bits so the product cannot wrap before the limit check. The widest 32-bit row
    // is 131068 bytes, and 32767 of them far exceed the limit.
    unsigned long long image = (unsigned long long)layout.rowLength * (unsigned long long)layout.rows;
    if (image > kMaxImageBytes)
        return false;
    layout.imageSize = size_t(image);
    return true;
}

}  // namespace

BOOL IsValidPackedDib(const void* lpBlock, size_t nSize)
{
    if (lpBlock == NULL)
        return FALSE;
    DibLayout layout;
    const BYTE* p = static_cast<const BYTE*>(lpBlock);
    if (!ReadLayout(p, nSize, layout))
        return FALSE;
    // The stated image size (what GetImageSize reports and MakeWritable copies) must cover the
    // rows and lie in the block.
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, p, sizeof bih);
    // A biSizeImage of 0 stands for the computed size. A stated size may be larger than the rows
    // need but not smaller: a 10 x 2 picture at 24 bits needs 64 bytes, so a stated 48 is refused.
    size_t stated = bih.biSizeImage != 0 ? bih.biSizeImage : layout.imageSize;
    if (stated < layout.imageSize)
        return FALSE;
    return layout.headerSize + layout.tableBytes + stated <= nSize;
}

CDib::CDib() = default;

CDib::CDib(UINT nResourceId)
{
    LoadFromResourceId(nResourceId);
}

CDib::CDib(HMODULE hModule, HRSRC hResource)
{
    LoadFromResource(hModule, hResource);
}

CDib::CDib(const void* lpGifBytes, UINT nLength)
{
    ReadGifMemory(lpGifBytes, nLength);
}

CDib::CDib(LPCSTR lpszFileName, LONG lOffset)
{
    ReadGifFile(lpszFileName, lOffset);
}

CDib::~CDib()
{
    Free();
    delete m_pGifMemFile;
    m_pGifMemFile = NULL;
    delete m_pGifFile;
    m_pGifFile = NULL;
}

// A resource block is released with FreeResource and a heap block with free. m_hResource tells
// which, so it must be NULL whenever m_pBlock points to heap memory.
void CDib::Free()
{
    if (m_hResource != NULL)
        ::FreeResource(m_hResource);
    else
        std::free(m_pBlock);
    m_hResource = NULL;
    m_pBlock = NULL;
    m_pInfoHeader = NULL;
    m_pColorTable = NULL;
    m_pBits = NULL;
}

HMODULE CDib::ModuleOfResourceId(UINT nId)
{
    // The library handle may be NULL; LoadFromResourceId then treats the bitmap as missing.
    return nId >= kFirstLibraryBitmap ? AppServices().env.hResourceLibrary : AfxGetInstanceHandle();
}

void CDib::LoadFromResourceId(UINT nId)
{
    HMODULE hModule = ModuleOfResourceId(nId);
    HRSRC hResource = hModule != NULL ? ::FindResource(hModule, MAKEINTRESOURCE(nId), RT_BITMAP) : NULL;
    if (hResource == NULL)
        AfxThrowResourceException();
    LoadFromResource(hModule, hResource);
}

void CDib::LoadFromResource(HMODULE hModule, HRSRC hResource)
{
    // Freed first, so a failed load leaves the object empty instead of holding the old picture.
    Free();
    try {
        m_hResource = ::LoadResource(hModule, hResource);
        void* pBlock = m_hResource != NULL ? ::LockResource(m_hResource) : NULL;
        // The block is checked against the resource's own size before AttachPackedDib sets any
        // pointer into it.
        if (pBlock == NULL || !IsValidPackedDib(pBlock, ::SizeofResource(hModule, hResource)))
            AfxThrowResourceException();
        AttachPackedDib(pBlock);
    } catch (CException*) {
        // On any failure the half-loaded resource is released and every pointer is cleared before
        // the exception goes on.
        if (m_hResource != NULL)
            ::FreeResource(m_hResource);
        m_hResource = NULL;
        m_pBlock = NULL;
        m_pInfoHeader = NULL;
        m_pColorTable = NULL;
        m_pBits = NULL;
        throw;
    }
}

void CDib::AttachPackedDib(void* lpBlock)
{
    m_pBlock = static_cast<BYTE*>(lpBlock);
    m_pInfoHeader = reinterpret_cast<BITMAPINFOHEADER*>(m_pBlock);
    m_pColorTable = reinterpret_cast<RGBQUAD*>(m_pBlock + m_pInfoHeader->biSize);
    // The bits follow the header and GetColorCount four-byte entries. The count is read from the
    // block itself, so the block must already have been checked.
    m_pBits = m_pBlock + m_pInfoHeader->biSize + 4 * GetColorCount();
}

void CDib::ReadBmpFile(LPCSTR lpszFileName)
{
    Free();
    CFile file;
    CFileException error;
    if (!file.Open(lpszFileName, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, lpszFileName);

    BITMAPFILEHEADER bfh;
    UINT nRead = file.Read(&bfh, sizeof bfh);
    // An empty file throws end-of-file, while a short or wrongly marked header only shows a
    // message and leaves the object empty.
    if (nRead == 0)
        AfxThrowFileException(CFileException::endOfFile, -1, lpszFileName);
    auto notABitmap = [] { AfxMessageBox("Not a bitmap file", MB_OK); };
    if (nRead < sizeof bfh || bfh.bfType != 0x4D42) {
        notABitmap();
        return;
    }

    // The rest of the file, then a packed block made from it: header and colour table, and the
    // rows from where the file header says they start, bottom-up.
    DWORD dwLength = file.GetLength();
    // A file no longer than its file header has no bitmap header to read.
    if (dwLength <= sizeof bfh) {
        notABitmap();
        return;
    }
    size_t nRest = dwLength - sizeof bfh;
    BYTE* pFile = static_cast<BYTE*>(std::malloc(nRest));
    if (pFile == NULL)
        AfxThrowMemoryException();
    UINT nGot = 0;
    try {
        // A read failure frees the buffer before the exception passes on.
        nGot = file.Read(pFile, static_cast<UINT>(nRest));
    } catch (CException*) {
        std::free(pFile);
        throw;
    }
    if (nGot == 0) {
        std::free(pFile);
        AfxThrowFileException(CFileException::endOfFile, -1, lpszFileName);
    }
    file.Close();

    DibLayout layout;
    size_t nBitsAt = 0;
    bool ok = ReadLayout(pFile, nGot, layout);
    if (ok) {
        // The bits start where the file header says (counted from the file's start; 0 means
        // right after the colour table), never inside the header or the colour table.
        const size_t nTableEnd = layout.headerSize + layout.tableBytes;
        // pFile starts after the file header, so that header's size is taken off bfOffBits. For
        // example, with a 40-byte header, a 256-entry table and bfOffBits 1078, the table ends at
        // 1064 and 1078 - 14 = 1064.
        if (bfh.bfOffBits == 0)
            nBitsAt = nTableEnd;
        else if (bfh.bfOffBits >= sizeof bfh)
            nBitsAt = bfh.bfOffBits - sizeof bfh;
        ok = bfh.bfOffBits == 0 || (bfh.bfOffBits >= sizeof bfh && nBitsAt >= nTableEnd);
        // The rows must also lie wholly inside the bytes read.
        ok = ok && nBitsAt <= nGot && layout.imageSize <= nGot - nBitsAt;
    }
    BYTE* pBlock = NULL;
    if (ok) {
        size_t nTableEnd = layout.headerSize + layout.tableBytes;
        pBlock = static_cast<BYTE*>(std::malloc(nTableEnd + layout.imageSize));
        if (pBlock == NULL) {
            std::free(pFile);
            AfxThrowMemoryException();
        }
        std::memcpy(pBlock, pFile, nTableEnd);
        // Rows are copied one at a time so that a top-down file comes out bottom-up; with 3 rows,
        // row 0 of the block takes file row 2.
        for (LONG row = 0; row < layout.rows; ++row) {
            LONG from = layout.topDown ? layout.rows - 1 - row : row;
            std::memcpy(pBlock + nTableEnd + size_t(row) * layout.rowLength,
                        pFile + nBitsAt + size_t(from) * layout.rowLength, layout.rowLength);
        }
        BITMAPINFOHEADER* pHeader = reinterpret_cast<BITMAPINFOHEADER*>(pBlock);
        // The header is rewritten to describe the rebuilt block: positive height, the exact image
        // size and the table's count. GetImageSize and GetColorCount then read these stored
        // values.
        pHeader->biHeight = layout.rows;
        pHeader->biSizeImage = static_cast<DWORD>(layout.imageSize);
        pHeader->biClrUsed = layout.colors;
    }
    std::free(pFile);
    if (!ok) {
        notABitmap();
        return;
    }
    AttachPackedDib(pBlock);
}

void CDib::ReadGifFile(LPCSTR lpszFileName, LONG lOffset)
{
    Free();
    m_pGifFile = new CFile;
    CFileException error;
    if (!m_pGifFile->Open(lpszFileName, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, &error)) {
        delete m_pGifFile;
        m_pGifFile = NULL;
        AfxThrowFileException(error.m_cause, error.m_lOsError, lpszFileName);
    }
    BYTE* pBlock = ReadGif(lOffset);  // a user exception passes on; the reader has let the file go
    // Abort closes the file without throwing, whatever state ReadGif left it in.
    if (m_pGifFile != NULL) {
        m_pGifFile->Abort();
        delete m_pGifFile;
        m_pGifFile = NULL;
    }
    // A NULL block means the read failed; Free leaves the object empty.
    if (pBlock == NULL)
        Free();
}

void CDib::ReadGifMemory(const void* lpBytes, UINT nLength)
{
    Free();
    // The memory file wraps the caller's bytes. It is detached before each delete on both paths,
    // so the buffer goes back to the caller's keeping.
    m_pGifMemFile = new CMemFile(static_cast<BYTE*>(const_cast<void*>(lpBytes)), nLength, 0);
    BYTE* pBlock = NULL;
    try {
        pBlock = ReadGif(-1);
    } catch (CException*) {
        Free();
        m_pGifMemFile->Detach();
        delete m_pGifMemFile;
        m_pGifMemFile = NULL;
        throw;
    }
    if (pBlock == NULL)
        Free();
    m_pGifMemFile->Detach();
    delete m_pGifMemFile;
    m_pGifMemFile = NULL;
}

LONG CDib::GetWidth() const
{
    return m_pInfoHeader != NULL ? m_pInfoHeader->biWidth : 0;
}

LONG CDib::GetHeight() const
{
    return m_pInfoHeader != NULL ? m_pInfoHeader->biHeight : 0;
}

LONG CDib::Rows() const
{
    LONG height = GetHeight();
    // The absolute value, because a top-down picture stores its height as a negative number.
    return height < 0 ? -height : height;
}

DWORD CDib::GetColorCount() const
{
    return m_pInfoHeader != NULL ? ColorCountOf(*m_pInfoHeader) : 0;
}

DWORD CDib::GetImageSize() const
{
    if (m_pInfoHeader == NULL)
        return 0;
    if (m_pInfoHeader->biSizeImage != 0)
        return m_pInfoHeader->biSizeImage;
    // When biSizeImage is 0, this uses padded row length times rows: 10 pixels at 8 bits pad to 12
    // bytes, and 5 rows give 60.
    return static_cast<DWORD>(((DWORD(m_pInfoHeader->biWidth) * m_pInfoHeader->biBitCount + 31) & ~DWORD(31)) / 8 *
                              DWORD(Rows()));
}

HPALETTE CDib::CreatePalette() const
{
    struct {
        WORD palVersion;
        WORD palNumEntries;
        PALETTEENTRY entries[256];
    } pal{};
    // The palette always has 256 entries. The picture's colours come first and the rest stay black
    // from the zeroed struct, so a picture without a table gives an all-black palette.
    pal.palVersion = 0x300;
    pal.palNumEntries = 256;
    DWORD nColors = std::min<DWORD>(GetColorCount(), 256);
    for (DWORD i = 0; i < nColors; ++i)
        pal.entries[i] = PALETTEENTRY{m_pColorTable[i].rgbRed, m_pColorTable[i].rgbGreen, m_pColorTable[i].rgbBlue, 0};
    return ::CreatePalette(reinterpret_cast<const LOGPALETTE*>(&pal));
}

void CDib::MakeWritable()
{
    // Only a resource-backed picture is copied, since a heap block is already writable.
    if (m_hResource == NULL || m_pInfoHeader == NULL)
        return;
    DWORD nTable = 4 * GetColorCount();
    size_t nBytes = size_t(m_pInfoHeader->biSize) + nTable + GetImageSize();
    BYTE* pCopy = static_cast<BYTE*>(std::malloc(nBytes));
    if (pCopy == NULL)
        AfxThrowMemoryException();
    // The copy spans header, table and GetImageSize bytes. The resource is freed only after the
    // copy, and later Free releases the new block with free.
    std::memcpy(pCopy, m_pBlock, nBytes);
    ::FreeResource(m_hResource);
    m_hResource = NULL;
    AttachPackedDib(pCopy);
}

COLORREF CDib::ReplaceColor(COLORREF crOld, COLORREF crNew)
{
    if (m_pInfoHeader == NULL)
        return crOld;
    MakeWritable();
    DWORD nColors = GetColorCount();
    // RGBQUAD takes blue, green, red in that order.
    RGBQUAD replacement{GetBValue(crNew), GetGValue(crNew), GetRValue(crNew), 0};
    if ((crNew >> 24) == 0x01) {
        // A palette index names an entry of this bitmap's own table; one beyond it replaces
        // nothing.
        DWORD index = crNew & 0xFFFF;
        if (index >= nColors)
            return crOld;
        replacement = m_pColorTable[index];
    }
    // Every table entry matching crOld's red, green and blue is replaced, so pixels using it
    // change colour without touching the bits; the return is always crOld.
    for (DWORD i = 0; i < nColors; ++i) {
        RGBQUAD& q = m_pColorTable[i];
        if (q.rgbRed == GetRValue(crOld) && q.rgbGreen == GetGValue(crOld) && q.rgbBlue == GetBValue(crOld))
            q = replacement;
    }
    return crOld;
}

void CDib::CopyRectFrom(int nDstX, int nDstY, CDib* pSource, int nSrcX, int nSrcY, UINT nWidth, UINT nHeight)
{
    // Only 8-bit bottom-up pictures take part, so one byte is one pixel and the first row of the
    // bits is the bottom row.
    if (pSource == NULL || m_pInfoHeader == NULL || pSource->m_pInfoHeader == NULL || m_pInfoHeader->biBitCount != 8 ||
        pSource->m_pInfoHeader->biBitCount != 8 || GetHeight() <= 0 || pSource->GetHeight() <= 0)
        return;
    MakeWritable();
    // Clip the block to both bitmaps.
    long long x0 = 0, y0 = 0, x1 = nWidth, y1 = nHeight;
    // For example, a 10-wide block sent to nDstX -3 from nSrcX 0 in a 20-wide destination gives x0
    // = 3 and x1 = min(10, 23, source width). Columns 3 to 9 are copied, landing from x 0.
    x0 = std::max<long long>({x0, -(long long)nDstX, -(long long)nSrcX});
    y0 = std::max<long long>({y0, -(long long)nDstY, -(long long)nSrcY});
    x1 = std::min<long long>({x1, (long long)GetWidth() - nDstX, (long long)pSource->GetWidth() - nSrcX});
    y1 = std::min<long long>({y1, (long long)GetHeight() - nDstY, (long long)pSource->GetHeight() - nSrcY});
    if (x0 >= x1 || y0 >= y1)
        return;
    const size_t nDstRow = ((size_t(GetWidth()) * 8 + 31) & ~size_t(31)) / 8;
    const size_t nSrcRow = ((size_t(pSource->GetWidth()) * 8 + 31) & ~size_t(31)) / 8;
    for (long long r = y0; r < y1; ++r) {
        // Block row r counts from the top, so it is flipped to the bottom-up storage row.
        size_t dstRow = size_t(GetHeight() - 1 - (nDstY + r));
        size_t srcRow = size_t(pSource->GetHeight() - 1 - (nSrcY + r));
        // memmove allows the source to be this same picture with overlapping areas.
        std::memmove(m_pBits + dstRow * nDstRow + size_t(nDstX + x0), pSource->m_pBits + srcRow * nSrcRow + size_t(nSrcX + x0),
                     size_t(x1 - x0));
    }
}

void CDib::StretchTo(CDC* pDC, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc,
                     UINT nUsage) const
{
    if (pDC == NULL || m_pInfoHeader == NULL)
        return;
    ::StretchDIBits(pDC->GetSafeHdc(), x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, m_pBits, GetBitmapInfo(), nUsage,
                    SRCCOPY);
}

void CDib::Draw(CDC* pDC, int x, int y, int nUsage) const
{
    int cx = GetWidth(), cy = Rows();
    // nUsage 1 treats the colour table as palette indices; any other value treats it as RGB.
    StretchTo(pDC, x, y, cx, cy, 0, 0, cx, cy, nUsage == 1 ? DIB_PAL_COLORS : DIB_RGB_COLORS);
}

namespace {

// The order in which the pixels of a 4 x 4 cell take the second colour of a mix.
const int kMixOrder[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
// A mix has 17 levels, from 0 to 16 pixels of a cell taking the second colour.
const int kMixSteps = 16;
// How many of the nearest palette colours a mix is made of.
const size_t kMixCandidates = 8;

// Plain squared RGB distance with no weighting, so black to pure red is 65025.
int Distance2(COLORREF a, COLORREF b)
{
    const int dr = GetRValue(a) - GetRValue(b), dg = GetGValue(a) - GetGValue(b), db = GetBValue(a) - GetBValue(b);
    return dr * dr + dg * dg + db * db;
}

// Two palette colours and how many pixels of a cell's 16 take the second.
struct ColourMix {
    COLORREF first = 0, second = 0;
    int nSecond = 0;
};

// The mix of two palette colours that comes nearest a colour. Colours far apart count against
// their mix (a coarse pattern shows as one), so a colour the palette nearly holds takes that
// colour alone.
ColourMix NearestMix(COLORREF c, const std::vector<COLORREF>& palette)
{
    // The copy is partly sorted so its first n entries, at most eight, are the ones nearest c.
    std::vector<COLORREF> near(palette);
    const size_t n = std::min(kMixCandidates, near.size());
    std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(n), near.end(),
                      [&](COLORREF a, COLORREF b) { return Distance2(a, c) < Distance2(b, c); });
    ColourMix best;
    long long bestError = -1;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i; j < n; ++j) {
            const COLORREF a = near[i], b = near[j];
            const long long spread = Distance2(a, b);
            // A colour paired with itself is tried only unmixed. Other pairs are tried at every
            // step, from all first colour to all second.
            for (int k = 0; k <= (i == j ? 0 : kMixSteps); ++k) {
                auto mixed = [&](int from, int to) { return (from * (kMixSteps - k) + to * k) / kMixSteps; };
                const COLORREF m = RGB(mixed(GetRValue(a), GetRValue(b)), mixed(GetGValue(a), GetGValue(b)),
                                       mixed(GetBValue(a), GetBValue(b)));
                // A mid grey halfway between palette black and white scores 16 x 3 + 195075 as a
                // mix. A palette grey off by up to 63 in each channel scores less, so it is used
                // alone.
                const long long error = 16LL * Distance2(m, c) + (k == 0 || k == kMixSteps ? 0 : spread);
                // Only a strictly smaller error replaces the best, so among ties the pair tried
                // first is kept.
                if (bestError < 0 || error < bestError) {
                    bestError = error;
                    best = ColourMix{a, b, k};
                }
            }
        }
    return best;
}

}  // namespace

void CDib::DrawDithered(CDC* pDC, int x, int y) const
{
    DitherTo(pDC, x, y, GetWidth(), Rows());
}

void CDib::DrawDitheredInRect(CDC* pDC, const RECT* pRect) const
{
    if (pRect != NULL)
        DitherTo(pDC, pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top);
}

void CDib::DitherTo(CDC* pDC, int x, int y, int cx, int cy) const
{
    if (pDC == NULL || m_pInfoHeader == NULL || cx <= 0 || cy <= 0)
        return;
    const RECT target{x, y, x + cx, y + cy};
    const HPALETTE hPalette = static_cast<HPALETTE>(::GetCurrentObject(pDC->GetSafeHdc(), OBJ_PAL));
    CPalette* pPalette = hPalette != NULL ? CPalette::FromHandle(hPalette) : NULL;
    const int nEntries = pPalette != NULL ? pPalette->GetEntryCount() : 0;
    // Without a palette device or a selected palette that has entries, the picture is drawn
    // plainly.
    if (!(pDC->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) || nEntries <= 0) {
        DrawInRect(pDC, &target);
        return;
    }
    std::vector<PALETTEENTRY> entries(static_cast<size_t>(nEntries));
    pPalette->GetPaletteEntries(0, static_cast<UINT>(nEntries), entries.data());
    std::vector<COLORREF> palette;
    for (const PALETTEENTRY& e : entries)
        palette.push_back(RGB(e.peRed, e.peGreen, e.peBlue));

    // The picture's own colours, drawn on a true-colour surface, become palette colours.
    const int w = cx, h = cy;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height makes the surface top-down, so pixel row 0 is the top row, as the loop
    // below assumes.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pvBits = NULL;
    CDC surfaceDC;
    if (!surfaceDC.CreateCompatibleDC(NULL))
        return;
    HBITMAP hSurface = ::CreateDIBSection(surfaceDC.GetSafeHdc(), &info, DIB_RGB_COLORS, &pvBits, NULL, 0);
    if (hSurface == NULL || pvBits == NULL) {
        DrawInRect(pDC, &target);
        return;
    }
    HGDIOBJ hOld = ::SelectObject(surfaceDC.GetSafeHdc(), hSurface);
    const RECT whole{0, 0, w, h};
    DrawInRect(&surfaceDC, &whole);
    ::GdiFlush();
    auto* pPixels = static_cast<DWORD*>(pvBits);
    // Mixes are cached for each distinct colour, so a picture with few colours calls NearestMix
    // only a few times.
    std::unordered_map<DWORD, ColourMix> mixes;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            DWORD& pixel = pPixels[static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)];
            // In the surface, red sits in bits 16 to 23 and blue in bits 0 to 7, the reverse of
            // COLORREF; hence the shifts when building the colour to match.
            const DWORD rgb = pixel & 0xFFFFFF;
            auto found = mixes.find(rgb);
            if (found == mixes.end())
                found = mixes.emplace(rgb, NearestMix(RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF), palette)).first;
            const ColourMix& mix = found->second;
            // The cell is picked by screen position, so separate draws line up. A pixel takes the
            // second colour when its cell value is below nSecond; nSecond 4 colours 4 of the 16
            // cells.
            const COLORREF c = kMixOrder[(y + row) & 3][(x + col) & 3] < mix.nSecond ? mix.second : mix.first;
            pixel = (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c);
        }
    ::StretchDIBits(pDC->GetSafeHdc(), x, y, w, h, 0, 0, w, h, pvBits, &info, DIB_RGB_COLORS, SRCCOPY);
    ::SelectObject(surfaceDC.GetSafeHdc(), hOld);
    ::DeleteObject(hSurface);
}

void CDib::DrawStretched(CDC* pDC, int x, int y, int cx, int cy) const
{
    StretchTo(pDC, x, y, cx, cy, 0, 0, GetWidth(), Rows(), DIB_RGB_COLORS);
}

void CDib::DrawRect(CDC* pDC, const RECT* pDst, const RECT* pSrc) const
{
    if (pDst == NULL || pSrc == NULL)
        return;
    StretchTo(pDC, pDst->left, pDst->top, pDst->right - pDst->left, pDst->bottom - pDst->top, pSrc->left, pSrc->top,
              pSrc->right - pSrc->left, pSrc->bottom - pSrc->top, DIB_RGB_COLORS);
}

void CDib::DrawInBox(CDC* pDC, const int box[4]) const
{
    if (box == NULL)
        return;
    StretchTo(pDC, box[0], box[1], box[2], box[3], 0, 0, GetWidth(), Rows(), DIB_RGB_COLORS);
}

void CDib::DrawInRect(CDC* pDC, const RECT* pRect) const
{
    if (pRect == NULL)
        return;
    StretchTo(pDC, pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top, 0, 0, GetWidth(),
              Rows(), DIB_RGB_COLORS);
}

void CDib::DrawTransparent(CDC* pDC, int x, int y, COLORREF crTransparent) const
{
    if (pDC == NULL || m_pInfoHeader == NULL)
        return;
    const int w = GetWidth(), h = Rows();
    CBitmap mask;
    // A monochrome bitmap, one bit per pixel, for the mask.
    if (!mask.CreateBitmap(w, h, 1, 1, NULL))
        return;
    CDC imageDC;
    CBitmap image;
    if (!imageDC.CreateCompatibleDC(pDC) || !image.CreateCompatibleBitmap(pDC, w, h))
        return;
    CBitmap* pOldImage = imageDC.SelectObject(&image);
    {
        CPalettePaintDC palette(&imageDC, TRUE);
        Draw(&imageDC, 0, 0, 0);

        // The mask: white where the image has the transparent colour, black elsewhere.
        CDC maskDC;
        if (maskDC.CreateCompatibleDC(pDC)) {
            CBitmap* pOldMask = maskDC.SelectObject(&mask);
            // When colour is copied to a monochrome DC, pixels equal to the source's background
            // colour turn white and all others black; this builds the mask.
            imageDC.SetBkColor(crTransparent);
            maskDC.BitBlt(0, 0, w, h, &imageDC, 0, 0, SRCCOPY);

            // Target ^ image, cleared where the image is opaque, ^ image again: the target
            // where transparent, the image elsewhere.
            CDC workDC;
            CBitmap work;
            if (workDC.CreateCompatibleDC(pDC) && work.CreateCompatibleBitmap(pDC, w, h)) {
                CBitmap* pOldWork = workDC.SelectObject(&work);
                workDC.BitBlt(0, 0, w, h, pDC, x, y, SRCCOPY);
                workDC.BitBlt(0, 0, w, h, &imageDC, 0, 0, SRCINVERT);
                workDC.BitBlt(0, 0, w, h, &maskDC, 0, 0, SRCAND);
                workDC.BitBlt(0, 0, w, h, &imageDC, 0, 0, SRCINVERT);
                pDC->BitBlt(x, y, w, h, &workDC, 0, 0, SRCCOPY);
                workDC.SelectObject(pOldWork);
            }
            maskDC.SelectObject(pOldMask);
        }
    }
    // Restores the DC's original bitmap so that image is no longer selected when it is released.
    imageDC.SelectObject(pOldImage);
}
