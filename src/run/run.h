// The run commands over the model and an effects interface: Start, Next step,
// Stop and Solve fast, one pivot step with its log entry and timing, and the
// end-of-run result. The desktop program and the batch tool both drive runs
// through these routines.
#pragma once

#include <string>

#include "model/effects.h"
#include "model/model.h"

namespace kaldora {

void StartKaldora(Model& M, RunEffects& fx);
void NextStap(Model& M, RunEffects& fx);
void StopKaldora(Model& M, RunEffects& fx);
void SolveFast(Model& M, RunEffects& fx);

void SolveNextStap(Model& M, RunEffects& fx);
void PrimalPivotstep(Model& M);
void ResultKaldora(Model& M, RunEffects& fx);

// The leaving-arc rule chosen in the options buffer.
void ApplyOptions(Model& M);
// Problem kind from a file name: the first letter of a three-letter extension,
// 'g' generalized, 'i' integer, anything else pure. Sets the kind radio words.
void KindFromFileName(TTransferBuffer& b, const std::string& name);
// What the start dialog's 30-character input field shows for a file the
// program chose (absolute path): the bare name when its folder is `cwd`,
// else the path, cut at its start to fit the field.
std::string InputFieldText(const std::string& path, const std::string& cwd);
// Puts a chosen file into the start dialog's record: its path, the field's
// text and the problem kind from its extension.
void ProposeInputFile(TTransferBuffer& b, const std::string& path, const std::string& cwd);
// The start and options dialogs answered from the words the command-line
// tools take: the kind "pure", "generalized" or "integer" (empty: from the
// file name, as KindFromFileName) and the leaving-arc rule "classic",
// "without-upper" or "with-upper", applied at once.
void AnswerKindAndRule(Model& M, const std::string& problem, const std::string& kind,
                       const std::string& rule);
// Whether writing `output` would write over the problem file `input`: the same
// file (device and inode, so "./p.znp", the absolute path, a hard or a
// symbolic link all count), or, when either is not there yet, the same path
// once the directories and links are resolved. False when either is empty.
bool SameFile(const std::string& input, const std::string& output);
// The result message of the finished run (what the message box shows).
std::string ResultText(const Model& M);

}  // namespace kaldora
