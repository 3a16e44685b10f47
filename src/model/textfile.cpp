/*
 * Writes text files, remembering failures in a flag, and formats the fields that go into them. A
 * replacing file is written to a temporary neighbour, and closing it renames the neighbour over
 * the target unless some write failed. The temporary's path sits in a fixed table from creation
 * until the rename or unlink, so that a signal handler can delete leftovers. Opening any file
 * first closes the previous one, and the failure flag is final only after the close.
 */
#include "model/textfile.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kaldora {

namespace {

constexpr int kSlots = 8;
// Plain static storage, because a signal handler reads these paths and must not depend on
// allocation or on a string object that is being changed.
char gTemporary[kSlots][PATH_MAX];
volatile std::sig_atomic_t gTemporaryUsed[kSlots];

std::string Directory(const std::string& path) {
    // "out/a.txt" gives "out", "/a.txt" gives "/" and "a.txt" gives ".".
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Base(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int RegisterTemporaryFile(const std::string& path) {
    // A path of exactly PATH_MAX characters is refused too, as its terminating zero would not fit.
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        if (gTemporaryUsed[i]) continue;
        std::memcpy(gTemporary[i], path.c_str(), path.size() + 1);
        gTemporaryUsed[i] = 1;
        return i;
    }
    return -1;
}

int MakeTemporaryFile(std::string& templ, int& slot, int suffixLength) {
    // Signals wait while the file is made and registered, so that none finds
    // it made but not yet known to RemoveTemporaryFiles.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    // The X's in templ are overwritten in place, so the caller's string holds the real file name
    // afterwards.
    int fd = ::mkostemps(templ.data(), suffixLength, O_CLOEXEC);
    slot = fd < 0 ? -1 : RegisterTemporaryFile(templ);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return fd;
}

void ForgetTemporaryFile(int slot) {
    if (slot >= 0 && slot < kSlots) gTemporaryUsed[slot] = 0;
}

void RemoveTemporaryFiles() noexcept {
    for (int i = 0; i < kSlots; ++i)
        if (gTemporaryUsed[i]) {
            ::unlink(gTemporary[i]);
            gTemporaryUsed[i] = 0;
        }
}

// An unfinished Replace is not kept: a model that goes away mid-run leaves
// the old report.
TextFile::~TextFile() {
    // A non-empty temp_ marks a Replace that has not been closed.
    if (!temp_.empty()) Discard();
    else Close();
}

// Must come after the rename or unlink, since it clears the names those calls use.
void TextFile::Unregister() {
    ForgetTemporaryFile(slot_);
    slot_ = -1;
    temp_.clear();
    target_.clear();
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

extern "C" void RemoveTemporaryFilesAndReraise(int sig) {
    RemoveTemporaryFiles();
    // The signal is normally blocked while its handler runs, so the raised one takes effect, with
    // the default action, once this handler returns.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

SignalHandlers::~SignalHandlers() {
    for (auto& [sig, old] : saved_) sigaction(sig, &old, nullptr);
}

void SignalHandlers::Install(int sig, void (*handler)(int), bool keepIgnored) {
    struct sigaction sa {
    }, old{};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    // Asks for the current handler without changing it; if even that fails, nothing is installed.
    if (keepIgnored && (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)) return;
    if (sigaction(sig, &sa, &old) == 0) saved_.emplace_back(sig, old);
}

bool WriteFileWhole(const std::string& path, std::string_view text) {
    TextFile f;
    if (!f.Replace(path)) return false;
    f.Write(text);
    f.Close();
    // Asked only after Close, because a failed flush or rename shows up there.
    return !f.failed();
}

bool TextFile::Replace(const std::string& path) {
    // Has to precede the reset of failed_, which closing the previous file may set.
    Close();
    path_ = path;
    failed_ = false;
    written_ = 0;
    struct stat st {};
    bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // a device or a pipe: nothing to replace, written as it comes
        f_ = std::fopen(path.c_str(), "w");
        if (!f_) failed_ = true;
        return f_ != nullptr;
    }
    std::string target = path;
    if (exists) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    // For "out/a.txt" the template is "out/.a.txt.XXXXXX".
    std::string templ = Directory(target) + "/." + Base(target) + ".XXXXXX";
    int fd = MakeTemporaryFile(templ, slot_);
    if (fd < 0) {
        failed_ = true;
        return false;
    }
    temp_ = templ;
    target_ = target;
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, hence the second call to restore it. With mask
        // 022 the mode becomes 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    f_ = ::fdopen(fd, "w");
    // Without a stream the descriptor is still ours to close.
    if (!f_) {
        ::close(fd);
        ::unlink(temp_.c_str());
        Unregister();
        failed_ = true;
        return false;
    }
    return true;
}

void TextFile::Flush() {
    if (f_ && std::fflush(f_) != 0) failed_ = true;
}

void TextFile::Discard() {
    if (f_) std::fclose(f_);
    f_ = nullptr;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    Unregister();
}

bool TextFile::Rewrite(const std::string& path) {
    Close();
    path_ = path;
    failed_ = false;
    written_ = 0;
    f_ = std::fopen(path.c_str(), "w");
    if (!f_) failed_ = true;
    return f_ != nullptr;
}

bool TextFile::Append(const std::string& path) {
    Close();
    path_ = path;
    failed_ = false;
    written_ = 0;
    f_ = std::fopen(path.c_str(), "a");
    if (!f_) failed_ = true;
    return f_ != nullptr;
}

void TextFile::Close() {
    if (!f_) return;
    // ferror also catches a write that failed earlier, even if this flush succeeds.
    if (std::fflush(f_) != 0 || std::ferror(f_)) failed_ = true;
    if (std::fclose(f_) != 0) failed_ = true;
    f_ = nullptr;
    if (temp_.empty()) return;
    // After a failure the rename is not even tried, so the target keeps its old text.
    if (failed_ || std::rename(temp_.c_str(), target_.c_str()) != 0) {
        failed_ = true;
        ::unlink(temp_.c_str());
    }
    Unregister();
}

TextFile& TextFile::operator<<(std::string_view s) {
    if (!f_) {
        failed_ = true;
        return *this;
    }
    if (!s.empty() && std::fwrite(s.data(), 1, s.size(), f_) != s.size()) failed_ = true;
    written_ += s.size();
    return *this;
}

std::string Str(std::string_view s, int w) {
    std::string out;
    // The signed comparison makes a zero or negative w mean no padding.
    if (static_cast<int>(s.size()) < w) out.assign(static_cast<std::size_t>(w) - s.size(), ' ');
    out += s;
    return out;
}

std::string Int(long long x, int w) { return Str(std::to_string(x), w); }

std::string Real(double x, int w, int d) {
    if (!std::isfinite(x)) return Str(std::isnan(x) ? "NaN" : (x > 0 ? "+Inf" : "-Inf"), w);
    // The largest double has 309 digits before the point; with sign and point that leaves room for
    // 89 decimals.
    char buf[400];
    if (w >= 0 && d >= 0 && w < 100) {
        // std::to_chars with a precision writes exactly what printf's "%.*f"
        // writes (the same correctly rounded digits), several times faster;
        // the padding is printf's right alignment.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, d);
        if (ec == std::errc()) {
            const auto len = static_cast<std::size_t>(end - buf);
            std::string out;
            if (len < static_cast<std::size_t>(w))
                out.assign(static_cast<std::size_t>(w) - len, ' ');
            out.append(buf, len);
            return out;
        }
    }
    // Takes widths of 100 and up, negative arguments and numbers too long for buf, which are cut
    // at 399 characters.
    std::snprintf(buf, sizeof buf, "%*.*f", w, d, x);
    return buf;
}

}  // namespace kaldora
