#include "files/problem_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace kaldora {

namespace {
inline bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }
inline bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
}  // namespace

ProblemFile::ProblemFile(std::string text) : text_(std::move(text)) {
    std::size_t eot = text_.find('\x1A');
    if (eot != std::string::npos) text_.resize(eot);
    if (!text_.empty() && text_.back() != '\n' && text_.back() != '\r') text_.push_back('\n');
}

bool ProblemFile::ReadRegularFile(const std::string& path, std::string& text, OpenStatus& status) {
    status = OpenStatus::NotFound;
    // Non-blocking, so that a named pipe without a writer cannot stall the
    // open; only regular files are problem files.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        status = OpenStatus::NotRegular;
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxBytes) {
        ::close(fd);
        status = OpenStatus::TooLarge;
        return false;
    }
    text.clear();
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
        // The size may have changed since fstat: read on until the end, but
        // never beyond the limit.
        if (got == text.size()) {
            if (text.size() > kMaxBytes) {
                ::close(fd);
                status = OpenStatus::TooLarge;
                return false;
            }
            text.resize(text.size() + 4096);
        }
        ssize_t r = ::read(fd, text.data() + got, text.size() - got);
        if (r < 0) {
            ::close(fd);
            return false;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    text.resize(got);
    if (got > kMaxBytes) {
        status = OpenStatus::TooLarge;
        return false;
    }
    status = OpenStatus::Ok;
    return true;
}

std::unique_ptr<ProblemFile> ProblemFile::Open(const std::string& path, OpenStatus& status) {
    std::string text;
    if (!ReadRegularFile(path, text, status)) return nullptr;
    return std::make_unique<ProblemFile>(std::move(text));
}

void ProblemFile::SkipLineEnd() {
    if (pos_ >= text_.size()) return;
    if (text_[pos_] == '\r') {
        ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    } else {
        ++pos_;  // '\n'
    }
    ++line_;
}

std::string_view ProblemFile::FirstThree() {
    std::size_t from = pos_;
    while (pos_ - from < 3 && !AtLineEnd()) ++pos_;
    return std::string_view(text_).substr(from, pos_ - from);
}

void ProblemFile::SkipLine() {
    while (!AtLineEnd()) ++pos_;
    SkipLineEnd();
}

void ProblemFile::SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
}

std::size_t ProblemFile::SkipChars(std::size_t count) {
    std::size_t from = pos_;
    while (pos_ - from < count && !AtLineEnd()) ++pos_;
    return pos_ - from;
}

void ProblemFile::SkipWhite() {
    for (;;) {
        SkipBlanks();
        if (AtEof() || !AtLineEnd()) return;
        SkipLineEnd();
    }
}

std::string ProblemFile::ReadName() {
    SkipBlanks();
    std::size_t from = pos_;
    while (!AtLineEnd() && !IsBlank(text_[pos_])) ++pos_;
    std::size_t len = pos_ - from;
    if (len > kNameLength) len = kNameLength;
    if (!AtLineEnd()) ++pos_;  // the blank that ends the name
    return text_.substr(from, len);
}

ProblemFile::Num ProblemFile::ReadInteger(std::int64_t& x) {
    SkipWhite();
    std::size_t p = pos_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) {
        negative = text_[p] == '-';
        ++p;
    }
    if (p >= text_.size() || !IsDigit(text_[p])) return Num::Missing;
    // Accumulate negatively so that the most negative value is reachable.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t acc = 0;
    bool overflow = false;
    for (; p < text_.size() && IsDigit(text_[p]); ++p) {
        int d = text_[p] - '0';
        if (overflow) continue;
        if (acc < (lowest + d) / 10) {
            overflow = true;
            continue;
        }
        acc = acc * 10 - d;
    }
    pos_ = p;
    if (overflow) {
        x = negative ? lowest : std::numeric_limits<std::int64_t>::max();
        return Num::OutOfRange;
    }
    if (!negative) {
        if (acc == lowest) {
            x = std::numeric_limits<std::int64_t>::max();
            return Num::OutOfRange;
        }
        acc = -acc;
    }
    x = acc;
    return Num::Ok;
}

ProblemFile::Num ProblemFile::ReadReal(double& x) {
    SkipWhite();
    const std::size_t size = text_.size();
    std::size_t p = pos_;
    bool negative = false;
    if (p < size && (text_[p] == '+' || text_[p] == '-')) {
        negative = text_[p] == '-';
        ++p;
    }
    std::size_t mantissa = p;
    std::size_t digits = 0;
    while (p < size && IsDigit(text_[p])) ++p, ++digits;
    if (p < size && text_[p] == '.') {
        std::size_t q = p + 1;
        std::size_t frac = 0;
        while (q < size && IsDigit(text_[q])) ++q, ++frac;
        if (digits + frac > 0) {
            p = q;
            digits += frac;
        }
    }
    if (digits == 0) return Num::Missing;
    bool exponent = false;
    if (p < size && (text_[p] == 'e' || text_[p] == 'E')) {
        std::size_t q = p + 1;
        if (q < size && (text_[q] == '+' || text_[q] == '-')) ++q;
        if (q < size && IsDigit(text_[q])) {
            while (q < size && IsDigit(text_[q])) ++q;
            p = q;
            exponent = true;
        }
    }
    pos_ = p;
    double value = 0;
    // Up to 15 digits and no exponent: the digits as an integer and the
    // power of ten of the fraction are exact doubles, so their quotient is
    // the correctly rounded value, the one from_chars gives.
    if (digits <= 15 && !exponent) {
        static constexpr double kTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        std::int64_t whole = 0;
        int fraction = -1;  // digits after the point; -1 before it
        for (std::size_t q = mantissa; q < p; ++q) {
            if (text_[q] == '.') fraction = 0;
            else {
                whole = whole * 10 + (text_[q] - '0');
                if (fraction >= 0) ++fraction;
            }
        }
        value = static_cast<double>(whole);
        if (fraction > 0) value /= kTen[fraction];
        x = (negative ? -value : value) + 0.0;
        return Num::Ok;
    }
    const char* first = text_.data() + mantissa;
    const char* last = text_.data() + p;
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) return Num::OutOfRange;
    if (ec != std::errc() || end != last)
        return Num::Missing;  // not reached: the scan above agrees
    if (!std::isfinite(value) || std::fabs(value) > kMaxMagnitude) return Num::OutOfRange;
    x = (negative ? -value : value) + 0.0;
    return Num::Ok;
}

std::string_view ProblemFile::RestOfLine() {
    std::size_t from = pos_;
    while (!AtLineEnd()) ++pos_;
    return std::string_view(text_).substr(from, pos_ - from);
}

}  // namespace kaldora
