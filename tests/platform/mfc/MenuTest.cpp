// CMenu's handle map: the object that owns a menu handle, and temporary objects for handles
// that no object owns.
#include <afxwin.h>

#include <UiTest.h>

namespace {

class MenuTest : public ui::UiTest {};

TEST_F(MenuTest, HandleMapKeepsOwnersAndTemporaryObjectsApart)
{
    HMENU raw = ::CreatePopupMenu();
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(CMenu::FromHandle(NULL), nullptr);
    // A handle no object owns: one temporary object, the same each time, until the map is
    // emptied; emptying it leaves the menu alive.
    CMenu* temp = CMenu::FromHandle(raw);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->m_hMenu, raw);
    EXPECT_EQ(CMenu::FromHandle(raw), temp);
    CMenu::DeleteTempMap();
    EXPECT_TRUE(::IsMenu(raw));
    // An owner answers for its handle until it lets go.
    {
        CMenu owner;
        ASSERT_TRUE(owner.Attach(raw));
        EXPECT_EQ(CMenu::FromHandle(raw), &owner);
        // A second object that takes the handle over and lets go first does not take the
        // first owner's entry with it.
        CMenu other;
        ASSERT_TRUE(other.Attach(raw));
        EXPECT_EQ(CMenu::FromHandle(raw), &other);
        EXPECT_EQ(owner.Detach(), raw);
        EXPECT_EQ(CMenu::FromHandle(raw), &other);
        EXPECT_EQ(other.Detach(), raw);
        CMenu* after = CMenu::FromHandle(raw);
        EXPECT_NE(after, &owner);
        EXPECT_NE(after, &other);
        EXPECT_EQ(after->m_hMenu, raw);
        CMenu::DeleteTempMap();
    }
    EXPECT_TRUE(::IsMenu(raw));
    // An owner destroys its menu.
    CMenu owner;
    ASSERT_TRUE(owner.Attach(raw));
    EXPECT_TRUE(owner.DestroyMenu());
    EXPECT_FALSE(::IsMenu(raw));
}

}  // namespace
