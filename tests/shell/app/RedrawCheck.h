// The redraw comparison of the application tests: what the screen shows after a reader's step
// must be what the windows draw when everything is painted anew. A window left grey, a scroll
// bar painted over or a child that kept stale pixels shows up as a difference; the message
// names the window under the differing pixels and, when VL_SCREENSHOT_DIR is set, both pictures
// are kept there.
#pragma once

#include <DialogDriver.h>
#include <UiTest.h>

#include <host/Display.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace apptest {

// The desktop's pixels inside a screen rectangle, row by row.
inline std::vector<COLORREF> ScreenPixels(const RECT& area)
{
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<size_t>((area.right - area.left) * (area.bottom - area.top)));
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            pixels.push_back(host::DesktopPixel(x, y));
    return pixels;
}

// The innermost visible window at a screen point, described as "class #id" from the top down.
inline std::string DescribeWindowAt(POINT point)
{
    HWND hwnd = ::WindowFromPoint(point);
    std::string chain;
    for (HWND w = hwnd; w != NULL; w = ::GetParent(w)) {
        char name[64] = {};
        ::GetClassNameA(w, name, sizeof name);
        char text[64] = {};
        ::GetWindowTextA(w, text, sizeof text);
        std::string one = std::string(name) + " #" + std::to_string(::GetDlgCtrlID(w));
        if (text[0] != 0)
            one += " \"" + std::string(text) + "\"";
        chain = chain.empty() ? one : one + " > " + chain;
        if ((::GetWindowLongA(w, GWL_STYLE) & WS_CHILD) == 0)
            break;
    }
    return chain;
}

// Checks that the window (its whole rectangle on the screen) shows what it shows once the whole
// screen is painted anew; the pictures are named after `name` (name-shown.png, name-anew.png).
inline ::testing::AssertionResult DrawnAsAnew(HWND hwnd, const std::string& name)
{
    ui::PumpUntilIdle();
    RECT area;
    ::GetWindowRect(hwnd, &area);
    const SIZE desktop = host::GetDisplaySize();
    area.left = std::max<LONG>(area.left, 0);
    area.top = std::max<LONG>(area.top, 0);
    area.right = std::min<LONG>(area.right, desktop.cx);
    area.bottom = std::min<LONG>(area.bottom, desktop.cy);
    const std::vector<COLORREF> shown = ScreenPixels(area);
    if (std::getenv("VL_SCREENSHOT_DIR") != nullptr)
        ui::dialog::Screenshot(hwnd, name + "-shown.png");
    ::RedrawWindow(NULL, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ui::PumpUntilIdle();
    const std::vector<COLORREF> anew = ScreenPixels(area);
    if (std::getenv("VL_SCREENSHOT_DIR") != nullptr)
        ui::dialog::Screenshot(hwnd, name + "-anew.png");
    const int width = area.right - area.left;
    RECT differs = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    size_t count = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == anew[i])
            continue;
        ++count;
        const LONG x = area.left + static_cast<LONG>(i % static_cast<size_t>(width));
        const LONG y = area.top + static_cast<LONG>(i / static_cast<size_t>(width));
        differs.left = std::min(differs.left, x);
        differs.top = std::min(differs.top, y);
        differs.right = std::max(differs.right, x + 1);
        differs.bottom = std::max(differs.bottom, y + 1);
    }
    if (count == 0)
        return ::testing::AssertionSuccess();
    const POINT centre = {(differs.left + differs.right) / 2, (differs.top + differs.bottom) / 2};
    const POINT first = {differs.left, differs.top};
    char box[96];
    std::snprintf(box, sizeof box, "(%ld,%ld)-(%ld,%ld)", static_cast<long>(differs.left),
                  static_cast<long>(differs.top), static_cast<long>(differs.right), static_cast<long>(differs.bottom));
    return ::testing::AssertionFailure() << name << ": " << count << " pixels differ from a repaint, within " << box
                                         << "; at its centre: " << DescribeWindowAt(centre)
                                         << "; at its corner: " << DescribeWindowAt(first);
}

}  // namespace apptest
