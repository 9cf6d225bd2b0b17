// The start-up code of a plain program of the platform (one without the class library): the host's
// main hands the program's instance, its command line after the program's name and the show
// command its starter asked for to the program's WinMain; what WinMain returns is the exit code.
// Its windows and boxes reach the display as the class library's programs' do (host/ProgramStart.h).
#include <windows.h>

#include <host/Process.h>
#include <host/ProgramStart.h>

#include <cstring>
#include <string>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);

int main(int argc, char** argv)
{
    // SIGTERM and SIGHUP end the program as the end of a session does.
    host::EndSessionOnSignals();
    // Started from the host: its arguments joined, quoted where they hold blanks.
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (!line.empty())
            line += ' ';
        bool blank = std::strpbrk(argv[i], " \t") != nullptr || argv[i][0] == '\0';
        if (blank)
            line += '"';
        line += argv[i];
        if (blank)
            line += '"';
    }
    std::string arguments = host::StartupArguments(line);
    // The program's name, as its messages begin and its presenter window is titled.
    std::string name = argc > 0 && argv[0] ? argv[0] : "program";
    name.erase(0, name.find_last_of('/') + 1);
    if (!host::StartProgramUi(name, name))
        return 1;
    int result = WinMain(GetModuleHandle(nullptr), nullptr, arguments.data(), host::StartupShowCommand(SW_SHOWNORMAL));
    host::EndProgramUi();
    return result;
}
