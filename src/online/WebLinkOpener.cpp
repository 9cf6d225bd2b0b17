/*
 * Puts the web-link prompt in front of any address given to the reader's browser. OpenWebLink runs
 * the prompt and passes the address to the application's online manager only when the prompt
 * returns IDOK. Both steps are virtual, so a derived class can replace either one while this order
 * stays.
 */
#include "online/WebLinkOpener.h"

#include "base/AppServices.h"
#include "online/Cloud.h"
#include "online/ConnectionStatusText.h"
#include "online/WebLinkPromptWnd.h"

void CWebLinkOpener::OpenWebLink(const CString& strUrl)
{
    if (RunWebLinkPrompt() == IDOK)
        LaunchBrowser(strUrl);
}

int CWebLinkOpener::RunWebLinkPrompt()
{
    CWebLinkPromptWnd prompt;
    return prompt.DoModal();
}

void CWebLinkOpener::LaunchBrowser(const CString& strUrl)
{
    CCloud* pCloud = GetAppCloud();
    if (pCloud == NULL) {
        AfxMessageBox(g_szBrowserNotActive);
        return;
    }
    try {
        pCloud->LaunchBrowser(strUrl);
    } catch (CUserException* e) {
        // The online manager has told the reader why the browser did not open.
        e->Delete();
    }
}
