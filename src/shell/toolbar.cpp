/*
 * Builds a strip of bitmap buttons and gaps from a resource, paints it and turns mouse presses on
 * it into posted commands. The constructor reads the resource and lays out the tools, then ties
 * the buttons to the command actions if the parent is an MDI frame. From then on the action owns
 * the enabled state, and the buttons copy it through signal connections. A mouse press picks one
 * tool as Capture, and moves and the release go to that tool until it gives the capture up. Layout
 * works in client coordinates, docking against the frame in screen coordinates.
 */
#include "shell/toolbar.h"

#include <QHelpEvent>
#include <QToolTip>

#include "platform/mdiframe.h"
#include "platform/resources.h"

namespace kaldora {

using platform::Brush;
using platform::DC;
using platform::Pen;
using platform::Rect;

// Built on the first call and kept for the life of the program, so all buttons paint with the same
// objects.
const ToolbarPens& ToolbarPens::Get() {
    static const ToolbarPens pens = [] {
        ToolbarPens t;
        // The checkerboard is used as a two-colour pattern, as a monochrome
        // bitmap's pattern brush is: its white pixels stay white and the
        // others draw black. Through DPSoa the white cells keep the button
        // face and the black cells let the glyph through, so a disabled
        // glyph shows at half density.
        QImage g = platform::LoadBitmap(QStringLiteral("GrayingBitmap"));
        // Without the resource the pattern is made here: (1,0) becomes white, while (0,0) becomes
        // light grey, which the next loop turns black.
        if (g.isNull()) {
            g = QImage(8, 8, QImage::Format_RGB32);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    g.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFFu : 0xFFC0C0C0u);
        }
        QImage mono(g.size(), QImage::Format_RGB32);
        // The mask drops the alpha byte, so white counts as white whatever its alpha.
        for (int y = 0; y < g.height(); ++y)
            for (int x = 0; x < g.width(); ++x)
                mono.setPixel(x, y,
                              (g.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFFFFu : 0xFF000000u);
        t.GrayingBrush = Brush::PatternBrush(mono);
        t.GrayBrush = platform::StockBrush(platform::LTGRAY_BRUSH);
        t.WhitePen = platform::StockPen(platform::WHITE_PEN);
        t.BlackPen = platform::StockPen(platform::BLACK_PEN);
        t.DarkGrayPen = Pen{platform::PS_SOLID, 1, QColor(128, 128, 128)};
        return t;
    }();
    return pens;
}

// ---------------------------------------------------------------- TToolButton

TToolButton::TToolButton(TToolbar* parent, int x, int y, int command, int bitmap)
    : TTool(parent), Command(command) {
    QImage img = platform::LoadBitmap(bitmap);
    if (img.isNull()) {
        // until the picture exists, a blank one of the usual size
        img = QImage(20, 20, QImage::Format_RGB32);
        img.fill(QColor(192, 192, 192));
    }
    bmGlyph = platform::MakeBitmap(img);
    GlyphSize = img.size();
    // Must come after GlyphSize is set, because SetOrigin derives R from it.
    SetOrigin(x, y);
}

// A button destroyed in mid-press still holds the mouse, so it gives it back. Parent must still be
// alive here.
TToolButton::~TToolButton() {
    if (Capturing && Parent) Parent->ReleaseCapture();
}

// The 4 extra pixels hold the frame around the glyph: a 20x20 glyph at (2,2) gives R = {2, 2, 26,
// 26}.
void TToolButton::SetOrigin(int x, int y) {
    R = Rect{x, y, x + GlyphSize.width() + 4, y + GlyphSize.height() + 4};
}

// The right and bottom edges are outside, so a point on the line where two buttons meet belongs to
// one of them only.
bool TToolButton::HitTest(QPoint p) const {
    return p.x() >= R.left && p.x() < R.right && p.y() >= R.top && p.y() < R.bottom;
}

// Without a window the flag is only stored, and the first Paint shows it. An unchanged state asks
// for no repaint.
void TToolButton::Enable(bool state) {
    if (state != IsEnabled && Parent && Parent->HWindow()) Parent->InvalidateRect(R, false);
    IsEnabled = state;
}

// Draws the black frame and grey face first, then the bevel, then the glyph. Every call paints the
// whole button, so it serves both Paint and the direct redraws during a press.
void TToolButton::PaintState(DC& dc, DC& memDC) {
    const ToolbarPens& t = ToolbarPens::Get();
    Pen oldPen = dc.SelectObject(t.BlackPen);
    Brush oldBrush = dc.SelectObject(t.GrayBrush);
    dc.Rectangle(R.left, R.top, R.right + 1, R.bottom + 1);
    int offset;
    if (!IsPressed) {
        dc.SelectObject(t.WhitePen);
        dc.MoveTo(R.left + 1, R.bottom - 1);
        dc.LineTo(R.left + 1, R.top + 1);
        dc.LineTo(R.right - 1, R.top + 1);
        dc.SelectObject(t.DarkGrayPen);
        dc.MoveTo(R.right - 1, R.top + 1);
        dc.LineTo(R.right - 1, R.bottom - 1);
        dc.LineTo(R.left + 1, R.bottom - 1);
        offset = 2;
    } else {
        dc.SelectObject(t.DarkGrayPen);
        dc.MoveTo(R.left + 1, R.bottom - 1);
        dc.LineTo(R.left + 1, R.top + 1);
        dc.LineTo(R.right, R.top + 1);
        // One more than the raised offset, so the glyph moves a pixel down and right when pressed.
        offset = 3;
    }
    platform::Bitmap oldBitmap = memDC.SelectObject(bmGlyph);
    if (IsEnabled) {
        dc.BitBlt(R.left + offset, R.top + offset, GlyphSize.width(), GlyphSize.height(), memDC, 0,
                  0, platform::SRCCOPY);
    } else {
        // The raster operation mixes the glyph and pattern with what is already on dc, so the grey
        // face must have been drawn before this. The fixed brush origin makes the pattern fall on
        // the same pixels at each repaint.
        dc.SelectObject(t.GrayingBrush);
        dc.SetBrushOrg(0, 0);
        dc.BitBlt(R.left + offset, R.top + offset, GlyphSize.width(), GlyphSize.height(), memDC, 0,
                  0, platform::DPSoa);
    }
    // The caller uses the same two DCs for the next tool, so they get back the objects they came
    // with.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    memDC.SelectObject(oldBitmap);
}

// Both DCs are kept until EndCapture, so that PressIn and PressOut can redraw at once without
// waiting for a Paint. If no DC is to be had, the press is still tracked but not drawn.
void TToolButton::BeginCapture(QPoint p) {
    CapDC = Parent->GetDC();
    if (CapDC) MemDC = DC::CreateCompatibleDC(*CapDC);
    IsPressed = false;
    Capturing = true;
    Parent->SetCapture();
    if (HitTest(p)) PressIn();
}

void TToolButton::ContinueCapture(QPoint p) {
    if (HitTest(p)) PressIn();
    else PressOut();
}

bool TToolButton::EndCapture(platform::Window* sendTo, QPoint p) {
    if (HitTest(p)) {
        PressOut();
        // Posted, not sent, so the command's handler runs from the message queue after the capture
        // has been released and the DCs dropped.
        platform::PostMessage(sendTo, platform::WM_COMMAND, static_cast<platform::WPARAM>(Command),
                              0);
    } else {
        PressOut();  // a release off the button without a move there first
    }
    Parent->ReleaseCapture();
    Capturing = false;
    MemDC.reset();
    CapDC.reset();
    return true;
}

// Called for each mouse move over the button, so it redraws only on a real change. A disabled
// button never goes down.
void TToolButton::PressIn() {
    if (IsPressed || !IsEnabled) return;
    IsPressed = true;
    if (CapDC && MemDC) PaintState(*CapDC, *MemDC);
}

void TToolButton::PressOut() {
    if (!IsPressed) return;
    IsPressed = false;
    if (CapDC && MemDC) PaintState(*CapDC, *MemDC);
}

// Takes the one byte that Write puts out. It sets the flag directly and, unlike Enable, asks for
// no repaint.
void TToolButton::Read(QDataStream& s) {
    quint8 b = 1;
    s >> b;
    IsEnabled = b != 0;
}

void TToolButton::Write(QDataStream& s) const { s << quint8(IsEnabled ? 1 : 0); }

// ---------------------------------------------------------------- TToolbar

TToolbar::TToolbar(platform::Window* parent, const ResourceName& name, int orient)
    : platform::Window(parent), Orientation(orient) {
    Attr.x = -1;
    Attr.y = -1;
    Attr.w = 5;
    Attr.h = 5;
    Attr.border = true;
    Attr.background = QColor(192, 192, 192);
    SetResName(name);
    // Needs ResName and Orientation to be set already. As this runs in the constructor, the
    // virtual calls reach TToolbar's own ReadResource, CreateTool and NextToolOrigin, not the
    // overrides of a derived class.
    ReadResource();
    // Under another kind of parent commands_ stays null: the buttons then keep their own state and
    // have no tooltips. Binding walks Tools, so it must follow ReadResource.
    if (auto* frame = dynamic_cast<platform::MDIFrame*>(parent)) {
        commands_ = &frame->Commands();
        BindCommands();
    }
}

void TToolbar::BindCommands() {
    for (auto& t : Tools) {
        auto* b = dynamic_cast<TToolButton*>(t.get());
        if (!b) continue;
        QAction* a = commands_->Action(b->Command);
        // The signal reports later changes only, so the present state is copied by hand first.
        b->Enable(a->isEnabled());
        // The lambda holds a bare pointer to the button, so the connection must be cut before the
        // button is deleted; the destructor does this from bindings_.
        bindings_.push_back(
            QObject::connect(a, &QAction::changed, a, [b, a] { b->Enable(a->isEnabled()); }));
    }
}

namespace {
// Shows the tooltip of the button under the mouse.
class ToolTips : public QObject {
public:
    // The widget owns the filter and deletes it, so the filter can outlive the toolbar. That is
    // why tb_ is compared before it is used.
    ToolTips(TToolbar* tb, QWidget* w) : QObject(w), tb_(tb) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return false;
        auto* h = static_cast<QHelpEvent*>(e);
        auto* w = static_cast<QWidget*>(o);
        if (platform::WindowFromWidget(w) != tb_) return false;  // the toolbar is gone
        // the client area lies inside the one-pixel border
        QString text = tb_->ToolTipAt(h->pos() - QPoint(1, 1));
        if (text.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(h->globalPos(), text, w);
        return true;
    }

private:
    TToolbar* tb_;
};
}  // namespace

void TToolbar::SetupWindow() {
    if (QWidget* w = HWindow()) w->installEventFilter(new ToolTips(this, w));
}

QString TToolbar::ToolTipAt(QPoint p) const {
    if (!commands_) return {};
    for (const auto& t : Tools) {
        auto* b = dynamic_cast<const TToolButton*>(t.get());
        if (!b || !b->HitTest(p)) continue;
        QString text = commands_->PlainText(b->Command);
        const QString full = commands_->Text(b->Command);
        // The part after the tab is the shortcut. If the plain text is "Save" and the full text
        // "&Save\tCtrl+S", the tab is at 5 and the result is "Save (Ctrl+S)".
        if (qsizetype tab = full.indexOf(QLatin1Char('\t')); tab >= 0 && !text.isEmpty())
            text += QStringLiteral(" (%1)").arg(full.mid(tab + 1));
        return text;
    }
    return {};
}

TToolbar::~TToolbar() {
    // Cut first, so that no action can call into a button that is being deleted.
    for (const QMetaObject::Connection& c : bindings_) QObject::disconnect(c);
    Capture = nullptr;
    // Done here rather than left to the member's own destruction, since a pressed button calls
    // ReleaseCapture on its Parent, which must still be a whole toolbar.
    Tools.clear();
}

// The data is a row of 16-bit words, low byte first: a count, then a bitmap and a command for each
// tool. Three tools need 2 + 4 * 3 = 14 bytes. Data that is absent or too short sets Status and
// creates no tools; longer data is accepted.
bool TToolbar::ReadResource() {
    QString name = std::holds_alternative<QString>(ResName)
                       ? std::get<QString>(ResName)
                       : QString::number(std::get<int>(ResName));
    std::optional<QByteArray> data =
        platform::Resources::Program().Data(name, QStringLiteral("ToolBarData"));
    auto word = [&](int i) {
        const auto* b = reinterpret_cast<const unsigned char*>(data->constData());
        return static_cast<int>(b[2 * i] | (b[2 * i + 1] << 8));
    };
    // The order of the tests matters: word(0) may be read only once there is data of at least two
    // bytes.
    if (!data || data->size() < 2 || data->size() < 2 + 4 * word(0)) {
        Status = -4;
        return false;
    }
    const int n = word(0);
    QPoint origin(2, 2);
    for (int x = 1; x <= n; ++x) {
        int bitmap = word(1 + 2 * (x - 1));
        int command = word(2 + 2 * (x - 1));
        TTool* p = CreateTool(x, origin, command, bitmap);
        // CreateTool may return null to leave a tool out; the next one then takes its place. Tools
        // owns what is returned.
        if (p) {
            NextToolOrigin(x, origin, p);
            Tools.emplace_back(p);
        }
    }
    // Only the size across the strip follows the tools. Horizontal buttons 24 high give max(5, 24)
    // + 8 = 32, while the width is just 5 + 8 = 13 until AMCalcParentClientRect stretches it.
    Attr.w += 8;
    Attr.h += 8;
    return true;
}

// A bitmap number of 0 marks a gap, and the command word is then its size in pixels.
TTool* TToolbar::CreateTool(int, QPoint origin, int command, int bitmapName) {
    if (bitmapName == 0) return new TToolSpacer(this, command);
    return new TToolButton(this, origin.x(), origin.y(), command, bitmapName);
}

// Moves the origin along the strip and widens the strip to its thickest tool. A gap counts in both
// directions, as its width and height are both Size.
void TToolbar::NextToolOrigin(int, QPoint& origin, TTool* p) {
    if (Orientation == tbHorizontal) {
        origin.rx() += p->GetWidth();
        Attr.h = std::max(Attr.h, p->GetHeight());
    } else {
        origin.ry() += p->GetHeight();
        Attr.w = std::max(Attr.w, p->GetWidth());
    }
}

// With a CommandState the button is not touched here: the action changes, and its signal comes
// back to Enable on each bound button. Without one, only the first tool with the command is
// switched.
void TToolbar::EnableTool(int command, bool newState) {
    if (commands_) {
        // only commands that a button carries
        for (auto& t : Tools)
            if (t->HasCommand(command)) commands_->Enable(command, newState);
        return;
    }
    for (auto& t : Tools)
        if (t->HasCommand(command)) {
            t->Enable(newState);
            return;
        }
}

// The cast relies on TToolButton being the class that answers HasCommand; another tool class that
// does so must derive from it. A command without a button gives false.
bool TToolbar::IsEnable(int command) const {
    for (const auto& t : Tools)
        if (t->HasCommand(command)) return static_cast<const TToolButton*>(t.get())->IsEnabled;
    return false;
}

// Repeats the layout of the constructor and ReadResource on the existing tools, so the starting
// sizes, the origin and the final 8 must stay the same in both places.
void TToolbar::SetOrientation(int newOrient) {
    Orientation = newOrient;
    Attr.w = 5;
    Attr.h = 5;
    QPoint origin(2, 2);
    int num = 0;
    for (auto& t : Tools) {
        t->SetOrigin(origin.x(), origin.y());
        NextToolOrigin(++num, origin, t.get());
    }
    Attr.w += 8;
    Attr.h += 8;
    MoveWindow(-1, -1, Attr.w, Attr.h, false);
}

// On entry rc is the free area in the frame client's coordinates, and on return it is what the
// toolbar leaves. With the client at screen (100,50), s2pc is (100,50), and a toolbar whose bottom
// is at screen y 82 moves rc.top from 0 to 32.
void TToolbar::AMCalcParentClientRect(bool allowRepaint, Rect& rc) {
    QWidget* frameClient = Parent() ? Parent()->ClientWidget() : nullptr;
    if (!frameClient || !HWindow()) return;
    QPoint topLeft = frameClient->mapToGlobal(QPoint(rc.left, rc.top));
    QPoint s2pc = topLeft - QPoint(rc.left, rc.top);
    Rect pc{rc.left + s2pc.x(), rc.top + s2pc.y(), rc.right + s2pc.x(), rc.bottom + s2pc.y()};
    Rect tb = GetWindowRect();
    if (Orientation == tbHorizontal) {
        if (allowRepaint) {
            if (tb.right != pc.right) {
                MoveWindow(-1, -1, pc.right - tb.left + 1, tb.height(), false);
                // tb still holds the place before the move, so this repaints just the newly gained
                // strip and the old right border.
                if (tb.right < pc.right)
                    InvalidateRect(Rect{tb.right - tb.left - 2, -1, pc.right - tb.left + 1,
                                        tb.bottom - tb.top + 1},
                                   true);
            }
        }
        if (pc.top < tb.bottom) pc.top = tb.bottom;
    } else {
        const int w = tb.right - tb.left;
        // Both sides put the outer border one pixel beyond the area. With w = 32 and pc.right =
        // 900, xofs is 870 and ntb runs from 869 to 901, so the free area then ends at 869.
        int xofs = Orientation == tbRightVertical ? pc.right - w + 2 : pc.left;
        Rect ntb{xofs - 1, pc.top - 1, xofs + w - 1, pc.bottom};
        if (allowRepaint) {
            if (tb.bottom != pc.bottom) {
                MoveWindow(ntb.left - s2pc.x(), ntb.top - s2pc.y(), ntb.width(), ntb.height() + 1,
                           false);
                // A shifted toolbar is repainted whole; one that only grew downwards needs just
                // its new lower end.
                if (ntb.left != tb.left || ntb.top != tb.top) Invalidate(true);
                else if (tb.bottom < ntb.bottom)
                    InvalidateRect(Rect{ntb.left - tb.left - 1, tb.bottom - tb.top - 2,
                                        ntb.right - tb.left, ntb.bottom - tb.top},
                                   true);
            }
        }
        if (Orientation == tbLeftVertical) {
            if (pc.left < ntb.right) pc.left = ntb.right;
        } else {
            if (ntb.left < pc.right) pc.right = ntb.left;
        }
    }
    rc = Rect{pc.left - s2pc.x(), pc.top - s2pc.y(), pc.right - s2pc.x(), pc.bottom - s2pc.y()};
}

// l carries the address of a Rect that is changed in place, so the sender must keep it alive for
// the call. The result 1 says that it was handled.
platform::LRESULT TToolbar::WndProc(unsigned msg, platform::WPARAM w, platform::LPARAM l) {
    if (msg == am_CalcParentClientRect) {
        AMCalcParentClientRect(w == AllowRepaint, *reinterpret_cast<Rect*>(l));
        return 1;
    }
    return 0;
}

void TToolbar::Paint(DC& dc, const Rect&, bool) {
    const ToolbarPens& t = ToolbarPens::Get();
    Pen old = dc.SelectObject(t.WhitePen);
    dc.MoveTo(0, 0);
    dc.LineTo(GetClientRect().width() + 1, 0);
    dc.SelectObject(old);
    auto mem = DC::CreateCompatibleDC(dc);
    for (auto& tool : Tools) tool->Paint(dc, *mem);
}

void TToolbar::WMLButtonDown(QPoint p, int) {
    // Gaps never pass HitTest, so a press on one leaves Capture null and the later moves and
    // release do nothing.
    Capture = nullptr;
    for (auto& t : Tools)
        if (t->HitTest(p)) {
            Capture = t.get();
            break;
        }
    if (Capture) Capture->BeginCapture(p);
}

void TToolbar::WMMouseMove(QPoint p, int) {
    if (Capture) Capture->ContinueCapture(p);
}

void TToolbar::WMLButtonUp(QPoint p, int) {
    // The tool decides when the capture ends: Capture is kept if EndCapture returns false. The
    // command goes to the toolbar's parent.
    if (Capture && Capture->EndCapture(Parent(), p)) Capture = nullptr;
}

// The 1 or 0 tells whether a string or a number follows as the resource name. No tool count is
// written and gaps write nothing, so the state bytes fit only the same buttons in the same order.
void TToolbar::Store(QDataStream& s) const {
    s << qint16(Orientation);
    if (std::holds_alternative<QString>(ResName)) s << qint16(1) << std::get<QString>(ResName);
    else s << qint16(0) << qint16(std::get<int>(ResName));
    for (const auto& t : Tools) t->Write(s);
}

}  // namespace kaldora
