/*
 * Turns a dialog template into a QDialog with real widgets, then carries values between those
 * widgets and bound record fields. Build makes the widgets and files them in controls_ by id;
 * every later access by id goes through that map. Callers bind fields after construction and
 * before Execute, which fills the controls on its first run and hands the dialog to the services.
 * Buttons, Escape and the close button all end in Ok or Cancel, which set result_ before the
 * window closes, and Execute reads it afterwards. A missing template leaves dlg_ null.
 */
#include "platform/dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <functional>

#include "platform/services.h"

namespace kaldora::platform {

namespace {

// Routes the dialog's own close requests (Escape, the close button) to the
// Dialog object, as the buttons 1 and 2 are.
class TemplateDialog : public QDialog {
public:
    TemplateDialog(Dialog* d, QWidget* owner) : QDialog(owner), d_(d) {}
    void accept() override { d_->Ok(); }
    void reject() override { d_->Cancel(); }
    // Calls QDialog::done directly, because accept and reject lead back into Ok and Cancel and
    // would recurse.
    void finish(int r) { QDialog::done(r); }

private:
    Dialog* d_;
};

// A group box whose title shows its access key underlined, as a label's
// does. The controls it frames are the dialog's, not its own children, so
// its key moves the focus to the control the dialog names for it.
class TitledGroup : public QGroupBox {
public:
    TitledGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}
    std::function<void()> onKey;

protected:
    bool event(QEvent* e) override {
        // The stock handling would look for a focus target among the box's own children, and it
        // has none here. The key is consumed even when onKey is empty, which is the case when no
        // focusable control follows the box.
        if (e->type() == QEvent::Shortcut) {
            if (onKey) onKey();
            return true;
        }
        return QGroupBox::event(e);
    }
};

// Finds the access key of a text, or a null QChar when there is none. A doubled ampersand is a
// literal one and is stepped over: in "A && &B" the pair is skipped and B is returned. An
// ampersand at the very end names no key.
QChar Mnemonic(const QString& text) {
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            return text[i + 1];
        }
    }
    return {};
}

}  // namespace

QFont DialogFont() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    return f;
}

QSize DialogBaseUnits(const QFont& f) {
    QFontMetrics fm(f);
    const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The sample holds 52 letters, so dividing by 26 gives twice the average width, and adding 1
    // before halving rounds it. An advance of 390 gives 15, then 16 / 2 = 8.
    int avg = (fm.horizontalAdvance(sample) / 26 + 1) / 2;
    return QSize(avg, fm.height());
}

Dialog::Dialog(QWidget* owner, const QString& name)
    : Dialog(owner, name, Resources::Program().Dialog(name)) {}

Dialog::Dialog(QWidget* owner, const QString& name, const DialogTemplate* t)
    : name_(name), owner_(owner) {
    if (!t) {
        Status = -1;
        return;
    }
    Build(*t);
}

// The controls, button groups and shortcuts are Qt children of dlg_ and go with it, so controls_
// and groups_ own nothing.
Dialog::~Dialog() { delete dlg_; }

void Dialog::Build(const DialogTemplate& t) {
    auto* d = new TemplateDialog(this, owner_);
    dlg_ = d;
    d->setObjectName(name_);
    d->setWindowTitle(t.caption);
    // The font must be set before the base units are taken, since every position and size below is
    // scaled by them.
    d->setFont(DialogFont());
    d->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const QSize base = DialogBaseUnits(d->font());
    // Both conversions round to the nearest pixel by adding half the divisor. With a base of 7 x
    // 14, 50 horizontal units give 352 / 4 = 88 and 10 vertical units give 144 / 8 = 18.
    auto px = [&](int x) { return (x * base.width() + 2) / 4; };
    auto py = [&](int y) { return (y * base.height() + 4) / 8; };
    d->setFixedSize(px(t.cx), py(t.cy));

    QButtonGroup* group = nullptr;
    std::vector<QWidget*> order;
    std::vector<std::pair<QChar, std::size_t>>
        mnemonics;  // control index whose successor takes focus
    for (const ControlTemplate& c : t.controls) {
        // Any control with WS_GROUP ends the running radio group, even one of a kind that is
        // skipped below. The next radio button then opens a new group.
        if (c.has("WS_GROUP")) group = nullptr;
        QRect r(px(c.x), py(c.y), px(c.cx), py(c.cy));
        QWidget* w = nullptr;
        const QString& k = c.kind;
        if (k == QLatin1String("DEFPUSHBUTTON") || k == QLatin1String("PUSHBUTTON")) {
            auto* b = new QPushButton(c.text, d);
            // With autoDefault on, a push button that gets the focus would take over the Enter key
            // from the DEFPUSHBUTTON.
            b->setAutoDefault(false);
            b->setDefault(k == QLatin1String("DEFPUSHBUTTON"));
            int id = c.id;
            QObject::connect(b, &QPushButton::clicked, d, [this, id] {
                if (id == IDOK) Ok();
                else if (id == IDCANCEL) Cancel();
                else WMCommand(id);
            });
            w = b;
        } else if (k == QLatin1String("GROUPBOX")) {
            auto* g = new TitledGroup(c.text, d);
            g->setFocusPolicy(Qt::NoFocus);
            w = g;
            // order.size() is the index this control gets when it is pushed at the end of the loop
            // body, so nothing may be pushed in between.
            if (QChar m = Mnemonic(c.text); !m.isNull()) mnemonics.emplace_back(m, order.size());
        } else if (k == QLatin1String("AUTORADIOBUTTON") || k == QLatin1String("RADIOBUTTON")) {
            auto* b = new QRadioButton(c.text, d);
            // All radio buttons share the dialog as parent, so exclusion by parent would span the
            // whole dialog. The QButtonGroup confines it to one run of buttons.
            b->setAutoExclusive(false);
            if (!group) {
                group = new QButtonGroup(d);
                group->setExclusive(true);
                groups_.push_back(group);
            }
            group->addButton(b);
            w = b;
        } else if (k == QLatin1String("AUTOCHECKBOX") || k == QLatin1String("CHECKBOX")) {
            w = new QCheckBox(c.text, d);
        } else if (k == QLatin1String("LTEXT") || k == QLatin1String("RTEXT") ||
                   k == QLatin1String("CTEXT")) {
            auto* l = new QLabel(c.text, d);
            l->setWordWrap(true);
            Qt::Alignment h = k == QLatin1String("RTEXT")   ? Qt::AlignRight
                              : k == QLatin1String("CTEXT") ? Qt::AlignHCenter
                                                            : Qt::AlignLeft;
            l->setAlignment(h | Qt::AlignTop);
            if (QChar m = Mnemonic(c.text); !m.isNull()) mnemonics.emplace_back(m, order.size());
            w = l;
        } else if (k == QLatin1String("EDITTEXT")) {
            auto* e = new QLineEdit(d);
            w = e;
        } else if (k == QLatin1String("ICON")) {
            auto* l = new QLabel(d);
            QIcon icon = LoadIcon(c.text);
            if (!icon.isNull()) l->setPixmap(icon.pixmap(32, 32));
            // An icon takes only its position from the template; its size is fixed in pixels.
            r.setSize(QSize(32, 32));
            w = l;
        } else if (k == QLatin1String("FRAME")) {
            auto* f = new QFrame(d);
            f->setFrameShape(QFrame::Box);
            f->setFrameShadow(QFrame::Sunken);
            w = f;
        } else {
            continue;
        }
        w->setGeometry(r);
        // Controls with id 0 or below cannot be looked up but still count in the focus order. When
        // an id occurs twice, the later control is the one found.
        if (c.id > 0) controls_[c.id] = w;
        order.push_back(w);
    }
    // Group boxes and frames lie under the controls they surround.
    for (QWidget* w : order)
        if (qobject_cast<QGroupBox*>(w) || (qobject_cast<QFrame*>(w) && !qobject_cast<QLabel*>(w)))
            w->lower();
    // A mnemonic of a label or group box moves the focus to the next control
    // that takes it (the checked button of a radio group).
    for (auto [m, idx] : mnemonics) {
        QWidget* target = nullptr;
        for (std::size_t j = idx + 1; j < order.size() && !target; ++j) {
            QWidget* w = order[j];
            if (qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w)) continue;
            if (qobject_cast<QFrame*>(w) && !qobject_cast<QAbstractButton*>(w) &&
                !qobject_cast<QLineEdit*>(w))
                continue;
            target = w;
        }
        if (!target) continue;
        if (auto* l = qobject_cast<QLabel*>(order[idx])) {
            l->setBuddy(target);
            continue;
        }
        // The checked button is looked up when the key is pressed, not now, so the focus follows
        // the user's current choice. With nothing checked, the first button found gets it.
        auto focusTarget = [this, target] {
            QWidget* focus = target;
            if (auto* rb = qobject_cast<QRadioButton*>(target))
                for (QButtonGroup* g : groups_)
                    if (g->buttons().contains(rb) && g->checkedButton()) focus = g->checkedButton();
            focus->setFocus(Qt::ShortcutFocusReason);
        };
        if (auto* g = dynamic_cast<TitledGroup*>(order[idx])) {
            g->onKey = focusTarget;
            continue;
        }
        auto* sc = new QShortcut(QKeySequence(QStringLiteral("Alt+") + m), d);
        QObject::connect(sc, &QShortcut::activated, d, focusTarget);
    }
}

FocusKeeper::FocusKeeper()
    : focus_(QApplication::focusWidget()), window_(QApplication::activeWindow()) {
    if (!window_ && focus_) window_ = focus_->window();
}

FocusKeeper::~FocusKeeper() {
    // The QPointers turn null if a widget was destroyed meanwhile. The window comes first, because
    // focus set in an inactive window takes effect only once that window is active.
    if (window_ && window_->isVisible()) {
        window_->activateWindow();
        QApplication::setActiveWindow(window_);
    }
    if (focus_ && focus_->isVisible()) focus_->setFocus(Qt::OtherFocusReason);
}

QLabel* Dialog::AddStatic(int id, const QString& text, int x, int y, int w, int h,
                          Qt::Alignment align) {
    if (!dlg_) return nullptr;
    auto* l = new QLabel(text, dlg_);
    l->setAlignment(align);
    l->setGeometry(x, y, w, h);
    l->show();
    if (id > 0) controls_[id] = l;
    // a template in dialog units may come out smaller than the pixels its
    // added texts assume: keep every control inside, with a small margin
    const int margin = 8;
    QRect all;
    // Only direct children count, as deeper ones have geometry relative to their own parent.
    // right() is the last pixel inside, hence the + 1: a text at x = 200, 100 wide, needs 299 + 1
    // + 8 = 308. The dialog never shrinks here.
    for (QWidget* c : dlg_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        all |= c->geometry();
    QSize want(std::max(dlg_->width(), all.right() + 1 + margin),
               std::max(dlg_->height(), all.bottom() + 1 + margin));
    if (want != dlg_->size()) dlg_->setFixedSize(want);
    return l;
}

int Dialog::Execute(UserServices& services) {
    if (Status != 0 || !dlg_) return -1;
    FocusKeeper keep;
    result_ = 0;
    // SetupWindow runs once per object, so a second Execute shows the controls as they were left,
    // not the record's values.
    if (!setUp_) {
        SetupWindow();
        setUp_ = true;
    }
    int r = services.RunModal(*this);
    // Reached with 0 only when neither Ok nor Cancel ran; then any answer but IDOK counts as a
    // cancel.
    if (result_ == 0) result_ = r == IDOK ? IDOK : IDCANCEL;
    return result_;
}

void Dialog::BindEdit(int id, std::string* field, int textLimit) {
    bindings_.push_back({id, Binding::Text, field, nullptr, nullptr, textLimit});
    // A limit of 81 lets the user type 80 characters. The field is kept as a pointer and must stay
    // valid for every later transfer.
    if (QLineEdit* e = Edit(id)) e->setMaxLength(std::max(0, textLimit - 1));
}

void Dialog::BindCheck(int id, std::uint16_t* field) {
    bindings_.push_back({id, Binding::Word, nullptr, field, nullptr, 0});
}

void Dialog::BindCheck(int id, bool* field) {
    bindings_.push_back({id, Binding::Flag, nullptr, nullptr, field, 0});
}

// Bindings run in the order they were made. If two radio buttons of one group both have 1 in the
// record, the later one ends up checked. On GetData an id without a control yields an empty text,
// 0 or false.
void Dialog::TransferData(Direction dir) {
    for (const Binding& b : bindings_) {
        switch (b.kind) {
        case Binding::Text:
            if (dir == Direction::SetData) {
                SetDlgItemText(b.id, QString::fromStdString(*b.text));
            } else {
                // the record holds at most limit - 1 characters
                QString t = GetDlgItemText(b.id);
                // The length is counted in UTF-16 units, before conversion to UTF-8, so 80
                // accented letters can take 160 bytes in the string.
                if (b.limit > 0 && t.size() > b.limit - 1) t.truncate(b.limit - 1);
                *b.text = t.toStdString();
            }
            break;
        case Binding::Word:
            // Only exactly 1 means checked; a field holding 2 shows as unchecked and is written
            // back as 0.
            if (dir == Direction::SetData) CheckDlgButton(b.id, *b.word == 1);
            else *b.word = IsDlgButtonChecked(b.id) ? 1 : 0;
            break;
        case Binding::Flag:
            if (dir == Direction::SetData) CheckDlgButton(b.id, *b.flag);
            else *b.flag = IsDlgButtonChecked(b.id);
            break;
        }
    }
}

QWidget* Dialog::Control(int id) const { return controls_.value(id, nullptr); }
QAbstractButton* Dialog::Button(int id) const {
    return qobject_cast<QAbstractButton*>(Control(id));
}
QLineEdit* Dialog::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }

bool Dialog::IsDlgButtonChecked(int id) const {
    QAbstractButton* b = Button(id);
    return b && b->isChecked();
}

void Dialog::CheckDlgButton(int id, bool check) {
    QAbstractButton* b = Button(id);
    if (!b) return;
    // setChecked does nothing on a button that is not checkable, such as a plain push button.
    b->setCheckable(true);
    // an exclusive group would refuse to clear its checked button
    QButtonGroup* g = b->group();
    bool exclusive = g && g->exclusive();
    // Exclusivity is lifted only for clearing. When checking, it must stay on, since the group
    // itself then clears the button checked before.
    if (exclusive && !check) g->setExclusive(false);
    b->setChecked(check);
    if (exclusive && !check) g->setExclusive(true);
}

QString Dialog::GetDlgItemText(int id) const {
    QWidget* w = Control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return {};
}

void Dialog::SetDlgItemText(int id, const QString& text) {
    QWidget* w = Control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);  // cut to the text limit, as the record would cut it
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    }
}

// Called from Execute rather than the constructor, so the bindings exist by then. An override that
// still wants the controls filled has to call this one or TransferData.
void Dialog::SetupWindow() { TransferData(Direction::SetData); }

void Dialog::Ok() {
    // A refusal leaves the dialog open with the record and result_ untouched. The transfer comes
    // before finish, so the record is complete by the time the dialog closes.
    if (!CanClose()) return;
    TransferData(Direction::GetData);
    result_ = IDOK;
    static_cast<TemplateDialog*>(dlg_)->finish(IDOK);
}

// Does not ask CanClose, so a dialog with invalid input can still be left.
void Dialog::Cancel() {
    result_ = IDCANCEL;
    static_cast<TemplateDialog*>(dlg_)->finish(IDCANCEL);
}

}  // namespace kaldora::platform
