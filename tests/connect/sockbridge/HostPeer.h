// The host's own sockets, beside the bridge's: a peer that connects to a loopback port and
// sends, and a check that the C library's socket calls are its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// On a thread of its own: once `ready` holds (at once without it; given up after a minute),
// connects to 127.0.0.1:port with the C library's sockets, sends data and keeps the connection
// until the other end closes it.
void HostSendWhen(std::uint16_t port, const std::string& data, std::function<bool()> ready = nullptr);
// The C library's socket, htonl and send, as the program's own code sees them.
std::uintptr_t HostSymbol(const char* name);
// A socket pair made with the C library's socket calls works.
bool HostSocketsWork();
