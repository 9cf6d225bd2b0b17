// A logical palette made of a list of colours, as the media windows build them from a movie's,
// a simulation's or a picture's colours.
#pragma once

#include <afxwin.h>

// A palette (version 0x300) of the first nEntries colours (at most 256), flags as given; NULL
// when there are none. The caller deletes it.
HPALETTE CreateLogicalPalette(const PALETTEENTRY* pEntries, UINT nEntries);
