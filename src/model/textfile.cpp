#include "model/textfile.h"

#include <cmath>
#include <cstdio>

namespace kaldora {

TextFile::~TextFile() { Close(); }

bool TextFile::Rewrite(const std::string& path) {
    Close();
    path_ = path;
    failed_ = false;
    f_ = std::fopen(path.c_str(), "w");
    if (!f_) failed_ = true;
    return f_ != nullptr;
}

bool TextFile::Append(const std::string& path) {
    Close();
    path_ = path;
    failed_ = false;
    f_ = std::fopen(path.c_str(), "a");
    if (!f_) failed_ = true;
    return f_ != nullptr;
}

void TextFile::Close() {
    if (!f_) return;
    if (std::fflush(f_) != 0 || std::ferror(f_)) failed_ = true;
    if (std::fclose(f_) != 0) failed_ = true;
    f_ = nullptr;
}

TextFile& TextFile::operator<<(std::string_view s) {
    if (!f_) {
        failed_ = true;
        return *this;
    }
    if (!s.empty() && std::fwrite(s.data(), 1, s.size(), f_) != s.size()) failed_ = true;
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
