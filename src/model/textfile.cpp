#include "model/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kaldora {

namespace {

constexpr int kSlots = 8;
char gTemporary[kSlots][PATH_MAX];
volatile std::sig_atomic_t gTemporaryUsed[kSlots];

std::string Directory(const std::string& path) {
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
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        if (gTemporaryUsed[i]) continue;
        std::memcpy(gTemporary[i], path.c_str(), path.size() + 1);
        gTemporaryUsed[i] = 1;
        return i;
    }
    return -1;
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
    if (!temp_.empty()) Discard();
    else Close();
}

void TextFile::Unregister() {
    ForgetTemporaryFile(slot_);
    slot_ = -1;
    temp_.clear();
    target_.clear();
}

bool TextFile::Replace(const std::string& path) {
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
    std::string templ = Directory(target) + "/." + Base(target) + ".XXXXXX";
    int fd = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0) {
        failed_ = true;
        return false;
    }
    slot_ = RegisterTemporaryFile(templ);
    temp_ = templ;
    target_ = target;
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    f_ = ::fdopen(fd, "w");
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
    if (std::fflush(f_) != 0 || std::ferror(f_)) failed_ = true;
    if (std::fclose(f_) != 0) failed_ = true;
    f_ = nullptr;
    if (temp_.empty()) return;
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
    if (static_cast<int>(s.size()) < w) out.assign(static_cast<std::size_t>(w) - s.size(), ' ');
    out += s;
    return out;
}

std::string Int(long long x, int w) { return Str(std::to_string(x), w); }

std::string Real(double x, int w, int d) {
    if (!std::isfinite(x)) return Str(std::isnan(x) ? "NaN" : (x > 0 ? "+Inf" : "-Inf"), w);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%*.*f", w, d, x);
    return buf;
}

}  // namespace kaldora
