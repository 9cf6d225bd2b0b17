// The answers of a process's message boxes in the file named by VL_MESSAGEBOX_SCRIPT.
#include <windows.h>

#include <host/UiScript.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace host {

namespace {

// A button by its name (any case) or its number; 0 when the text is neither.
int ButtonOf(const std::string& text)
{
    // Names must be lowercase here: a text character c matches n when c | 0x20 equals n, so "OK"
    // becomes "ok".
    static const struct {
        const char* name;
        int id;
    } kButtons[] = {{"ok", IDOK}, {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
                    {"ignore", IDIGNORE}, {"yes", IDYES}, {"no", IDNO}};
    for (const auto& b : kButtons)
        if (text.size() == std::char_traits<char>::length(b.name) &&
            std::equal(text.begin(), text.end(), b.name, [](char c, char n) { return (c | 0x20) == n; }))
            return b.id;
    // Only one or two digits are accepted, which keeps stoi from overflowing. The value must lie
    // within IDOK..IDNO, so "7" and "07" both give IDNO.
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    int id = std::stoi(text);
    return id >= IDOK && id <= IDNO ? id : 0;
}

}  // namespace

// Returns true when VL_MESSAGEBOX_SCRIPT is unset or empty. A file that cannot be read, or a line
// naming no button, returns false with a message in `error`. Answers from lines before a bad line
// stay queued.
bool QueueMessageBoxAnswersFromFile(std::string* error)
{
    const char* file = std::getenv("VL_MESSAGEBOX_SCRIPT");
    if (!file || !*file)
        return true;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error)
            *error = std::string("the message-box script ") + file + " cannot be read";
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // Strips the CR of a CRLF line ending.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        // A line is a button, optionally followed by a tab and the text passed to
        // AnswerMessageBox. A line without a tab passes an empty string.
        size_t tab = line.find('\t');
        int answer = ButtonOf(line.substr(0, tab));
        if (answer == 0) {
            if (error)
                *error = std::string("line ") + std::to_string(number) + " of the message-box script " + file +
                         " names no button: \"" + line + "\"";
            return false;
        }
        AnswerMessageBox(tab == std::string::npos ? std::string() : line.substr(tab + 1), answer);
    }
    return true;
}

}  // namespace host
