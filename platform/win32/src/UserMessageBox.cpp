// The UI script (answers for message boxes, actions for modal loops), MessageBox and MessageBeep.
#include "UserInternal.h"

#include "MessageBoxLogFile.h"
#include "UserMessageBoxWindow.h"

#include <host/UiScript.h>

#include <algorithm>
#include <cstdio>
#include <deque>

namespace {

struct Answer {
    std::string match;
    std::function<int(const host::MessageBoxRecord&)> produce;
};

struct Script {
    std::mutex lock;
    std::deque<Answer> answers;
    std::deque<std::function<void(HWND)>> actions;
    std::vector<host::MessageBoxRecord> log;
    // The boxes on the screen now, each with its number, oldest first.
    std::vector<std::pair<unsigned long, host::MessageBoxRecord>> showing;
    unsigned long shown = 0;
    unsigned long toldUpTo = 0;  // the boxes up to this number were told unanswered (the session ended)
    std::vector<UINT> beeps;
    std::function<void(const std::string&)> failure;
    bool interactive = false;
};

Script& Sc()
{
    static auto* s = new Script;
    return *s;
}

bool Matches(const Answer& a, const host::MessageBoxRecord& box)
{
    return a.match.empty() || box.text.find(a.match) != std::string::npos || box.caption == a.match;
}

std::vector<int> Buttons(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

// What a box that nothing answered returns: the button that gives up (Cancel, Abort, No), so a
// caller that loops on Retry or Yes ends at once instead of asking again until a time-out.
int GiveUpAnswer(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
}

const char* TypeName(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return "OK/Cancel";
    case MB_ABORTRETRYIGNORE: return "Abort/Retry/Ignore";
    case MB_YESNOCANCEL: return "Yes/No/Cancel";
    case MB_YESNO: return "Yes/No";
    case MB_RETRYCANCEL: return "Retry/Cancel";
    default: return "OK";
    }
}

}  // namespace

namespace host {

void AnswerMessageBox(const std::string& match, int answer)
{
    AnswerMessageBoxWith(match, [answer](const MessageBoxRecord&) { return answer; });
}

void AnswerNextMessageBox(int answer)
{
    AnswerMessageBoxWith("", [answer](const MessageBoxRecord&) { return answer; });
}

void AnswerMessageBoxWith(const std::string& match, std::function<int(const MessageBoxRecord&)> answer)
{
    std::lock_guard<std::mutex> g(Sc().lock);
    Sc().answers.push_back(Answer{match, std::move(answer)});
}

std::vector<MessageBoxRecord> MessageBoxLog()
{
    std::lock_guard<std::mutex> g(Sc().lock);
    return Sc().log;
}

std::vector<UINT> MessageBeeps()
{
    std::lock_guard<std::mutex> g(Sc().lock);
    return Sc().beeps;
}

void RunInNextModalLoop(std::function<void(HWND)> action)
{
    std::lock_guard<std::mutex> g(Sc().lock);
    Sc().actions.push_back(std::move(action));
}

size_t PendingModalActions()
{
    std::lock_guard<std::mutex> g(Sc().lock);
    return Sc().actions.size();
}

size_t PendingMessageBoxAnswers()
{
    std::lock_guard<std::mutex> g(Sc().lock);
    return Sc().answers.size();
}

bool ModalLoopIdle(HWND modalWindow, const std::string& what)
{
    std::function<void(HWND)> action;
    {
        std::lock_guard<std::mutex> g(Sc().lock);
        if (Sc().actions.empty()) {
            if (Sc().interactive)
                return true;
        } else {
            action = std::move(Sc().actions.front());
            Sc().actions.pop_front();
        }
    }
    if (!action) {
        char title[256] = {};
        if (modalWindow)
            GetWindowTextA(modalWindow, title, sizeof title);
        ReportUiFailure("Unanswered modal loop: " + what + (title[0] ? std::string(" \"") + title + "\"" : std::string()));
        return false;
    }
    action(modalWindow);
    return true;
}

void SetUiFailureHandler(std::function<void(const std::string&)> handler)
{
    std::lock_guard<std::mutex> g(Sc().lock);
    Sc().failure = std::move(handler);
}

void ReportUiFailure(const std::string& message)
{
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard<std::mutex> g(Sc().lock);
        handler = Sc().failure;
    }
    if (handler)
        handler(message);
    else
        std::fprintf(stderr, "UI script: %s\n", message.c_str());
}

void SetInteractive(bool interactive)
{
    std::lock_guard<std::mutex> g(Sc().lock);
    Sc().interactive = interactive;
}

bool IsInteractive()
{
    std::lock_guard<std::mutex> g(Sc().lock);
    return Sc().interactive;
}

void ResetUiScript()
{
    std::lock_guard<std::mutex> g(Sc().lock);
    Sc().answers.clear();
    Sc().actions.clear();
    Sc().log.clear();
    Sc().beeps.clear();
    ResetCommonDialogScript();
}

}  // namespace host

namespace user {
bool SessionEndsUnseen();  // SessionEnd.cpp
void TellUnansweredBoxes(bool programEnds);
}  // namespace user

using namespace user;

int WINAPI MessageBoxExA(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD)
{
    host::MessageBoxRecord box;
    box.owner = owner;
    box.text = text ? text : "";
    box.caption = caption ? caption : "Error";
    box.type = type;
    std::vector<int> buttons = Buttons(type);
    int defIndex = static_cast<int>((type & MB_DEFMASK) >> 8);
    if (defIndex >= static_cast<int>(buttons.size()))
        defIndex = 0;

    // The box is modal: its owner (or, task-modal without owner, every top-level window of the
    // thread) is disabled while it is up.
    std::vector<HWND> disabled;
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    if (root) {
        if (IsWindowEnabled(root)) {
            EnableWindow(root, FALSE);
            disabled.push_back(root);
        }
    } else if (type & MB_TASKMODAL) {
        std::vector<HWND> tops;
        {
            Guard g(Mutex());
            for (Window* c : Desktop().children)
                if (c->threadId == GetCurrentThreadId() && !(c->style & WS_DISABLED))
                    tops.push_back(c->hwnd);
        }
        for (HWND h : tops) {
            EnableWindow(h, FALSE);
            disabled.push_back(h);
        }
    }

    std::function<int(const host::MessageBoxRecord&)> produce;
    {
        std::lock_guard<std::mutex> g(Sc().lock);
        for (auto it = Sc().answers.begin(); it != Sc().answers.end(); ++it)
            if (Matches(*it, box)) {
                produce = std::move(it->produce);
                Sc().answers.erase(it);
                break;
            }
    }
    // A box that no script answers and no presenter shows is never answered for the user: the
    // program is told the answer that gives up (its default button could delete or register
    // something nobody agreed to), and the failure handler (a watching test, else stderr) says why.
    int result = GiveUpAnswer(type);
    if (produce) {
        int answer = produce(box);
        bool valid = false;
        for (int b : buttons)
            valid |= b == answer;
        if (valid) {
            result = answer;
            box.answered = true;
        } else {
            host::ReportUiFailure("Answer " + std::to_string(answer) + " is no button of the " + TypeName(type) +
                                  " message box \"" + box.caption + "\": \"" + box.text + "\"");
        }
    } else if (SessionEndsUnseen()) {
        // The session ends and the program's windows are gone: a box would hold the process with
        // nothing behind it. What it says goes where the person who ended the session reads it.
        std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
        if (buttons.size() > 1) {
            // A question says which answer the program was given, since nobody chose.
            std::string answer = msgbox::ButtonText(result);
            answer.erase(std::remove(answer.begin(), answer.end(), '&'), answer.end());
            std::fprintf(stderr, "(Answered %s: the session ended before anyone could answer.)\n", answer.c_str());
        }
        std::fflush(stderr);
    } else if (!host::IsInteractive()) {
        host::ReportUiFailure("Unanswered message box \"" + box.caption + "\": \"" + box.text +
                              "\" (no window shows it and no script answers it: the program gets the answer that"
                              " gives up)");
    } else {
        // A user is at the screen: show the box and let them choose.
        MessageBeep(type & MB_ICONMASK);
        msgbox::BoxLayoutRequest request{box.text, box.caption, type, buttons, defIndex};
        unsigned long number = 0;
        {
            std::lock_guard<std::mutex> g(Sc().lock);
            number = ++Sc().shown;
            Sc().showing.emplace_back(number, box);
        }
        int chosen = msgbox::ShowBoxWindow(root, request);
        {
            std::lock_guard<std::mutex> g(Sc().lock);
            std::erase_if(Sc().showing, [number](const auto& shown) { return shown.first == number; });
        }
        if (chosen > 0)
            result = chosen;  // a box that could not be shown gives up as well
    }
    box.answer = result;
    {
        std::lock_guard<std::mutex> g(Sc().lock);
        Sc().log.push_back(box);
    }
    host::AppendMessageBoxToLogFile(box);
    for (auto it = disabled.rbegin(); it != disabled.rend(); ++it)
        if (IsWindow(*it))
            EnableWindow(*it, TRUE);
    if (root && IsWindow(root) && IsWindowVisible(root))
        SetActiveWindow(root);
    return result;
}

// The boxes on the screen when the session ends, which nobody will answer now: what they say goes
// to the standard error too, before the notices of the session's end, each box once. With
// `programEnds`, the time for the end of the session is up and the process ends with the boxes
// still open: each says which answers nobody chose.
void user::TellUnansweredBoxes(bool programEnds)
{
    std::vector<std::pair<unsigned long, host::MessageBoxRecord>> showing;
    {
        std::lock_guard<std::mutex> g(Sc().lock);
        for (const auto& shown : Sc().showing)
            if (shown.first > Sc().toldUpTo)
                showing.push_back(shown);
        Sc().toldUpTo = Sc().shown;
    }
    for (const auto& [number, box] : showing) {
        if (!programEnds) {
            std::fprintf(stderr, "%s: %s\n(Left unanswered: the session ended.)\n", box.caption.c_str(), box.text.c_str());
            continue;
        }
        // "Yes, No or Cancel": the answers the box offered.
        std::string answers;
        const std::vector<int> buttons = Buttons(box.type);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            std::string text = msgbox::ButtonText(buttons[i]);
            text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
            answers += (i == 0 ? "" : i + 1 == buttons.size() ? " or " : ", ") + text;
        }
        std::fprintf(stderr,
                     "%s: %s\n(Left unanswered: the session ended before anyone chose %s; the program was ended with "
                     "the box open.)\n",
                     box.caption.c_str(), box.text.c_str(), answers.c_str());
    }
    std::fflush(stderr);
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return MessageBoxExA(owner, text, caption, type, 0);
}

BOOL WINAPI MessageBeep(UINT type)
{
    std::lock_guard<std::mutex> g(Sc().lock);
    Sc().beeps.push_back(type);
    return TRUE;
}
