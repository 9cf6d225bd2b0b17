// CMirrorFile: the file a document or any other kept file is saved through. Opened to create a
// file, it writes a new file beside it ("<name>.~1", the first free "<name>.~N"), held as its
// own while it writes; Close flushes that to the disc and renames it over the old one, so that a
// save that fails at any point (a full disc, a kill) leaves the old file whole. Abort, or
// destroying the object before Close, drops the new file and leaves the old one as it was. A new
// file that a writer killed half way left beside the file (held by no one) is removed when the
// file is next opened to be saved: kills leave at most one, and the next save takes it away.
// A name that is a symbolic link saves into the link's target (the link stays); the saved file
// keeps the old one's permissions and owner; a file that is read-only, or that the user running
// the program may not write, is not replaced (Close throws accessDenied). A file with several
// names (hard links), or another user's file whose owner and group the new file could not be
// given, is written in place, its old contents kept aside ("<name>.~old") until the new ones are
// whole: whoever reads such a file first takes back a copy that a save killed half way left
// (TakeBackKeptCopy). A save that finds such a copy still there puts it away before the file is
// replaced, so that no reader puts it back over the new contents: where it differs from the file
// it is kept as "<name>.damaged" (or the first free "<name>.damaged2" ...), which the save's
// notice names (GetSetAsideNotice); a copy the save may not move or remove refuses it. A file
// there that no writer of the file made is moved aside the same way by a save in place, and the
// notice says so. Another save in place of the same file is waited for, a while. A failure that
// something other than the file caused (a folder the user may not make files in, a name beside
// the file that the save may not replace) names that in the CFileException (m_strFileName).
// Opened any other way it is a plain CFile.
#pragma once

#include <mfc/File.h>

#include <memory>

class CMirrorFile : public CFile {
public:
    CMirrorFile() = default;
    ~CMirrorFile() override;

    BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL) override;
    // Flushes the new file, closes it and renames it over the old one. Throws the
    // CFileException of the step that failed (the cause from the platform's error code, the
    // file's name); the old file is then as it was and the new one gone.
    void Close() override;
    void Abort() override;

    // The copy of the file's old contents that a save into a file with several names left when
    // it did not finish (the file may be cut short); empty when there is none.
    static CString GetKeptCopy(LPCSTR lpszFileName);

    // Before the file is read: when a save into it did not finish and left its kept copy, the
    // copy's contents are written back into the file (in place: every name keeps them) and the
    // copy removed. What the file held until then, unless it was the copy's own, is first kept
    // beside it ("<name>.damaged", else the first free "<name>.damaged2" ...): it may be the
    // newer save. Where they cannot be kept (a full disc, a folder the user may not write),
    // nothing is written over them: the file and the copy stay, and the next read tries again.
    // A user who may not write the file writes nothing, and is told where the whole copy lies
    // when the file's contents differ from it. TRUE when the reader has to be told, with strNotice the text that does (naming the file
    // and where its bytes were kept; or, when the copy could not be put back, where each version
    // lies and why). A save still running is waited for, not undone.
    static BOOL TakeBackKeptCopy(LPCSTR lpszFileName, CString& strNotice);

    // After Close (also one that threw): what the user is told about a kept copy that an earlier
    // save left and this one kept under a damaged name (where it lies); empty when there was none.
    const CString& GetSetAsideNotice() const { return m_strSetAsideNotice; }

    // The new file being written beside the old one (its host path where no drive covers its
    // folder); empty when the file was opened otherwise.
    const CString& GetMirrorName() const { return m_strMirrorName; }

protected:
    CString m_strMirrorName;
    CString m_strSetAsideNotice;

private:
    std::shared_ptr<void> m_pSide;  // holds the new file as this writer's while it is written
};
