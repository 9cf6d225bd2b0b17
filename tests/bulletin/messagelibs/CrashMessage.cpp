// A library message that crashes as it shows itself.
#include <csignal>

extern "C" __attribute__((visibility("default"))) void vlShowMessage(const char*)
{
    std::raise(SIGSEGV);
}
