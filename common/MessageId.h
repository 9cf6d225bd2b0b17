// Message ids, as the message centre reads them from the update manifest and the tools write them:
// an id names the message's files ("<id>.sig", "<id>.ack", "<id>.txt", its library), so it must
// be able to name a file, and nothing more. Not empty, at most longestMessageId characters, no
// control character and none of \ / : * ? " < > |, and not a device name (CON, PRN, AUX, NUL,
// COM1-COM9, LPT1-LPT9, alone or before a dot, trailing blanks ignored, in any case). Anything
// else, blanks and dots included, is a valid id.
#pragma once

#include <windef.h>

#include <cstddef>

// With an extension of four characters the names of an id's files still fit a file system's 255
// characters.
enum { longestMessageId = 251 };

// Whether the nLength characters at pszId (NUL bytes among them count as control characters)
// form a valid id.
BOOL IsValidMessageId(const char* pszId, std::size_t nLength);
