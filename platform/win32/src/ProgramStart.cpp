// The start and the end of a program's run: its scripted answers and its presenter.
#include <host/ProgramStart.h>

#include <host/Presenter.h>
#include <host/UiScript.h>

#include <cstdio>

namespace host {

bool StartProgramUi(const std::string& title, const std::string& program)
{
    std::string error;
    if (!QueueMessageBoxAnswersFromFile(&error)) {
        std::fprintf(stderr, "%s: %s.\n", program.c_str(), error.c_str());
        return false;
    }
    // Without a display the window cannot open: the user is told so, and the program ends rather
    // than run on unseen where nobody can answer it.
    if (PresenterRequested() && !StartPresenter(title, &error)) {
        std::fputs(PresenterStartFailure(program, error).c_str(), stderr);
        return false;
    }
    return true;
}

void EndProgramUi()
{
    StopPresenter();
}

}  // namespace host
