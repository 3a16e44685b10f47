// Running the command-line tools from tests: a command's output and exit
// status, and a scratch folder of the test's own.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace kaldora::testing {

// Runs `cmd` through the shell with standard error joined to the output;
// the exit status, or -1 when it did not exit.
inline int RunCommand(const std::string& cmd, std::string& out) {
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    out.clear();
    if (!p) return -1;
    char buf[4096];
    while (std::size_t got = std::fread(buf, 1, sizeof buf, p)) out.append(buf, got);
    int rc = pclose(p);
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// A folder under the temporary folder with a random name, removed with it.
struct ScratchDir {
    std::filesystem::path dir;
    explicit ScratchDir(const std::string& tag) {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() /
              ("kaldora-" + tag + "-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
};

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

}  // namespace kaldora::testing
