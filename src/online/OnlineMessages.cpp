/*
 * Registers each online window message once, during static initialization.
 */
#include "online/OnlineMessages.h"

// The names are the ones the windows of the suite have always used, spelling included.
const UINT g_nArticleUpdatesLoadData = ::RegisterWindowMessage("ArticleUpdatesWnd:LoadData");
// The text is the message's identity: every window that registers the same text gets the same
// value, so changing any text, odd spellings included, makes senders and receivers stop matching.
const UINT g_nMonthInBriefLoadData = ::RegisterWindowMessage("MonthInBriefWnd:LoadData");
const UINT g_nCalendarNewDaySelected = ::RegisterWindowMessage("CalandarWin:NewDaySelected");
const UINT g_nCalendarNewMonthSelected = ::RegisterWindowMessage("CalandarWin:NewMonthSelected");
const UINT g_nWebSitesLoadData = ::RegisterWindowMessage("WebSitesWnd:LoadDAta");
const UINT g_nWebSitesSiteSelected = ::RegisterWindowMessage("CWebSitesListWnd:SiteSelected");
// These page names use a double colon where the pane names use one; each string must be matched
// exactly.
const UINT g_nOurCenturyLoadData = ::RegisterWindowMessage("OurCenturyWnd::LoadData");
const UINT g_nOurCenturyLoadTopicList = ::RegisterWindowMessage("OurCenturyChildWnd:LoadTopicList");
const UINT g_nOnlineLibraryLoadData = ::RegisterWindowMessage("OnlineLibraryWnd::LoadData");
const UINT g_nOnlineLibraryLoadTopicList = ::RegisterWindowMessage("OnlineLibraryChildWnd:LoadTopicList");

const UINT g_nUpdateFlagFile = ::RegisterWindowMessage("VLWM:UPDATE FLAGFILE");
const UINT g_nUpdateMiniArticles = ::RegisterWindowMessage("VLMW:UPDATE MINIARTICLES");
const UINT g_nUpdateLastUpdate = ::RegisterWindowMessage("VL:UPDATE LASTUPDATE");
const UINT g_nArticleDownloaded = ::RegisterWindowMessage("VL:ARTICLE DOWNLOADED");
