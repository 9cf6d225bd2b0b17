/*
 * Builds a GDI palette from a colour array by laying it out in a zeroed LOGPALETTE block.
 */
#include "media/LogicalPalette.h"

#include <algorithm>
#include <vector>

HPALETTE CreateLogicalPalette(const PALETTEENTRY* pEntries, UINT nEntries)
{
    nEntries = std::min<UINT>(nEntries, 256);
    if (pEntries == NULL || nEntries == 0)
        return NULL;
    // LOGPALETTE already holds one entry, so the block has one spare; a count of 300 is cut to 256
    // first.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + nEntries * sizeof(PALETTEENTRY), 0);
    auto* pLog = reinterpret_cast<LOGPALETTE*>(block.data());
    pLog->palVersion = 0x300;
    pLog->palNumEntries = static_cast<WORD>(nEntries);
    std::copy(pEntries, pEntries + nEntries, pLog->palPalEntry);
    return ::CreatePalette(pLog);
}
