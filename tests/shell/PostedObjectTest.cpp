// Handing heap objects through posted messages: what the receiver gets, and that nothing is lost
// when the post cannot be made or the object is not what the receiver takes.
#include "base/PostedObject.h"

#include <UiTest.h>

#include <afxwin.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const UINT kCarry = WM_USER + 0x301;

// Counts the objects alive, so that a test sees what was freed.
class CCounted : public CObject {
    DECLARE_DYNAMIC(CCounted)
public:
    explicit CCounted(int nValue) : m_nValue(nValue) { ++s_nAlive; }
    ~CCounted() override { --s_nAlive; }
    int m_nValue;
    static int s_nAlive;
};
IMPLEMENT_DYNAMIC(CCounted, CObject)
int CCounted::s_nAlive = 0;

// Another class of the object model: never a CCounted.
class COther : public CObject {
    DECLARE_DYNAMIC(COther)
public:
    COther() { ++s_nAlive; }
    ~COther() override { --s_nAlive; }
    static int s_nAlive;
};
IMPLEMENT_DYNAMIC(COther, CObject)
int COther::s_nAlive = 0;

// Takes every kCarry as a CCounted and keeps the values it took (-1 for none).
class CReceiver : public CWnd {
public:
    std::vector<int> taken;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kCarry) {
            std::unique_ptr<CCounted> pObject = TakePosted<CCounted>(lParam);
            taken.push_back(pObject != nullptr ? pObject->m_nValue : -1);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class PostedObjectTest : public ui::UiTest {
protected:
    void SetUp() override
    {
        ui::UiTest::SetUp();
        CCounted::s_nAlive = 0;
        COther::s_nAlive = 0;
        ASSERT_TRUE(receiver.CreateEx(0, AfxRegisterWndClass(0), "Receiver", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    }
    void TearDown() override
    {
        if (receiver.GetSafeHwnd() != NULL)
            receiver.DestroyWindow();
        ui::PumpUntilIdle();
        EXPECT_EQ(0, CCounted::s_nAlive) << "an object was lost on the way";
        EXPECT_EQ(0, COther::s_nAlive) << "an object was lost on the way";
        ui::UiTest::TearDown();
    }

    CReceiver receiver;
};

TEST_F(PostedObjectTest, ReceiverOwnsWhatArrives)
{
    // Raw and owning pointers alike; a null object travels as 0.
    EXPECT_TRUE(PostOwned(&receiver, kCarry, 0, new CCounted(7)));
    EXPECT_TRUE(PostOwned(&receiver, kCarry, 0, std::make_unique<CCounted>(8)));
    EXPECT_TRUE(PostOwned(&receiver, kCarry, 0, static_cast<CCounted*>(nullptr)));
    EXPECT_EQ(2, CCounted::s_nAlive) << "the sender must not free what it posted";
    ui::PumpUntilIdle();
    EXPECT_EQ((std::vector<int>{7, 8, -1}), receiver.taken);
    EXPECT_EQ(0, CCounted::s_nAlive);
}

TEST_F(PostedObjectTest, ObjectIsFreedWhenNoWindowCanTakeIt)
{
    CWnd noWindow;  // a post to no window would go to the thread's queue and reach no one
    CReceiver gone;
    ASSERT_TRUE(gone.CreateEx(0, AfxRegisterWndClass(0), "Gone", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    gone.DestroyWindow();
    ui::PumpUntilIdle();
    struct Case {
        const char* name;
        CWnd* pTarget;
    } cases[] = {{"no target", nullptr}, {"a window object without a window", &noWindow}, {"a destroyed window", &gone}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PostOwned(c.pTarget, kCarry, 0, new CCounted(1)));
        EXPECT_EQ(0, CCounted::s_nAlive);
        EXPECT_FALSE(PostOwned(c.pTarget, kCarry, 0, std::make_unique<CCounted>(2)));
        EXPECT_EQ(0, CCounted::s_nAlive);
        EXPECT_EQ(0, ui::PumpUntilIdle()) << "nothing may be left queued";
    }
    EXPECT_TRUE(gone.taken.empty());
}

TEST_F(PostedObjectTest, ObjectOfAnotherClassIsFreedNotTaken)
{
    EXPECT_TRUE(PostOwned(&receiver, kCarry, 0, new COther));
    ui::PumpUntilIdle();
    EXPECT_EQ((std::vector<int>{-1}), receiver.taken);
    EXPECT_EQ(0, COther::s_nAlive);

    // Taken as the common base, the object is kept whatever its class.
    std::unique_ptr<CObject> pAny = TakePosted<CObject>(reinterpret_cast<LPARAM>(new COther));
    EXPECT_NE(nullptr, pAny);
    EXPECT_EQ(1, COther::s_nAlive);
}

TEST_F(PostedObjectTest, PlainTypesAndArraysTravelAsTheyAre)
{
    ASSERT_TRUE(PostOwned(&receiver, kCarry + 1, 3, std::make_unique<CString>("status")));
    auto pBlocks = std::make_unique<WORD[]>(8);
    pBlocks[5] = 42;
    ASSERT_TRUE(PostOwned(&receiver, kCarry + 2, 8, std::move(pBlocks)));
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, receiver.GetSafeHwnd(), kCarry + 1, kCarry + 1, PM_REMOVE));
    std::unique_ptr<CString> pText = TakePosted<CString>(msg.lParam);
    ASSERT_NE(nullptr, pText);
    EXPECT_EQ(std::string("status"), static_cast<LPCSTR>(*pText));
    ASSERT_TRUE(::PeekMessageA(&msg, receiver.GetSafeHwnd(), kCarry + 2, kCarry + 2, PM_REMOVE));
    // An array comes back as an array: freed with delete[] (the sanitizer build checks the pairing).
    std::unique_ptr<WORD[]> pTaken = TakePosted<WORD[]>(msg.lParam);
    EXPECT_EQ(42, pTaken[5]);
    EXPECT_EQ(nullptr, TakePosted<CString>(0));
}

}  // namespace
