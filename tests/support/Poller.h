// CPoller: runs `poll` at every message the code under test pumps (each run posts the next)
// until it answers true; for waits inside a call that pumps by itself. Waits.h has the waits of
// a test that pumps (or waits) by itself.
#pragma once

#include <afxwin.h>

#include <Waits.h>

#include <functional>
#include <utility>

class CPoller : public CWnd {
public:
    explicit CPoller(std::function<bool()> poll) : m_poll(std::move(poll))
    {
        CreateEx(0, AfxRegisterWndClass(0), "Poller", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr);
        PostMessage(WM_APP);
    }
    ~CPoller() override { DestroyWindow(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP && m_poll && !m_poll())
            PostMessage(WM_APP);
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::function<bool()> m_poll;
};
