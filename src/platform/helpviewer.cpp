/*
 * Looks up help pages by context and shows them in a small browser window with contents, back and
 * forward buttons. HelpPage turns a help file name and context into a page path, which ShowPage
 * loads as a qrc:/help/ address. The paths begin with nl/ or en/, and that prefix decides the
 * language of the buttons and the target of the contents button. The constructor leaves the
 * buttons without text; ShowPage must run first to give them their labels and a contents page.
 */
#include "platform/helpviewer.h"

#include <QHBoxLayout>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/dialog.h"
#include "platform/resources.h"

namespace kaldora::platform {

namespace {
// contexts.txt: one "key page" pair a line; keys are context numbers or
// words such as "usinghelp".
QList<std::pair<QString, QString>> Contexts() {
    QList<std::pair<QString, QString>> out;
    const QList<QByteArray> lines = ResourceFile(QStringLiteral("help/contexts.txt")).split('\n');
    for (const QByteArray& l : lines) {
        // simplified() trims the line and collapses runs of blanks, so tabs or a trailing carriage
        // return do not end up in a field. Fields after the second are ignored.
        QList<QByteArray> f = l.simplified().split(' ');
        if (f.size() >= 2 && !f[0].startsWith('#'))
            out.append({QString::fromUtf8(f[0]), QString::fromUtf8(f[1])});
    }
    return out;
}
}  // namespace

QString HelpPage(const QString& file, int context, bool dutch) {
    const auto contexts = Contexts();
    if (file.compare(QLatin1String("WINHELP.HLP"), Qt::CaseInsensitive) == 0) {
        const QString lang = dutch ? QStringLiteral("nl/") : QStringLiteral("en/");
        QString any;
        for (const auto& [key, page] : contexts) {
            // The match is on the start of the key, so several entries can qualify. The first in
            // the requested language wins, then the first in any language, then a fixed path.
            if (!key.startsWith(QLatin1String("usinghelp"), Qt::CaseInsensitive)) continue;
            if (page.startsWith(lang)) return page;
            if (any.isEmpty()) any = page;
        }
        if (!any.isEmpty()) return any;
        return lang + QStringLiteral("usinghelp.html");
    }
    // Keys are compared as text with the decimal number: context 12 finds "12" but not "012". The
    // first match wins, and `dutch` plays no part here.
    for (const auto& [key, page] : contexts)
        if (key == QString::number(context)) return page;
    return {};
}

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpViewer"));
    setFont(DialogFont());
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);
    auto* bar = new QHBoxLayout;
    contents_ = new QToolButton(this);
    back_ = new QToolButton(this);
    forward_ = new QToolButton(this);
    for (QToolButton* b : {contents_, back_, forward_}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(false);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    v->addLayout(bar);
    browser_ = new QTextBrowser(this);
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);
    browser_->setSearchPaths({QStringLiteral(":/help")});
    v->addWidget(browser_, 1);
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(contents_, &QToolButton::clicked, this, [this] {
        // home_ is empty until SpeakLanguage has run, and a click does nothing till then.
        if (!home_.isEmpty()) browser_->setSource(QUrl(QStringLiteral("qrc:/help/") + home_));
    });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    // The two signals above report changes only, so the empty history at the start needs its state
    // set by hand.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    // a page speaks its own language (the pages link to their other
    // language's version), and the viewer's buttons speak it with it
    // (the signal comes before source() has the new page: take its own)
    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        const QString prefix = QStringLiteral("qrc:/help/");
        const QString s = url.toString();
        const QString page = s.startsWith(prefix) ? s.mid(prefix.size()) : s;
        // "qrc:/help/nl/contents.html" gives "nl/contents.html" and so Dutch; a page with neither
        // prefix keeps the current language.
        if (page.startsWith(QLatin1String("nl/"))) SpeakLanguage(true);
        else if (page.startsWith(QLatin1String("en/"))) SpeakLanguage(false);
    });
    resize(640, 520);
}

void HelpViewer::SpeakLanguage(bool dutch) {
    setWindowTitle(QStringLiteral("Kaldora Help"));
    contents_->setText(dutch ? QStringLiteral("&Inhoud") : QStringLiteral("&Contents"));
    back_->setText(dutch ? QStringLiteral("&Terug") : QStringLiteral("&Back"));
    forward_->setText(dutch ? QStringLiteral("&Vooruit") : QStringLiteral("&Forward"));
    home_ = dutch ? QStringLiteral("nl/contents.html") : QStringLiteral("en/contents.html");
}

void HelpViewer::ShowPage(const QString& page, bool dutch) {
    // Set before loading so that the notice below has labels too. A page with its own prefix can
    // still override `dutch` through sourceChanged.
    SpeakLanguage(dutch);
    if (!page.isEmpty() && !ResourceFile(QStringLiteral("help/") + page).isEmpty()) {
        browser_->setSource(QUrl(QStringLiteral("qrc:/help/") + page));
    } else {
        browser_->setHtml(
            dutch
                ? QStringLiteral("<h2>Kaldora Help</h2><p>Deze helppagina is niet beschikbaar.</p>")
                : QStringLiteral("<h2>Kaldora Help</h2><p>This help page is not available.</p>"));
    }
}

QString HelpViewer::CurrentPage() const {
    // Undoes the prefix ShowPage adds; an address outside qrc:/help/ comes back whole.
    QString s = browser_->source().toString();
    const QString prefix = QStringLiteral("qrc:/help/");
    return s.startsWith(prefix) ? s.mid(prefix.size()) : s;
}

}  // namespace kaldora::platform
