// The compiled-in resources: both menu templates hold the same commands in
// the same places, the toolbar data keeps its word layout, the filters.
#include <gtest/gtest.h>

#include <QObject>

#include "platform/helpviewer.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace kaldora::platform {
namespace {

// Looks up compiled-in resources by name or number and compares them with values written out here.
// Most tests read the one script behind Resources::Program(): menus come back as command lists,
// accelerators as key and command pairs, the toolbar as raw bytes and the file filters as split
// strings. The error test parses a small script of its own, and the help test follows a context
// number to a page and on to the file. The tests do not depend on each other's order.
TEST(Resources, ScriptParsesCleanly) {
    EXPECT_TRUE(Resources::Program().errors().isEmpty())
        << Resources::Program().errors().join("\n").toStdString();
}

TEST(Resources, BothMenusHoldTheSameCommandsInTheSamePlaces) {
    QObject owner;
    HMENU nl = LoadMenu(QStringLiteral("CommandsNL"), &owner, {});
    HMENU en = LoadMenu(QStringLiteral("CommandsENG"), &owner, {});
    ASSERT_TRUE(nl && en);
    // QList equality is sensitive to order, so moving a command within a menu fails as surely as
    // dropping one.
    const QList<int> expect{24331, 24332, 24333, 24334, 24340, 24325, 24320, 24321, 24322,
                            24323, 24324, 24326, 24327, 24328, 202,   203,   204,   209,
                            205,   206,   24336, 24337, 24335, 24338, 215,   216,   217,
                            207,   208,   212,   220,   210,   211,
                            226,  // Fast integer search, our own last item of Options
                            901,   902,   903,   999};
    EXPECT_EQ(MenuCommands(nl), expect);
    EXPECT_EQ(MenuCommands(en), expect);
    ASSERT_EQ(GetMenuItemCount(nl), 7);
    // Two menus could list equal commands and still divide them differently over the popups;
    // comparing the count per popup catches that.
    for (int pos = 0; pos < 7; ++pos)
        EXPECT_EQ(GetMenuItemCount(GetSubMenu(nl, pos)), GetMenuItemCount(GetSubMenu(en, pos)))
            << pos;
    // These start disabled in both languages and every other listed id starts enabled: 203 must
    // give false, 202 must give true.
    const QList<int> greyed{203, 204, 209, 205, 206, 207, 208};
    for (HMENU m : {nl, en})
        for (int id : expect) EXPECT_EQ(IsMenuItemEnabled(m, id), !greyed.contains(id)) << id;
    // Positions count from zero, so this is the eighth entry of the sixth popup. Each menu puts
    // the other language's word for it first.
    EXPECT_EQ(GetMenuItemTitle(GetSubMenu(en, 5), 7), "&Taal/Language");
    EXPECT_EQ(GetMenuItemTitle(GetSubMenu(nl, 5), 7), "&Language/Taal");
    EXPECT_EQ(MenuItemText(nl, 210), "&Dutch/Nederlands");
    EXPECT_EQ(MenuItemText(en, 211), "&Engels/English");
}

TEST(Resources, AcceleratorTable) {
    const std::vector<Accelerator>* t =
        Resources::Program().Accelerators(QStringLiteral("Menu_Acc"));
    ASSERT_NE(t, nullptr);
    std::vector<std::pair<int, int>> got;
    // Only key and command are kept; whatever else an Accelerator holds is not compared. The order
    // of the table does count.
    for (const Accelerator& a : *t) got.emplace_back(a.key, a.command);
    std::vector<std::pair<int, int>> want{{Qt::Key_F7, 202}, {Qt::Key_F8, 203}, {Qt::Key_F9, 204},
                                          {Qt::Key_F5, 205}, {Qt::Key_F6, 206}, {Qt::Key_F10, 209},
                                          {Qt::Key_F1, 901}};
    EXPECT_EQ(got, want);
}

TEST(Resources, ToolbarDataIsLittleEndianWords) {
    std::optional<QByteArray> d =
        Resources::Program().Data(QStringLiteral("Toolbar_1"), QStringLiteral("ToolBarData"));
    ASSERT_TRUE(d);
    // One count word and 22 records of two words each: 2 + 88 = 90 bytes.
    ASSERT_EQ(d->size(), 2 + 22 * 4);
    // Low byte first: 501 is stored as F5 01 and read as 245 + 256. The quint8 casts matter, since
    // a signed char F5 would be negative and its sign bits would swamp the high byte.
    auto word = [&](int i) { return quint8(d->at(2 * i)) | quint8(d->at(2 * i + 1)) << 8; };
    EXPECT_EQ(word(0), 22);
    const int recs[22][2] = {{501, 901},   {0, 8},       {502, 24332}, {503, 24333}, {0, 8},
                             {504, 24320}, {505, 24321}, {506, 24322}, {0, 8},       {0, 8},
                             {507, 202},   {508, 203},   {509, 204},   {510, 205},   {511, 206},
                             {0, 8},       {512, 221},   {513, 222},   {514, 223},   {515, 224},
                             {0, 8},       {516, 225}};
    for (int i = 0; i < 22; ++i) {
        // Record i follows the count word at words 1 + 2i and 2 + 2i; the last one, i = 21, takes
        // words 43 and 44, which end the data.
        EXPECT_EQ(word(1 + 2 * i), recs[i][0]) << i;
        EXPECT_EQ(word(2 + 2 * i), recs[i][1]) << i;
    }
}

TEST(Resources, FilterStringsSplitAtTheirLastCharacter) {
    for (int id : {1, 2}) {
        std::optional<QString> s = Resources::Program().String(id);
        ASSERT_TRUE(s);
        auto pairs = FilterPairs(FilterFromResource(*s));
        // Also shows that the closing @@ yields no fifth, empty pair. It must be fatal, because
        // the lines below index up to 3.
        ASSERT_EQ(pairs.size(), 4u);
        EXPECT_EQ(pairs[0].second, "*.ZNP;*.PNP");
        EXPECT_EQ(pairs[2].second, "*.INP");
        EXPECT_EQ(pairs[3].second, "*.OUT");
    }
    EXPECT_EQ(*Resources::Program().String(2),
              "Pure Networks (*.ZNP;*.PNP)@*.ZNP;*.PNP@Generalized Networks (*.GNP)@*.GNP@Integer "
              "Networks "
              "(*.INP)@*.INP@Output-files (*.OUT)@*.OUT@@");
}

TEST(Resources, ScriptErrorsAreReportedWithTheirLine) {
    // BOGUS stands on the fourth line of this script, counting from one.
    Resources r(QStringLiteral("M MENU\nBEGIN\n  MENUITEM \"&A\", 1\n  BOGUS\nEND\n"), QString());
    ASSERT_FALSE(r.errors().isEmpty());
    EXPECT_TRUE(r.errors()[0].startsWith("line 4")) << r.errors()[0].toStdString();
    // A bad line does not discard the menu around it: the item read before it stays, and BOGUS
    // itself adds none.
    ASSERT_NE(r.Menu(QStringLiteral("M")), nullptr);
    EXPECT_EQ(r.Menu(QStringLiteral("M"))->items.size(), 1u);
}

TEST(Resources, HelpContextsNameExistingPages) {
    for (auto [file, ctx] : std::vector<std::pair<const char*, int>>{{"KALDORA.HLP", 1000},
                                                                     {"KALDORA.HLP", 2000},
                                                                     {"KALDORA.HLP", 3000},
                                                                     {"KALDORA.HLP", 4000}}) {
        // The last argument picks the language folder, true for nl and false for en, so this loop
        // looks up the English pages.
        QString page = HelpPage(QString::fromLatin1(file), ctx, false);
        EXPECT_FALSE(ResourceFile(QStringLiteral("help/") + page).isEmpty()) << ctx;
    }
    EXPECT_EQ(HelpPage(QStringLiteral("KALDORA.HLP"), 2000, true), "nl/contents.html");
    EXPECT_EQ(HelpPage(QStringLiteral("WINHELP.HLP"), 0, true), "nl/usinghelp.html");
    EXPECT_EQ(HelpPage(QStringLiteral("WINHELP.HLP"), 0, false), "en/usinghelp.html");
}

}  // namespace
}  // namespace kaldora::platform
