/*
 * Reads a resource script into lookup tables for menus, accelerators, dialogs, strings and data
 * files, and loads pictures from the compiled-in art folder. Tokenize cuts the script into tokens,
 * Parser reads them by recursive descent, and the Resources constructor stores each result under
 * its lower-cased name or, for strings, its number. Mistakes are noted with a line number in an
 * error list that tokenizer and parser share, and reading mostly goes on after them. Data files
 * are opened only when asked for, and the picture loaders work without the script.
 */
#include "platform/resources.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace kaldora::platform {

namespace {

// Resource names are compared without regard to case, as the old resource
// compiler stored them upper-cased: "MoveNodeCURSOR" finds "MoveNodeCursor".
QString Key(const QString& name) { return name.toLower(); }

// The compiled-in picture named `name` (any case), e.g. ":/art/MoveNodeCursor.png".
QString ArtPath(const QString& name) {
    // Listed once, at the first call. The key drops only the last suffix, so "a.b.png" is found as
    // "a.b".
    static const QMap<QString, QString> files = [] {
        QMap<QString, QString> m;
        QDirIterator it(QStringLiteral(":/art"));
        while (it.hasNext()) {
            QFileInfo fi(it.next());
            if (fi.suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
                m.insert(Key(fi.completeBaseName()), fi.filePath());
        }
        return m;
    }();
    // An unknown name still gives a path, in the caller's spelling; the loaders below test for the
    // null picture that results when nothing is there.
    return files.value(Key(name), QStringLiteral(":/art/") + name + QStringLiteral(".png"));
}

struct Token {
    enum Kind { Word, Number, String, Comma, Pipe, End } kind = End;
    QString text;
    int number = 0;
    int line = 0;
};

// Splits a resource script into tokens. Strings use "" for a quote and the
// escapes \t, \n and \\; "//" starts a comment that runs to the end of the line.
std::vector<Token> Tokenize(const QString& s, QStringList& errors) {
    std::vector<Token> out;
    int line = 1;
    int i = 0;
    const int n = static_cast<int>(s.size());
    while (i < n) {
        QChar c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n') ++i;
            continue;
        }
        Token t;
        t.line = line;
        if (c == ',') {
            t.kind = Token::Comma;
            ++i;
        } else if (c == '|') {
            t.kind = Token::Pipe;
            ++i;
        } else if (c == '"') {
            t.kind = Token::String;
            ++i;
            bool closed = false;
            while (i < n) {
                QChar d = s[i];
                if (d == '"') {
                    // The doubled quote is tested first, or the string would end at its first
                    // half: "a""b" gives a"b.
                    if (i + 1 < n && s[i + 1] == '"') {
                        t.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (d == '\\' && i + 1 < n) {
                    QChar e = s[i + 1];
                    if (e == 't') t.text += '\t';
                    else if (e == 'n') t.text += '\n';
                    else t.text += e;
                    i += 2;
                    continue;
                }
                if (d == '\n') ++line;
                t.text += d;
                ++i;
            }
            if (!closed) errors << QStringLiteral("line %1: unterminated string").arg(t.line);
        } else if (c.isDigit() || (c == '-' && i + 1 < n && s[i + 1].isDigit())) {
            // A minus counts only directly before a digit. The number ends at the first non-digit,
            // so 12ab gives the number 12 and the word ab; toInt turns a value too big for int
            // into 0.
            int j = i + 1;
            while (j < n && s[j].isDigit()) ++j;
            t.kind = Token::Number;
            t.text = s.mid(i, j - i);
            t.number = t.text.toInt();
            i = j;
        } else if (c.isLetterOrNumber() || c == '_') {
            int j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == '_' || s[j] == '.' || s[j] == '$'))
                ++j;
            t.kind = Token::Word;
            t.text = s.mid(i, j - i);
            i = j;
        } else {
            errors << QStringLiteral("line %1: unexpected character '%2'").arg(line).arg(c);
            ++i;
            continue;
        }
        out.push_back(t);
    }
    // Parser relies on this closing token: with it the list is never empty, and peek and next can
    // stay on it instead of running off the end.
    Token end;
    end.line = line;
    out.push_back(end);
    return out;
}

// Each reader works from the current token and moves past what it reads. number() and string()
// also consume a token of the wrong kind after noting it, so the loops that call them move on;
// expectWord() leaves it for the caller to look at.
class Parser {
public:
    Parser(std::vector<Token> t, QStringList& errors) : t_(std::move(t)), errors_(errors) {}

    const Token& peek(int ahead = 0) const {
        // Looking past the end gives the End token: with 10 tokens and pos_ at 9, peek(1) takes
        // min(10, 9) and returns token 9.
        std::size_t k = std::min(pos_ + static_cast<std::size_t>(ahead), t_.size() - 1);
        return t_[k];
    }
    Token next() {
        Token t = peek();
        if (pos_ < t_.size() - 1) ++pos_;
        return t;
    }
    bool atEnd() const { return peek().kind == Token::End; }
    bool isWord(const char* w, int ahead = 0) const {
        return peek(ahead).kind == Token::Word && peek(ahead).text == QLatin1String(w);
    }
    void fail(const QString& what) {
        errors_ << QStringLiteral("line %1: %2").arg(peek().line).arg(what);
    }
    bool expectWord(const char* w) {
        if (isWord(w)) {
            next();
            return true;
        }
        fail(QStringLiteral("expected %1").arg(QLatin1String(w)));
        return false;
    }
    void skipComma() {
        if (peek().kind == Token::Comma) next();
    }
    int number() {
        if (peek().kind != Token::Number) {
            fail(QStringLiteral("expected a number"));
            next();
            return 0;
        }
        return next().number;
    }
    QString string() {
        if (peek().kind != Token::String) {
            fail(QStringLiteral("expected a string"));
            next();
            return {};
        }
        return next().text;
    }
    // A style expression: NAME | NAME | ...
    QStringList styles() {
        QStringList out;
        for (;;) {
            // BEGIN and END are words too; without this test an empty style list would swallow the
            // start or end of a block.
            if (peek().kind == Token::Word && !isWord("BEGIN") && !isWord("END"))
                out << next().text;
            else break;
            if (peek().kind == Token::Pipe) next();
            else break;
        }
        return out;
    }
    // Skips to the END that closes the current block (after its BEGIN).
    void skipBlock() {
        int depth = 1;
        while (!atEnd() && depth > 0) {
            if (isWord("BEGIN")) ++depth;
            else if (isWord("END")) --depth;
            next();
        }
    }

    std::vector<MenuTemplate::Item> menuItems() {
        std::vector<MenuTemplate::Item> items;
        if (!expectWord("BEGIN")) return items;
        while (!atEnd() && !isWord("END")) {
            MenuTemplate::Item it;
            if (isWord("MENUITEM")) {
                next();
                if (isWord("SEPARATOR")) {
                    next();
                    it.kind = MenuTemplate::Item::Separator;
                } else {
                    it.text = string();
                    skipComma();
                    it.id = number();
                    // Options may be joined by pipes or separated by commas: styles() reads one
                    // piped run per pass. Words other than these three are ignored.
                    while (peek().kind == Token::Comma) {
                        next();
                        for (const QString& f : styles()) {
                            if (f == QLatin1String("GRAYED") || f == QLatin1String("INACTIVE"))
                                it.grayed = true;
                            else if (f == QLatin1String("CHECKED")) it.checked = true;
                        }
                    }
                }
            } else if (isWord("POPUP")) {
                next();
                it.kind = MenuTemplate::Item::Popup;
                it.text = string();
                // The nested call consumes the popup's own BEGIN and END, so the END this loop
                // tests for closes the outer menu.
                it.items = menuItems();
            } else {
                fail(QStringLiteral("unknown menu statement '%1'").arg(peek().text));
                next();
                // Passes over push_back, so an unknown statement leaves no empty item in the menu.
                continue;
            }
            items.push_back(std::move(it));
        }
        expectWord("END");
        return items;
    }

    std::vector<Accelerator> accelerators() {
        std::vector<Accelerator> out;
        if (!expectWord("BEGIN")) return out;
        while (!atEnd() && !isWord("END")) {
            // Kept because the key is consumed before an error can be noted, and because options
            // count only on the entry's own line.
            int line = peek().line;
            Accelerator a;
            Token key = next();
            skipComma();
            a.command = number();
            bool virtkey = false;
            while (peek().kind == Token::Comma && peek().line == line) {
                next();
                QString f = next().text;
                if (f == QLatin1String("VIRTKEY")) virtkey = true;
                else if (f == QLatin1String("SHIFT")) a.modifiers |= Qt::ShiftModifier;
                else if (f == QLatin1String("CONTROL")) a.modifiers |= Qt::ControlModifier;
                else if (f == QLatin1String("ALT")) a.modifiers |= Qt::AltModifier;
            }
            // Without VIRTKEY the first character, upper-cased, is the key code. For letters and
            // digits that equals Qt's code: "x" gives 88, which is Qt::Key_X.
            a.key = virtkey ? VirtualKey(key.text)
                            : (key.text.isEmpty() ? 0 : key.text[0].toUpper().unicode());
            if (a.key == 0)
                errors_ << QStringLiteral("line %1: unknown key %2").arg(line).arg(key.text);
            else out.push_back(a);
        }
        expectWord("END");
        return out;
    }

    static int VirtualKey(const QString& name) {
        // VK_F5 leaves "5" after the first four characters and gives Qt::Key_F1 + 4. A number
        // outside 1 to 24 falls through to the table and ends as 0, which accelerators() reports
        // as unknown.
        if (name.startsWith(QLatin1String("VK_F"))) {
            bool ok = false;
            int f = name.mid(4).toInt(&ok);
            if (ok && f >= 1 && f <= 24) return Qt::Key_F1 + f - 1;
        }
        static const QMap<QString, int> keys{
            {"VK_DELETE", Qt::Key_Delete},  {"VK_INSERT", Qt::Key_Insert},
            {"VK_BACK", Qt::Key_Backspace}, {"VK_RETURN", Qt::Key_Return},
            {"VK_ESCAPE", Qt::Key_Escape},  {"VK_TAB", Qt::Key_Tab},
        };
        return keys.value(name, 0);
    }

    DialogTemplate dialog() {
        DialogTemplate d;
        d.x = number();
        skipComma();
        d.y = number();
        skipComma();
        d.cx = number();
        skipComma();
        d.cy = number();
        while (!atEnd() && !isWord("BEGIN")) {
            if (isWord("STYLE")) {
                next();
                d.style = styles();
            } else if (isWord("CAPTION")) {
                next();
                d.caption = string();
            } else {
                fail(QStringLiteral("unknown dialog statement '%1'").arg(peek().text));
                next();
            }
        }
        expectWord("BEGIN");
        while (!atEnd() && !isWord("END")) {
            ControlTemplate c;
            Token kw = next();
            if (kw.kind != Token::Word) {
                fail(QStringLiteral("expected a control"));
                continue;
            }
            c.kind = kw.text;
            if (c.kind == QLatin1String("EDITTEXT")) {
                c.id = number();
            } else if (c.kind == QLatin1String("CONTROL")) {
                // CONTROL names a class and puts its style before the rectangle, unlike the other
                // controls, so it is read whole here and leaves out the common tail below.
                c.text = string();
                skipComma();
                c.id = number();
                skipComma();
                QString cls = string();
                skipComma();
                c.style = styles();
                skipComma();
                // A Static with one of the frame styles becomes FRAME; everything else becomes
                // LTEXT, whatever its class, so a Static with SS_LEFT is an LTEXT.
                if (cls.compare(QLatin1String("Static"), Qt::CaseInsensitive) == 0 &&
                    (c.has("SS_BLACKFRAME") || c.has("SS_GRAYFRAME") || c.has("SS_WHITEFRAME")))
                    c.kind = QStringLiteral("FRAME");
                else c.kind = QStringLiteral("LTEXT");
                c.x = number();
                skipComma();
                c.y = number();
                skipComma();
                c.cx = number();
                skipComma();
                c.cy = number();
                d.controls.push_back(c);
                continue;
            } else {
                c.text = string();
                skipComma();
                c.id = number();
            }
            skipComma();
            c.x = number();
            skipComma();
            c.y = number();
            // The token after the comma decides: a number means width and height, a word means the
            // style list. So 10, 20, 30, 40 fills all four values, while 10, 20, SS_LEFT leaves cx
            // and cy as they were.
            if (peek().kind == Token::Comma && peek(1).kind == Token::Number) {
                next();
                c.cx = number();
                skipComma();
                c.cy = number();
            }
            if (peek().kind == Token::Comma) {
                next();
                c.style = styles();
            }
            d.controls.push_back(c);
        }
        expectWord("END");
        return d;
    }

private:
    std::vector<Token> t_;
    std::size_t pos_ = 0;
    QStringList& errors_;
};

}  // namespace

Resources::Resources(const QString& script, const QString& dataPrefix) {
    Parser p(Tokenize(script, errors_), errors_);
    while (!p.atEnd()) {
        if (p.isWord("STRINGTABLE")) {
            p.next();
            // Without BEGIN the rest of the script is left unread.
            if (!p.expectWord("BEGIN")) break;
            while (!p.atEnd() && !p.isWord("END")) {
                int id = p.number();
                p.skipComma();
                strings_[id] = p.string();
            }
            p.expectWord("END");
            continue;
        }
        // Consumed before it is checked, so a token that is not a word cannot hold the loop in
        // place.
        Token name = p.next();
        if (name.kind != Token::Word) {
            p.fail(QStringLiteral("expected a resource name"));
            continue;
        }
        if (p.isWord("MENU")) {
            p.next();
            MenuTemplate m;
            m.items = p.menuItems();
            menus_[Key(name.text)] = std::move(m);
        } else if (p.isWord("ACCELERATORS")) {
            p.next();
            accels_[Key(name.text)] = p.accelerators();
        } else if (p.isWord("DIALOG")) {
            p.next();
            dialogs_[Key(name.text)] = p.dialog();
        } else if (p.peek().kind == Token::Word && p.peek(1).kind == Token::String) {
            // A word that is none of the keywords above, followed by a string, names a data file.
            // Intro HTML "intro.html" with the prefix ":/" is stored under "html/intro" as
            // ":/intro.html".
            QString type = p.next().text;
            dataFiles_[Key(type + '/' + name.text)] = dataPrefix + p.string();
        } else {
            p.fail(QStringLiteral("unknown resource statement after '%1'").arg(name.text));
            p.next();
        }
    }
}

const Resources& Resources::Program() {
    // Parsed at the first call and kept until the program ends, so pointers handed out from it
    // stay good. If the script cannot be read, the tables are empty and lookups find nothing.
    static const Resources res(QString::fromUtf8(ResourceFile(QStringLiteral("kaldora.rc"))),
                               QStringLiteral(":/"));
    return res;
}

// The result points into this object's own table and must not be used after the object is gone;
// the same goes for Accelerators and Dialog.
const MenuTemplate* Resources::Menu(const QString& name) const {
    auto it = menus_.constFind(Key(name));
    return it == menus_.constEnd() ? nullptr : &*it;
}

const std::vector<Accelerator>* Resources::Accelerators(const QString& name) const {
    auto it = accels_.constFind(Key(name));
    return it == accels_.constEnd() ? nullptr : &*it;
}

const DialogTemplate* Resources::Dialog(const QString& name) const {
    auto it = dialogs_.constFind(Key(name));
    return it == dialogs_.constEnd() ? nullptr : &*it;
}

std::optional<QString> Resources::String(int id) const {
    auto it = strings_.constFind(id);
    if (it == strings_.constEnd()) return std::nullopt;
    return *it;
}

std::optional<QByteArray> Resources::Data(const QString& name, const QString& type) const {
    // The key is built as in the constructor, type first. An unknown entry and a file that will
    // not open both give nullopt; a found file is read anew at each call.
    auto it = dataFiles_.constFind(Key(type + '/' + name));
    if (it == dataFiles_.constEnd()) return std::nullopt;
    QFile f(*it);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

QByteArray ResourceFile(const QString& path) {
    QFile f(QStringLiteral(":/") + path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QImage LoadBitmap(const QString& name) {
    QImage img(ArtPath(name));
    if (img.isNull()) return img;
    // Bitmaps of the old system had no transparency: what is transparent in
    // the picture shows the button face.
    QImage out(img.size(), QImage::Format_RGB32);
    // Must come before the drawing, which blends over it: half-transparent black ends near 96,
    // midway between 0 and 192.
    out.fill(QColor(192, 192, 192));
    QPainter p(&out);
    p.drawImage(0, 0, img);
    return out;
}

QImage LoadBitmap(int number) { return LoadBitmap(QString::number(number)); }

QIcon LoadIcon(const QString& name) {
    QPixmap pm(ArtPath(name));
    if (pm.isNull()) return {};
    return QIcon(pm);
}

QCursor LoadCursor(const QString& name) {
    QPixmap pm(ArtPath(name));
    if (pm.isNull()) return QCursor(Qt::ArrowCursor);
    // Negative values make QCursor use the middle of the picture, 16, 16 for one of 32 by 32. They
    // stay when cursors.txt has no line for this name.
    int hx = -1, hy = -1;
    const QList<QByteArray> lines = ResourceFile(QStringLiteral("art/cursors.txt")).split('\n');
    for (const QByteArray& l : lines) {
        // A line holds a name, x and y, parted by any run of blanks; shorter lines are passed
        // over. The loop has no early exit, so the last line for a name counts.
        QList<QByteArray> f = l.simplified().split(' ');
        if (f.size() >= 3 && QString::fromUtf8(f[0]).compare(name, Qt::CaseInsensitive) == 0) {
            hx = f[1].toInt();
            hy = f[2].toInt();
        }
    }
    return QCursor(pm, hx, hy);
}

}  // namespace kaldora::platform
