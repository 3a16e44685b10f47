// Runs the batch tool kaldora-solve with the given arguments (shell words)
// and collects its exit status and everything it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace kaldora::testing {

struct ToolResult {
    int status = -1;
    std::string out;  // standard output and standard error
};

inline ToolResult SolveTool(const std::string& args) {
    ToolResult r;
    std::string cmd = std::string(KALDORA_SOLVE) + " " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, got);
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace kaldora::testing
