// Placeholder until the generalized reader exists.
#include "files/readers.h"
#include "model/messages.h"

namespace kaldora {
void ReadGenNetworkParameters(Model& M, ProblemFile&) {
    SetError(M, 99, Msg::KindNotSupported, {"generalized"});
}
}  // namespace kaldora
