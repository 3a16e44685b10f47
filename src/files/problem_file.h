// The open problem file: its whole text, read once, and a cursor over it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace kaldora {

class ProblemFile {
public:
    explicit ProblemFile(std::string text) : text_(std::move(text)) {}
    // nullptr when the file cannot be opened or read.
    static std::unique_ptr<ProblemFile> Open(const std::string& path);

    const std::string& text() const { return text_; }

private:
    std::string text_;
    std::size_t pos_ = 0;
};

}  // namespace kaldora
