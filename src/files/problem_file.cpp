/*
 * Loads a whole problem text into memory and cuts names, numbers and line remainders out of it at
 * a cursor that only moves forward. Open passes the bytes checked by ReadRegularFile to the
 * constructor, which fixes where the text ends before any token is read. The primitives share pos_
 * and line_, and line_ changes in SkipLineEnd alone, so a step that crosses a line end has to go
 * through it. The number readers scan with a local position and store it in pos_ once a number is
 * certain.
 */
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
// The characters that end a name: blanks and line ends (one table look-up
// per character instead of four comparisons).
struct NameEnds {
    bool at[256] = {};
    constexpr NameEnds() { at[' '] = at['\t'] = at['\n'] = at['\r'] = true; }
};
constexpr NameEnds kNameEnds;
// The cast keeps the index in 0..255: where char is signed, a byte above 0x7F would otherwise
// index before the table.
inline bool EndsName(char ch) { return kNameEnds.at[static_cast<unsigned char>(ch)]; }
}  // namespace

// The cut at Ctrl-Z comes before the check of the last character, so "a", Ctrl-Z, "b" becomes "a"
// and then gets its line end. An empty text stays empty.
ProblemFile::ProblemFile(std::string text) : text_(std::move(text)) {
    std::size_t eot = text_.find('\x1A');
    if (eot != std::string::npos) text_.resize(eot);
    if (!text_.empty() && text_.back() != '\n' && text_.back() != '\r') text_.push_back('\n');
}

bool ProblemFile::ReadRegularFile(const std::string& path, std::string& text, OpenStatus& status) {
    // Set first because the failures of open, fstat and read return without naming a reason of
    // their own.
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
            // Tested before growing, so a file of exactly kMaxBytes still gets one extra block in
            // which read can report the end. Bytes found there are caught by the check after the
            // loop.
            if (text.size() > kMaxBytes) {
                ::close(fd);
                status = OpenStatus::TooLarge;
                return false;
            }
            // A read into zero bytes of room returns 0 and would pass for the end of the file. A
            // file of 100 bytes fills the buffer, which grows to 4196; the next read returns 0 and
            // the text is cut back to 100.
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

// Callers must stand at a line end or at the end of the text: any character other than "\r" is
// taken for "\n". At the end of the text nothing is counted, so repeated calls leave line_ alone.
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

// The cursor moves past the characters returned, and the view points into text_.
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
    const char* const text = text_.data();
    const std::size_t size = text_.size();
    std::size_t p = pos_;
    while (p < size && IsBlank(text[p])) ++p;
    pos_ = p;
}

std::size_t ProblemFile::SkipChars(std::size_t count) {
    std::size_t from = pos_;
    while (pos_ - from < count && !AtLineEnd()) ++pos_;
    return pos_ - from;
}

void ProblemFile::SkipWhite() {
    for (;;) {
        SkipBlanks();
        // AtLineEnd also holds at the end of the text, where SkipLineEnd does not move; without
        // the AtEof test this loop would never finish there.
        if (AtEof() || !AtLineEnd()) return;
        SkipLineEnd();
    }
}

std::string ProblemFile::ReadName() { return std::string(ReadNameView()); }

std::string_view ProblemFile::ReadNameView() {
    const char* const text = text_.data();
    const std::size_t size = text_.size();
    std::size_t p = pos_;
    while (p < size && IsBlank(text[p])) ++p;
    const std::size_t from = p;
    while (p < size && !EndsName(text[p])) ++p;
    std::size_t len = p - from;
    // Only the view is shortened. For a run of 12 characters p already stands behind all 12, so
    // the last two are not read as the next name.
    if (len > kNameLength) len = kNameLength;
    if (p < size && IsBlank(text[p])) ++p;  // the blank that ends the name
    pos_ = p;
    return std::string_view(text + from, len);
}

ProblemFile::Num ProblemFile::ReadInteger(std::int64_t& x) {
    SkipWhite();
    std::size_t p = pos_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) {
        negative = text_[p] == '-';
        ++p;
    }
    // Returns before pos_ is stored, so a sign without digits stays unread.
    if (p >= text_.size() || !IsDigit(text_[p])) return Num::Missing;
    // Accumulate negatively so that the most negative value is reachable.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t acc = 0;
    bool overflow = false;
    for (; p < text_.size() && IsDigit(text_[p]); ++p) {
        int d = text_[p] - '0';
        if (overflow) continue;
        // Tests acc * 10 - d >= lowest without computing it; the division rounds toward zero,
        // which is upward here. With acc = -922337203685477580, d = 8 gives that same bound and is
        // accepted, while d = 9 gives -922337203685477579 and overflows.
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
        // 9223372036854775808 without a minus sign ends up here; negating lowest would overflow.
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
    const char* const text = text_.data();
    const std::size_t size = text_.size();
    std::size_t p = pos_;
    // blanks and line ends (SkipWhite), the usual single blank first
    if (p < size && text[p] == ' ') ++p;
    if (p < size && (IsBlank(text[p]) || text[p] == '\n' || text[p] == '\r')) {
        pos_ = p;
        SkipWhite();
        p = pos_;
    }
    bool negative = false;
    if (p < size && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    const std::size_t mantissa = p;
    // One pass over the digits gathers them as an integer (which wraps
    // harmlessly beyond 19 digits: it is used for at most 15).
    std::uint64_t whole = 0;
    std::size_t digits = 0;
    for (; p < size && IsDigit(text[p]); ++p, ++digits)
        whole = whole * 10 + static_cast<unsigned>(text[p] - '0');
    std::size_t fraction = 0;  // digits after the point
    if (p < size && text[p] == '.') {
        std::size_t q = p + 1;
        std::uint64_t more = whole;
        for (; q < size && IsDigit(text[q]); ++q, ++fraction)
            more = more * 10 + static_cast<unsigned>(text[q] - '0');
        // "12.50" gives whole 1250, digits 4 and fraction 2, hence 1250 / 100 = 12.5. "5." and
        // ".5" are accepted too; a lone point leaves digits at 0 and is Missing.
        if (digits + fraction > 0) {
            p = q;
            digits += fraction;
            whole = more;
        }
    }
    if (digits == 0) return Num::Missing;
    bool exponent = false;
    if (p < size && (text[p] == 'e' || text[p] == 'E')) {
        std::size_t q = p + 1;
        if (q < size && (text[q] == '+' || text[q] == '-')) ++q;
        if (q < size && IsDigit(text[q])) {
            while (q < size && IsDigit(text[q])) ++q;
            p = q;
            exponent = true;
        }
    }
    pos_ = p;
    // Up to 15 digits and no exponent: the digits as an integer and the
    // power of ten of the fraction are exact doubles, so their quotient is
    // the correctly rounded value, the one from_chars gives.
    if (digits <= 15 && !exponent) {
        static constexpr double kTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        double value = static_cast<double>(whole);
        if (fraction > 0) value /= kTen[fraction];
        // Adding 0.0 turns the -0.0 of an input like "-0" into plain zero. No range check is
        // needed, since 15 digits stay below kMaxMagnitude.
        x = (negative ? -value : value) + 0.0;
        return Num::Ok;
    }
    return ReadLongReal(text + mantissa, text + p, negative, x);
}

ProblemFile::Num ProblemFile::ReadLongReal(const char* first, const char* last, bool negative,
                                           double& x) {
    double value = 0;
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) return Num::OutOfRange;
    if (ec != std::errc() || end != last)
        return Num::Missing;  // not reached: the scan above agrees
    // "1e15" just passes and "1.1e15" does not. On failure x keeps its old value, though ReadReal
    // has already moved the cursor past the number.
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
