// CTimelineViewerLink: the automation link to the suite's timeline viewer, a program of its own
// that registers its automation object as the running object of its class while it runs. The
// main window hands the viewer a timeline by its string property 1 and closes it by method 2.
#pragma once

#include <afxdisp.h>

// The viewer's class identifier.
#define TIMELINE_VIEWER_CLSID "{5C0E4B7A-2D19-4F63-A8B1-7E93D02C6F45}"

class CTimelineViewerLink : public COleDispatchDriver {
public:
    // The viewer's members.
    enum { textProperty = 1, closeMethod = 2 };

    // Attaches the link to the running viewer's dispatch interface (released when the link is
    // destroyed or attached again); FALSE when no viewer runs or it offers no dispatch
    // interface.
    BOOL AttachRunning();
    // Sets the viewer's property 1 to the text (NULL as an empty text). The calls raise the
    // class library's OLE exceptions when the viewer fails them.
    void SetStringProperty(const char* value);
    // Calls the viewer's method 2, without arguments and without a result.
    void InvokeMethod2();
};
