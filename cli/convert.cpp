/*
 * Turns a problem in DIMACS or problem-file form into a NetworkTable and writes it out again as
 * text in either form. Convert does this for the output files the options ask for and returns an
 * exit status. DimacsInput instead writes a temporary problem file for the solver, which lasts as
 * long as the object, so the object must outlive the run that reads it. Both load through Load,
 * which picks the reader by IsDimacs.
 */
#include "convert.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <sstream>

#include "files/dimacs.h"
#include "files/problem_file.h"
#include "model/messages.h"
#include "model/textfile.h"
#include "run/run.h"

namespace kaldora::batch {

namespace {

bool Load(const Options& o, NetworkTable& t, std::string& error) {
    if (!IsDimacs(o)) return ReadProblemTable(o.problem, o.dutch, t, error, o.maxNodes);
    // read with the problem reader's checks: a named pipe, a device or a
    // folder is refused, not waited on or read without end
    std::string text;
    ProblemFile::OpenStatus status;
    if (!ProblemFile::ReadRegularFile(o.problem, text, status)) {
        Msg why = status == ProblemFile::OpenStatus::NotRegular ? Msg::NotRegularFile
                  : status == ProblemFile::OpenStatus::TooLarge ? Msg::FileTooLarge
                                                                : Msg::FileNotFound;
        error = Text(why, o.dutch, {o.problem});
        return false;
    }
    if (ReadDimacs(text, t, error)) return true;
    // ReadDimacs sees only text, so the file name is put in front here.
    error = o.problem + ", " + error;
    return false;
}

// The header label of a converted problem: the first 6 characters of the
// input's name.
std::string Label(const std::string& path) {
    // "transport.min" gives "transp"; a shorter stem is kept whole. The cut counts bytes.
    return std::filesystem::path(path).stem().string().substr(0, 6);
}

// The converted file replaces the old one only when written whole.
bool WriteText(const std::string& path, const std::string& text, std::ostream& err) {
    if (WriteFileWhole(path, text)) return true;
    err << "kaldora-solve: cannot write " << path << "\n";
    return false;
}

}  // namespace

bool IsDimacs(const Options& o) {
    // A given format overrides the extension, whose comparison is case-sensitive: "a.MIN" without
    // a format is read as a problem file.
    if (!o.format.empty()) return o.format == "dimacs";
    return std::filesystem::path(o.problem).extension() == ".min";
}

int Convert(const Options& o, std::ostream& err) {
    NetworkTable t;
    std::string error, text;
    // never written over the file being converted
    for (const std::string* output : {&o.writeDimacs, &o.writeProblem})
        if (SameFile(o.problem, *output)) {
            err << "kaldora-solve: " << Text(Msg::OutputIsProblem, o.dutch, {*output}) << "\n";
            return 2;
        }
    if (!Load(o, t, error)) {
        err << "kaldora-solve: " << error << "\n";
        return 2;
    }
    // Both outputs may be asked for. The DIMACS file comes first and stays in place if the second
    // conversion fails.
    if (!o.writeDimacs.empty()) {
        if (!DimacsText(t, text, error)) {
            err << "kaldora-solve: cannot write a DIMACS file: " << error << "\n";
            return 2;
        }
        if (!WriteText(o.writeDimacs, text, err)) return 2;
    }
    if (!o.writeProblem.empty()) {
        if (!ProblemText(t, Label(o.problem), text, error, o.maxNodes)) {
            err << "kaldora-solve: cannot write a problem file: " << error << "\n";
            return 2;
        }
        if (!WriteText(o.writeProblem, text, err)) return 2;
    }
    return 0;
}

bool DimacsInput::Prepare(const Options& o, std::string& error, int& code) {
    NetworkTable t;
    std::string text;
    // Set ahead of each stage, so on failure it tells which stage failed; it means nothing when
    // the result is true.
    code = kErrBadLine;
    if (!Load(o, t, error) || !ProblemText(t, Label(o.problem), text, error, o.maxNodes))
        return false;
    code = kErrWriteFailed;
    std::error_code ec;
    std::filesystem::path tmpdir = std::filesystem::temp_directory_path(ec);
    std::string templ = (tmpdir / "kaldora-dimacs-XXXXXX.znp").string();
    // The 4 is the length of ".znp", which follows the X's.
    int fd = ec ? -1 : MakeTemporaryFile(templ, slot_, 4);  // removed by a signal's handler too
    if (fd < 0) {
        error = "cannot create a temporary problem file";
        return false;
    }
    close(fd);
    // Set before writing, so the destructor also removes a file whose write failed.
    path = templ;
    if (WriteFileWhole(path, text)) return true;
    error = "cannot write " + path;
    return false;
}

DimacsInput::~DimacsInput() {
    if (path.empty()) return;
    ::unlink(path.c_str());
    // Forgotten only after the unlink, so a signal in between still finds the file registered.
    ForgetTemporaryFile(slot_);
}

}  // namespace kaldora::batch
