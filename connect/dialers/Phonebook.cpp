// Enumerating the dial-up phonebook.
#include "dialers/Phonebook.h"

#include "portixcmn/PortixCmn.h"

#include <portix/Status.h>

#include <ras.h>
#include <windows.h>

int CPhonebook::Enumerate()
{
    // Cleared first, so any failure leaves no names from an earlier call.
    m_names.RemoveAll();
    // The first buffer holds a single record. When the service answers ERROR_BUFFER_TOO_SMALL, it
    // has written the size it needs into size, and the buffer is allocated once more at that size.
    DWORD size = sizeof(RASENTRYNAME);
    DWORD count = 0;
    auto* entries = static_cast<LPRASENTRYNAME>(LocalAlloc(LPTR, size));
    if (entries == NULL)
        return PTX_MEMORY_ERROR;
    // The first record's dwSize tells the service which record layout the buffer uses, so it is
    // set on each new buffer.
    entries->dwSize = sizeof(RASENTRYNAME);
    DWORD error = RasEnumEntries(NULL, NULL, entries, &size, &count);
    if (error == ERROR_BUFFER_TOO_SMALL) {
        LocalFree(entries);
        entries = static_cast<LPRASENTRYNAME>(LocalAlloc(LPTR, size));
        if (entries == NULL) {
            logPortix("Phonebook -- no memory for %lu bytes of entries\n", static_cast<unsigned long>(size));
            return PTX_MEMORY_ERROR;
        }
        entries->dwSize = sizeof(RASENTRYNAME);
        error = RasEnumEntries(NULL, NULL, entries, &size, &count);
    }
    // A second too-small answer is not retried and ends here like any other failure, giving 16391.
    if (error != 0) {
        LocalFree(entries);
        logPortix("Phonebook -- the entries could not be read (%lu)\n", static_cast<unsigned long>(error));
        return PTX_UNKNOWN_ERROR;
    }
    // Bounded by both the count and the bytes reported: a count of 4 with room for 3 records adds
    // 3 names.
    for (DWORD i = 0; i < count && (i + 1) * sizeof(RASENTRYNAME) <= size; ++i)
        m_names.Add(entries[i].szEntryName);
    LocalFree(entries);
    return PTX_SUCCESS;
}

int CPhonebook::Find(const CString& strName) const
{
    for (INT_PTR i = 0; i < m_names.GetSize(); ++i)
        if (m_names[i] == strName)
            return static_cast<int>(i);
    return -1;
}

BOOL CPhonebook::SavedAccount(LPCSTR pszEntry, CString& strUser, CString& strPassword)
{
    RASDIALPARAMS params{};
    params.dwSize = sizeof params;
    // Copied with a cut to the field's size and a terminator, so a long name cannot overrun it.
    lstrcpynA(params.szEntryName, pszEntry, sizeof params.szEntryName);
    BOOL passwordSaved = FALSE;
    const BOOL ok = RasGetEntryDialParams(NULL, &params, &passwordSaved) == 0;
    if (ok) {
        strUser = params.szUserName;
        // When no password was saved, the string is set empty rather than taken from the field.
        strPassword = passwordSaved ? params.szPassword : "";
    }
    // Wiped whether or not the read succeeded.
    WipeSecret(params.szPassword, sizeof params.szPassword);
    return ok;
}

CString EntryNameOf(LPCSTR pszIsp) { return dlrGetScreenName(pszIsp); }

int SetEntryNameOf(LPCSTR pszIsp, LPCSTR pszEntry) { return dlrSetScreenName(pszIsp, pszEntry); }
