// The pixels a drawing leaves on a 32-bit surface: what it draws in true colour, whatever the
// display is, for comparing a screen with the colours a picture or control is meant to have.
#pragma once

#include <afxwin.h>

#include <functional>
#include <vector>

// The pixels (top row first) that a drawing leaves on a white 32-bit surface.
inline std::vector<COLORREF> Render(int width, int height, const std::function<void(CDC*)>& draw)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HBITMAP surface = CreateDIBSection(dc.GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc.GetSafeHdc(), surface);
    dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    draw(&dc);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(dc.GetPixel(x, y));
    SelectObject(dc.GetSafeHdc(), old);
    DeleteObject(surface);
    return pixels;
}
