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
    FileNotFound,       // 1: %1 file name
    FileTooLarge,       // 1: %1 file name (larger than the reader accepts)
    TooManyNodes,       // 2: %1 the maximum
    MoreNodes,          // 3
    FewerNodes,         // 4
    UnknownArcKind,     // 5
    StartArcUnknown,    // 6: %1 from, %2 to
    PureStartCycle,     // 7
    NotDualFeasible,    // 9
    CoordsMissing,      // 10
    NotPure,            // 11
    BadLine,            // 12: %1 line number
    NegativeCapacity,   // 13: %1 from, %2 to
    NonzeroSum,         // 14
    BlockingNode,       // 15: %1 node name
    // generalized reader variants
    GenMoreNodes,       // 3 without period
    GenStartArcUnknown, // 6: %1 first, %2 second
    GenStartIncorrect,  // 8
    GenNotDualFeasible, // 9 without period
    GenInfeasible,      // 16 without exclamation mark
    // run errors
    Infeasible,         // 16
    IntInfeasible,      // 17
    Singular,           // 18
    WriteFailed,        // 19: %1 file name
    NoProgress,         // 20: the pivots stopped making progress
    // run control texts
    ResultErrorPrefix,  // "Kaldora Error "
    ResultCaption,
    ResultSuccess,      // %1 input, %2 output
    // save commands
    SaveFailed,         // %1 problem file, %2 reason
    SaveCaption,
};

// Error codes beyond the reader's.
constexpr int kErrInfeasible = 16;
constexpr int kErrIntInfeasible = 17;
constexpr int kErrSingular = 18;
constexpr int kErrWriteFailed = 19;
constexpr int kErrNoProgress = 20;

std::string Text(Msg id, bool dutch, std::initializer_list<std::string_view> args = {});
// Sets errorcode and error (in the model's current language).
void SetError(Model& M, int code, Msg id, std::initializer_list<std::string_view> args = {});

}  // namespace kaldora
