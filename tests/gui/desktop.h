// A started desktop program with scripted user answers, and the moves a
// user makes: choosing menu items, pressing keys, clicking toolbar buttons.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "platform/dc.h"
#include "platform/menu.h"
#include "platform/services.h"
#include "run/dialogs/start_dialog.h"
#include "shell/app.h"
#include "shell/editor.h"
#include "shell/frame.h"

namespace kaldora::test {

inline void Settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// `text` drawn by the fixed-pitch font at (x, y) on black, compared with
// the picture cell for cell. Only the first `width` pixels are compared when
// something else may cover the rest (a long name under the next column).
inline bool TextAt(const QImage& img, int x, int y, const QString& text, QRgb colour,
                   int width = -1) {
    QImage ref(img.size(), QImage::Format_RGB32);
    ref.fill(Qt::black);
    {
        platform::DC dc(&ref);
        dc.SelectObject(platform::StockFont(platform::SYSTEM_FIXED_FONT));
        dc.SetBkColor(Qt::black);
        dc.SetTextColor(QColor::fromRgb(colour));
        dc.TextOut(x, y, text);
    }
    const QRect box =
        QRect(x, y, width >= 0 ? width : 8 * static_cast<int>(text.size()), 16) & img.rect();
    for (int yy = box.top(); yy <= box.bottom(); ++yy)
        for (int xx = box.left(); xx <= box.right(); ++xx)
            if ((img.pixel(xx, yy) & 0xFFFFFF) != (ref.pixel(xx, yy) & 0xFFFFFF)) return false;
    return !box.isEmpty();
}

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        oldDir_ = QDir::currentPath();
        ASSERT_TRUE(tmp_.isValid());
        QDir::setCurrent(tmp_.path());
        app_ = std::make_unique<TMDIFileApp>(svc);
        ASSERT_TRUE(app_->Start());
        frame().MainWindow()->resize(800, 600);
        Settle();
    }
    void TearDown() override {
        app_.reset();
        Settle();
        QDir::setCurrent(oldDir_);
    }

    TMDIFileWindow& frame() { return *app_->MainWindow; }
    Model& M() { return app_->M; }
    TToolbar& toolbar() { return *frame().KaldoraToolbar; }
    QString dir() const { return tmp_.path(); }
    QString path(const QString& name) const { return QDir(tmp_.path()).filePath(name); }

    // What the user sees in the menu bar.
    QAction* item(int id) { return platform::FindMenuItem(frame().theMenu, id); }
    bool enabled(int id) {
        QAction* a = item(id);
        return a && a->isEnabled();
    }
    bool checked(int id) {
        QAction* a = item(id);
        return a && a->isCheckable() && a->isChecked();
    }
    QStringList barTitles() {
        QStringList out;
        for (QAction* a : frame().MainWindow()->menuBar()->actions()) out << a->text();
        return out;
    }
    // Chooses a menu item as a click would (a greyed item does nothing).
    void choose(int id) {
        QAction* a = item(id);
        ASSERT_NE(a, nullptr) << "no menu item " << id;
        a->trigger();
        Settle();
    }
    void key(Qt::Key k, QWidget* w = nullptr) {
        QTest::keyClick(w ? w : frame().MainWindow(), k);
        Settle();
    }
    // The toolbar's widget and a point of a button, in widget coordinates.
    QWidget* toolbarWidget() { return toolbar().HWindow(); }
    TToolButton* button(int command) {
        for (auto& t : toolbar().Tools)
            if (t->HasCommand(command)) return static_cast<TToolButton*>(t.get());
        return nullptr;
    }
    QPoint buttonPoint(int command) {
        const platform::Rect& r = button(command)->R;
        return QPoint(r.left + 1 + 12, r.top + 1 + 12);  // +1: the border
    }
    void click(int command) {
        QPoint p = buttonPoint(command);
        QTest::mousePress(toolbarWidget(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(toolbarWidget(), Qt::LeftButton, {}, p);
        Settle();
    }
    // Copies a problem of examples/ into the test's folder.
    void copyExample(const char* name) {
        QFile src(QStringLiteral(KALDORA_EXAMPLES "/") + QLatin1String(name));
        ASSERT_TRUE(src.open(QIODevice::ReadOnly)) << name;
        writeFile(QLatin1String(name), src.readAll());
    }
    // Starts a run on `file` through the start dialog: solved at once, or
    // step by step in tree mode; forgets the boxes and dialogs seen so far.
    void startRun(const char* file, bool generalized = false, bool stepwise = false) {
        svc.dialogAnswers.push_back([=](platform::Dialog& d) {
            d.SetDlgItemText(id_inputf, QString::fromLatin1(file));
            d.CheckDlgButton(generalized ? id_generalized : id_zuiver, true);
            d.CheckDlgButton(stepwise ? id_staptree : id_direct, true);
            return platform::IDOK;
        });
        choose(cm_StartKaldora);
        svc.boxes.clear();
        svc.dialogs.clear();
    }
    void writeFile(const QString& name, const QByteArray& text) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    platform::ScriptedServices svc;

private:
    QTemporaryDir tmp_;
    QString oldDir_;
    std::unique_ptr<TMDIFileApp> app_;
};

}  // namespace kaldora::test
