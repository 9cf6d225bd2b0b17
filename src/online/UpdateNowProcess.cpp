/*
 * Runs one Update Now session. Run blocks a second run with a file-wide flag and calls RunSteps
 * for the fetch-and-apply sequence. Whatever the outcome, Run then closes the stop window, tells
 * the views what changed, opens the message centre and, after a run that reached its end, cleans
 * the download folder. RunSteps reads the manifest, drops files already present, lists the flag
 * increments to apply and sizes the progress before fetching each kind in a fixed order. Every
 * early ending is a thrown CUserException after its own message, and the member flags set along
 * the way decide what Run does afterwards.
 */
#include "online/UpdateNowProcess.h"

#include "base/AppDatabase.h"
#include "base/AppServices.h"
#include "base/DataFolders.h"
#include "base/PostedObject.h"
#include "base/VLMessages.h"
#include "online/Cloud.h"
#include "online/DownloadName.h"
#include "online/ModalStopWnd.h"
#include "online/SystemSet.h"
#include "online/TextFile.h"
#include "online/UpdateNoticeDlg.h"
#include "online/UpdateProcessStatus.h"
#include "online/VlUpdateParser.h"

namespace {

// Shared by every instance: set for the length of Run and read by IsRunning.
BOOL s_bRunning = FALSE;

const char kAlreadyRunning[] = "An update is already in progress.";
const char kNoMemory[] = "Update process failed: insufficient memory.";
const char kNoOnline[] = "Sorry.  The online system is not active.  Updates file download could not be completed.";
// What the reader can do follows: the other files are still fetched, and the flags are listed
// again at the next update.
const char kFlagDataFailed[] = "Unable to updata flag file data: database access failed.\n\n"
                               "The other updates are fetched; the flags follow at the next Update Now.  "
                               "If this message comes back, close any other program that uses the "
                               "database vl00i1.mdb, or reinstall the program to replace a damaged one.";
const char kGoOn[] = "Continue with Update process?";
const char kComplete[] = "Download complete.";
const char kIncomplete[] = "Update incomplete.";
// Thirty days in seconds, 2,592,000, added to the current time for the notice sleep.
const long kSleepSeconds = 30L * 24 * 60 * 60;

// The page numbers of the online view.
enum { pageArticleUpdates = 9, pageMonthInBrief = 10, pageWebSites = 11, pageBackInTime = 12, pageSpecialReports = 13 };

// The size of a plain file, -1 when there is none.
long FileSize(const CString& strPath)
{
    // A missing path and a directory both give -1, so neither matches a listed size of 0 or more.
    WIN32_FIND_DATA found{};
    HANDLE hFind = ::FindFirstFile(strPath, &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return -1;
    ::FindClose(hFind);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return -1;
    return static_cast<long>(found.nFileSizeLow);
}

BOOL Verifies(const CString& strPath)
{
    try {
        return CTextFile::OpenVerified(strPath);
    } catch (CMemoryException*) {
        throw;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

// The file is there whole: the size the manifest gives and, for a checked kind, a checksum line
// that verifies.
BOOL IsWhole(const CString& strPath, long lSize, BOOL bChecked)
{
    // The size is checked first, so the checksum is read only for a file of the right size.
    return FileSize(strPath) == lSize && (!bChecked || Verifies(strPath));
}

void PostRegistered(CWnd* pWnd, LPCSTR lpszMessage)
{
    // A page that does not exist or has no window is skipped without posting.
    if (pWnd != NULL && pWnd->GetSafeHwnd() != NULL)
        pWnd->PostMessage(::RegisterWindowMessage(lpszMessage), 0, 0);
}

void SendToMainAndDescendants(UINT nMessage)
{
    CWnd* pMain = GetAppMainWnd();
    if (pMain == NULL || pMain->GetSafeHwnd() == NULL)
        return;
    // Sent, not posted, so the main window and every descendant have handled the message before
    // the run goes on.
    pMain->SendMessage(nMessage, 0, 0);
    pMain->SendMessageToDescendants(nMessage, 0, 0, TRUE);
}

CString NowPlus(long lSeconds)
{
    CString strValue;
    // The current time in seconds since the epoch plus the offset, as decimal text; NowPlus(0) is
    // the current time.
    strValue.Format("%ld", static_cast<long>(CTime::GetCurrentTime().GetTime()) + lSeconds);
    return strValue;
}

// The name as compared within its base name: lower case, a "Spotlight On" extension "rcv" as "000".
CString ComparableName(const CString& strName, BOOL bSpotlight)
{
    CString strLower = strName;
    strLower.MakeLower();
    // Mid(9) is the extension after an eight-character base and its dot: "abcdefgh.RCV" becomes
    // "abcdefgh.000".
    if (bSpotlight && strLower.Mid(9) == "rcv")
        strLower = strLower.Left(9) + "000";
    return strLower;
}

}  // namespace

CUpdateNowProcess::CUpdateNowProcess(CWnd* pView, BOOL bNoticePending, PageLookup pages)
    : m_pView(pView), m_bNoticePending(bNoticePending), m_pages(std::move(pages))
{
}

CUpdateNowProcess::~CUpdateNowProcess() = default;

BOOL CUpdateNowProcess::IsRunning()
{
    return s_bRunning;
}

UINT CUpdateNowProcess::FlagFileMessage()
{
    // Registered once on first use; every later call returns the same number.
    static const UINT s_nMessage = ::RegisterWindowMessage("VLWM:UPDATE FLAGFILE");
    return s_nMessage;
}

UINT CUpdateNowProcess::MiniArticlesMessage()
{
    static const UINT s_nMessage = ::RegisterWindowMessage("VLMW:UPDATE MINIARTICLES");
    return s_nMessage;
}

UINT CUpdateNowProcess::LastUpdateMessage()
{
    static const UINT s_nMessage = ::RegisterWindowMessage("VL:UPDATE LASTUPDATE");
    return s_nMessage;
}

void CUpdateNowProcess::End(LPCSTR lpszText)
{
    // Run catches the user exception quietly, so the text shown here is the only report of this
    // ending.
    AfxMessageBox(lpszText, MB_OK | MB_ICONEXCLAMATION);
    AfxThrowUserException();
}

BOOL CUpdateNowProcess::Run()
{
    if (s_bRunning) {
        // The run pumps messages while it waits: a second start (a posted command, a click that
        // got through) must not begin another one inside it.
        ::MessageBeep(0);
        AfxMessageBox(kAlreadyRunning, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    s_bRunning = TRUE;
    // Set only when RunSteps returned normally; it decides the clean-up and the LASTUPDATE post
    // below.
    BOOL bReachedEnd = FALSE;
    try {
        RunSteps();
        bReachedEnd = TRUE;
    } catch (CUserException* e) {
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(kNoMemory, MB_OK | MB_ICONEXCLAMATION);
    } catch (CException* e) {
        // A database or file error: whatever of it was applied has been rolled back.
        e->ReportError(MB_OK | MB_ICONEXCLAMATION);
        e->Delete();
    }

    // The closing steps have their own handlers, so an error in them is reported and the running
    // flag is still cleared below.
    try {
        if (m_pStop != NULL) {
            m_pStop->ClearStatus();
            m_pStop.reset();
        }
        m_pProgress.reset();
        // What arrived is told even when the run ended early: its rows and files are in place.
        Notify();
        if (bReachedEnd)
            CleanUp();
        // The manifest the run fetched stays whatever the run's outcome (only a reply that
        // verified, message lines included, ever takes its place), and so its messages reach
        // the message centre even when the run ended early.
        CCloud* pCloud = CCloud::GetInstance();
        if (m_bManifestFetched && pCloud != NULL && pCloud->HasMessagesWaiting())
            pCloud->RunMessageCenter();
        if (bReachedEnd) {
            // The view if it still has a window, else the main window; nothing is posted when
            // neither has one.
            CWnd* pTarget = m_pView != NULL && m_pView->GetSafeHwnd() != NULL ? m_pView : GetAppMainWnd();
            if (pTarget != NULL && pTarget->GetSafeHwnd() != NULL)
                pTarget->PostMessage(LastUpdateMessage(), 0, 0);
        }
    } catch (CUserException* e) {
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(kNoMemory, MB_OK | MB_ICONEXCLAMATION);
    } catch (CException* e) {
        e->ReportError(MB_OK | MB_ICONEXCLAMATION);
        e->Delete();
    }
    // Repeated outside the try block, so the stop window is gone even when the closing steps threw
    // before their own reset.
    m_pStop.reset();
    s_bRunning = FALSE;
    // m_bComplete is set only at the end of RunSteps, so any run that ended early returns FALSE.
    return m_bComplete;
}

void CUpdateNowProcess::RunSteps()
{
    // Only "FALSE", in any case, turns clean-up off: "false" turns it off, "no" does not.
    m_bCleanUp = GetAppProfileString("Online", "KillFiles", "TRUE").CompareNoCase("FALSE") != 0;
    CCloud* pCloud = CCloud::GetInstance();
    // End throws, so no step below runs without a cloud instance.
    if (pCloud == NULL)
        End(kNoOnline);
    m_strDir = GetDownloadDir();
    m_strManifest = m_strDir + GetAppProfileString("Online", "online.upd", "online.upd");

    m_pStop = std::make_unique<CModalStopWnd>();
    pCloud->DownloadUpdates(m_pStop.get());
    // Set right after the fetch so that Run opens the message centre even when a stop or a later
    // step ends the run.
    m_bManifestFetched = TRUE;
    if (m_pStop->IsStopped())
        AfxThrowUserException();

    CString strError;
    // Each case other than readDone throws, so only a manifest that read fully reaches
    // DropPresent.
    switch (m_manifest.Read(m_strManifest, strError, m_pStop.get())) {
    case CUpdateManifest::readDone:
        break;
    case CUpdateManifest::readStopped:
        AfxThrowUserException();
    case CUpdateManifest::readFailed:
        End(strError);
    }
    // Files already present go first, so the byte and file totals below count only what is still
    // to be fetched.
    DropPresent();
    if (m_bNoticePending)
        ShowNotice();
    ListIncrements();

    int nFiles = static_cast<int>(m_increments.GetSize());
    long lBytes = 0;
    for (INT_PTR i = 0; i < m_incrementSizes.GetSize(); ++i)
        lBytes += 2 * m_incrementSizes[i];
    for (int kind = 0; kind < CUpdateManifest::kindCount; ++kind) {
        const auto& sizes = m_manifest.GetSizes(static_cast<CUpdateManifest::Kind>(kind));
        nFiles += static_cast<int>(sizes.GetSize());
        for (INT_PTR i = 0; i < sizes.GetSize(); ++i)
            lBytes += sizes[i];
    }
    m_pProgress = std::make_unique<CUpdateProcessStatus>(nFiles, lBytes);

    // Flag increments come after the article and month files and before the Spotlight files; an
    // increment that fails stops the remaining increments but not the Spotlight fetch.
    FetchKind(CUpdateManifest::kindArticleUpdate);
    FetchKind(CUpdateManifest::kindMonthPicture);
    FetchKind(CUpdateManifest::kindMonth);
    FetchAndApplyIncrements();
    FetchKind(CUpdateManifest::kindSpotlight);

    // m_bAllArrived starts TRUE and is cleared by any failed item or by a last-increment record
    // that could not be read.
    m_bComplete = m_bAllArrived;
    if (m_bComplete) {
        WriteAppProfileString(VL_PRODUCT_SECTION, "Last Update", NowPlus(0));
        PostStatusText(kComplete);
    } else {
        // Something listed is missing: the reminder stays, and the next run fetches it.
        PostStatusText(kIncomplete);
    }
    m_pProgress.reset();
}

void CUpdateNowProcess::DropPresent()
{
    for (int nKind = 0; nKind < CUpdateManifest::kindCount; ++nKind) {
        const auto kind = static_cast<CUpdateManifest::Kind>(nKind);
        // Only article updates and Month In Brief files are checksummed; pictures and Spotlight
        // files are judged by size alone.
        const BOOL bChecked = kind == CUpdateManifest::kindArticleUpdate || kind == CUpdateManifest::kindMonth;
        // Walks backwards so that RemoveAt shifts only entries already visited.
        for (INT_PTR i = m_manifest.GetNames(kind).GetSize() - 1; i >= 0; --i)
            if (IsWhole(m_strDir + m_manifest.GetNames(kind)[i], m_manifest.GetSizes(kind)[i], bChecked))
                m_manifest.RemoveAt(kind, static_cast<int>(i));
    }
}

void CUpdateNowProcess::ShowNotice()
{
    if (!m_manifest.HasNoticeItems())
        AfxThrowUserException();  // nothing new to tell about
    CUpdateNoticeDlg notice;
    m_manifest.GetNoticeMonths(notice.GetEntries());
    // Any ending other than Update Now, closing the dialog included, ends the run quietly.
    if (notice.RunTabDialog() != IDOK)
        AfxThrowUserException();
    // The sleep is written only after Update Now, as now plus 30 days in seconds.
    if (notice.GetSleepFlag())
        WriteAppProfileString(VL_PRODUCT_SECTION, "Update Notice Sleep", NowPlus(kSleepSeconds));
}

void CUpdateNowProcess::ListIncrements()
{
    // Without a newest increment in the manifest there is nothing to list and the database is not
    // opened.
    if (m_manifest.GetNewestIncrement().IsEmpty())
        return;
    CString strLast;
    BOOL bRead = FALSE;
    if (CDaoDatabase* pDatabase = GetAppDatabase()) {
        try {
            CSystemSet systemSet(pDatabase);
            systemSet.Open();
            // An empty system table leaves strLast empty.
            if (!systemSet.IsEOF())
                strLast = systemSet.m_LastFlagIncrement;
            systemSet.Close();
            bRead = TRUE;
        } catch (CMemoryException*) {
            // Memory errors go on to Run; any other database error is swallowed here and reported
            // by the message below.
            throw;
        } catch (CException* e) {
            e->Delete();
        }
    }
    if (!bRead) {
        AfxMessageBox(kFlagDataFailed, MB_OK | MB_ICONEXCLAMATION);
        m_bAllArrived = FALSE;  // the increments listed are not fetched
        return;
    }
    CString strError;
    // End throws, so a list that cannot be made ends the run.
    if (!m_manifest.ListIncrements(strLast, m_increments, m_incrementSizes, strError))
        End(strError);
}

BOOL CUpdateNowProcess::FetchItem(const CString& strName, const CString& strTitle, long lSize, BOOL bAskToGoOn)
{
    try {
        // A download that throws a user exception has already told the reader, so it is treated
        // like a FALSE return.
        if (CCloud::GetInstance()->DownloadFile(m_pStop.get(), strName, strTitle, m_pProgress.get(), 1, lSize))
            return TRUE;
    } catch (CUserException* e) {
        e->Delete();  // told already
    }
    // A stop ends the whole run, even for an item whose failure could otherwise be skipped.
    if (m_pStop->IsStopped())
        AfxThrowUserException();
    m_bAllArrived = FALSE;
    // With bAskToGoOn, Cancel ends the run quietly; without it, the caller alone decides what a
    // failure means.
    if (bAskToGoOn && AfxMessageBox(kGoOn, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        AfxThrowUserException();
    return FALSE;
}

CString CUpdateNowProcess::ItemTitle(CUpdateManifest::Kind kind, const CString& strName) const
{
    int nYear = 0;
    int nMonth = 0;
    // Article update and Month In Brief titles use the name's four characters from index 2 as the
    // year; Spotlight titles use the year parsed here.
    CUpdateManifest::GetNameDate(strName, kind == CUpdateManifest::kindSpotlight, nYear, nMonth);
    const CString strMonth = CUpdateManifest::GetMonthName(nMonth);
    CString strTitle;
    switch (kind) {
    case CUpdateManifest::kindArticleUpdate:
        strTitle.Format("%s %s Update", static_cast<LPCSTR>(strMonth), static_cast<LPCSTR>(strName.Mid(2, 4)));
        break;
    case CUpdateManifest::kindMonthPicture:
        strTitle = "Month-In-Brief picture";
        break;
    case CUpdateManifest::kindMonth:
        strTitle.Format("%s %s Month In Brief", static_cast<LPCSTR>(strMonth), static_cast<LPCSTR>(strName.Mid(2, 4)));
        break;
    default:
        strTitle.Format("%s %d Spotlight On Veltra", static_cast<LPCSTR>(strMonth), nYear);
        break;
    }
    return strTitle;
}

void CUpdateNowProcess::FetchKind(CUpdateManifest::Kind kind)
{
    const CStringArray& names = m_manifest.GetNames(kind);
    const CArray<long, long>& sizes = m_manifest.GetSizes(kind);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const BOOL bArrived = FetchItem(names[i], ItemTitle(kind, names[i]), sizes[i], TRUE);
        // The file and its full size are counted whether or not it arrived, so the progress
        // reaches the totals set in RunSteps either way.
        m_pProgress->FileDone();
        m_pProgress->AddBytes(sizes[i]);
        if (bArrived && kind == CUpdateManifest::kindArticleUpdate)
            m_bArticlesChanged = TRUE;
        if (bArrived && kind == CUpdateManifest::kindMonth)
            m_bMonthsChanged = TRUE;
    }
}

void CUpdateNowProcess::FetchAndApplyIncrements()
{
    for (INT_PTR i = 0; i < m_increments.GetSize(); ++i) {
        const CString strPath = m_strDir + m_increments[i];
        const long lSize = m_incrementSizes[i];
        // A file that is already whole in the folder is applied without being fetched again.
        if (!IsWhole(strPath, lSize, TRUE) && !FetchItem(m_increments[i], "Flag Increment File", lSize, FALSE)) {
            m_bAllArrived = FALSE;  // the later increments need this one first
            break;
        }
        // The first of two additions for this file: this one stands for the fetch, the one after
        // the apply for the apply.
        m_pProgress->AddBytes(lSize);
        {
            // One applier a file: the file is one transaction, recorded as the last applied
            // increment when it commits.
            VlUpdateParser parser;
            if (!parser.Apply(strPath, m_pStop.get(), m_pProgress.get()))
                AfxThrowUserException();  // told by the applier; nothing of the file stays
            if (m_pStop->IsStopped())
                AfxThrowUserException();
        }
        // Set after the first applied file, so the views are told even when a later increment
        // fails.
        m_bFlagsApplied = TRUE;
        if (m_bCleanUp)
            ::DeleteFile(strPath);
        m_pProgress->AddBytes(lSize);
        m_pProgress->FileDone();
    }
}

void CUpdateNowProcess::Notify()
{
    // An empty lookup gives NULL for every page and PostRegistered skips NULL, so then only the
    // broadcast messages go out.
    const auto page = [this](int nPage) -> CWnd* { return m_pages ? m_pages(nPage) : NULL; };
    if (m_bFlagsApplied) {
        PostRegistered(page(pageBackInTime), "OurCenturyWnd::LoadData");
        PostRegistered(page(pageSpecialReports), "OnlineLibraryWnd::LoadData");
        PostRegistered(page(pageWebSites), "WebSitesWnd:LoadDAta");
        SendToMainAndDescendants(FlagFileMessage());
    }
    if (m_bArticlesChanged) {
        PostRegistered(page(pageArticleUpdates), "ArticleUpdatesWnd:LoadData");
        SendToMainAndDescendants(MiniArticlesMessage());
    }
    if (m_bMonthsChanged)
        PostRegistered(page(pageMonthInBrief), "MonthInBriefWnd:LoadData");
}

void CUpdateNowProcess::GetSuperseded(const CStringArray& names, CStringArray& superseded)
{
    // Emptied first, so it holds only this call's results.
    superseded.RemoveAll();
    CMapStringToString greatest;  // base name -> the greatest comparable name
    CStringArray grouped;
    CStringArray comparable;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const CString& strName = names[i];
        const DOWNLOAD_KIND kind = GetDownloadKind(strName);
        // Every flag increment file is superseded, whatever its name.
        if (kind == downloadFlagIncrement) {
            superseded.Add(strName);
            continue;
        }
        const BOOL bSpotlight = CUpdateManifest::IsSpotlightName(strName);
        // Names of other kinds are neither grouped nor ever returned.
        if (kind != downloadArticleUpdate && kind != downloadMonth && !bSpotlight)
            continue;
        const CString strComparable = ComparableName(strName, bSpotlight);
        // The base is the first eight characters of the lowered name.
        const CString strBase = strComparable.Left(8);
        CString strBest;
        // Keeps the greatest by CString comparison: "ab123456.002" beats "ab123456.001".
        if (!greatest.Lookup(strBase, strBest) || strComparable > strBest)
            greatest.SetAt(strBase, strComparable);
        grouped.Add(strName);
        comparable.Add(strComparable);
    }
    // A second pass is needed because the greatest name of a base is known only after all names
    // have been seen.
    for (INT_PTR i = 0; i < grouped.GetSize(); ++i) {
        CString strBest;
        greatest.Lookup(comparable[i].Left(8), strBest);
        // Every name equal to the greatest of its base is kept, so duplicates of the greatest all
        // stay.
        if (comparable[i] != strBest)
            superseded.Add(grouped[i]);
    }
}

void CUpdateNowProcess::CleanUp()
{
    if (!m_bCleanUp)
        return;
    CString strFolder = m_strDir;
    // A trailing backslash is stripped so the usability check and the paths built below use one
    // form.
    if (strFolder.Right(1) == "\\")
        strFolder = strFolder.Left(strFolder.GetLength() - 1);
    if (!CCloud::IsDownloadDirUsable(strFolder))
        return;
    CStringArray names;
    WIN32_FIND_DATA found{};
    // All names are gathered before any delete, so nothing is deleted while the search is still
    // running.
    HANDLE hFind = ::FindFirstFile(strFolder + "\\*.*", &found);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                names.Add(found.cFileName);
        } while (::FindNextFile(hFind, &found));
        ::FindClose(hFind);
    }
    CStringArray superseded;
    GetSuperseded(names, superseded);
    for (INT_PTR i = 0; i < superseded.GetSize(); ++i) {
        const CString strPath = strFolder + "\\" + superseded[i];
        ::SetFileAttributes(strPath, FILE_ATTRIBUTE_NORMAL);
        ::DeleteFile(strPath);
    }
}

void CUpdateNowProcess::PostStatusText(LPCSTR lpszText)
{
    // The text is handed to PostOwned in a unique_ptr, so this call keeps no ownership of it.
    PostOwned(GetAppMainWnd(), VLM_STATUS_TEXT, 0, std::make_unique<CString>(lpszText));
}
