/*
 * Keeps running counts of finished files and bytes against totals fixed at construction, and works
 * out the percentage and the time-remaining text from them. Each query adds lCurrent, the bytes of
 * the file still in transfer, without storing it; the rate is averaged over the whole run since
 * construction.
 */
#include "online/UpdateProcessStatus.h"

CUpdateProcessStatus::CUpdateProcessStatus(int nFilesTotal, long lBytesTotal)
    : m_nFilesTotal(nFilesTotal), m_lBytesTotal(lBytesTotal), m_timeStart(CTime::GetCurrentTime())
{
}

void CUpdateProcessStatus::FileDone()
{
    ++m_nFilesDone;
}

void CUpdateProcessStatus::AddBytes(long lBytes)
{
    m_lBytesDone += lBytes;
}

long CUpdateProcessStatus::ElapsedSeconds() const
{
    const LONGLONG nSeconds = (CTime::GetCurrentTime() - m_timeStart).GetTotalSeconds();
    return nSeconds > 0 ? static_cast<long>(nSeconds) : 0;
}

int CUpdateProcessStatus::GetPercent(long lCurrent) const
{
    const long v = m_lBytesDone + lCurrent;
    if (v < 1)
        return 0;
    // Nothing to divide by: every byte that was to come has come.
    if (m_lBytesTotal <= 0)
        return 100;
    // Example: 300 bytes done plus 50 current of a 1,000-byte total gives 35.
    int nPercent = static_cast<int>(static_cast<double>(v) / static_cast<double>(m_lBytesTotal) * 100.0);
    // A fraction below 1 percent, such as 5 of 1,000 bytes, shows 1 so any progress is visible.
    if (nPercent < 1)
        nPercent = 1;
    // 999 of 1,000 computes 99.9, which truncates to 99; this cap keeps 99 until every byte has
    // come.
    if (v < m_lBytesTotal && nPercent > 99)
        nPercent = 99;
    if (nPercent > 100)
        nPercent = 100;
    return nPercent;
}

CString CUpdateProcessStatus::GetRemainingText(long lCurrent) const
{
    const long v = m_lBytesDone + lCurrent;
    const long lElapsed = ElapsedSeconds();
    if (v <= 0 || lElapsed <= 0)
        return CString();

    long lRemaining = 0;
    // At or past the total the estimate stays 0, giving "0 seconds remaining".
    if (v < m_lBytesTotal) {
        // Average rate since the start: 200 bytes in 10 seconds is 20 a second, so the 800 bytes
        // left of 1,000 take 40 seconds.
        const double dRate = static_cast<double>(v) / static_cast<double>(lElapsed);
        lRemaining = static_cast<long>(static_cast<double>(m_lBytesTotal - v) / dRate);
    }
    const long lDays = lRemaining / 86400;
    const long lHours = lRemaining % 86400 / 3600;
    const long lMinutes = lRemaining % 3600 / 60;
    const long lSeconds = lRemaining % 60;

    CString text;
    // Only the largest unit is shown: 7,300 seconds gives "2 hours remaining".
    if (lDays >= 2)
        text.Format("%ld days remaining", lDays);
    else if (lDays == 1)
        text = "1 day remaining";
    else if (lHours >= 2)
        text.Format("%ld hours remaining", lHours);
    else if (lHours == 1)
        text = "1 hour remaining";
    else if (lMinutes >= 2)
        text.Format("%ld minutes remaining", lMinutes);
    else if (lMinutes == 1)
        text = "1 minute remaining";
    else
        text.Format("%ld seconds remaining", lSeconds);
    return text;
}

CString CUpdateProcessStatus::GetText(long lCurrent) const
{
    CString text;
    // Files done plus one, so with 1 of 5 done it reads "Downloading file 2 of 5".
    text.Format("Downloading file %d of %d", m_nFilesDone + 1, m_nFilesTotal);
    const CString strRemaining = GetRemainingText(lCurrent);
    if (!strRemaining.IsEmpty())
        text += " -- " + strRemaining;
    return text;
}
