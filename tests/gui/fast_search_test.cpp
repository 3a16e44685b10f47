// Options > Fast integer search: the last item of the Options menu, off at
// start, a check item kept through the language switch; on, integer runs
// solved at once use the best-bound search and step-by-step runs still the
// depth-first one.
#include "desktop.h"

#include <QAbstractButton>
#include <QFile>
#include <QMenu>

#include "run/dialogs/start_dialog.h"

namespace kaldora::test {
namespace {

class FastSearch : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        QFile src(QStringLiteral(KALDORA_FIXTURES "/integer/branch.inp"));
        ASSERT_TRUE(src.open(QIODevice::ReadOnly));
        writeFile("branch.inp", src.readAll());
    }
    void startInteger(bool stepByStep) {
        svc.dialogAnswers.push_back([stepByStep](platform::Dialog& d) {
            d.SetDlgItemText(id_inputf, QStringLiteral("branch.inp"));
            d.Button(id_integer)->click();
            if (stepByStep) d.CheckDlgButton(id_staptree, true);
            return platform::IDOK;
        });
        choose(cm_StartKaldora);
    }
    // The Options popup's items, separators left out.
    QStringList optionsItems() {
        QAction* options = frame().MainWindow()->menuBar()->actions().at(5);
        QStringList out;
        for (QAction* a : options->menu()->actions())
            if (!a->isSeparator()) out << a->text();
        return out;
    }
};

TEST_F(FastSearch, LastItemOfOptionsOffAtStartKeptThroughTheLanguageSwitch) {
    EXPECT_EQ(optionsItems().last(), "&Snelle geheeltallige zoektocht");
    EXPECT_TRUE(enabled(cm_FastIntegerSearch));
    EXPECT_FALSE(checked(cm_FastIntegerSearch));
    EXPECT_FALSE(M().BestBoundSearch);
    choose(cm_FastIntegerSearch);
    EXPECT_TRUE(checked(cm_FastIntegerSearch));
    EXPECT_TRUE(M().BestBoundSearch);
    choose(cm_English);
    EXPECT_EQ(optionsItems().last(), "&Fast integer search");
    EXPECT_TRUE(checked(cm_FastIntegerSearch));
    choose(cm_FastIntegerSearch);
    EXPECT_FALSE(checked(cm_FastIntegerSearch));
    EXPECT_FALSE(M().BestBoundSearch);
    choose(cm_Dutch);
    EXPECT_FALSE(checked(cm_FastIntegerSearch));
}

TEST_F(FastSearch, UsedByRunsAtOnceOnly) {
    // off: the depth-first search, whatever the mode
    startInteger(false);
    ASSERT_EQ(svc.boxes.size(), 1u);
    EXPECT_NEAR(M().value, 46.0, 1e-9);
    EXPECT_EQ(M().bestBound, nullptr);
    int depthFirst = M().BBsubproblems;

    choose(cm_FastIntegerSearch);
    startInteger(false);
    ASSERT_EQ(svc.boxes.size(), 2u);
    EXPECT_EQ(svc.boxes[1].style, platform::MB_OK | platform::MB_ICONINFORMATION);
    EXPECT_NEAR(M().value, 46.0, 1e-9);
    EXPECT_TRUE(M().intoptimal);
    EXPECT_NE(M().bestBound, nullptr);

    // step by step with the option on: the depth-first search, subproblem for
    // subproblem, to the same optimum
    startInteger(true);
    for (int i = 0; i < 100000 && !M().intoptimal; ++i) choose(cm_NextStap);
    EXPECT_TRUE(M().intoptimal);
    EXPECT_NEAR(M().value, 46.0, 1e-9);
    EXPECT_EQ(M().bestBound, nullptr);
    EXPECT_EQ(M().BBsubproblems, depthFirst);
}

}  // namespace
}  // namespace kaldora::test
