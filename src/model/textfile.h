// A text file written line by line whose failures are remembered instead of
// ending the program: the run control checks `failed()` and ends the run with
// a clear error when the report or the run log could not be written.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kaldora {

class TextFile {
public:
    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool Rewrite(const std::string& path);  // create empty / truncate
    bool Append(const std::string& path);   // open for appending, create when missing
    void Close();                           // flushes; a failed flush marks failed()
    bool IsOpen() const { return f_ != nullptr; }
    bool failed() const { return failed_; }
    void ClearFailure() { failed_ = false; }
    const std::string& path() const { return path_; }

    TextFile& operator<<(std::string_view s);
    void Write(std::string_view s) { *this << s; }
    void Writeln(std::string_view s = {}) { *this << s << "\n"; }

private:
    std::FILE* f_ = nullptr;
    std::string path_;
    bool failed_ = false;
};

// Field formatting of the reports and messages.
// Str(s, w): right-aligned in w characters, never cut.
std::string Str(std::string_view s, int w);
// Int(x, w): decimal integer right-aligned in w characters (w = 0: no padding).
std::string Int(long long x, int w = 0);
// Real(x, w, d): fixed-point with d decimals, right-aligned in w characters.
std::string Real(double x, int w, int d);

}  // namespace kaldora
