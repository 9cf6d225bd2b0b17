// msghost: the helper program that runs a library message away from the program that shows the
// message centre. The message centre starts it as
//     msghost "<library path>" <id> "<text file>"
// where the library is "<download folder><name>.dll", its signature "<download folder><id>.sig"
// and the text file holds the message's text. The helper checks the signature again (the files
// may have changed since the message centre checked them), loads the library, calls its
// vlShowMessage with the text and ends. Its exit code says how far it came.
#pragma once

#include <afx.h>

enum MsgHostResult {
    MsgHostShown = 0,         // vlShowMessage returned
    MsgHostBadCommand = 2,    // the command line does not name a library, an id and a text file
    MsgHostNotVerified = 3,   // the library is not the one its id names, or its signature fails
    MsgHostNotLoaded = 4,     // the library could not be loaded
    MsgHostNoFunction = 5,    // the library has no vlShowMessage
    MsgHostNoText = 6,        // the text file could not be read
};

// The entry every library message exports.
typedef void (*VLSHOWMESSAGEPROC)(const char* text);

// Runs the helper's work for a command line (the text after the program's name).
int RunMsgHost(const CString& strCommandLine);
