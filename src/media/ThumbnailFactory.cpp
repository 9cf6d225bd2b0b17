/*
 * Builds a thumbnail object for a reference, choosing the thumbnail class by the reference's kind.
 * Caption text comes from MakeText, which queries one of three record sets on the application
 * database. Each set is created and opened at its first use, re-queried with a new filter on later
 * calls, and kept until ReleaseRecordSets or the destructor closes it. Picture and sound
 * thumbnails load the item's picture document and delete it again. CreateThumbnail catches the
 * exceptions of every step and returns NULL on failure; m_strTitle passes a title from MakeText to
 * the text thumbnail and is emptied after every call.
 */
#include "media/ThumbnailFactory.h"

#include "base/AppDatabase.h"
#include "base/DataFolders.h"
#include "base/FlagSet.h"
#include "base/Reference.h"
#include "base/Rin.h"
#include "media/AudioTextThumb.h"
#include "media/BitmapThumb.h"
#include "media/FirstLineSet.h"
#include "media/GrfDocument.h"
#include "media/TimelinesSet.h"
#include "widgets/Dib.h"
#include "widgets/MiniArtThumb.h"
#include "widgets/TextThumb.h"
#include "widgets/TimelineThumb.h"

#include <new>

IMPLEMENT_DYNAMIC(CThumbnailFactory, CObject)

namespace {

// Closes (when open) and deletes a record set, and clears the pointer.
template <class TSet>
void CloseAndDelete(TSet*& pSet)
{
    // A null pointer is a no-op, so releasing twice is harmless.
    if (pSet == NULL)
        return;
    // An exception from Close is swallowed, so the delete and the clearing always happen.
    try {
        if (pSet->IsOpen())
            pSet->Close();
    } catch (CException* e) {
        e->Delete();
    }
    delete pSet;
    pSet = NULL;
}

// Makes the set on the application's database at first use and opens it with the filter, else
// re-queries it with the new filter. TRUE when the set has a current row.
template <class TSet>
BOOL Query(TSet*& pSet, const CString& strFilter)
{
    if (pSet == NULL) {
        CVLDatabase* pDatabase = GetAppDatabase();
        // With no database, a not-supported exception is thrown; in CreateThumbnail it reaches the
        // general CException handler.
        if (pDatabase == NULL)
            AfxThrowNotSupportedException();
        TSet* pNew = new TSet(pDatabase);
        pNew->m_strFilter = strFilter;
        try {
            pNew->OpenRecordsetChecked();
        } catch (...) {
            // When opening fails, the new set is deleted and pSet stays NULL, so the next call
            // tries again from scratch.
            delete pNew;
            throw;
        }
        pSet = pNew;
    } else {
        pSet->m_strFilter = strFilter;
        // Later calls reuse the open set and only change its filter.
        pSet->Requery();
    }
    // The result is TRUE when at least one row matched; the callers read the fields of the first
    // row.
    return !pSet->IsEOF();
}

}  // namespace

CThumbnailFactory::CThumbnailFactory() = default;

CThumbnailFactory::~CThumbnailFactory()
{
    ReleaseRecordSets();
}

BOOL CThumbnailFactory::ReleaseRecordSets()
{
    CloseAndDelete(m_pTimelinesSet);
    CloseAndDelete(m_pFirstLineSet);
    CloseAndDelete(m_pFlagSet);
    return FALSE;
}

void CThumbnailFactory::LookUpFirstLine(long nNumber, CString& strOut)
{
    CString strFilter;
    // The number is zero-padded to seven digits: 1234 becomes '0001234'.
    strFilter.Format("[Rin Code] = '%07lu'", static_cast<unsigned long>(nNumber));
    if (Query(m_pFirstLineSet, strFilter))
        strOut = m_pFirstLineSet->m_FirstLine;
    else
        strOut.Empty();
}

void CThumbnailFactory::LookUpDescription(long nNumber, CString& strOut)
{
    CString strFilter;
    strFilter.Format("RIT = '%s'", static_cast<LPCSTR>(CRin(static_cast<DWORD>(nNumber)).FormatRit()));
    if (Query(m_pFlagSet, strFilter))
        strOut = m_pFlagSet->m_Description;
    else
        strOut.Empty();
}

void CThumbnailFactory::LookUpTimelineTitle(long nNumber, CString& strOut)
{
    CString strFilter;
    // The filter compares numbers, so the value is not quoted.
    strFilter.Format("RIN = %ld", nNumber);
    if (Query(m_pTimelinesSet, strFilter))
        strOut = m_pTimelinesSet->m_ArticleTitle;
    else
        strOut.Empty();
}

namespace {

// A caption of a picture document as plain text for a card: paragraph ends become blanks, the
// style bytes disappear.
CString PlainCaption(LPCSTR lpszCaption)
{
    CString strText;
    // A null caption is treated as empty.
    for (LPCSTR p = lpszCaption != NULL ? lpszCaption : ""; *p != '\0'; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        // CR and LF each become one blank, so "A\r\nB" becomes "A  B". Bytes 0x80 to 0x82 are
        // dropped and every other byte is kept.
        if (ch == 13 || ch == 10)
            strText += ' ';
        else if (ch < 0x80 || ch > 0x82)
            strText += static_cast<char>(ch);
    }
    strText.Trim();
    return strText;
}

}  // namespace

CString CThumbnailFactory::MakeText(CReference* pRef)
{
    const LONG nKind = pRef->GetKind();
    const long nNumber = pRef->GetNumber();
    CString strText;
    // A timeline gives its article title. A file-backed reference below 10000000 that is not a
    // mini-article gives its first line. One without a file, or numbered 12345678 for example,
    // gives its title plus its description. A mini-article with a file and a number below 10000000
    // matches no branch and gets empty text.
    if (nKind == REFKIND_TIMELINE) {
        LookUpTimelineTitle(nNumber, strText);
    } else if (pRef->IsFileAvailable() && nKind != REFKIND_MINIARTICLE && nNumber < 10000000) {
        LookUpFirstLine(nNumber, strText);
    } else if (!pRef->IsFileAvailable() || nNumber > 9999999) {
        CString strDescription;
        LookUpDescription(nNumber, strDescription);
        // The title is kept for the text thumbnail in CreateThumbnail, which empties it
        // afterwards.
        m_strTitle = pRef->GetTitle();
        strText = m_strTitle + " " + strDescription;
    }
    return strText;
}

CThumbnail* CThumbnailFactory::MakePictureThumb(CReference* pRef, const CString& strCaption, BOOL bCheckFlag)
{
    CGrfDocument* pDocument = new CGrfDocument;
    CThumbnail* pThumb = NULL;
    try {
        pDocument->Load(pRef, 1);
        m_pLastPicture = pDocument->CreateMainDib();
        if (m_pLastPicture == NULL)
            ::MessageBox(NULL, THUMBFACTORY_NO_PICTURE, NULL, MB_OK);
        CString strUsed = strCaption;
        // Maps pass FALSE: their caption is replaced by the document's title.
        if (!bCheckFlag) {
            m_strPictureTitle = pDocument->GetTitle();
            strUsed = m_strPictureTitle;
        }
        // The picture flag turned into a link by the load: the item's picture is only a pointer
        // to another item's, and no thumbnail is made of it. (The flag's plain set mark, and the
        // disc-2 mark 1, leave a picture of its own.)
        const LONG nFlag = pRef->GetPictureFlag();
        // Any flag other than 0, -1 or 1 discards the picture and throws, and CreateThumbnail
        // catches that exception.
        if (bCheckFlag && nFlag != 0 && nFlag != -1 && nFlag != 1) {
            delete m_pLastPicture;
            m_pLastPicture = NULL;
            AfxThrowNotSupportedException();
        }
        CDib* pPicture = m_pLastPicture;
        // The member is cleared while the thumbnail is built. If the constructor throws, the
        // picture is deleted once here and the member does not point at freed memory.
        m_pLastPicture = NULL;
        try {
            pThumb = new CBitmapThumb(pPicture, pRef, &strUsed);
        } catch (...) {
            delete pPicture;
            throw;
        }
        m_pLastPicture = pPicture;  // the thumbnail owns it
    } catch (...) {
        delete pDocument;
        throw;
    }
    delete pDocument;
    return pThumb;
}

CThumbnail* CThumbnailFactory::MakeSoundThumb(CReference* pRef)
{
    const long nNumber = pRef->GetNumber();
    // Only numbers from 6000000 to 6999999 qualify. The file name uses the last six digits:
    // 6012345 gives AU012345.mov in the sound folder.
    if (nNumber < 6000000 || nNumber > 6999999)
        return NULL;
    CString strFolder;
    // With no sound data folder, no thumbnail is made.
    if (!GetDataDir(strFolder, DDT_SOUND, 1, TRUE))
        return NULL;
    CString strPath;
    strPath.Format("%sAU%06ld.mov", static_cast<LPCSTR>(strFolder), nNumber % 1000000);
    CGrfDocument* pDocument = new CGrfDocument;
    CAudioTextThumb* pThumb = NULL;
    try {
        pDocument->Load(pRef, 1);
        const CString strCaption = PlainCaption(pDocument->GetCaptionText());
        pThumb = new CAudioTextThumb(pRef, &strCaption, NULL);
        pThumb->SetAudioPath(strPath);
    } catch (...) {
        // pThumb is still NULL if its constructor threw; it is deleted if SetAudioPath threw.
        delete pThumb;
        delete pDocument;
        throw;
    }
    delete pDocument;
    return pThumb;
}

CThumbnail* CThumbnailFactory::CreateThumbnail(CReference* pRef)
{
    if (pRef == NULL)
        return NULL;
    CThumbnail* pThumb = NULL;
    try {
        // The text is built for every kind, even kinds whose thumbnail does not use it, so a
        // failed lookup here also ends the whole call.
        const CString strText = MakeText(pRef);
        const LONG nKind = pRef->GetKind();
        switch (nKind) {
        case REFKIND_ARTICLE:
        case REFKIND_ARTICLE2:
            pThumb = new CTextThumb(pRef, &strText, &m_strTitle);
            m_strTitle.Empty();
            break;
        case REFKIND_MINIARTICLE:
            pThumb = new CMiniArtThumb(pRef);
            break;
        case REFKIND_TIMELINE:
            pThumb = new CTimelineThumb(pRef, strText);
            m_strTitle.Empty();
            break;
        case REFKIND_MAP:
            pThumb = MakePictureThumb(pRef, strText, FALSE);
            break;
        case REFKIND_ANIMATION:
        case REFKIND_VIDEO:
        case REFKIND_PICTURE:
        case REFKIND_SIMULATION:
        case REFKIND_VIRTUALREALITY:
        case REFKIND_BUBBLE:
            pThumb = MakePictureThumb(pRef, strText, TRUE);
            break;
        case REFKIND_SOUND:
        case REFKIND_ONLINESOUND:
            pThumb = MakeSoundThumb(pRef);
            break;
        case REFKIND_NOFILE:
            AfxThrowNotSupportedException();
        default:
            break;
        }
    } catch (CUserException* e) {
        // A user exception is dropped without any message.
        e->Delete();
    } catch (CMemoryException* e) {
        ::MessageBox(NULL, THUMBFACTORY_NO_MEMORY, NULL, MB_ICONHAND);
        e->Delete();
    } catch (CException* e) {
        e->ReportError(MB_OK);
        e->Delete();
    } catch (const std::bad_alloc&) {
        ::MessageBox(NULL, THUMBFACTORY_NO_MEMORY, NULL, MB_ICONHAND);
    }
    // The title is emptied on every path, so no title carries over into the next reference.
    m_strTitle.Empty();
    return pThumb;
}
