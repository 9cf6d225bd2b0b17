// "AOL Settings" (template 201): the screen name and password the client signs on with, the
// client's folder, the 32-bit sockets library of a type that uses the sockets bridge, and the
// browser (the client's own or one of the user's choice).
#pragma once

#include "dialers/DialerExports.h"

#include <afxwin.h>

class CAolSettingsDlg : public CDialog {
public:
    CAolSettingsDlg(const CONNECTIONTYPE& type, CWnd* pParent = NULL);

    // What the screen-name list shows when the client's names cannot be read.
    static constexpr const char* kNoScreenNames = "[ERROR: No Screen Names]";

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnUseDefaultBrowser();
    afx_msg void OnBrowse();
    afx_msg void OnBrowseFolder();
    afx_msg void OnBrowseWinsock();
    afx_msg void OnAutoConfigure();
    afx_msg void OnScreenNameChange();
    DECLARE_MESSAGE_MAP()

private:
    void ApplyDefaultBrowser();
    // Fills the screen-name list from the client of the folder.
    void FillScreenNames(const CString& strFolder);
    // The chosen screen name; empty when none (or only the error entry) is listed.
    CString ChosenScreenName() const;
    void LoadPassword();
    // An empty folder field gets the installed client's folder.
    void LookUpFolder();

    CString m_strConnection;
    CString m_strSupportDll;
    CString m_strDialerDll;
    DWORD m_dwFlags;
    BOOL m_bNamesRead = FALSE;
};
