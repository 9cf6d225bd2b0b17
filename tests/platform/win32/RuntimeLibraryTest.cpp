// Host libraries bound at run time: one load per object whatever the number of callers, its
// failure kept and said the same way on every later call, entry points bound by name.
#include <host/RuntimeLibrary.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Cosine = double (*)(double);

TEST(RuntimeLibrary, BindsEntryPointsOrSaysWhichPartFailed)
{
    struct Case {
        const char* file;
        const char* entry;
        bool ok;
        std::string error;  // its start, for the loader's own reason after it
    };
    const Case cases[] = {
        {"libm.so.6", "cos", true, ""},
        {"libm.so.6", "vl_no_such_entry", false, "libm has no entry point vl_no_such_entry"},
        {"libvl-no-such-library.so.1", "cos", false, "the library could not be loaded (libvl-no-such-library.so.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.entry);
        // A fresh object per case named "libm"; that name heads the missing-entry message, while a
        // failed Open's message starts with the description given to Open.
        host::RuntimeLibrary library("libm");
        Cosine cosine = nullptr;
        std::string error = "untouched";
        // Load runs the callback, which opens and binds through LibraryBinding, and returns
        // whether nothing failed; error is written only on failure.
        bool ok = library.Load(
            [&](host::LibraryBinding& b) {
                void* handle = b.Open(c.file, "the library");
                // Binding cos succeeds exactly when the file opened, so a null handle makes Bind
                // return false.
                EXPECT_EQ(handle != nullptr, b.Bind(handle, "cos", cosine));
                // Binds the case's entry into the same slot; in the missing-entry case the test
                // expects the slot empty afterwards, though the bind above had filled it.
                b.Bind(handle, c.entry, cosine);
            },
            &error);
        EXPECT_EQ(c.ok, ok);
        EXPECT_EQ(c.ok, library.Loaded());
        if (c.ok) {
            EXPECT_EQ("untouched", error) << "a load that succeeded leaves the error alone";
            ASSERT_NE(nullptr, cosine);
            EXPECT_EQ(1.0, cosine(0.0));
        } else {
            // rfind at position 0 checks only that error starts with the case's text, since the
            // loader's own reason follows it.
            EXPECT_EQ(0u, error.rfind(c.error, 0)) << error;
            EXPECT_EQ(nullptr, cosine) << "a missing entry point leaves its slot empty";
        }
    }
}

TEST(RuntimeLibrary, KeepsTheFirstFailureOnly)
{
    host::RuntimeLibrary library("libm");
    std::string error;
    EXPECT_FALSE(library.Load(
        [](host::LibraryBinding& b) {
            // Both opens fail and Fail is called too, yet error holds only the first failure.
            b.Open("libvl-first-missing.so.1", "the first library");
            b.Open("libvl-second-missing.so.1", "the second library");
            b.Fail("it could not initialise");
        },
        &error));
    EXPECT_EQ(0u, error.rfind("the first library could not be loaded (", 0)) << error;
}

TEST(RuntimeLibrary, LoadsOnceForEveryCallerAndNeverTriesAgain)
{
    for (bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "a load that succeeds" : "a load that fails");
        host::RuntimeLibrary library("libm");
        std::atomic<int> loads{0};
        auto bind = [&](host::LibraryBinding& b) {
            ++loads;
            // The sleep keeps the first load running while the other seven threads call Load.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the others arrive meanwhile
            if (!succeeds)
                b.Fail("it could not initialise");
        };
        std::atomic<int> answeredOk{0};
        std::vector<std::thread> callers;
        for (int i = 0; i < 8; ++i)
            callers.emplace_back([&] {
                std::string error;
                if (library.Load(bind, &error))
                    ++answeredOk;
                else
                    EXPECT_EQ("it could not initialise", error);
            });
        for (std::thread& t : callers)
            t.join();
        // bind ran once; the other callers waited and took its outcome, so all eight answer true
        // or all eight give the same error.
        EXPECT_EQ(1, loads.load());
        EXPECT_EQ(succeeds ? 8 : 0, answeredOk.load());
        std::string error;
        // A later call gives the remembered outcome without running bind.
        EXPECT_EQ(succeeds, library.Load(bind, &error));
        EXPECT_EQ(1, loads.load()) << "the outcome is remembered, not tried again";
        EXPECT_EQ(succeeds ? "" : "it could not initialise", error);
    }
}

}  // namespace
