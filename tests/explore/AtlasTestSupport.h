// Fixture of the atlas's tests: the display and resource library of a screen class, the atlas's
// shared state reset around each case, screenshots kept for a look; and for the atlas's panels a
// recording frame over the display that keeps what the panels open.
#pragma once

#include "MediaTestSupport.h"

#include "base/HitList.h"
#include "base/Reference.h"
#include "base/VLMessages.h"
#include "explore/AtlasShared.h"

#include <host/Display.h>
#include <host/Paths.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace explore_test {

// What reached the recording frame.
struct Opened {
    WPARAM view = 0;
    LONG number = 0;
    CString title;
    int hits = 0;
    UINT section = 0, offset = 0, length = 0;
};

// The frame as the panels see it: a top-level window that records the openings and owns what
// they carry. With an atlas attached it forwards an atlas opening to it.
class CRecordingTop : public CWnd {
public:
    std::vector<Opened> opened;
    std::function<void(CReference*)> onAtlas;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != VLM_OPEN_WINDOW)
            return CWnd::WindowProc(message, wParam, lParam);
        std::unique_ptr<CReference> pRef(reinterpret_cast<CReference*>(lParam));
        Opened o;
        o.view = wParam;
        if (pRef != NULL) {
            o.number = pRef->GetNumber();
            o.title = pRef->GetTitle();
            if (auto* pHits = DYNAMIC_DOWNCAST(CHitList, pRef->GetData()); pHits != NULL) {
                o.hits = pHits->GetCount();
                if (CHitPosition* pFirst = pHits->GetFirst()) {
                    o.section = pFirst->GetSection();
                    o.offset = pFirst->GetOffset();
                    o.length = pFirst->GetLength();
                }
            }
        }
        opened.push_back(o);
        if (onAtlas && wParam == IDW_ATLAS)
            onAtlas(pRef.get());
        return 1;
    }
};

class AtlasTest : public media_test::MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        CAtlasShared::Reset();
    }
    void TearDown() override
    {
        CAtlasShared::Reset();
        FreeLibrary();
        MediaTest::TearDown();
    }

    void FreeLibrary()
    {
        if (AppServices().env.hResourceLibrary != NULL)
            ::FreeLibrary(AppServices().env.hResourceLibrary);
        AppServices().env.hResourceLibrary = NULL;
    }
    // The display of a screen class and its resource library.
    void UseScreenClass(int n)
    {
        static const SIZE sizes[] = {{640, 480}, {800, 600}, {1024, 768}};
        FreeLibrary();
        host::SetDisplaySize(sizes[n].cx, sizes[n].cy);
        AppServices().env.nScreenClass = n;
        auto path = host::FromHostPath(std::string(VL_LIBRARY_DIR) + "/vl_res" + std::to_string(n) + ".dll");
        ASSERT_TRUE(path.has_value());
        AppServices().env.hResourceLibrary = ::LoadLibrary(path->c_str());
        ASSERT_NE(AppServices().env.hResourceLibrary, nullptr);
    }

    // The desktop saved as a PNG in the case's folder, and copied to VL_SCREENSHOT_DIR when set.
    void Keep(const std::string& name)
    {
        const std::string png = (dir.path() / name).string();
        ASSERT_TRUE(host::SaveDesktopPng(png));
        if (const char* keep = std::getenv("VL_SCREENSHOT_DIR"))
            std::filesystem::copy_file(png, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
};

// The panels' cases: screen class 0, and the recording frame with the atlas's place in it.
class AtlasPanelTest : public AtlasTest {
protected:
    void SetUp() override
    {
        AtlasTest::SetUp();
        UseScreenClass(0);
    }
    void TearDown() override
    {
        if (m_top.GetSafeHwnd() != NULL)
            m_top.DestroyWindow();
        AtlasTest::TearDown();
    }

    // The frame and the atlas's place, both filling the screen.
    void MakeFrame(CWnd& atlas)
    {
        const SIZE screen = host::GetDisplaySize();
        ASSERT_TRUE(m_top.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                   CRect(0, 0, screen.cx, screen.cy), NULL, 0));
        ASSERT_TRUE(atlas.Create(AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW)), "atlas",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, screen.cx, screen.cy), &m_top,
                                 IDW_ATLAS));
    }

    CRecordingTop m_top;
};

}  // namespace explore_test
