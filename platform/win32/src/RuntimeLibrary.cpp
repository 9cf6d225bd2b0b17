// Binding host libraries at run time (see host/RuntimeLibrary.h).
#include <host/RuntimeLibrary.h>

#include <dlfcn.h>

namespace host {

void* LibraryBinding::Open(const char* file, const std::string& what)
{
    // RTLD_NOW resolves every symbol while loading, so missing dependencies fail here rather than
    // on a later call.
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        // Falls back to the file name when dlerror gives no text; a null handle is still returned.
        Fail(what + " could not be loaded (" + (why ? why : file) + ")");
    }
    return library;
}

void* LibraryBinding::Symbol(void* library, const char* name)
{
    void* symbol = dlsym(library, name);
    if (!symbol)
        Fail(m_owner + " has no entry point " + name);
    return symbol;
}

void LibraryBinding::Fail(const std::string& reason)
{
    // Only the first failure is kept, so later errors from the same binding never overwrite it.
    if (m_error.empty())
        m_error = reason;
}

bool RuntimeLibrary::Load(const std::function<void(LibraryBinding&)>& bind, std::string* error)
{
    // The binder runs at most once; later calls, even after a failure, just report the stored
    // result.
    std::call_once(m_once, [this, &bind] {
        LibraryBinding binding(m_owner);
        bind(binding);
        m_error = binding.Error();
        // The release store comes after m_error is written.
        m_ok.store(!binding.Failed(), std::memory_order_release);
    });
    const bool ok = Loaded();
    if (!ok && error)
        *error = m_error;
    return ok;
}

}  // namespace host
