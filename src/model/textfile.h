// A text file written line by line whose failures are remembered instead of
// ending the program: the run control checks `failed()` and ends the run with
// a clear error when the report or the run log could not be written.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kaldora {

class TextFile {
public:
    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool Rewrite(const std::string& path);  // create empty / truncate
    bool Append(const std::string& path);   // open for appending, create when missing
    // Opens a file that replaces `path` only when it is closed: the text goes
    // into a temporary file beside it (".NAME.XXXXXX" in the same directory,
    // so that the rename is atomic, with the mode the file has or a new file
    // would get), and Close() renames it into place, so `path` holds either
    // its old contents or the whole new text, never a part. A path that is a
    // symbolic link replaces the file it points at. An existing path that is
    // not a regular file (a terminal, /dev/null, a pipe) is written in place.
    // While open, the temporary file is registered for
    // RemoveTemporaryFiles().
    bool Replace(const std::string& path);
    // Flushes, closes and, for Replace, renames into place; a failed write or
    // rename marks failed() and leaves the target as it was.
    void Close();
    // Closes without keeping anything: a Replace leaves the target as it was.
    void Discard();
    // Writes what is buffered to the file now; a failure marks failed().
    void Flush();
    // Bytes written since the file was opened.
    std::size_t written() const { return written_; }
    bool IsOpen() const { return f_ != nullptr; }
    bool failed() const { return failed_; }
    void ClearFailure() { failed_ = false; }
    const std::string& path() const { return path_; }

    TextFile& operator<<(std::string_view s);
    void Write(std::string_view s) { *this << s; }
    void Writeln(std::string_view s = {}) { *this << s << "\n"; }

private:
    void Unregister();

    std::FILE* f_ = nullptr;
    std::string path_;
    std::string temp_;    // Replace: the temporary file; empty otherwise
    std::string target_;  // Replace: the file renamed over (links resolved)
    int slot_ = -1;       // the temporary file's entry for RemoveTemporaryFiles
    std::size_t written_ = 0;
    bool failed_ = false;
};

// Temporary files that must not outlive the process: registered while they
// exist, so that a signal handler can remove them. RemoveTemporaryFiles is
// async-signal-safe (it only calls unlink); the others are not. A handful of
// entries are kept (a run holds at most two such files); past that
// RegisterTemporaryFile answers -1 and the file is simply not tracked.
int RegisterTemporaryFile(const std::string& path);
// mkostemps(templ, suffixLength) and RegisterTemporaryFile in one step that
// no signal can split; the descriptor (or -1), and the slot in `slot`.
int MakeTemporaryFile(std::string& templ, int& slot, int suffixLength = 0);
void ForgetTemporaryFile(int slot);
void RemoveTemporaryFiles() noexcept;
// For every program, at the start of main: a write past the process's
// file-size limit (ulimit -f) then fails with EFBIG and ends in the program's
// own write error (a tool's message, the desktop program's box) with its
// temporary files removed, where SIGXFSZ's default action would kill it and
// leave them behind.
void IgnoreFileSizeSignal();

// A signal handler: removes the temporary files, then ends the process as the
// signal would have (its default action, raised again).
extern "C" void RemoveTemporaryFilesAndReraise(int sig);

// Signal handlers installed for the life of the object; the old ones are put
// back when it ends. With keepIgnored, a signal the process was started with
// ignored (a background job's SIGINT) stays ignored.
class SignalHandlers {
public:
    SignalHandlers() = default;
    SignalHandlers(const SignalHandlers&) = delete;
    SignalHandlers& operator=(const SignalHandlers&) = delete;
    ~SignalHandlers();
    void Install(int sig, void (*handler)(int), bool keepIgnored = false);

private:
    std::vector<std::pair<int, struct sigaction>> saved_;
};

// Writes `text` as the whole new content of `path` through Replace: the file
// holds either its old text or all of the new one, never a part. False when
// the text could not be written or put in place (the file is then as it was).
bool WriteFileWhole(const std::string& path, std::string_view text);

// Field formatting of the reports and messages.
// Str(s, w): right-aligned in w characters, never cut.
std::string Str(std::string_view s, int w);
// Int(x, w): decimal integer right-aligned in w characters (w = 0: no padding).
std::string Int(long long x, int w = 0);
// Real(x, w, d): fixed-point with d decimals, right-aligned in w characters.
std::string Real(double x, int w, int d);

}  // namespace kaldora
