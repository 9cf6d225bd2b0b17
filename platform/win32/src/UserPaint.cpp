// Painting bookkeeping: update regions (kept as lists of disjoint rectangles in client
// coordinates), WM_NCPAINT/WM_ERASEBKGND/WM_PAINT generation, BeginPaint/EndPaint, window DCs
// and scrolling.
#include "UserInternal.h"

#include <algorithm>

namespace user {

// Wakes the queue of the thread that owns the window, if that thread has one, so its message loop
// looks again for paint work. Callers use it after changing a window's paint state.
void WakeOwner(const Window& w)
{
    if (auto q = QueueOf(w.threadId))
        Wake(*q);
}

namespace {

// Keeps an update list disjoint: the part of existing entries that the new rectangle overlaps is
// removed first, then the rectangle is appended whole. An empty rectangle changes nothing.
void Add(std::vector<RECT>& list, const RECT& r)
{
    if (RectEmpty(r))
        return;
    SubtractFromList(list, r);
    list.push_back(r);
}

// Bounding box of a rectangle list, starting from an empty RECT. An empty list yields that empty
// rectangle, which GetUpdateRect reports as nothing to update.
RECT Bounds(const std::vector<RECT>& list)
{
    RECT b{};
    for (const RECT& r : list)
        b = Union(b, r);
    return b;
}

// The client area in its own coordinates. Example: client (100,50,300,250) gives (0,0,200,200).
RECT ClientBox(const Window& w)
{
    return MakeRect(0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top);
}

// Applies RedrawWindow flags to w and, unless told otherwise, to its visible descendants. `rects`
// are in w's client coordinates; null means the whole client area. Callers hold the window
// manager's lock. `top` is true only for the first call, so the WS_CLIPCHILDREN stop applies only
// to the window named by the caller.
void Apply(Window& w, const std::vector<RECT>* rects, UINT flags, bool top)
{
    // A hidden window keeps its state as it is, and its children are not visited either.
    if (!(w.style & WS_VISIBLE))
        return;
    RECT box = ClientBox(w);
    if (flags & RDW_INVALIDATE) {
        if (rects) {
            for (const RECT& r : *rects)
                Add(w.update, Intersect(r, box));
        } else {
            Add(w.update, box);
        }
        // An erase is only pending while something is invalid, so invalidating an empty or fully
        // clipped rectangle asks for no erase.
        if ((flags & RDW_ERASE) && !w.update.empty())
            w.erasePending = true;
        if (flags & RDW_FRAME)
            w.framePending = true;
    }
    if (flags & RDW_INTERNALPAINT)
        w.internalPaint = true;
    if (flags & RDW_VALIDATE) {
        if (rects) {
            for (const RECT& r : *rects)
                SubtractFromList(w.update, r);
        } else {
            w.update.clear();
        }
        // Validation drops the pending erase once nothing is left to paint, or at once with
        // RDW_NOERASE.
        if (w.update.empty() || (flags & RDW_NOERASE))
            w.erasePending = false;
        if (flags & RDW_NOFRAME)
            w.framePending = false;
    }
    if (flags & RDW_NOINTERNALPAINT)
        w.internalPaint = false;
    if (flags & RDW_NOCHILDREN)
        return;
    // Deeper windows always pass their flags on, whatever their own WS_CLIPCHILDREN.
    if (!(flags & RDW_ALLCHILDREN) && (w.style & WS_CLIPCHILDREN) && top)
        return;
    for (Window* c : w.children) {
        if (!(c->style & WS_VISIBLE))
            continue;
        // cw is the child's client rectangle in w's client coordinates. Example: w's client left
        // at 100 and the child's at 130 give cw.left 30, so a rectangle at x 40 in w becomes x 10
        // in the child.
        RECT cw = Offset(c->client, -w.client.left, -w.client.top);
        std::vector<RECT> sub;
        if (rects) {
            bool touchesFrame = false;
            for (const RECT& r : *rects) {
                // Intersecting with the child's whole window rectangle, not just its client area,
                // lets the frame be detected.
                RECT i = Intersect(r, Offset(c->window, -w.client.left, -w.client.top));
                if (!RectEmpty(i)) {
                    sub.push_back(Offset(i, -cw.left, -cw.top));
                    touchesFrame = touchesFrame || !SameRect(Intersect(i, cw), i);
                }
            }
            // With explicit rectangles, a child that none of them reaches is left alone. With no
            // rectangles, every visible child gets the whole-area call below.
            if (sub.empty())
                continue;
            // A child's border and caption are part of what the parent's area shows.
            if ((flags & RDW_INVALIDATE) && ((flags & RDW_FRAME) || touchesFrame))
                c->framePending = true;
        }
        // `sub` is already in the child's client coordinates.
        Apply(*c, rects ? &sub : nullptr, flags, false);
        // The caller wakes the top window's thread; a child of another thread is woken here.
        if (c->threadId != w.threadId)
            WakeOwner(*c);
    }
}


// A window without WS_CLIPCHILDREN paints over its descendants wherever it paints (its DC is not
// clipped to exclude them). What it covers of them, client and frame, is theirs to paint again
// afterwards, as if they had been invalidated with it: a child that painted before its parent
// (an UpdateWindow of its own, or shown after the parent's area was invalidated) keeps its
// rows and scroll bar. They are erased first when the parent's paint erases. `area` is in w's
// client coordinates.
void RepaintDescendantsUnder(Window& w, const std::vector<RECT>& area, bool erase)
{
    // Called with the window manager's lock held. Each child's client part of `area` is added to
    // its update list in its own coordinates. That same part is then passed to the child's
    // children, whatever the child's own WS_CLIPCHILDREN.
    for (Window* c : w.children) {
        if (!(c->style & WS_VISIBLE))
            continue;
        RECT cw = Offset(c->window, -w.client.left, -w.client.top);
        RECT cc = Offset(c->client, -w.client.left, -w.client.top);
        std::vector<RECT> covered;
        bool frame = false;
        for (const RECT& r : area) {
            RECT i = Intersect(r, cw);
            if (RectEmpty(i))
                continue;
            RECT inClient = Intersect(i, cc);
            // Part of the intersection lies in the child's border, caption or scroll bars, so its
            // frame has to be drawn again.
            if (!SameRect(inClient, i))
                frame = true;
            if (!RectEmpty(inClient))
                covered.push_back(Offset(inClient, -cc.left, -cc.top));
        }
        if (covered.empty() && !frame)
            continue;
        if (frame)
            c->framePending = true;
        for (const RECT& r : covered)
            Add(c->update, r);
        // The erase flag only goes to a child that gained client area to repaint.
        if (!covered.empty() && erase)
            c->erasePending = true;
        RepaintDescendantsUnder(*c, covered, erase);
        if (c->threadId != w.threadId)
            WakeOwner(*c);
    }
}

// The same for a window about to paint its update area: only one without WS_CLIPCHILDREN.
void RepaintChildrenUnderUpdate(Window& w, const std::vector<RECT>& update, bool erase)
{
    // A window with WS_CLIPCHILDREN cannot paint over its children, so they gain nothing.
    if (!(w.style & WS_CLIPCHILDREN) && !update.empty())
        RepaintDescendantsUnder(w, update, erase);
}

// Depth first in child-list order, a window before its own descendants. It returns the first
// visible window of thread `tid` that has update area, an internal paint or a frame pending and
// that passes `filter`. A hidden window's whole subtree is skipped.
bool FindIn(Window& w, DWORD tid, HWND filter, HWND& out)
{
    for (Window* c : w.children) {
        if (!(c->style & WS_VISIBLE))
            continue;
        if (c->threadId == tid && (!c->update.empty() || c->internalPaint || c->framePending) &&
            FilterMatches(filter, c->hwnd)) {
            out = c->hwnd;
            return true;
        }
        if (FindIn(*c, tid, filter, out))
            return true;
    }
    return false;
}

// The synchronous paint used by UpdateWindow and RDW_UPDATENOW. It runs the pending frame and
// erase first, then WM_PAINT. Each Send may destroy the window, hence the Find checks after each
// one.
void PaintNow(HWND hwnd, bool children)
{
    WindowPtr w = Find(hwnd);
    if (!w || !VisibleChain(*w))
        return;
    SendPendingErase(hwnd, false);
    if (!Find(hwnd))
        return;
    // A window with only a frame pending gets no WM_PAINT; SendPendingErase above already handled
    // its WM_NCPAINT.
    if (!w->update.empty() || w->internalPaint) {
        Send(hwnd, WM_PAINT, 0, 0);
        if (!Find(hwnd))
            return;
        Guard g(Mutex());
        // Cleared after the handler returns, so a WM_PAINT handler that never called BeginPaint
        // does not leave the window invalid.
        w->update.clear();
        w->internalPaint = false;
        w->erasePending = false;
    }
    if (!children)
        return;
    // Handles are copied under the lock and painted without it, because painting sends messages
    // that may re-enter or destroy windows.
    std::vector<HWND> kids;
    {
        Guard g(Mutex());
        for (Window* c : w->children)
            kids.push_back(c->hwnd);
    }
    for (HWND c : kids)
        PaintNow(c, true);
}

}  // namespace

// Screen rectangles where w (whole window or client area) can be seen. The area is clipped to each
// ancestor's client area and the desktop, then to the window's shape. After that, siblings earlier
// in each parent's child list are removed, since those lie above.
std::vector<RECT> VisibleRects(const Window& w, bool whole, bool clipChildren)
{
    Guard g(Mutex());
    if (!VisibleChain(w))
        return {};
    RECT area = whole ? w.window : w.client;
    for (const Window* p = w.parent; p && p != &Desktop(); p = p->parent)
        area = Intersect(area, p->client);
    area = Intersect(area, Desktop().window);
    std::vector<RECT> rects;
    if (RectEmpty(area))
        return rects;
    rects.push_back(area);
    ClipToShapes(w, rects);
    // Siblings above the window and above each of its ancestors cover it; a child shows only
    // inside its parent's client area, so what lies beyond that covers nothing (a child not yet
    // moved into its parent's new size never hides the parent's frame).
    for (const Window* cur = &w; cur->parent; cur = cur->parent) {
        // A top-level window is always clipped by the windows above it; a child only with
        // WS_CLIPSIBLINGS.
        if (IsTopLevel(*cur) || (cur->style & WS_CLIPSIBLINGS))
            for (const Window* s : cur->parent->children) {
                if (s == cur)
                    break;
                if (s->style & WS_VISIBLE)
                    for (const RECT& covered : HiddenRects(*s))
                        SubtractFromList(rects, IsTopLevel(*s) ? covered : Intersect(covered, cur->parent->client));
            }
        // The desktop's children are the last siblings that need checking.
        if (IsTopLevel(*cur))
            break;
    }
    // Only visible children are removed, each limited to w's client area unless it is top-level.
    if (clipChildren)
        for (const Window* c : w.children)
            if (c->style & WS_VISIBLE)
                for (const RECT& covered : HiddenRects(*c))
                    SubtractFromList(rects, IsTopLevel(*c) ? covered : Intersect(covered, w.client));
    return rects;
}

// Screen rectangles for a DC, with `origin` set to the top-left of the window or client area in
// screen coordinates. A frame-only DC loses the client area. A limited DC keeps only the limit
// rectangles, which are given in client coordinates. Example: client at (100,50) and limit
// (0,0,20,10) give (100,50,120,60).
std::vector<RECT> DCRects(const Window& w, const DCArea& area, POINT& origin)
{
    Guard g(Mutex());
    const RECT& box = area.whole ? w.window : w.client;
    origin = POINT{box.left, box.top};
    std::vector<RECT> visible = VisibleRects(w, area.whole, area.clipChildren);
    if (area.frameOnly) {
        std::vector<RECT> frame;
        for (const RECT& v : visible) {
            std::vector<RECT> pieces{v};
            SubtractFromList(pieces, w.client);
            frame.insert(frame.end(), pieces.begin(), pieces.end());
        }
        visible.swap(frame);
    }
    if (area.limited) {
        std::vector<RECT> clipped;
        for (const RECT& v : visible)
            for (const RECT& l : area.limit) {
                RECT r = Intersect(v, Offset(l, w.client.left, w.client.top));
                if (!RectEmpty(r))
                    clipped.push_back(r);
            }
        visible.swap(clipped);
    }
    return visible;
}

namespace {

// A DC for the client area, limited to the given client rectangles when there are any.
HDC ClientDC(Window& w, const std::vector<RECT>* limit)
{
    // Clipping follows the window's own WS_CLIPCHILDREN. A limit list that is present but empty
    // yields a DC that covers nothing.
    DCArea area;
    area.clipChildren = (w.style & WS_CLIPCHILDREN) != 0;
    if (limit) {
        area.limited = true;
        area.limit = *limit;
    }
    return AcquireWindowDC(w.hwnd, area);
}

}  // namespace

// `rectClient` is in w's client coordinates, or null for the whole client area.
void InvalidateTree(Window& w, const RECT* rectClient, UINT flags)
{
    Guard g(Mutex());
    if (rectClient) {
        std::vector<RECT> one{*rectClient};
        Apply(w, &one, flags, true);
    } else {
        Apply(w, nullptr, flags, true);
    }
    WakeOwner(w);
}

// Resets every pending paint flag of w and of all its descendants, visible or not.
void ClearPaintState(Window& w)
{
    w.update.clear();
    w.erasePending = false;
    w.framePending = false;
    w.internalPaint = false;
    for (Window* c : w.children)
        ClearPaintState(*c);
}

// The desktop itself is never returned: the search starts at its children.
bool FindPaintWindow(DWORD threadId, HWND filter, HWND& out)
{
    Guard g(Mutex());
    return FindIn(Desktop(), threadId, filter, out);
}

// True when the window is gone, or when its frame was the only thing pending and WM_NCPAINT
// (wParam 1) has been sent. False when nothing is pending or client painting remains, leaving that
// to WM_PAINT.
bool PaintFrameOnly(HWND hwnd)
{
    WindowPtr w = Find(hwnd);
    if (!w)
        return true;  // gone: nothing to paint
    {
        Guard g(Mutex());
        if (!w->framePending || !w->update.empty() || w->internalPaint)
            return false;
        w->framePending = false;
    }
    Send(hwnd, WM_NCPAINT, 1, 0);
    return true;
}

// Sends WM_NCPAINT for a pending frame, then WM_ERASEBKGND through a DC limited to the update
// list. The update list itself stays for WM_PAINT. A handler returning 0 sets eraseUnhandled,
// which BeginPaint later reports as fErase.
void SendPendingErase(HWND hwnd, bool children)
{
    WindowPtr w = Find(hwnd);
    if (!w || !VisibleChain(*w))
        return;
    if (w->framePending) {
        w->framePending = false;
        Send(hwnd, WM_NCPAINT, 1, 0);
    }
    if (!Find(hwnd))
        return;
    if (w->erasePending && !w->update.empty()) {
        w->erasePending = false;
        std::vector<RECT> update;
        {
            Guard g(Mutex());
            update = w->update;
            // Done before erasing, so children that the erase paints over are marked to repaint.
            RepaintChildrenUnderUpdate(*w, update, true);
        }
        HDC hdc = ClientDC(*w, &update);
        LRESULT erased = Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
        ReleaseWindowDC(hdc);
        if (WindowPtr still = Find(hwnd))
            still->eraseUnhandled = erased == 0;
    }
    if (!children)
        return;
    std::vector<HWND> kids;
    {
        Guard g(Mutex());
        if (!Find(hwnd))
            return;
        for (Window* c : w->children)
            kids.push_back(c->hwnd);
    }
    for (HWND c : kids)
        SendPendingErase(c, true);
}

}  // namespace user

using namespace user;

// A null hwnd means the desktop. A region that RegionRects cannot read, or no rectangle at all,
// means the whole area. In the desktop case the rectangles are shifted into each top-level
// window's client coordinates, and all children are included.
BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags)
{
    WindowPtr w = hwnd ? Lookup(hwnd) : Find(GetDesktopWindow());
    if (!w)
        return FALSE;
    std::vector<RECT> rects;
    bool whole = true;
    if (rgn) {
        whole = !RegionRects(rgn, rects);
    } else if (rect) {
        rects.push_back(*rect);
        whole = false;
    }
    {
        Guard g(Mutex());
        if (w.get() == &Desktop()) {
            // The whole screen: every top-level window and its children.
            for (Window* c : Desktop().children) {
                std::vector<RECT> local;
                for (const RECT& r : rects)
                    local.push_back(Offset(r, -c->client.left, -c->client.top));
                Apply(*c, whole ? nullptr : &local, flags | RDW_ALLCHILDREN, true);
                if (flags & RDW_INVALIDATE && (flags & RDW_FRAME))
                    c->framePending = true;
                WakeOwner(*c);
            }
        } else {
            Apply(*w, whole ? nullptr : &rects, flags, true);
            WakeOwner(*w);
        }
    }
    // Only windows of the calling thread are painted at once; other threads were woken to paint
    // through their queues.
    std::vector<HWND> targets;
    if (w.get() == &Desktop()) {
        Guard g(Mutex());
        for (Window* c : Desktop().children)
            if (c->threadId == GetCurrentThreadId())
                targets.push_back(c->hwnd);
    } else {
        targets.push_back(w->hwnd);
    }
    // Synchronous painting descends unless RDW_NOCHILDREN is given without RDW_ALLCHILDREN.
    bool children = (flags & RDW_ALLCHILDREN) || !(flags & RDW_NOCHILDREN);
    for (HWND t : targets) {
        if (flags & RDW_UPDATENOW)
            PaintNow(t, children);
        else if (flags & RDW_ERASENOW)
            SendPendingErase(t, children);
    }
    return TRUE;
}

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    // A null window invalidates the whole screen, frames included, and erases at once.
    if (!hwnd)
        return RedrawWindow(nullptr, rect, nullptr,
                            RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ERASENOW | RDW_ALLCHILDREN);
    return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL WINAPI InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase)
{
    return RedrawWindow(hwnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect)
{
    // RDW_NOCHILDREN keeps validation to this window alone.
    return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL WINAPI ValidateRgn(HWND hwnd, HRGN rgn)
{
    return RedrawWindow(hwnd, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL WINAPI UpdateWindow(HWND hwnd)
{
    if (!Lookup(hwnd))
        return FALSE;
    PaintNow(hwnd, true);
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase)
{
    WindowPtr w = Lookup(hwnd);
    if (!w)
        return FALSE;
    if (erase)
        SendPendingErase(hwnd, false);
    Guard g(Mutex());
    // Only the bounding box of the update list is reported, so it may cover valid parts between
    // disjoint rectangles.
    RECT b = Bounds(w->update);
    if (rect)
        *rect = b;
    return !RectEmpty(b);
}

int WINAPI GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase)
{
    WindowPtr w = Lookup(hwnd);
    if (!w)
        return 0;
    if (erase)
        SendPendingErase(hwnd, false);
    std::vector<RECT> rects;
    {
        Guard g(Mutex());
        rects = w->update;
    }
    // The result is whatever SetRegionRects reports; a null region gives ERROR.
    return SetRegionRects(rgn, rects);
}

// Draws a pending frame first. It then takes the update list and clears the paint state under the
// lock, so invalidations made during painting are kept for the next WM_PAINT. The DC is limited to
// the taken rectangles. For an internal paint with nothing invalid, that list is empty, so the DC
// draws nowhere.
HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT ps)
{
    WindowPtr w = Lookup(hwnd);
    if (!w || !ps)
        return nullptr;
    if (w->framePending) {
        w->framePending = false;
        Send(hwnd, WM_NCPAINT, 1, 0);
        if (!Find(hwnd))
            return nullptr;
    }
    RECT box;
    bool erase;
    std::vector<RECT> update;
    {
        Guard g(Mutex());
        box = Bounds(w->update);
        update = w->update;
        erase = w->erasePending;
        RepaintChildrenUnderUpdate(*w, update, erase);
        w->update.clear();
        w->internalPaint = false;
        w->erasePending = false;
        w->inPaint = true;
    }
    *ps = PAINTSTRUCT{};
    ps->hdc = ClientDC(*w, &update);
    ps->rcPaint = box;
    // fErase is true when the handler left the erase undone, either now or in an earlier
    // SendPendingErase.
    if (erase) {
        ps->fErase = Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0) == 0;
    } else {
        ps->fErase = w->eraseUnhandled;
    }
    w->eraseUnhandled = false;
    return ps->hdc;
}

BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* ps)
{
    // inPaint is cleared even when ps is null.
    if (WindowPtr w = Find(hwnd))
        w->inPaint = false;
    if (!ps)
        return FALSE;
    ReleaseWindowDC(ps->hdc);
    return TRUE;
}

HDC WINAPI GetDCEx(HWND hwnd, HRGN, DWORD flags)
{
    if (!hwnd)
        hwnd = GetDesktopWindow();
    WindowPtr w = Lookup(hwnd);
    if (!w)
        return nullptr;
    DCArea area;
    area.whole = (flags & DCX_WINDOW) != 0;
    // Children are clipped if the caller asks for it or the window's style says so. The region
    // argument is ignored.
    area.clipChildren = (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN);
    return AcquireWindowDC(hwnd, area);
}

HDC WINAPI GetDC(HWND hwnd)
{
    return GetDCEx(hwnd, nullptr, 0);
}

HDC WINAPI GetWindowDC(HWND hwnd)
{
    return GetDCEx(hwnd, nullptr, DCX_WINDOW);
}

int WINAPI ReleaseDC(HWND, HDC hdc)
{
    // The window argument is ignored; the DC is found by its handle alone.
    return ReleaseWindowDC(hdc) ? 1 : 0;
}

HWND WINAPI WindowFromDC(HDC hdc)
{
    return WindowOfDC(hdc);
}

// All rectangles are in client coordinates. `uncovered` collects what must be painted again. The
// function returns the region type of the uncovered area.
int WINAPI ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRgn,
                          LPRECT updateRect, UINT flags)
{
    WindowPtr w = Lookup(hwnd);
    if (!w)
        return 0;
    const bool scrollChildren = (flags & SW_SCROLLCHILDREN) != 0;
    std::vector<RECT> uncovered;
    std::vector<HWND> moveChildren;
    {
        Guard g(Mutex());
        RECT box = ClientBox(*w);
        RECT area = scroll ? Intersect(*scroll, box) : box;
        RECT clipR = clip ? Intersect(*clip, box) : box;
        RECT src = Intersect(area, clipR);
        // Example: a 200 by 100 client scrolled by dy -10 gives src (0,0,200,100) and dst
        // (0,0,200,90), leaving (0,90,200,100) uncovered.
        RECT dst = Intersect(Offset(src, dx, dy), clipR);
        if (!RectEmpty(src)) {
            uncovered.push_back(src);
            SubtractFromList(uncovered, dst);
        }
        // Only what shows of the source can be copied: where it was covered (by a window above,
        // the parent's edge or, when they stay, the children) the destination is painted anew.
        std::vector<RECT> visible = VisibleRects(*w, false, !scrollChildren);
        for (RECT& v : visible)
            v = Offset(v, -w->client.left, -w->client.top);
        std::vector<RECT> hidden{src};
        for (const RECT& v : visible)
            SubtractFromList(hidden, v);
        for (const RECT& h : hidden) {
            // Hidden source pixels copy nothing, so where they land inside dst must be painted
            // anew.
            RECT lost = Intersect(Offset(h, dx, dy), dst);
            if (!RectEmpty(lost))
                Add(uncovered, lost);
        }
        MoveWindowPixels(hwnd, src, dx, dy, !scrollChildren);
        // What was waiting to be painted moves with the pixels.
        std::vector<RECT> moved, kept;
        // Example: an update rectangle (0,50,200,60) scrolled by dy -10 becomes (0,40,200,50).
        // Parts moved beyond the clip rectangle are dropped.
        for (const RECT& r : w->update) {
            RECT inside = Intersect(r, src);
            if (RectEmpty(inside)) {
                kept.push_back(r);
                continue;
            }
            std::vector<RECT> rest{r};
            SubtractFromList(rest, src);
            kept.insert(kept.end(), rest.begin(), rest.end());
            RECT shifted = Intersect(Offset(inside, dx, dy), clipR);
            if (!RectEmpty(shifted))
                moved.push_back(shifted);
        }
        w->update = kept;
        for (const RECT& r : moved)
            Add(w->update, r);
        if (scrollChildren)
            for (Window* c : w->children) {
                RECT cr = Offset(c->window, -w->client.left, -w->client.top);
                // Without a scroll rectangle every child moves; with one, only children whose
                // window rectangle touches it.
                if (!scroll || !RectEmpty(Intersect(cr, *scroll)))
                    moveChildren.push_back(c->hwnd);
            }
    }
    for (HWND c : moveChildren) {
        WindowPtr cw = Find(c);
        if (!cw)
            continue;
        RECT rel = RelativeToParent(*cw);
        // Moved after the lock is released, without redraw; the uncovered area is invalidated
        // below.
        SetWindowPosInternal(c, nullptr, rel.left + dx, rel.top + dy, 0, 0,
                             SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    // With the children scrolled, the uncovered area is theirs too where they now stand: a child
    // scrolled in from beyond the parent's edge paints the part that comes into view.
    if ((flags & SW_INVALIDATE) && !uncovered.empty()) {
        // RDW_ALLCHILDREN makes the invalidation reach the moved children even under
        // WS_CLIPCHILDREN.
        const UINT rdw = RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0) | (scrollChildren ? RDW_ALLCHILDREN : 0);
        for (const RECT& r : uncovered)
            InvalidateTree(*w, &r, rdw);
    }
    if (updateRect)
        *updateRect = Bounds(uncovered);
    if (updateRgn)
        SetRegionRects(updateRgn, uncovered);
    // With SW_ERASE the background of the uncovered area is erased before the function returns.
    if ((flags & SW_INVALIDATE) && (flags & SW_ERASE))
        SendPendingErase(hwnd, false);
    return uncovered.empty() ? 1 : uncovered.size() == 1 ? 2 : 3;  // NULLREGION, SIMPLEREGION, COMPLEXREGION
}

BOOL WINAPI ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip)
{
    // Children move only when the whole client area scrolls.
    UINT flags = SW_INVALIDATE | SW_ERASE | (rect ? 0 : SW_SCROLLCHILDREN);
    return ScrollWindowEx(hwnd, dx, dy, rect, clip, nullptr, nullptr, flags) != 0;
}

namespace host {

std::vector<RECT> WindowVisibleRects(HWND hwnd, bool wholeWindow)
{
    WindowPtr w = Find(hwnd);
    if (!w)
        return {};
    // Screen rectangles, clipped by children according to the window's own WS_CLIPCHILDREN.
    return VisibleRects(*w, wholeWindow, (w->style & WS_CLIPCHILDREN) != 0);
}

}  // namespace host
