// The start and the end of a program's run, shared by every program entry of the platform (the
// class library's AfxWinMain and the plain programs' WinMain start-up code), so that every
// program with a user interface reaches the display the same way.
//
// StartProgramUi queues the answers of the message-box script file (VL_MESSAGEBOX_SCRIPT,
// host/UiScript.h) and, when the environment asks for the interactive mode (VL_PRESENTER=sdl),
// opens the presenter's window titled `title`. When either fails, what went wrong and what to do
// go to stderr under the program's name `program`, and the result is false: the program must end
// at once with a non-zero exit code, before it has changed anything.
//
// Without VL_PRESENTER=sdl the program runs headless: a message box that no script answers is not
// answered for the user (the program gets the answer that gives up, and stderr says so).
#pragma once

#include <string>

namespace host {

bool StartProgramUi(const std::string& title, const std::string& program);
// Closes the presenter's window, if one was opened.
void EndProgramUi();

}  // namespace host
