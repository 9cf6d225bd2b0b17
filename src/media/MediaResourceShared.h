// What the files of the media view share (CMediaResourceMainWin: MediaResourceMainWin.cpp and
// the MediaResource*.cpp files that continue it). Not for other users.
#pragma once

#include <afxwin.h>

namespace media_view {

// The buttons' places in m_pButtons, in their creation order.
enum { btnInstructions, btnCaption, btnGoto, btnBrowse, btnOverlay, btnEnlarge, btnReduce };

// The frame around the media and the title's colour.
const COLORREF kMediaFrame = 0x02442850;

// The box shown when a movie cannot be played.
const char kMovieErrorText[] =
    "An error has occurred while attempting to play a Quicktime\nmovie.  If this error persists, please reinstall the\n"
    "Veltra Multimedia Encyclopedia to ensure that you\nhave the correct version of Quicktime installed.\n";

// The product's profile value lpszKey is "y" (either case).
BOOL ProfileSaysYes(LPCSTR lpszKey);

}  // namespace media_view
