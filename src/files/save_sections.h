// Save Network and Save Solution: the current node positions (COO section) or
// the current solution (STA section) written back into the problem file of
// the run, every other line of the file kept byte for byte.
//
// The file is replaced in one step: the new text goes to a uniquely named
// temporary file beside the problem file, is flushed to disk, given the
// problem file's permissions and renamed over it. Whatever fails, the problem
// file stays as it was, the temporary file is removed and the caller gets a
// message in the model's language; nothing here ends the program.
#pragma once

#include <string>
#include <string_view>

#include "model/model.h"

namespace kaldora {

// The file text with its coordinate section replaced by NWC (y mirrored back
// to the file's upward axis), or a "COORD" section added before END.
std::string RewriteCoordSection(const Model& M, std::string_view fileText);
// The file text with its start section replaced by the current tree and
// bounds, or a "START" section added before END.
std::string RewriteStartSection(const Model& M, std::string_view fileText);

// A number as the start lines write it: `decimals` decimals in `width`
// characters when the text reads back within `tolerance` of x (exactly when
// the tolerance is 0), otherwise with as many decimals as that needs.
std::string SavedReal(double x, int width, int decimals, double tolerance);

struct SaveResult {
    bool ok = true;
    std::string message;  // why it failed, in the model's language
};

// Rewrites `path` (the run's problem file) with the new section.
SaveResult SaveNetworkFile(const Model& M, const std::string& path);
SaveResult SaveSolutionFile(const Model& M, const std::string& path);

// Replaces the regular file `path` by `text` in one rename, keeping its
// permissions. On failure errnoOut holds the cause and the file is untouched.
bool ReplaceFileContents(const std::string& path, std::string_view text, int& errnoOut);
// Reads a whole regular file; false with errnoOut set otherwise.
bool ReadWholeFile(const std::string& path, std::string& text, int& errnoOut);

}  // namespace kaldora
