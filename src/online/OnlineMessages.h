// The registered window messages of the online windows. Each is registered once, when the
// program starts; every window that sends or receives one uses the value here.
//
// The What's Online pages load their data by a message they post to themselves (or to their list
// pane) after they were created, so that a page shows before a slow load runs; the update process
// posts the pages' load messages again after an update. The update messages tell the online
// windows what an update changed.
#pragma once

#include <afxwin.h>

// "ArticleUpdatesWnd:LoadData": the Article Updates page loads the update files into its list.
extern const UINT g_nArticleUpdatesLoadData;
// "MonthInBriefWnd:LoadData": the Month In Brief page shows the latest month.
extern const UINT g_nMonthInBriefLoadData;
// "CalandarWin:NewDaySelected" (day): the calendar tells its parent a day was chosen.
extern const UINT g_nCalendarNewDaySelected;
// "CalandarWin:NewMonthSelected" (month, year): the calendar tells its parent a month was chosen.
extern const UINT g_nCalendarNewMonthSelected;
// "WebSitesWnd:LoadDAta": the Web Sites page fills its list.
extern const UINT g_nWebSitesLoadData;
// "CWebSitesListWnd:SiteSelected" (entry index, item number): a site of the result list was chosen.
extern const UINT g_nWebSitesSiteSelected;
// "OurCenturyWnd::LoadData": the Back in Time page fills its topic list.
extern const UINT g_nOurCenturyLoadData;
// "OurCenturyChildWnd:LoadTopicList": the Back in Time list pane fills the chosen topic's articles.
extern const UINT g_nOurCenturyLoadTopicList;
// "OnlineLibraryWnd::LoadData": the Special Reports page fills its category list.
extern const UINT g_nOnlineLibraryLoadData;
// "OnlineLibraryChildWnd:LoadTopicList": the Special Reports list pane fills the chosen category.
extern const UINT g_nOnlineLibraryLoadTopicList;

// "VLWM:UPDATE FLAGFILE": the flag tables changed.
extern const UINT g_nUpdateFlagFile;
// "VLMW:UPDATE MINIARTICLES": the mini-articles changed.
extern const UINT g_nUpdateMiniArticles;
// "VL:UPDATE LASTUPDATE": a new Month In Brief may have arrived (the online view looks again).
extern const UINT g_nUpdateLastUpdate;
// "VL:ARTICLE DOWNLOADED" (item number): an online article file was downloaded.
extern const UINT g_nArticleDownloaded;
