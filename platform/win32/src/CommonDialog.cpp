// The common dialogs' shared part: the script's answers for them, and the modal dialog window
// that the interactive dialogs are built on (the dialog manager and the standard controls).
#include "CommonDialogInternal.h"
#include "DialogInternal.h"

#include <commdlg.h>

#include <host/DialogTemplate.h>
#include <host/UiScript.h>

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// A scripted reply. An empty match fits any dialog; otherwise it must equal the dialog's kind or
// its title. With cancel set, the dialog ends as cancelled and answer is unused.
struct QueuedAnswer {
    std::string match;
    std::string answer;
    bool cancel = false;
};

// The queue of scripted replies and the record of every dialog asked, reached from any thread
// under lock.
struct CommonScript {
    std::mutex lock;
    std::deque<QueuedAnswer> answers;
    std::vector<host::CommonDialogRecord> log;
};

CommonScript& Cs()
{
    // Allocated once and never freed, so calls made while other statics are being destroyed still
    // find it.
    static auto* s = new CommonScript;
    return *s;
}

// The common-dialog error of the calling thread, returned by CommDlgExtendedError; each thread
// sees only its own value.
thread_local DWORD t_error = 0;

}  // namespace

namespace host {

void AnswerCommonDialog(const std::string& match, const std::string& answer)
{
    std::lock_guard<std::mutex> g(Cs().lock);
    Cs().answers.push_back(QueuedAnswer{match, answer, false});
}

void CancelCommonDialog(const std::string& match)
{
    std::lock_guard<std::mutex> g(Cs().lock);
    Cs().answers.push_back(QueuedAnswer{match, "", true});
}

std::vector<CommonDialogRecord> CommonDialogLog()
{
    std::lock_guard<std::mutex> g(Cs().lock);
    return Cs().log;
}

size_t PendingCommonDialogAnswers()
{
    std::lock_guard<std::mutex> g(Cs().lock);
    return Cs().answers.size();
}

// Takes the earliest queued reply whose match fits, and replies that fit nothing stay queued. With
// a queue of [match "save", match ""], an open dialog titled "Open" takes the second reply and
// leaves the first.
bool TakeCommonDialogAnswer(const std::string& kind, const std::string& title, std::string& answer, bool& cancel)
{
    std::lock_guard<std::mutex> g(Cs().lock);
    for (auto it = Cs().answers.begin(); it != Cs().answers.end(); ++it)
        if (it->match.empty() || it->match == kind || it->match == title) {
            answer = it->answer;
            cancel = it->cancel;
            Cs().answers.erase(it);
            return true;
        }
    return false;
}

void LogCommonDialog(const CommonDialogRecord& record)
{
    std::lock_guard<std::mutex> g(Cs().lock);
    Cs().log.push_back(record);
}

void ResetCommonDialogScript()
{
    std::lock_guard<std::mutex> g(Cs().lock);
    Cs().answers.clear();
    Cs().log.clear();
}

}  // namespace host

namespace commdlg {

void SetError(DWORD code) { t_error = code; }

// The real dialog is shown only when running interactively with no scripted reply queued.
// Otherwise replies are taken one by one until accept takes one, a cancel arrives, or none fits,
// which is reported as a UI failure. accept may rewrite its argument, and that rewritten text
// becomes answer. Each call adds exactly one record to the log.
bool Ask(HWND owner, const std::string& kind, const std::string& title,
         const std::function<bool(std::string&)>& accept, const std::function<bool(std::string&)>& show,
         std::string& answer)
{
    host::CommonDialogRecord record;
    record.kind = kind;
    record.title = title;
    bool ok = false;
    if (host::IsInteractive() && host::PendingCommonDialogAnswers() == 0) {
        ok = show(answer);
        record.answered = true;
        record.cancelled = !ok;
    } else {
        // The owner is disabled while the dialog is up, as for every modal dialog.
        HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
        // The root is re-enabled only if this call disabled it, and only if it still exists; an
        // owner that was already disabled stays disabled.
        bool reenable = root && IsWindowEnabled(root);
        if (reenable)
            EnableWindow(root, FALSE);
        for (;;) {
            std::string candidate;
            bool cancel = false;
            if (!host::TakeCommonDialogAnswer(kind, title, candidate, cancel)) {
                host::ReportUiFailure("Unanswered " + kind + " dialog \"" + title + "\"");
                break;
            }
            record.answered = true;
            if (cancel) {
                record.cancelled = true;
                break;
            }
            // A rejected candidate uses up its queued reply, and the loop tries the next one.
            if (accept(candidate)) {
                answer = candidate;
                ok = true;
                break;
            }
        }
        if (reenable && IsWindow(root))
            EnableWindow(root, TRUE);
    }
    if (ok)
        record.answer = answer;
    host::LogCommonDialog(record);
    return ok;
}

DialogWindow::DialogWindow(const std::string& caption, short cx, short cy)
{
    // A centred modal popup with a caption and a system menu, in 8-point MS Sans Serif; cx and cy
    // are in dialog units.
    template_.style = DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    template_.cx = cx;
    template_.cy = cy;
    template_.caption = caption;
    template_.hasFont = true;
    template_.pointSize = 8;
    template_.weight = FW_NORMAL;
    template_.faceName = "MS Sans Serif";
}

void DialogWindow::Add(const char* cls, const std::string& text, int id, DWORD style, short x, short y, short cx,
                       short cy)
{
    host::DialogControlTemplate c;
    c.className = cls;
    c.text.text = text;
    c.id = static_cast<DWORD>(id);
    // Every control becomes a visible child whatever style is passed. Controls appear in the
    // template in the order Add is called.
    c.style = style | WS_CHILD | WS_VISIBLE;
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    template_.controls.push_back(c);
}

INT_PTR DialogWindow::Run(HWND owner)
{
    // this travels as the init parameter and reaches Proc with WM_INITDIALOG; dlg_ is cleared once
    // the modal loop returns.
    INT_PTR r = dialog::RunModal(nullptr, template_, owner, Proc, reinterpret_cast<LPARAM>(this));
    dlg_ = nullptr;
    return r;
}

HWND DialogWindow::Create(HWND owner)
{
    // While creating_ is set, a window destroyed before Create returns does not reach
    // OnFinalMessage in Proc.
    creating_ = true;
    HWND dlg = dialog::Create(nullptr, template_, owner, Proc, reinterpret_cast<LPARAM>(this));
    creating_ = false;
    if (dlg && !IsWindowVisible(dlg))
        ShowWindow(dlg, SW_SHOWNORMAL);
    return dlg;
}

void DialogWindow::SetHook(UINT_PTR(CALLBACK* hook)(HWND, UINT, WPARAM, LPARAM), LPARAM initParam)
{
    hook_ = hook;
    hookParam_ = initParam;
}

bool DialogWindow::OnMessage(UINT, WPARAM, LPARAM, INT_PTR&)
{
    return false;
}

std::string DialogWindow::Text(int id) const
{
    HWND item = Item(id);
    if (!item)
        return "";
    // The buffer holds the length plus a terminator, then shrinks to the count GetWindowTextA
    // reports copied.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(item)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(item, text.data(), static_cast<int>(text.size()))));
    return text;
}

void DialogWindow::Focus(int id) const
{
    if (HWND item = Item(id))
        SendMessageA(dlg_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
}

int DialogWindow::Warn(const std::string& text, UINT type) const
{
    char title[256] = {};
    // The message box uses the dialog's caption as its title; captions longer than 255 characters
    // are cut.
    GetWindowTextA(dlg_, title, sizeof title);
    return MessageBoxA(dlg_, text.c_str(), title, type);
}

INT_PTR CALLBACK DialogWindow::Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Until WM_INITDIALOG stores the object, the user slot holds 0, so earlier messages get FALSE
    // below.
    auto* self = reinterpret_cast<DialogWindow*>(GetWindowLongPtrA(dlg, DWLP_USER));
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrA(dlg, DWLP_USER, lParam);
        self = reinterpret_cast<DialogWindow*>(lParam);
        self->dlg_ = dlg;
        self->OnInit();
        // The hook runs after OnInit and receives the caller's init value, not this object; its
        // return value becomes the WM_INITDIALOG result.
        if (self->hook_)
            return static_cast<INT_PTR>(self->hook_(dlg, msg, wParam, self->hookParam_));
        return TRUE;
    }
    if (!self)
        return FALSE;
    if (msg == WM_NCDESTROY) {
        if (self->hook_)
            self->hook_(dlg, msg, wParam, lParam);
        // Clearing the slot before OnFinalMessage means any later message for this window finds no
        // object.
        SetWindowLongPtrA(dlg, DWLP_USER, 0);
        self->dlg_ = nullptr;
        if (!self->creating_)
            self->OnFinalMessage();
        return FALSE;
    }
    if (self->hook_) {
        // A nonzero hook result ends handling; if the hook destroyed the dialog, nothing further
        // touches it.
        if (INT_PTR handled = static_cast<INT_PTR>(self->hook_(dlg, msg, wParam, lParam)))
            return handled;
        if (!IsWindow(dlg))
            return TRUE;
    }
    if (msg == WM_COMMAND) {
        if (self->OnCommand(LOWORD(wParam), HIWORD(wParam)))
            return TRUE;
        // An IDCANCEL that OnCommand does not take ends the dialog, so Escape and the close box
        // work without a handler.
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    INT_PTR result = 0;
    if (!self->OnMessage(msg, wParam, lParam, result))
        return FALSE;
    // Messages whose answer is the procedure's return value (WM_VKEYTOITEM, WM_CTLCOLOR...)
    // pass it directly; the rest go through DWLP_MSGRESULT.
    if (msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM || msg == WM_COMPAREITEM)
        return result;
    SetWindowLongPtrA(dlg, DWLP_MSGRESULT, result);
    return TRUE;
}

// The handle case is tested first, so it wins when both flags are set. With neither flag, the
// result is nullopt with error 0, which callers tell apart from a failure by the error code.
std::optional<host::DialogTemplate> CallerTemplate(HINSTANCE hInstance, LPCSTR templateName, bool fromHandle,
                                                   bool fromResource, DWORD& error)
{
    error = 0;
    if (fromHandle) {
        if (!hInstance) {
            error = CDERR_NOTEMPLATE;
            return std::nullopt;
        }
        auto memory = reinterpret_cast<HGLOBAL>(hInstance);
        const void* bytes = GlobalLock(memory);
        // GlobalSize is consulted only when GlobalLock succeeded.
        std::size_t size = bytes ? GlobalSize(memory) : 0;
        if (!bytes) {
            // A loaded resource rather than global memory: the parser stops at the template's end.
            bytes = LockResource(memory);
            size = 1u << 20;
        }
        std::optional<host::DialogTemplate> t;
        if (bytes)
            t = host::ParseDialogTemplate(bytes, size);
        // The handle is unlocked only when it is global memory, the case in which GlobalLock
        // locked it.
        if (GlobalSize(memory))
            GlobalUnlock(memory);
        if (!t)
            error = CDERR_LOADRESFAILURE;
        return t;
    }
    if (fromResource) {
        if (!hInstance) {
            error = CDERR_NOHINSTANCE;
            return std::nullopt;
        }
        if (!templateName) {
            error = CDERR_NOTEMPLATE;
            return std::nullopt;
        }
        HRSRC info = FindResource(hInstance, templateName, RT_DIALOG);
        if (!info) {
            error = CDERR_FINDRESFAILURE;
            return std::nullopt;
        }
        HGLOBAL data = LoadResource(hInstance, info);
        const void* bytes = data ? LockResource(data) : nullptr;
        std::optional<host::DialogTemplate> t;
        if (bytes)
            t = host::ParseDialogTemplate(bytes, SizeofResource(hInstance, info));
        if (!t)
            error = CDERR_LOADRESFAILURE;
        return t;
    }
    return std::nullopt;
}

}  // namespace commdlg

DWORD WINAPI CommDlgExtendedError(void)
{
    // Run resets the error to 0 at the start of each file dialog call, so this reports that call's
    // outcome on this thread.
    return t_error;
}
