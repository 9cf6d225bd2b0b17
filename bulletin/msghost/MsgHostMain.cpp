// msghost's entry.
#include "msghost/MsgHost.h"

#include <afxwin.h>

// RunMsgHost gets the command line after the program name, and its result becomes the exit code.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) { return RunMsgHost(lpCmdLine); }
