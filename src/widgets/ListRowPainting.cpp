#include "widgets/ListRowPainting.h"

#include "base/AppServices.h"

#include <cstring>

std::vector<CString> WrapText(CDC* pDC, const CString& strText, int nFirstWidth, int nWidth, int* pLastWidth)
{
    // The rest still to place is a range of the text: each line is made once, from its range.
    std::vector<CString> lines;
    LPCSTR pRest = strText;
    int nRest = strText.GetLength();
    int nLimit = nFirstWidth;
    int nLastWidth = -1;  // the last line's width, when it was measured whole
    do {
        int nLine = nRest;
        const int nRestWidth = pDC->GetTextExtent(pRest, nRest).cx;
        nLastWidth = nRestWidth;
        if (nRestWidth > nLimit) {
            int nCut = -1;
            for (int i = 0; i < nRest; ++i) {
                if (pRest[i] != ' ')
                    continue;
                if (pDC->GetTextExtent(pRest, i).cx > nLimit)
                    break;
                nCut = i;
            }
            if (nCut <= 0) {
                // The first blank after the start; a zero byte ends the search, as in a C string.
                nCut = -1;
                for (int i = 1; i < nRest && pRest[i] != '\0'; ++i)
                    if (pRest[i] == ' ') {
                        nCut = i;
                        break;
                    }
                if (nCut < 0)
                    nCut = nRest;
            }
            if (nCut != nRest)
                nLastWidth = -1;
            nLine = nCut;
        }
        const LPCSTR pLine = pRest;
        pRest += nLine;
        nRest -= nLine;
        while (nRest > 0 && *pRest == ' ') {
            ++pRest;
            --nRest;
        }
        // Blanks go off the line's end before its first zero byte only, as a C string's would;
        // then everything after the blanks goes.
        const int nEnd = static_cast<int>(strnlen(pLine, static_cast<size_t>(nLine)));
        int nLast = nEnd;
        while (nLast > 0 && pLine[nLast - 1] == ' ')
            --nLast;
        if (nLast < nEnd) {
            nLine = nLast;
            nLastWidth = -1;
        }
        lines.emplace_back(pLine, nLine);
        nLimit = nWidth;
    } while (nRest > 0);
    if (pLastWidth != NULL)
        *pLastWidth = nLastWidth >= 0 ? nLastWidth : pDC->GetTextExtent(lines.back()).cx;
    return lines;
}

BOOL DrawListIcon(CDC* pDC, int x, int y, UINT nIcon, int nSize)
{
    if (nIcon == 0)
        return FALSE;
    // Shared: a list draws the same few icons on every row, decoded once per module and size.
    HICON hIcon = NULL;
    if (AppServices().env.hResourceLibrary != NULL)
        hIcon = static_cast<HICON>(::LoadImage(AppServices().env.hResourceLibrary, MAKEINTRESOURCE(nIcon), IMAGE_ICON,
                                               nSize, nSize, LR_SHARED));
    if (hIcon == NULL)
        hIcon = static_cast<HICON>(
            ::LoadImage(AfxGetInstanceHandle(), MAKEINTRESOURCE(nIcon), IMAGE_ICON, nSize, nSize, LR_SHARED));
    if (hIcon == NULL)
        return FALSE;
    ::DrawIconEx(pDC->GetSafeHdc(), x, y, hIcon, nSize, nSize, 0, NULL, DI_NORMAL);
    return TRUE;
}
