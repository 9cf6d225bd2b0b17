// A host library that a platform library binds at run time, when it first needs it, instead of
// linking it: a program that never uses the feature never maps the library nor those it brings
// (libcurl with the first request, FFmpeg with the first movie, SDL with the first window or
// sound). Each user keeps its own table of entry points; this loads once, binds, and remembers
// how the one attempt went.
//
// Not part of the platform's interface: only the platform's libraries use it.
#pragma once

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>

namespace host {

// What one load does: opens the host's libraries and binds their entry points, keeping the first
// failure as the reason the load failed.
class LibraryBinding {
public:
    // `owner` names the libraries in a missing entry point's failure ("SDL2 has no entry point
    // SDL_Quit").
    explicit LibraryBinding(std::string owner) : m_owner(std::move(owner)) {}

    // Opens a host library by its run-time file name ("libcurl.so.4"); it stays loaded for the
    // life of the process. Null when it cannot be loaded, the failure kept as "`what` could not be
    // loaded (the loader's reason)".
    void* Open(const char* file, const std::string& what);

    // Binds the entry point `name` of `library` into `slot`; false, the failure kept, when the
    // library lacks it. A null library (its Open failed, which said so) leaves the slot null.
    template <class F>
    bool Bind(void* library, const char* name, F& slot)
    {
        // The loader gives an object pointer; the entry point is its bits (POSIX guarantees they
        // match).
        void* symbol = library ? Symbol(library, name) : nullptr;
        static_assert(sizeof symbol == sizeof slot);
        std::memcpy(&slot, &symbol, sizeof slot);
        return symbol != nullptr;
    }

    // Keeps `reason` as the load's failure unless an earlier one is kept already.
    void Fail(const std::string& reason);
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }

private:
    void* Symbol(void* library, const char* name);

    std::string m_owner;
    std::string m_error;
};

// A load that runs once per object, however many threads ask at once (the others wait for it),
// and is never tried again: its outcome and its failure are remembered.
class RuntimeLibrary {
public:
    explicit RuntimeLibrary(const char* owner) : m_owner(owner) {}
    RuntimeLibrary(const RuntimeLibrary&) = delete;
    RuntimeLibrary& operator=(const RuntimeLibrary&) = delete;

    // Runs `bind` on the first call only; true when that load succeeded (`bind` recorded no
    // failure). `error`, when given, receives the failure on every call that answers false.
    bool Load(const std::function<void(LibraryBinding&)>& bind, std::string* error = nullptr);

    // True once a load has succeeded (nothing is loaded by asking).
    bool Loaded() const { return m_ok.load(std::memory_order_acquire); }

private:
    const char* m_owner;
    std::once_flag m_once;
    std::atomic<bool> m_ok{false};
    std::string m_error;
};

}  // namespace host
