// Helpers of the pure reader, start and report tests: load a problem text
// into a model with its report going to a private temporary file.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/problem_file.h"
#include "files/readers.h"
#include "model/model.h"
#include "scratch.h"

namespace kaldora::testing {

inline std::string TempPath(const std::string& stem) {
    static std::atomic<int> counter{0};
    return ProcessScratch() / (stem + "-" + std::to_string(counter++));
}

// A model loaded from a problem text, as the run start loads it.
struct Loaded {
    Model M;
    std::string report;  // path of the report file

    explicit Loaded(const std::string& text, const std::string& inputfile = "test.znp",
                    bool dutch = false) {
        report = TempPath("report");
        M.Dutch = dutch;
        M.inputfile = inputfile;
        M.Outputfile = report;
        New4(M);
        M.data.Rewrite(report);
        ProblemFile net(text);
        ReadNetworkParameters(M, net);
    }
    ~Loaded() {
        M.data.Close();
        std::error_code ec;
        std::filesystem::remove(report, ec);
    }
    // What the report file holds so far.
    std::string Report() {
        M.data.Close();
        std::string s = Slurp(report);
        M.data.Append(report);
        return s;
    }
    int code() const { return M.errorcode; }
    node Node(const std::string& name) const {
        for (int x = 1; x <= M.n; ++x)
            if (M.nodename[x] == name) return static_cast<node>(x);
        return 0;
    }
    // The arc stored from v to w (first found in v's out-list).
    arcpointer Arc(const std::string& v, const std::string& w) const {
        for (arcpointer p = M.outarcs[Node(v)]; p; p = p->preout)
            if (p->w == Node(w)) return p;
        return nullptr;
    }
};

// A problem file with the standard two header lines for n nodes.
inline std::string Problem(int n, const std::string& body) {
    return "title line\nProblem:       TEST  " + std::to_string(n) + "\n" + body;
}

}  // namespace kaldora::testing

namespace kaldora::testing {

// Compares text with the golden file tests/fixtures/<name> byte for byte.
// With KALDORA_UPDATE_GOLDEN set in the environment the golden file is
// written instead (look at the difference before committing it).
inline void ExpectGolden(const std::string& text, const std::string& name) {
    std::string path = std::string(KALDORA_FIXTURES) + "/" + name;
    if (std::getenv("KALDORA_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::string golden = Slurp(path);
    ASSERT_FALSE(golden.empty()) << "no golden file " << path;
    if (text == golden) return;
    std::size_t at = 0;
    while (at < text.size() && at < golden.size() && text[at] == golden[at]) ++at;
    std::size_t line = 1 + std::count(golden.begin(), golden.begin() + at, '\n');
    ADD_FAILURE() << name << " differs from line " << line << " on (byte " << at << ")\n"
                  << "--- expected\n"
                  << golden << "--- actual\n"
                  << text;
}

}  // namespace kaldora::testing
