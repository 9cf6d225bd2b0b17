// CUpdateNowProcess: one Update Now run, which brings the local copy up to date from the update
// server under the progress and stop window:
//   1. clean-up setting ([Online] "KillFiles", on unless "FALSE");
//   2. the manifest fetched (CCloud::DownloadUpdates: only a reply that verifies, its message
//      lines included, takes the place of the one before);
//   3-4. the manifest read and checked (CUpdateManifest);
//   5. what is already in the download folder whole (its size, and its checksum for checked
//      kinds) dropped from the lists;
//   6. the update notice when the view asked for it ("Update Notice Sleep" with its box);
//   7. the flag increment files after the last applied one listed;
//   8-9. article updates, Month In Brief pictures and files, flag increments (each applied in its
//      own transaction as it arrives) and "Spotlight On" articles fetched in that order; a failed
//      item asks "Continue with Update process?";
//   10. "Last Update" written only when every listed item arrived ("Download complete."), else
//      "Update incomplete.";
//   12-13. the stop window gone, the views told what changed;
//   14. clean-up: the flag increment files and superseded monthly files, only names of the
//      download forms and only in a usable download folder;
//   15-16. the message centre when the manifest announced messages, also after a run that ended
//      early; "VL:UPDATE LASTUPDATE".
// Every ending is quiet after its text; one run at a time.
#pragma once

#include "online/UpdateManifest.h"

#include <afxwin.h>

#include <functional>
#include <memory>

class CModalStopWnd;
class CUpdateProcessStatus;

class CUpdateNowProcess {
public:
    // The view's What's Online pages: 9 Article Updates, 10 Month In Brief, 11 Web Sites, 12 Back
    // in Time, 13 Special Reports; NULL for a page that does not exist.
    using PageLookup = std::function<CWnd*(int nPage)>;

    // pView receives "VL:UPDATE LASTUPDATE" (the main window when NULL); with bNoticePending the
    // update notice is shown before anything is fetched.
    CUpdateNowProcess(CWnd* pView, BOOL bNoticePending, PageLookup pages = PageLookup());
    ~CUpdateNowProcess();
    CUpdateNowProcess(const CUpdateNowProcess&) = delete;
    CUpdateNowProcess& operator=(const CUpdateNowProcess&) = delete;

    // Runs the whole process; TRUE when every listed item arrived or was already there. A second
    // run while one is going beeps and says so.
    BOOL Run();

    static BOOL IsRunning();

    // The registered messages the run sends and posts.
    static UINT FlagFileMessage();       // "VLWM:UPDATE FLAGFILE"
    static UINT MiniArticlesMessage();   // "VLMW:UPDATE MINIARTICLES"
    static UINT LastUpdateMessage();     // "VL:UPDATE LASTUPDATE"

    // Files of the download folder that a clean-up removes: every flag increment file, and of the
    // article update, Month In Brief and "Spotlight On" files all but the greatest of each base
    // name (a "Spotlight On" extension "rcv" counting as "000"). Names in any case; others never.
    static void GetSuperseded(const CStringArray& names, CStringArray& superseded);

private:
    void RunSteps();
    void DropPresent();
    void ShowNotice();
    void ListIncrements();
    // Fetches one item; TRUE when it arrived, FALSE when it failed and the reader goes on.
    BOOL FetchItem(const CString& strName, const CString& strTitle, long lSize, BOOL bAskToGoOn);
    void FetchKind(CUpdateManifest::Kind kind);
    void FetchAndApplyIncrements();
    void Notify();
    void CleanUp();
    void PostStatusText(LPCSTR lpszText);
    CString ItemTitle(CUpdateManifest::Kind kind, const CString& strName) const;
    // Shows the text and ends the run.
    [[noreturn]] static void End(LPCSTR lpszText);

    CWnd* m_pView;
    BOOL m_bNoticePending;
    PageLookup m_pages;
    CUpdateManifest m_manifest;
    std::unique_ptr<CModalStopWnd> m_pStop;
    std::unique_ptr<CUpdateProcessStatus> m_pProgress;
    CStringArray m_increments;
    CArray<long, long> m_incrementSizes;
    CString m_strDir;
    CString m_strManifest;
    BOOL m_bCleanUp = TRUE;
    BOOL m_bManifestFetched = FALSE;
    BOOL m_bAllArrived = TRUE;
    BOOL m_bComplete = FALSE;
    BOOL m_bFlagsApplied = FALSE;
    BOOL m_bArticlesChanged = FALSE;
    BOOL m_bMonthsChanged = FALSE;
};
