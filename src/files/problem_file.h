// The open problem file: its whole text, read once into memory, and a cursor
// over it with the token primitives of the problem-file format. Both problem
// readers (pure and generalized) parse through these primitives, so that the
// two formats agree on what a name, a number and a line are; the parts of the
// format they share (header, names, DEM/SUP/COO lines, the section loop) are
// in files/section_reader.h.
//
// Lines. A line ends at "\n", at "\r\n" or at a lone "\r"; the end of the text
// ends the last line too (an unterminated last line is given a line end when
// the text is loaded). A Ctrl-Z (0x1A) ends the text, as it did in the DOS
// files this format comes from. line() is the number, counted from 1 at the
// top of the file, of the line the cursor stands on; at the end of the text it
// is the number of the line after the last one.
//
// Blanks are spaces and tabs. No primitive ever moves the cursor back, and
// each one runs in time linear in what it passes over, so a reader that calls
// one primitive per field reads any text in linear time.
//
// Numbers. ReadInteger and ReadReal skip blanks and line ends, then read the
// longest prefix that is a number; the character that stops the number is not
// consumed. When no number stands there (letters, or nothing before the end of
// the text) they return Num::Missing and consume nothing after the skipped
// blanks. A number that does not fit is Num::OutOfRange; its characters are
// consumed. Readers report both as an unreadable number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kaldora {

class ProblemFile {
public:
    // Larger files are refused by Open (a problem of 500 nodes and tens of
    // thousands of arcs is well below a megabyte).
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
    // Largest magnitude of a real number accepted by ReadReal. Beyond it a
    // double can no longer hold the two decimals the reports show, and sums of
    // products of such numbers could leave the finite range.
    static constexpr double kMaxMagnitude = 1e15;
    // Longest name; longer runs of non-blank characters are cut to this.
    static constexpr std::size_t kNameLength = 10;

    enum class OpenStatus { Ok, NotFound, NotRegular, TooLarge };
    enum class Num { Ok, Missing, OutOfRange };

    // A problem text held in memory (also used by tests and the fuzz target).
    explicit ProblemFile(std::string text);
    // Reads the whole file; nullptr with the reason when it cannot be opened
    // or read, when it is not a regular file (a directory, a device such as
    // /dev/zero, a named pipe) or when it is larger than kMaxBytes.
    static std::unique_ptr<ProblemFile> Open(const std::string& path, OpenStatus& status);
    // The bytes of a file as they stand, with Open's checks: false with the
    // reason when it cannot be read, is not a regular file or is too large.
    // (The DIMACS reader reads its files through this.)
    static bool ReadRegularFile(const std::string& path, std::string& text, OpenStatus& status);

    const std::string& text() const { return text_; }
    int line() const { return line_; }
    bool AtEof() const { return pos_ >= text_.size(); }
    // At a line end or at the end of the text.
    bool AtLineEnd() const {
        return pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r';
    }
    // The character under the cursor; '\n' for any line end and at the end.
    char Peek() const { return AtLineEnd() ? '\n' : text_[pos_]; }

    // Up to three characters of the current line (fewer on a shorter line);
    // the line end is not consumed.
    std::string_view FirstThree();
    // Moves past the next line end (to the start of the next line), or to the
    // end of the text.
    void SkipLine();
    // Skips blanks within the line; stops at the line end.
    void SkipBlanks();
    // Skips up to count characters of the line, whatever they are; stops at
    // the line end. Returns how many were skipped.
    std::size_t SkipChars(std::size_t count);

    // A name: leading blanks are skipped (not line ends); the name is the run
    // of characters up to the next blank or line end, cut to kNameLength, the
    // rest of a longer run skipped. The blank that ends the name is consumed, a
    // line end is not. Empty when the line holds nothing more.
    std::string ReadName();
    // The same name as a view into the text (valid while this file lives).
    std::string_view ReadNameView();

    // A decimal integer: optional sign and digits. OutOfRange when it does
    // not fit in 64 bits (x is then the nearest 64-bit value); callers check
    // narrower ranges themselves.
    Num ReadInteger(std::int64_t& x);
    // A decimal real: optional sign, digits with an optional fraction (either
    // part may be empty, not both), an optional exponent ("e" or "E", optional
    // sign, digits; an "e" without digits is not part of the number).
    // OutOfRange when its magnitude exceeds kMaxMagnitude or underflows the
    // double range. A negative zero is read as zero.
    Num ReadReal(double& x);

    // The characters from the cursor to the line end (the line end itself is
    // not consumed, so SkipLine moves to the next line). A START kind word is
    // SkipBlanks() then RestOfLine(); the generalized ReadText is RestOfLine()
    // with its blanks removed.
    std::string_view RestOfLine();

private:
    void SkipLineEnd();  // at a line end: consume it and count the line
    void SkipWhite();    // blanks and line ends
    // A real of more than 15 digits or with an exponent, first..last (its
    // sign read already): from_chars, with the range check.
    [[gnu::noinline]] static Num ReadLongReal(const char* first, const char* last, bool negative,
                                              double& x);

    std::string text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace kaldora
