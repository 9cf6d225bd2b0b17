// The sample update set's library message: its one entry shows the message's text in a message
// box. The message centre's helper program loads it once its signature has been checked.
#include <windows.h>

extern "C" __attribute__((visibility("default"))) void vlShowMessage(const char* text)
{
    ::MessageBox(NULL, text != nullptr ? text : "", "Veltra Message", MB_OK | MB_ICONINFORMATION);
}
