// The host side of the bridge's tests.
#include "HostPeer.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// The thread keeps its own copies of port, data and ready, because it is detached and may outlive
// the caller's arguments.
void HostSendWhen(std::uint16_t port, const std::string& data, std::function<bool()> ready)
{
    std::thread([port, data, ready] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        // Polls every millisecond; after a minute it stops waiting and connects anyway.
        while (ready && !ready() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The :: calls are the C library's, not the bridge's.
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // If the connect fails, nothing is sent and the socket is only closed.
        if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            ::send(s, data.data(), data.size(), MSG_NOSIGNAL);
            // Held until the other end closes (or a minute passes).
            timeval wait{60, 0};
            ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            char byte;
            // recv returns 0 when the other end closes and -1 once the 60-second receive timeout
            // runs out; either one ends the loop.
            while (::recv(s, &byte, 1, 0) > 0) {
            }
        }
        ::close(s);
    }).detach();
}

std::uintptr_t HostSymbol(const char* name)
{
    // RTLD_DEFAULT resolves the name as the program's global lookup would, giving 0 if there is
    // none.
    return reinterpret_cast<std::uintptr_t>(dlsym(RTLD_DEFAULT, name));
}

bool HostSocketsWork()
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return false;
    char c = 0;
    // htonl(1) is 0x01000000 only where htonl swaps bytes, as on a little-endian host.
    bool ok = ::send(pair[0], "x", 1, 0) == 1 && ::recv(pair[1], &c, 1, 0) == 1 && c == 'x' && htonl(1) == 0x01000000u;
    ::close(pair[0]);
    ::close(pair[1]);
    return ok;
}
