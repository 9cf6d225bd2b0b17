// The connection engine's limits, settable from the host side (tests and tools; product code
// does not reach this header). A request takes the values in force when it is accepted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace portix::host {

struct EngineSettings {
    long connectTimeoutMs = 30000;          // connecting to the server
    long stallTimeoutMs = 60000;            // no byte from the server for this long ends a transfer
    std::int64_t bodyCap = 64ll << 20;      // largest body the engine writes
    std::string certificateFile;            // trusted certificates (PEM); empty: the system's store
};

EngineSettings GetEngineSettings();
void SetEngineSettings(const EngineSettings& settings);
// Back to the defaults above.
void ResetEngineSettings();

// What the engine still has in hand: transfers its worker has not finished, and reports queued for
// requesting threads that have not pumped them yet. With both at zero no report can come.
struct EngineLoad {
    std::size_t transfers = 0;
    std::size_t reports = 0;
};
EngineLoad GetEngineLoad();

}  // namespace portix::host
