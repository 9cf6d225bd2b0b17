// The address a file of a library message is fetched from.
#pragma once

#include <afx.h>

// The object address followed by the file name, each byte of the name other than a letter, a digit
// or one of - . _ ~ written as %XX: "http://h/get/" and "AB 1.sig" give "http://h/get/AB%201.sig".
CString ObjectUrl(const CString& strObjectUrl, const CString& strFile);
