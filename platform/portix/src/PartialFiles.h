// The files in which the engine receives bodies: "<output>.ptx<pid>.<start time>_<token>.<pid
// namespace>-<serial>" beside the output file, made new for every transfer and renamed over the
// output only when the transfer is complete. A process that ends by a signal (killed, or
// terminated) leaves its partial files behind; the next request for a file of that folder
// removes them. Only names of that exact form (each of the start time, the token and the pid
// namespace left out where the host does not tell it, as older builds left out the last ones),
// only plain files of the output's own folder, and never the file of a process that still runs:
// the pid, the start time and the mark (host/ProcessLiveness.h: the life token in hexadecimal)
// in the name say whose it is (without a start time or mark, whichever process has the id is
// taken for the writer).
#pragma once

#include <string>

namespace portix {

// The name of a new transfer's partial file beside `outputPath` (host path).
std::string PartialFileName(const std::string& outputPath, unsigned serial);

// Removes, in the folder of `outputPath`, this user's partial files whose process no longer runs.
void RemoveLeftoverPartialFiles(const std::string& outputPath);

}  // namespace portix
