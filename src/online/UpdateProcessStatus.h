// CUpdateProcessStatus: the byte and file accounting of one update run, from which the stop
// window's status text ("Downloading file 2 of 5 -- 3 minutes remaining") and its percentage are
// made. The run tells it each finished file and the bytes it brought; the file in transfer is
// given to GetText and GetPercent as the byte count received so far.
#pragma once

#include <afx.h>

class CUpdateProcessStatus : public CObject {
public:
    // The start time is taken now.
    CUpdateProcessStatus(int nFilesTotal, long lBytesTotal);

    // One more file done.
    void FileDone();
    // Bytes of a finished file.
    void AddBytes(long lBytes);

    // "Downloading file %d of %d" (the file in transfer is files done + 1), followed by " -- "
    // and the time remaining once an estimate is possible: some byte received and at least a
    // second passed since the start.
    CString GetText(long lCurrent) const;
    // Percentage of the bytes of the run, lCurrent included: 0 before any byte, at least 1 after
    // one, at most 99 until every byte arrived. A total of 0 bytes gives 100 once a byte came.
    int GetPercent(long lCurrent) const;
    // The time-remaining part of GetText ("1 minute remaining"); empty without an estimate.
    CString GetRemainingText(long lCurrent) const;

    int GetFilesDone() const { return m_nFilesDone; }

private:
    // Seconds since the start (0 when the clock went back).
    long ElapsedSeconds() const;

    int m_nFilesTotal;
    long m_lBytesTotal;
    int m_nFilesDone = 0;
    long m_lBytesDone = 0;
    CTime m_timeStart;
};
