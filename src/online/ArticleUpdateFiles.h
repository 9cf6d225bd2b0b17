// CArticleUpdateFiles: the article update files of the download folder, read once.
//
// The update run leaves checked text files named "up" + six digits + "." + one to three letters or
// digits (the names GetDownloadKind calls downloadArticleUpdate; any other "up*.*" name is left
// alone, never read and never deleted). A file holds:
//   article section  "article title|article code|update code|..." one line an updated article, up to
//                    the first empty line (or a "checksum" line)
//   update section   "update code|update title|link text" one line an update article, up to an empty
//                    line, a line whose first 8 characters are "checksum" (any case) or the end
//   trailer          the checksum line that CTextFile::VerifyChecksum checks
// In both sections a line beginning with ";" is a comment.
//
// Which files are read: every file of those names whose checksum verifies; one that does not is
// deleted, but only when the folder is one that may hold downloads (CCloud::IsDownloadDirUsable).
// A file with an article line whose code is no content code, or whose update codes are no online
// codes, is refused whole (it is not read; the other files are).
// Of the files sharing a base name (the first 8 characters, case ignored) only the greatest version
// (the extension, compared case-sensitively) is read, and the files are read in the order of their
// base names, case ignored.
#pragma once

#include <afx.h>

#include <vector>

class CArticleUpdateFiles {
public:
    // One line of an update section.
    struct UpdateLine {
        CString strCode;
        CString strTitle;
        CString strLinkText;
    };
    // One line of an article section, or (GetArticles) an article merged over every file.
    struct ArticleLine {
        CString strTitle;
        CString strCode;
        std::vector<CString> updateCodes;  // in the order read; empty fields are dropped
    };
    // One file as read.
    struct File {
        CString strName;  // base name, ".", version, as the folder spells it
        std::vector<ArticleLine> articles;
        std::vector<UpdateLine> updates;
    };

    CArticleUpdateFiles();
    ~CArticleUpdateFiles();

    // Reads the article update files of the folder (with or without its trailing backslash),
    // dropping what an earlier Load read. A file that cannot be checked because access to it is
    // denied is skipped; a file exception while reading one file ends that file (what was read of
    // it stays). Out of memory throws (std::bad_alloc or CMemoryException); a file that cannot be
    // checked for any other cause throws its CFileException (nothing read is kept then).
    void Load(LPCSTR lpszFolder);
    // Empties what was read.
    void Reset();

    // The files read, in reading order.
    const std::vector<File>& GetFiles() const { return m_files; }

    // The updated articles over every file: one entry an article code (case ignored), ordered by
    // title (case ignored; an entry goes before the first whose title is greater), with the update
    // codes of every file in file order.
    const std::vector<ArticleLine>& GetArticles() const { return m_articles; }

    // The title of an update code (case ignored) over every file, the last line read winning;
    // FALSE when no update section names the code.
    BOOL LookupUpdate(const CString& strCode, UpdateLine& update) const;

    // The updates of one article (its number, not the online one), file by file in reading order:
    // of each file whose article section has a line whose code is that article's, the update lines
    // whose codes that line (or those lines) list, in the order of the update section.
    std::vector<UpdateLine> GetUpdatesOf(DWORD dwArticleNumber) const;

    // TRUE when the line begins with "checksum" (any case): the end of a file's sections.
    static BOOL IsChecksumLine(const CString& strLine);

private:
    // Reads one file's sections into file; a file exception ends the file quietly. FALSE when an
    // article line holds a code that is not one (the file is refused).
    static BOOL ReadFile(const CString& strPath, File& file);
    void Merge(const File& file);

    std::vector<File> m_files;
    std::vector<ArticleLine> m_articles;
    std::vector<UpdateLine> m_updates;  // one an update code, the last line read winning
};
