// The token primitives of the problem-file format.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "files/problem_file.h"

using namespace kaldora;
using Num = ProblemFile::Num;

TEST(ProblemFile, NamesAreCutAtTenAndEndAtABlankOrTheLineEnd) {
    ProblemFile f("  Amsterdam12345 B\tC\n   Rotterdam\nX");
    EXPECT_EQ(f.ReadName(), "Amsterdam1");  // rest of the run skipped
    EXPECT_EQ(f.ReadName(), "B");           // a tab ends a name too
    EXPECT_EQ(f.ReadName(), "C");           // ended by the line end, which stays
    EXPECT_TRUE(f.AtLineEnd());
    EXPECT_EQ(f.ReadName(), "");  // names never run on into the next line
    f.SkipLine();
    EXPECT_EQ(f.line(), 2);
    EXPECT_EQ(f.FirstThree(), "   ");
    EXPECT_EQ(f.ReadName(), "Rotterdam");
}

TEST(ProblemFile, TheBlankEndingANameIsConsumed) {
    // Exactly one blank goes with the name: the five characters after it are
    // the ones a DEM line skips.
    ProblemFile f("A     25\n");
    EXPECT_EQ(f.ReadName(), "A");
    // ReadName took A and one of the five blanks, so these five characters are the other four
    // blanks and the 2, which leaves the 5. Had it taken all the blanks, the 25 would be skipped
    // whole.
    EXPECT_EQ(f.SkipChars(5), 5u);
    std::int64_t x = 0;
    EXPECT_EQ(f.ReadInteger(x), Num::Ok);
    EXPECT_EQ(x, 5);
}

TEST(ProblemFile, SkipCharsStopsAtTheLineEnd) {
    ProblemFile f("ab\ncd");
    // The result is the count really skipped, 2 of the 5 asked for, so a caller can tell a short
    // line.
    EXPECT_EQ(f.SkipChars(5), 2u);
    EXPECT_TRUE(f.AtLineEnd());
    EXPECT_EQ(f.line(), 1);
}

// Peek shows the end of the text as a line end. A number out of range is still read to its last
// digit, and its value is held at the nearest 64-bit limit. After a lone "-" the sign is left
// under the cursor.
TEST(ProblemFile, Integers) {
    struct Case {
        const char* text;
        Num status;
        std::int64_t value;
        char next;  // the character left under the cursor
    } cases[] = {
        {"42 ", Num::Ok, 42, ' '},
        {"  -17x", Num::Ok, -17, 'x'},
        {"+8", Num::Ok, 8, '\n'},
        {"2.5", Num::Ok, 2, '.'},
        {"\n\n  7", Num::Ok, 7, '\n'},  // line ends are skipped
        {"-9223372036854775808", Num::Ok, INT64_MIN, '\n'},
        {"9223372036854775807", Num::Ok, INT64_MAX, '\n'},
        {"9223372036854775808", Num::OutOfRange, INT64_MAX, '\n'},
        {"-99999999999999999999999 1", Num::OutOfRange, INT64_MIN, ' '},
        {"abc", Num::Missing, 0, 'a'},
        {"-", Num::Missing, 0, '-'},
        {"", Num::Missing, 0, '\n'},
        {"  \n ", Num::Missing, 0, '\n'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProblemFile f(c.text);
        std::int64_t x = 0;
        EXPECT_EQ(f.ReadInteger(x), c.status);
        if (c.status != Num::Missing) {
            EXPECT_EQ(x, c.value);
        }
        EXPECT_EQ(f.Peek(), c.next);
    }
}

// The size limit is 1e15, itself included: 1e15 is Ok, 1.5e15 is OutOfRange. 1e-999, too small for
// a double, is OutOfRange too and not rounded to 0. For 7e+ the cursor goes back to the e, not
// just to the sign.
TEST(ProblemFile, Reals) {
    struct Case {
        const char* text;
        Num status;
        double value;
        char next;
    } cases[] = {
        {"3.25", Num::Ok, 3.25, '\n'},
        {"-4", Num::Ok, -4, '\n'},
        {"+1e3 ", Num::Ok, 1000, ' '},
        {"2.5E-1x", Num::Ok, 0.25, 'x'},
        {".5", Num::Ok, 0.5, '\n'},
        {"5.", Num::Ok, 5, '\n'},
        {"7e", Num::Ok, 7, 'e'},  // an exponent needs digits
        {"7e+", Num::Ok, 7, 'e'},
        {"1.2.3", Num::Ok, 1.2, '.'},
        {"1e15", Num::Ok, 1e15, '\n'},
        {"1.5e15", Num::OutOfRange, 0, '\n'},
        {"-1e300", Num::OutOfRange, 0, '\n'},
        {"1e999", Num::OutOfRange, 0, '\n'},
        {"1e-999", Num::OutOfRange, 0, '\n'},
        {"x", Num::Missing, 0, 'x'},
        {".", Num::Missing, 0, '.'},
        {"inf", Num::Missing, 0, 'i'},
        {"nan", Num::Missing, 0, 'n'},
        {"", Num::Missing, 0, '\n'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProblemFile f(c.text);
        double x = -123;
        EXPECT_EQ(f.ReadReal(x), c.status);
        if (c.status == Num::Ok) {
            EXPECT_EQ(x, c.value);
        }
        EXPECT_EQ(f.Peek(), c.next);
    }
}

// Random decimals of every length, with and without fraction and exponent:
// each one the correctly rounded double, bit for bit (strtod's value).
TEST(ProblemFile, RealsAreCorrectlyRounded) {
    // The fixed seed and plain remainders, in place of a library distribution, give the same
    // strings with every standard library.
    std::mt19937_64 rng(31);
    int read = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string s = rng() % 3 == 0 ? "-" : "";
        const int whole = static_cast<int>(rng() % 18), fraction = static_cast<int>(rng() % 18);
        for (int k = 0; k < whole; ++k) s += static_cast<char>('0' + rng() % 10);
        if (rng() % 2) {
            s += '.';
            for (int k = 0; k < fraction; ++k) s += static_cast<char>('0' + rng() % 10);
        }
        if (rng() % 8 == 0) {
            s += 'e';
            s += std::to_string(static_cast<int>(rng() % 30) - 15);
        }
        ProblemFile f(s + " ");
        double x = 0;
        // Strings without a digit, such as "-" or ".", and values above 1e15 are refused and
        // passed over here; the count after the loop makes sure that more than half of the 200000
        // were compared.
        if (f.ReadReal(x) != Num::Ok) continue;
        ++read;
        // Adding 0.0 turns strtod's -0.0 into +0.0 and changes no other value. The reader gives
        // +0.0 for a negative zero, and memcmp, unlike ==, would tell the two apart.
        const double expected = std::strtod(s.c_str(), nullptr) + 0.0;
        ASSERT_EQ(std::memcmp(&x, &expected, sizeof x), 0) << s;
    }
    EXPECT_GT(read, 100000);
}

TEST(ProblemFile, NegativeZeroReadsAsZero) {
    ProblemFile f("-0.0");
    double x = 1;
    ASSERT_EQ(f.ReadReal(x), Num::Ok);
    EXPECT_FALSE(std::signbit(x));
}

TEST(ProblemFile, AVeryLongNumberIsReadWhole) {
    std::string digits(100000, '1');
    ProblemFile f(digits + " 3");
    std::int64_t x = 0;
    // OutOfRange still moves the cursor past all 100000 digits; if it stopped early, the next read
    // would return leftover digits instead of 3.
    EXPECT_EQ(f.ReadInteger(x), Num::OutOfRange);
    EXPECT_EQ(f.ReadInteger(x), Num::Ok);
    EXPECT_EQ(x, 3);
    ProblemFile g("0." + digits);
    double r = 0;
    EXPECT_EQ(g.ReadReal(r), Num::Ok);
    EXPECT_NEAR(r, 0.1111111111, 1e-9);
}

TEST(ProblemFile, LineEndsOfEveryKindAreCounted) {
    ProblemFile f("a\r\nb\rc\nd");
    for (int line = 1; line <= 4; ++line) {
        EXPECT_EQ(f.line(), line);
        EXPECT_EQ(f.FirstThree().size(), 1u);
        EXPECT_TRUE(f.AtLineEnd());
        f.SkipLine();
    }
    // the unterminated last line ends like any other
    EXPECT_TRUE(f.AtEof());
    // Skipping the line of d raised the count to 5 although no line end follows it; a further
    // SkipLine at the end of the text changes nothing.
    EXPECT_EQ(f.line(), 5);
    f.SkipLine();
    EXPECT_EQ(f.line(), 5);
}

TEST(ProblemFile, NumbersCountTheLinesTheySkip) {
    ProblemFile f("1\r\n\r\n\n  2");
    double x = 0;
    f.ReadReal(x);
    f.ReadReal(x);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(f.line(), 4);
}

TEST(ProblemFile, CtrlZEndsTheText) {
    ProblemFile f("END\x1A garbage\n");
    EXPECT_EQ(f.FirstThree(), "END");
    f.SkipLine();
    EXPECT_TRUE(f.AtEof());
}

TEST(ProblemFile, FirstThreeAndRestOfLine) {
    ProblemFile f("ARCS and more\nEN\n   TREE  \n");
    EXPECT_EQ(f.FirstThree(), "ARC");
    EXPECT_EQ(f.RestOfLine(), "S and more");
    f.SkipLine();
    EXPECT_EQ(f.FirstThree(), "EN");
    f.SkipLine();
    EXPECT_EQ(f.FirstThree(), "   ");
    EXPECT_EQ(f.RestOfLine(), "TREE  ");  // trailing blanks kept
    EXPECT_TRUE(f.AtLineEnd());
}

TEST(ProblemFile, OpenRefusesMissingFilesDirectoriesAndHugeFiles) {
    namespace fs = std::filesystem;
    ProblemFile::OpenStatus st;
    EXPECT_EQ(ProblemFile::Open("/nonexistent/x.znp", st), nullptr);
    EXPECT_EQ(st, ProblemFile::OpenStatus::NotFound);
    // a directory, a device and a named pipe exist but are no problem files
    fs::path fifo = fs::temp_directory_path() / ("kaldora-fifo-" + std::to_string(::getpid()));
    // Opening a named pipe for reading normally waits for a writer, and /dev/zero never ends, so
    // Open has to find out the kind of file before it reads, or this test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (std::string special :
         {fs::temp_directory_path().string(), std::string("/dev/zero"), fifo.string()}) {
        EXPECT_EQ(ProblemFile::Open(special, st), nullptr) << special;
        EXPECT_EQ(st, ProblemFile::OpenStatus::NotRegular) << special;
    }
    fs::remove(fifo);

    fs::path big = fs::temp_directory_path() / ("kaldora-big-" + std::to_string(::getpid()));
    {
        std::ofstream o(big, std::ios::binary);
        o << "x";
    }
    fs::resize_file(big, ProblemFile::kMaxBytes + 1);  // sparse: costs no disk
    EXPECT_EQ(ProblemFile::Open(big.string(), st), nullptr);
    EXPECT_EQ(st, ProblemFile::OpenStatus::TooLarge);
    // The same path cut to 5 bytes opens, so the size alone was refused before. The bytes after
    // the x are zeros, and only the first is compared.
    fs::resize_file(big, 5);
    auto f = ProblemFile::Open(big.string(), st);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(st, ProblemFile::OpenStatus::Ok);
    EXPECT_EQ(f->text().substr(0, 1), "x");
    fs::remove(big);
}
