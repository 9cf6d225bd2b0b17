// The launcher library "LAUNCH32.dll" of the online service's client software: it starts the
// client in its folder, signs it on and hands it web pages, and tells whether the client runs and
// is on line. Our stand-in drives a stand-in client program (aolclient), see src/ClientProtocol.h.
//
// Results: 0 means yes (or success) everywhere; any other value is an error or a no.
#pragma once

#include <windef.h>

#define LAUNCH32_API extern "C" __attribute__((visibility("default")))

// Starts the client of the folder when it does not run yet; with nSignOn 1 signs it on with the
// screen name and password; hands it the URL for the client and the URL for the client's
// browser (either may be NULL or empty). 0 on success; 1 no client program in the folder (or no
// folder), 2 the client did not come up, 3 the screen name is unknown to the client, 4 the
// password is wrong, 5 the client did not answer.
LAUNCH32_API int AOLLaunch(LPCSTR pszFolder, int nSignOn, LPCSTR pszScreenName, LPCSTR pszPassword,
                           LPCSTR pszClientUrl, LPCSTR pszBrowserUrl);
// 0 when the client runs and is signed on.
LAUNCH32_API int AOLIsOnline();
// 0 when the client runs.
LAUNCH32_API int AOLIsRunning();
// The client's screen names of the folder, up to five, into five buffers of 256 bytes (an unused
// one gets an empty string). 0 on success; 1 no folder or no list of names there, 2 the list
// holds no name.
LAUNCH32_API int AOLGetScreenName(LPCSTR pszFolder, LPSTR pszName1, LPSTR pszName2, LPSTR pszName3, LPSTR pszName4,
                                  LPSTR pszName5);
