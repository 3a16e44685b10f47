// Placeholder until the pure reader exists.
#include "files/problem_file.h"
#include "files/readers.h"
#include "model/messages.h"

namespace kaldora {
// Opening yields null for every path, so OpenParameterFile always reports error 1.
std::unique_ptr<ProblemFile> ProblemFile::Open(const std::string&) { return nullptr; }
// The assignment releases any file net still held, even when opening fails.
void OpenParameterFile(Model& M, std::unique_ptr<ProblemFile>& net) {
    net = ProblemFile::Open(M.inputfile);
    if (!net) SetError(M, 1, Msg::FileNotFound, {M.inputfile});
}
// Leaves the file unread and reports error 99.
void ReadNetworkParameters(Model& M, ProblemFile&) { SetError(M, 99, Msg::KindNotSupported, {"pure"}); }
}  // namespace kaldora
