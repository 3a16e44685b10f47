// Every user-visible text of the core in Dutch and English, keyed by id.
// Placeholders %1, %2 … are replaced by the arguments of Text().
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kaldora {

struct Model;

enum class Msg {
    // load errors of the pure reader (error codes 1..15)
    FileNotFound,      // 1: %1 file name
    FileTooLarge,      // 1: %1 file name (larger than the reader accepts)
    NotRegularFile,    // 1: %1 file name (a directory, a device, a pipe)
    TooManyNodes,      // 2: %1 the maximum
    MoreNodes,         // 3
    FewerNodes,        // 4
    UnknownArcKind,    // 5
    StartArcUnknown,   // 6: %1 from, %2 to
    PureStartCycle,    // 7
    NotDualFeasible,   // 9
    CoordsMissing,     // 10
    NotPure,           // 11
    BadLine,           // 12: %1 line number
    NegativeCapacity,  // 13: %1 from, %2 to
    NonzeroSum,        // 14
    BlockingNode,      // 15: %1 node name
    // generalized reader variants
    GenMoreNodes,        // 3 without period
    GenStartArcUnknown,  // 6: %1 first, %2 second
    GenStartIncorrect,   // 8
    GenNotDualFeasible,  // 9 without period
    GenInfeasible,       // 16 without exclamation mark
    // run errors
    Infeasible,       // 16
    IntInfeasible,    // 17
    Singular,         // 18
    WriteFailed,      // 19: %1 file name
    NoProgress,       // 20: the pivots stopped making progress
    Overflow,         // 21: the numbers left the finite range
    OutputIsProblem,  // 19: %1 the report or run-log name that names the problem file
    // run control texts
    ResultErrorPrefix,  // "Kaldora Error "
    ResultCaption,
    ResultSuccess,  // %1 input, %2 output
    // save commands
    SaveFailed,  // %1 problem file, %2 reason
    SaveCaption,
    SaveChangedEditor,  // %1 problem file
    SaveInfoCaption,
};

// The error codes of a load or a run (`errorcode`), each with its message
// (English text; the Dutch one is in messages.cpp). 1..15 are found by the
// readers, 16 and 17 by the runs; 18..21 are this program's own, each ending
// the run cleanly.
enum ErrorCode : int {
    kErrFileNotFound =
        1,  // Msg::FileNotFound "Cannot find file %1." (or Msg::FileTooLarge, Msg::NotRegularFile)
    kErrTooManyNodes =
        2,  // Msg::TooManyNodes "The number of nodes is too large. The maximal number is %1."
    kErrMoreNodes = 3,  // Msg::MoreNodes "The problem has more nodes as stated in the inputfile."
    kErrFewerNodes =
        4,  // Msg::FewerNodes "The problem has fewer nodes as stated in the inputfile."
    kErrUnknownArcKind =
        5,  // Msg::UnknownArcKind "Incorrect arctype in initial solution in inputfile. "
    kErrStartArcUnknown =
        6,  // Msg::StartArcUnknown "Arc (%1,%2) in Initial Solution in inputfile unknown."
    kErrPureStartCycle = 7,  // Msg::PureStartCycle "Incorrect initial solution in inputfile for
                             // Pure Network Problem."
    kErrGenStartIncorrect =
        8,  // Msg::GenStartIncorrect "Incorrect initial solution in inputfile for Generalized ..."
    kErrNotDualFeasible = 9,    // Msg::NotDualFeasible "Initial solution isn't dual feasible."
    kErrCoordsMissing = 10,     // Msg::CoordsMissing "Some co-ordinates of nodes are missing. ..."
    kErrNotPure = 11,           // Msg::NotPure "This problem is not a pure network. ..."
    kErrBadLine = 12,           // Msg::BadLine "Something is wrong with the inputfile in line %1."
    kErrNegativeCapacity = 13,  // Msg::NegativeCapacity "The problem is INFEASIBLE! Arc ( %1, %2)
                                // has negative capacity."
    kErrNonzeroSum = 14,     // Msg::NonzeroSum "The problem is INFEASIBLE! The sum of the external
                             // flows is nonzero."
    kErrBlockingNode = 15,   // Msg::BlockingNode "The problem is INFEASIBLE! Node %1 is blocking."
    kErrInfeasible = 16,     // Msg::Infeasible "The problem is INFEASIBLE!" (Msg::GenInfeasible)
    kErrIntInfeasible = 17,  // Msg::IntInfeasible "The integer problem is INFEASIBLE"
    kErrSingular = 18,       // Msg::Singular "Numerical failure: the basis is singular."
    kErrWriteFailed =
        19,  // Msg::WriteFailed "Cannot write the output to %1." (or Msg::OutputIsProblem)
    kErrNoProgress = 20,  // Msg::NoProgress: the pivots stopped making progress
    kErrOverflow = 21,  // Msg::Overflow "Numerical failure: the numbers grow beyond the range ..."
};

std::string Text(Msg id, bool dutch, std::initializer_list<std::string_view> args = {});
// Sets errorcode and error (in the model's current language).
void SetError(Model& M, int code, Msg id, std::initializer_list<std::string_view> args = {});

}  // namespace kaldora
