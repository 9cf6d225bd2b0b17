// What the session benchmarks share: the figures they record (resident memory and the heap in
// use, malloc's own count) and the steps of a reader's session, driven as the application tests
// drive the program (SessionSteps over the tests' fixture: settling after each step, opening an
// article as a search result, showing a media item, a search typed into the search pane, a
// printout of the open article, the toolbar's Home menu and its row).
#pragma once

#include "../tests/shell/app/AppTestSupport.h"

#include "base/Reference.h"
#include "media/MediaDisplayRef.h"
#include "online/PrintSelectWnd.h"
#include "search/SearchTabWin.h"
#include "shell/VLToolbar.h"

#include <PictureItemSource.h>

#include <host/Input.h>
#include <host/Presenter.h>
#include <host/Printer.h>
#include <host/UiScript.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

inline double ResidentMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

inline double HeapInUseMb()
{
    struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

struct Figure {
    std::string when;
    double resident, heap;
};

// The figures of a run in the order they were taken, each printed as it is taken, and the highest
// resident memory among them.
class FigureLog {
public:
    void Record(const std::string& when)
    {
        m_figures.push_back({when, ResidentMb(), HeapInUseMb()});
        m_peak = std::max(m_peak, m_figures.back().resident);
        std::printf("  %-46s resident %7.1f MB   heap in use %7.1f MB\n", when.c_str(), m_figures.back().resident,
                    m_figures.back().heap);
        std::fflush(stdout);
    }
    const Figure& operator[](std::size_t i) const { return m_figures.at(i); }
    const Figure& Front() const { return m_figures.front(); }
    const Figure& Back() const { return m_figures.back(); }
    double Peak() const { return m_peak; }

private:
    std::vector<Figure> m_figures;
    double m_peak = 0;
};

// The sample disc's media items by kind (the first two letters of an item's source name).
inline std::map<std::string, std::vector<LONG>> MediaItemsByKind()
{
    namespace fs = std::filesystem;
    std::map<std::string, std::vector<LONG>> kinds;
    for (const auto& entry : fs::directory_iterator(fs::path(VL_SAMPLE_DIR) / "pictures" / "items")) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string name = entry.path().filename().string();
        kinds[name.substr(0, 2)].push_back(
            static_cast<LONG>(discbuilder::ParsePictureItemSource(text.str(), name).number));
    }
    return kinds;
}

template <class Fixture>
class SessionSteps : public Fixture {
protected:
    // An idle round of the views and the frame, a step of the clock, and what it brings; with the
    // presenter on, until it has shown what was drawn.
    void Settle()
    {
        ui::PumpUntilIdle();
        for (LONG count = 0; count < 4; ++count)
            this->app->OnIdle(count);
        host::StepClock(300);
        ui::PumpUntilIdle();
        host::WaitForPresenterFrame();
    }
    void OpenResult(LONG nRin)
    {
        auto* result = new CReference(nRin, "");
        this->Frame()->GetSearchTabWin()->OpenResult(result);
        delete result;
        Settle();
    }
    void ShowMedia(LONG nNumber)
    {
        CReference item(nNumber, "");
        this->Frame()->SendMessage(VLM_POST_TO_WINDOW, IDW_MEDIA,
                                   reinterpret_cast<LPARAM>(new CMediaDisplayRef(&item, NULL, 1)));
        Settle();
    }
    void ClickClient(CWnd& wnd, CPoint p)
    {
        ui::AdvanceClock(1000);  // no double click with the click before
        wnd.ClientToScreen(&p);
        host::Click(p.x, p.y);
        ui::PumpUntilIdle();
    }
    void ClickMiddle(CWnd* wnd)
    {
        if (wnd == nullptr)
            return;
        CRect r;
        wnd->GetClientRect(&r);
        ClickClient(*wnd, r.CenterPoint());
    }
    // The toolbar's Home, then the main menu's row, as the reader chooses it.
    void Home(int nRow)
    {
        apptest::RowToChoose() = nRow;
        ::SetTimer(NULL, 0, 10, apptest::ChooseRowWhenReady);
        this->Frame()->GetToolbar().SendMessage(WM_COMMAND, MAKEWPARAM(CVLToolbar::btnHome, BN_CLICKED), 0);
        Settle();
    }
    // The text typed into the search pane's topic field or its first word field, and Enter.
    void Search(const char* text, bool wordMode)
    {
        CSearchTabWin* pane = this->Frame()->GetSearchTabWin();
        pane->ShowWindow(SW_SHOW);
        if (wordMode != (pane->IsWordMode() != FALSE))
            ClickMiddle(pane->GetDlgItem(IDC_SEARCH_WORD_MODE));
        CEdit& field = wordMode ? pane->GetWordField(0) : pane->GetTopicField().GetEdit();
        ClickMiddle(&field);
        field.SetWindowText("");
        host::TypeText(text);
        host::PressKey(VK_RETURN);
        Settle();
    }
    // The open article printed whole through the print selection and the print dialog.
    void PrintArticle(int nPrintout)
    {
        host::ClearPrintedJobs();
        host::RunInNextModalLoop([](HWND window) {
            auto* select = DYNAMIC_DOWNCAST(CPrintSelectWnd, CWnd::FromHandlePermanent(window));
            if (select == nullptr)
                return;
            for (CWnd* button : {static_cast<CWnd*>(select->GetOption(PRINTSEL_ENTIRE_ARTICLE)),
                                 static_cast<CWnd*>(&select->GetPrintButton())}) {
                ui::AdvanceClock(1000);
                CRect rect;
                button->GetWindowRect(&rect);
                host::Click(rect.left + 6, rect.CenterPoint().y);
                ui::PumpUntilIdle();
            }
        });
        host::AnswerCommonDialog("print", "");
        this->Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT_VIEW);
        Settle();
        EXPECT_EQ(1u, host::PrintedJobs().size()) << "printout " << nPrintout;
        host::ClearPrintedJobs();
    }
};

}  // namespace bench
