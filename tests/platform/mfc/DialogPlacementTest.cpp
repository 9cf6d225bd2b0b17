// Where a CDialog opens: the class library centres a hidden top-level dialog that did not place
// itself in OnInitDialog over its disabled owner (a modal dialog), or over the screen when it has
// none; a dialog that moved itself, and a modeless one beside an enabled owner, stay put.
#include <afxwin.h>

#include <UiTest.h>

#include "../win32/DialogTestSupport.h"

#include <optional>

namespace {

class CPlacedDialog : public CDialog {
public:
    CPlacedDialog(CWnd* pOwner, std::optional<CPoint> moveTo)
        : m_moveTo(moveTo), m_builder(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 10, 10, 160, 80, "Placed")
    {
        m_builder.Control("DlgTestButton", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 50, 50, 50, 14);
        m_pParentWnd = pOwner;
        InitModalIndirect(m_builder.Get());
    }
    BOOL CreateModeless() { return CreateIndirect(m_builder.Get(), m_pParentWnd); }

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (m_moveTo)
            SetWindowPos(NULL, m_moveTo->x, m_moveTo->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }

private:
    std::optional<CPoint> m_moveTo;
    dlgtest::TemplateBuilder m_builder;
};

class DialogPlacementTest : public ui::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        dlgtest::RegisterStandIns();
    }
    void TearDown() override
    {
        if (owner.GetSafeHwnd() != NULL)
            owner.DestroyWindow();
        UiTest::TearDown();
    }
    CWnd owner;
};

enum class Owner { none, shown, hidden };
enum class Expect { screenCentre, ownerCentre, movedTo, template_ };

TEST_F(DialogPlacementTest, UnplacedDialogsOpenCentredOverTheirOwnerOrTheScreen)
{
    const CRect ownerRect(40, 60, 440, 360);
    const CPoint moveTo(7, 9);
    const struct Case {
        const char* name;
        Owner owner;
        bool modal;
        bool moves;
        Expect expect;
    } cases[] = {
        {"modal, no owner", Owner::none, true, false, Expect::screenCentre},
        {"modal over a shown owner", Owner::shown, true, false, Expect::ownerCentre},
        {"modal over a hidden owner", Owner::hidden, true, false, Expect::screenCentre},
        {"modal that moves itself", Owner::shown, true, true, Expect::movedTo},
        {"modeless, no owner", Owner::none, false, false, Expect::screenCentre},
        {"modeless beside an enabled owner", Owner::shown, false, false, Expect::template_},
    };
    const CPoint screenCentre(::GetSystemMetrics(SM_CXSCREEN) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd* pOwner = NULL;
        if (c.owner != Owner::none) {
            ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner",
                                       WS_OVERLAPPEDWINDOW | (c.owner == Owner::shown ? WS_VISIBLE : 0), ownerRect,
                                       NULL, 0));
            pOwner = &owner;
        }
        CPlacedDialog dlg(pOwner, c.moves ? std::optional<CPoint>(moveTo) : std::nullopt);
        CRect placed;
        if (c.modal) {
            host::RunInNextModalLoop([&](HWND h) {
                ::GetWindowRect(h, &placed);
                dlg.EndDialog(IDOK);
            });
            dlg.DoModal();
        } else {
            ASSERT_TRUE(dlg.CreateModeless());
            dlg.GetWindowRect(&placed);
            dlg.DestroyWindow();
        }
        ASSERT_FALSE(placed.IsRectEmpty());
        switch (c.expect) {
        case Expect::screenCentre:
            EXPECT_NEAR(placed.CenterPoint().x, screenCentre.x, 1);
            EXPECT_NEAR(placed.CenterPoint().y, screenCentre.y, 1);
            break;
        case Expect::ownerCentre:
            EXPECT_NEAR(placed.CenterPoint().x, ownerRect.CenterPoint().x, 1);
            EXPECT_NEAR(placed.CenterPoint().y, ownerRect.CenterPoint().y, 1);
            break;
        case Expect::movedTo: EXPECT_EQ(placed.TopLeft(), moveTo); break;
        case Expect::template_: {
            // The template's (10, 10) dialog units from the owner's client area.
            CPoint client(0, 0);
            owner.ClientToScreen(&client);
            EXPECT_GT(placed.left, client.x);
            EXPECT_GT(placed.top, client.y);
            EXPECT_LT(placed.left, client.x + 40);
            EXPECT_LT(placed.top, client.y + 40);
            break;
        }
        }
        if (owner.GetSafeHwnd() != NULL)
            owner.DestroyWindow();
    }
}

// A dialog that names no owner opens over what is modal over the main window already (the
// settings of a configuration dialog): that dialog is disabled under it, not the main window
// alone, and when it ends that dialog is active again with its focused control and stays above
// the main window, which stays disabled until its own dialog ends.
TEST_F(DialogPlacementTest, ADialogWithoutOwnerGoesOverTheDialogAlreadyModal)
{
    CWinApp app("Placement");
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CRect(40, 60, 440, 360), NULL, 0));
    app.m_pMainWnd = &owner;
    CPlacedDialog configure(&owner, std::nullopt);
    bool innerRan = false;
    host::RunInNextModalLoop([&](HWND configureWnd) {
        HWND ok = ::GetDlgItem(configureWnd, IDOK);
        EXPECT_EQ(::GetFocus(), ok);
        CPlacedDialog settings(NULL, std::nullopt);
        host::RunInNextModalLoop([&](HWND settingsWnd) {
            innerRan = true;
            EXPECT_EQ(::GetWindow(settingsWnd, GW_OWNER), configureWnd);
            EXPECT_FALSE(::IsWindowEnabled(configureWnd));
            EXPECT_FALSE(owner.IsWindowEnabled());
            settings.EndDialog(IDCANCEL);
        });
        settings.DoModal();
        EXPECT_TRUE(::IsWindowEnabled(configureWnd));
        EXPECT_FALSE(owner.IsWindowEnabled()) << "still under its own modal dialog";
        EXPECT_EQ(::GetActiveWindow(), configureWnd);
        EXPECT_EQ(::GetFocus(), ok) << "the focused control has the focus again";
        configure.EndDialog(IDOK);
    });
    EXPECT_EQ(configure.DoModal(), IDOK);
    EXPECT_TRUE(innerRan);
    EXPECT_TRUE(owner.IsWindowEnabled());
    app.m_pMainWnd = NULL;
}

}  // namespace
