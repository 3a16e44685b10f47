// The problem file readers. OpenParameterFile binds `net` to M.inputfile;
// the readers parse it into the model, echo it into M.data and leave the first
// basis ready. Errors are reported through M.errorcode / M.error.
#pragma once

#include <memory>

#include "model/model.h"

namespace kaldora {

class ProblemFile;  // the open problem file (files/problem_file.h)

void OpenParameterFile(Model& M, std::unique_ptr<ProblemFile>& net);
void ReadNetworkParameters(Model& M, ProblemFile& net);     // pure networks
void ReadGenNetworkParameters(Model& M, ProblemFile& net);  // generalized and integer

}  // namespace kaldora
