// The names under which files come from the update server into the download folder. A name is
// one plain file name of a known form, so that nothing the server or the manifest names can reach
// a path outside the download folder (no separator, drive colon, ".." or leading dot):
//   RIT text + ".rcv" or ".grf"                 online articles and pictures
//   "up" + year + month + "." + 1-3 letters/digits   article update files (checked text)
//   "mb" + year + month + "." + 1-3 letters/digits   Month In Brief files (checked text)
//   "yb" + century digit + year (2) + "9" + month + "." + 1-3   "Spotlight On" files
//   "flg" + five digits + ".inc"                flag increment files (checked text)
//   1-32 letters, digits, "_" or "-" + ".gif"   pictures
//   message id (1-32 letters or digits) + ".dll", ".sig" or ".ack"   message-centre files
#pragma once

#include <afx.h>

enum DOWNLOAD_KIND {
    downloadNone = 0,       // not a download name
    downloadArticle,        // RIT + ".rcv"
    downloadPicture,        // RIT + ".grf"
    downloadArticleUpdate,  // "up..."
    downloadMonth,          // "mb..."
    downloadSpotlight,      // "yb..."
    downloadFlagIncrement,  // "flg#####.inc"
    downloadGif,            // picture + ".gif"
    downloadMessage,        // message id + ".dll", ".sig" or ".ack"
};

// The kind of a download name (downloadNone when the name has no such form).
DOWNLOAD_KIND GetDownloadKind(const CString& strName);
inline BOOL IsDownloadName(const CString& strName)
{
    return GetDownloadKind(strName) != downloadNone;
}
// Files of this kind end in a checksum line that must verify before the file is used.
BOOL IsCheckedDownload(DOWNLOAD_KIND kind);
