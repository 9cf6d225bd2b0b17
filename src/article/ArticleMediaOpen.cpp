/*
 * Opens one media entry of an article, by index or by a ready reference. OpenArticleMedia checks
 * the index against the document's item count and handles sound items itself: it tells the view
 * the item was chosen and posts the sound. Every other index becomes a new reference for
 * OpenArticleMediaReference, which owns it from then on. That function picks the window by the
 * reference's kind: maps go to the atlas, articles to the article view, and media kinds to the
 * media window together with every non-sound entry and its caption. Any other kind gets an error
 * box.
 */
#include "article/ArticleMediaOpen.h"

#include "article/ArticleDocument.h"
#include "base/AppServices.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/ReferenceFactory.h"
#include "base/ReferenceList.h"
#include "base/VLMessages.h"
#include "media/MediaDisplayRef.h"

#include <memory>

namespace {

// Open requests go to the view's top-level parent, or to the application's main window when the
// view is null or has no parent.
CWnd* TopLevelOf(CWnd* pView)
{
    CWnd* pTop = pView != NULL ? pView->GetTopLevelParent() : NULL;
    return pTop != NULL ? pTop : GetAppMainWnd();
}

}  // namespace

void OpenArticleMedia(CWnd* pView, CArticleDocument* pDocument, int nIndex)
{
    CReferenceFactory* pFactory = GetAppReferenceFactory();
    if (pDocument == NULL || pFactory == NULL || nIndex < 0)
        return;
    // Documents of the new layout have one item per media entry; older ones have half as many
    // items as entries. For example, 10 entries give 5 items, so index 5 is refused.
    const int nItems = pDocument->GetFormatYear() >= ARTICLE_NEW_LAYOUT_YEAR ? pDocument->GetMediaEntryCount()
                                                                            : pDocument->GetMediaEntryCount() / 2;
    if (nIndex >= nItems)
        return;
    const DWORD nRin = pDocument->GetMediaRin(nIndex);
    if (IsSoundRin(nRin)) {
        // Sent, not posted, so the pane has marked item 4 before the sound request arrives with
        // the RIN.
        pView->SendMessage(VLM_PANE_ITEM, 4, nIndex);
        pView->PostMessage(VLM_PANE_SOUND, 0, static_cast<LPARAM>(nRin));
        return;
    }
    OpenArticleMediaReference(pView, pDocument, pFactory->CreateReference(static_cast<LONG>(nRin), "", 0));
}

void OpenArticleMediaReference(CWnd* pView, CArticleDocument* pDocument, CReference* pReference)
{
    // Ownership is taken at once, so the reference is freed on every early return and in the error
    // branch.
    std::unique_ptr<CReference> pItem(pReference);
    CReferenceFactory* pFactory = GetAppReferenceFactory();
    if (pItem == nullptr || pDocument == NULL || pFactory == NULL)
        return;
    const int nItems = pDocument->GetFormatYear() >= ARTICLE_NEW_LAYOUT_YEAR ? pDocument->GetMediaEntryCount()
                                                                            : pDocument->GetMediaEntryCount() / 2;
    const LONG nKind = pItem->GetKind();
    // Maps and articles are compared exactly, but the media kinds below are tested as bit flags.
    if (nKind == REFKIND_MAP) {
        PostOwned(TopLevelOf(pView), VLM_OPEN_WINDOW, IDW_ATLAS, std::move(pItem));
    } else if (nKind == REFKIND_ARTICLE || nKind == REFKIND_ARTICLE2) {
        PostOwned(TopLevelOf(pView), VLM_OPEN_WINDOW, IDW_ARTICLE, std::move(pItem));
    } else if (nKind & (REFKIND_ANIMATION | REFKIND_VIDEO | REFKIND_PICTURE | REFKIND_SOUND | REFKIND_SIMULATION |
                        REFKIND_VIRTUALREALITY | REFKIND_ONLINESOUND | REFKIND_NOFILE | REFKIND_BUBBLE)) {
        CReferenceList list;
        std::unique_ptr<CStringArray> pCaptions(pDocument->GetMediaCaptions());
        // Sound entries are skipped, as in OpenArticleMedia. A missing caption becomes an empty
        // one, and an entry the factory cannot make is left out of the list.
        for (int i = 0; i < nItems; ++i) {
            const DWORD nItemRin = pDocument->GetMediaRin(i);
            if (IsSoundRin(nItemRin))
                continue;
            LPCSTR lpszCaption = pCaptions != nullptr && i < pCaptions->GetSize() ? (LPCSTR)pCaptions->GetAt(i) : "";
            if (CReference* pRef = pFactory->CreateReference(static_cast<LONG>(nItemRin), lpszCaption, 0))
                list.Append(pRef);
        }
        PostOwned(TopLevelOf(pView), VLM_POST_TO_WINDOW, IDW_MEDIA, std::make_unique<CMediaDisplayRef>(pItem.get(), &list, 0));
    } else {
        CString strText = "Bad Media Type in Topic ";
        strText += pItem->GetLinkText();
        AfxMessageBox(strText, MB_ICONSTOP);
    }
}
