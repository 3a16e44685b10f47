/*
 * Checks the date, number and message texts, the turning of an arc, its relinking in the arc lists
 * of its two nodes, and the linked iteration log, against values worked out by hand. Both arc
 * tests turn an arc twice, since the second turn must undo the first. Each test builds its own
 * data, and the log tests end by handing theirs to ReleaseLog.
 */
#include <gtest/gtest.h>

#include "model/messages.h"
#include "model/model.h"
#include "model/textfile.h"

using namespace kaldora;

TEST(Model, DateAndClock) {
    EXPECT_EQ(DateOf(5, 12, 1994), " 5-12-94");
    // The year is printed as its distance from 1900, not cut to two digits: 2026 - 1900 = 126.
    EXPECT_EQ(DateOf(1, 1, 2026), " 1- 1-126");
    EXPECT_DOUBLE_EQ(ClockAt(19, 0, 0, 0), 68400.0);
}

TEST(Model, FieldFormats) {
    EXPECT_EQ(Real(3.14159, 8, 2), "    3.14");
    EXPECT_EQ(Real(-123456789.0, 8, 2), "-123456789.00");
    EXPECT_EQ(Str("abcdef", 3), "abcdef");
    EXPECT_EQ(Int(42, 5), "   42");
}

TEST(Model, FlipArcTwiceRestoresAndRelinks) {
    Model M;
    M.n = 2;
    New1(M);
    New3(M);
    arcpointer a = M.NewArc(), b = M.NewArc();
    a->v = 1;
    a->w = 2;
    a->c = 3;
    a->cap = 4;
    b->v = 1;
    b->w = 2;
    b->c = 5;
    b->cap = 6;
    PositionArc(M, a);
    PositionArc(M, b);
    FlipArc(M, b);  // b was the newest of 1's out-list
    // b now runs 2 -> 1 and has left the out-list of 1, so the older a heads it again with nothing
    // newer in postout.
    EXPECT_EQ(M.outarcs[1], a);
    EXPECT_EQ(a->postout, nullptr);
    EXPECT_EQ(M.outarcs[2], b);
    FlipArc(M, b);
    EXPECT_EQ(b->v, 1);
    EXPECT_EQ(b->w, 2);
    EXPECT_EQ(b->c, 5);
    EXPECT_EQ(b->cap, 6);
    EXPECT_FALSE(b->flipped);
    EXPECT_EQ(M.outarcs[1], b);
    EXPECT_EQ(M.inarcs[2], b);
    EXPECT_EQ(b->preout, a);
}

TEST(Model, DraaiTakOmTwice) {
    arcdata d;
    d.a = 1;
    d.cap = 3;
    d.c = 2;
    d.multv = -1;
    d.multw = 0.5;
    arcpointer p = &d;
    DraaiTakOm(p);
    // Turning maps a to -(a + cap): -(1 + 3) = -4, and the second turn gives -(-4 + 3) = 1.
    EXPECT_EQ(d.a, -4);
    DraaiTakOm(p);
    EXPECT_EQ(d.a, 1);
    EXPECT_EQ(d.c, 2);
    EXPECT_EQ(d.multv, -1);
    EXPECT_FALSE(d.flipped);
}

TEST(Model, IterationLog) {
    Iteratiewijzer first = nullptr;
    VoegIteratieToe(nullptr, nullptr, 1, 2, 3, 4, 7.5, false, false, first);
    VoegIteratieToe(nullptr, nullptr, 1, 2, 3, 4, 9.0, true, true, first);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 7.5);
    ASSERT_NE(first->volgende, nullptr);
    // With both flags set the 9.0 passed in is not kept: the entry reads 0.
    EXPECT_EQ(first->volgende->value, 0);
    EXPECT_EQ(first->volgende->uitknoop1, 0);
    ReleaseLog(first);
}

TEST(Model, IterationLogKeepsTheNewestEntries) {
    Iteratiewijzer first = nullptr;
    for (long i = 1; i <= kMaxLogEntries + 5; ++i)
        VoegIteratieToe(nullptr, nullptr, 0, 0, 0, 0, static_cast<double>(i), false, false, first);
    ASSERT_NE(first, nullptr);
    // Entries 1 to 5 were dropped, so the sixth is now the head, and eerste, aantal and laatste
    // must be right on it.
    EXPECT_EQ(first->eerste, 6);
    EXPECT_EQ(first->aantal, kMaxLogEntries);
    EXPECT_EQ(first->value, 6.0);
    EXPECT_EQ(first->laatste->value, static_cast<double>(kMaxLogEntries + 5));
    long n = 0;
    for (Iteratiewijzer e = first; e; e = e->volgende) ++n;
    EXPECT_EQ(n, kMaxLogEntries);
    ReleaseLog(first);
}

TEST(Model, MessagesInBothLanguages) {
    EXPECT_EQ(Text(Msg::BadLine, false, {"7"}), "Something is wrong with the inputfile in line 7.");
    EXPECT_EQ(Text(Msg::BadLine, true, {"7"}), "De invoerfile is niet correct in regel 7.");
    EXPECT_EQ(Text(Msg::StartArcUnknown, false, {"A", "B"}),
              "Arc (A,B) in Initial Solution in inputfile unknown.");
}
