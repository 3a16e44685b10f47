// kaldora-solve's DIMACS side: reading ".min" files and converting problems
// between the DIMACS and the problem-file formats.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "batch.h"

namespace kaldora::batch {

// Whether the input is a DIMACS file: --format dimacs, or a ".min" name
// without --format.
bool IsDimacs(const Options& o);

// --write-dimacs and --write-problem: converts the input, solves nothing.
// Returns the exit status (0 written, 2 refused or failed).
int Convert(const Options& o, std::ostream& err);

// A DIMACS input as a private temporary problem file (removed with the
// object), so that the run reads it as it reads any problem file.
class DimacsInput {
public:
    DimacsInput() = default;
    DimacsInput(const DimacsInput&) = delete;
    DimacsInput& operator=(const DimacsInput&) = delete;
    ~DimacsInput();
    // False when the file cannot be read or converted: the message (without
    // the tool's name) in `error`, and in `code` the error it is: 12 for a
    // fault of the file, 19 when the temporary problem file cannot be written.
    bool Prepare(const Options& o, std::string& error, int& code);
    std::string path;  // the problem file; empty until prepared

private:
    int slot_ = -1;  // the file's entry for RemoveTemporaryFiles
};

}  // namespace kaldora::batch
