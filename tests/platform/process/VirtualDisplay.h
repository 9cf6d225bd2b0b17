// What the tests of programs on a real X server share: an X server of their own (Xvfb, without a
// window manager), environment variables set for a test's length (the started programs inherit
// them), and what the server's screen shows: its top-level windows' names and a picture of it.
#pragma once

#include <host/Surface.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace xtest {

// An X server of its own on a free display, 800x600 unless told, ended with the test.
class VirtualDisplay {
public:
    ~VirtualDisplay()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // Starts Xvfb (from the search path); false when there is none or it does not come up.
    bool Start(const char* screen = "800x600x24")
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (m_pid < 0) {
            close(fds[0]);
            return false;
        }
        // The server writes its display number, then a newline, once it accepts clients; the pipe
        // stays open until the newline has come (the server ends when that write fails).
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return false;
        m_name = ":" + number;
        return true;
    }
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// Sets an environment variable for the test's length (the programs it starts inherit it); a null
// value unsets it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ScopedVariable(const char* name, const std::string& value) : ScopedVariable(name, value.c_str()) {}
    ~ScopedVariable()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// A window can go between two requests: X errors are not fatal to these tests.
inline int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The names of the mapped top-level windows of the screen (the children of the root: there is no
// window manager to wrap them).
inline std::vector<std::string> ShownWindowNames(Display* display)
{
    std::vector<std::string> names;
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return names;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        char* name = nullptr;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            XFetchName(display, children[i], &name) && name != nullptr) {
            names.push_back(name);
            XFree(name);
        }
    }
    if (children != nullptr)
        XFree(children);
    return names;
}

// The screen as it shows now, written as a PNG file on the host; false when it cannot be read.
inline bool SaveScreenPng(Display* display, const std::string& path)
{
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    host::Surface picture(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.Set(x, y, static_cast<DWORD>(XGetPixel(image, x, y) & 0x00FFFFFF));
    XDestroyImage(image);
    return picture.WritePng(path);
}

}  // namespace xtest
