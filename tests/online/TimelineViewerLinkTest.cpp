// The timeline viewer link against a stand-in viewer registered as the running object of the
// viewer's class: attaching with and without a viewer, and the calls the viewer receives.
#include "online/TimelineViewerLink.h"

#include "RecordingDispatch.h"

#include <gtest/gtest.h>

namespace {

TEST(TimelineViewerLinkTest, AttachesOnlyToARunningViewerThatTakesAutomation)
{
    CTimelineViewerLink link;
    EXPECT_FALSE(link.AttachRunning());
    EXPECT_EQ(nullptr, link.m_lpDispatch);

    CRecordingDispatch viewer;
    // Another class's running object is not the viewer.
    ASSERT_TRUE(viewer.Register("{00000000-0000-0000-0000-0000000000AB}"));
    EXPECT_FALSE(link.AttachRunning());
    viewer.Revoke();

    ASSERT_TRUE(viewer.Register(TIMELINE_VIEWER_CLSID));
    viewer.offersDispatch = false;
    EXPECT_FALSE(link.AttachRunning());
    EXPECT_EQ(1u, viewer.References());  // what the table handed out went back

    viewer.offersDispatch = true;
    {
        CTimelineViewerLink attached;
        ASSERT_TRUE(attached.AttachRunning());
        EXPECT_EQ(&viewer, attached.m_lpDispatch);
        EXPECT_EQ(2u, viewer.References());
        // Attaching again does not pile up references.
        ASSERT_TRUE(attached.AttachRunning());
        EXPECT_EQ(2u, viewer.References());
    }
    EXPECT_EQ(1u, viewer.References());

    viewer.Revoke();
    EXPECT_FALSE(link.AttachRunning());
}

TEST(TimelineViewerLinkTest, TheViewerGetsPropertyOneAndMethodTwo)
{
    CRecordingDispatch viewer;
    ASSERT_TRUE(viewer.Register(TIMELINE_VIEWER_CLSID));
    CTimelineViewerLink link;
    ASSERT_TRUE(link.AttachRunning());

    link.SetStringProperty("World War I \x96 1914");
    link.SetStringProperty(nullptr);
    link.InvokeMethod2();

    ASSERT_EQ(3u, viewer.Calls().size());
    for (int i = 0; i < 2; ++i) {
        const CRecordingDispatch::Call& put = viewer.Calls()[i];
        EXPECT_EQ(1, put.dispid);
        EXPECT_EQ(DISPATCH_PROPERTYPUT, put.flags);
        ASSERT_EQ(1u, put.types.size());
        EXPECT_EQ(VT_BSTR, put.types[0]);
        EXPECT_EQ(std::vector<DISPID>{DISPID_PROPERTYPUT}, put.named);
    }
    EXPECT_EQ(u"World War I \u2013 1914", viewer.Calls()[0].texts[0]);
    EXPECT_EQ(u"", viewer.Calls()[1].texts[0]);
    const CRecordingDispatch::Call& close = viewer.Calls()[2];
    EXPECT_EQ(2, close.dispid);
    EXPECT_EQ(DISPATCH_METHOD, close.flags);
    EXPECT_TRUE(close.types.empty());
    EXPECT_FALSE(close.wantsResult);

    // A viewer that refuses tells the caller by the class library's exception.
    viewer.FailWith(DISP_E_MEMBERNOTFOUND);
    try {
        link.InvokeMethod2();
        ADD_FAILURE() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(DISP_E_MEMBERNOTFOUND, e->m_sc);
        e->Delete();
    }
}

}  // namespace
