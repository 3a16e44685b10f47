// The help viewer: the program's help pages (compiled in under help/), opened
// at a context number through help/contexts.txt, with contents, back and
// forward buttons.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace kaldora::platform {

// The page of a help file at a context: "KALDORA.HLP" maps its context
// numbers through contexts.txt; "WINHELP.HLP" (help on help) gives the page
// on using help in the language asked for. Empty when there is none.
QString HelpPage(const QString& file, int context, bool dutch);

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);
    // Shows `page` (a path under help/, e.g. "en/contents.html").
    void ShowPage(const QString& page, bool dutch);
    QString CurrentPage() const;
    QTextBrowser* browser() const { return browser_; }
    QToolButton* contentsButton() const { return contents_; }
    QToolButton* backButton() const { return back_; }

private:
    // The buttons' texts and the contents page in one language.
    void SpeakLanguage(bool dutch);

    QTextBrowser* browser_;
    QToolButton* contents_;
    QToolButton* back_;
    QToolButton* forward_;
    QString home_;
};

}  // namespace kaldora::platform
