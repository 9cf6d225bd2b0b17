// What the stand-in launcher and the stand-in client program agree on.
//
// The client program lies in the client folder as "aolclient.exe" and runs with that folder as
// its current one. Files of the folder:
// - "names.txt": the screen names, one a line, at most five used; a name may be followed by a
//   tab and the password the client accepts for it (no password: any is accepted).
// - "client.ini", section [Client]: Frame = 25 or 30 (the window class "AOL Frame25" or
//   "AOL Frame30"; any other number: the class "VlAolClient", found only by its title);
//   SignOnDelay = milliseconds from a sign-on request until the client is on line (-1: never);
//   QuitAfter = milliseconds from the first request until the client ends by itself (absent:
//   never).
// - "client.log": what the client did, one line each ("start", "signon <name>", "online",
//   "client url <url>", "browser url <url>", "minimised", "quit", "close").
//
// The delays are measured on the caller's clock (GetTickCount of the process that loaded the
// launcher): every request carries the caller's tick count.
//
// Requests reach the client's top-level window as WM_COPYDATA; dwData is the request, the data a
// text of lines (the caller's tick count first); the answer is the message's result.
#pragma once

#define AOLCLIENT_PROGRAM "aolclient.exe"
#define AOLCLIENT_NAMES "names.txt"
#define AOLCLIENT_SETTINGS "client.ini"
#define AOLCLIENT_LOG "client.log"
#define AOLCLIENT_TITLE "America  Online"
#define AOLCLIENT_OWN_CLASS "VlAolClient"

enum AolClientRequest {
    // "<tick>\n<screen name>\n<password>": answers 0, 3 unknown name or 4 wrong password.
    kAolSignOn = 1,
    // "<tick>\nclient\n<url>" or "<tick>\nbrowser\n<url>": answers 0.
    kAolOpenUrl = 2,
    // "<tick>": answers one of AolClientState.
    kAolQuery = 3,
};

enum AolClientState { kAolOffline = 1, kAolOnline = 2, kAolEnding = 3 };
