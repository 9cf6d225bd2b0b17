// The address that acknowledges a message, made from the object address the manifest's files
// are fetched from.
#pragma once

#include <afx.h>

// The object address without its last two path segments (cut before its last '/', then after
// the new last '/'), followed by "nph-ack_message": ".../a/b/get" gives ".../a/nph-ack_message",
// ".../cgi-bin/nph-get_object/" gives ".../cgi-bin/nph-ack_message". Empty when the address has
// fewer than two slashes.
CString AckUrl(const CString& strObjectUrl);
