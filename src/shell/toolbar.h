// The toolbar: a strip of bitmap buttons along the top, left or right of the
// frame's client area, built from a "ToolBarData" resource of buttons and
// gaps. A click posts the button's command to the frame as a menu item
// would; the frame and the views switch buttons on and off with EnableTool,
// and the command handlers ask IsEnable whether their command is allowed.
// The toolbar takes its strip out of the frame's client rectangle when the
// frame sends it am_CalcParentClientRect.
//
// On a frame, a button shows the state of its command's action in the
// frame's CommandState: EnableTool sets that action (so the menu item greys
// with the button), and a button follows every change of it. Its tooltip is
// the action's menu text, in the language the menus are in.
#pragma once

#include <QDataStream>
#include <QImage>
#include <memory>
#include <variant>
#include <vector>

#include "platform/menu.h"
#include "platform/window.h"

namespace kaldora {

enum ToolbarOrientation : int { tbHorizontal = 1, tbLeftVertical = 2, tbRightVertical = 4 };

constexpr unsigned am_CalcParentClientRect = platform::WM_USER + 0x78;
enum { DenyRepaint = 0, AllowRepaint = 1 };

class TToolbar;

class TTool {
public:
    explicit TTool(TToolbar* parent) : Parent(parent) {}
    virtual ~TTool() = default;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual bool HitTest(QPoint) const { return false; }
    virtual void Paint(platform::DC&, platform::DC& /*memDC*/) {}
    virtual void BeginCapture(QPoint) {}
    virtual void ContinueCapture(QPoint) {}
    virtual bool EndCapture(platform::Window* /*sendTo*/, QPoint) { return false; }
    virtual bool HasCommand(int) const { return false; }
    virtual void Enable(bool) {}
    virtual void SetOrigin(int, int) {}
    virtual void Read(QDataStream&) {}
    virtual void Write(QDataStream&) const {}

    TToolbar* Parent;
};

class TToolSpacer : public TTool {
public:
    TToolSpacer(TToolbar* parent, int size) : TTool(parent), Size(size) {}
    int GetWidth() const override { return Size; }
    int GetHeight() const override { return Size; }
    int Size;
};

class TToolButton : public TTool {
public:
    TToolButton(TToolbar* parent, int x, int y, int command, int bitmap);
    ~TToolButton() override;
    int GetWidth() const override { return R.width(); }
    int GetHeight() const override { return R.height(); }
    bool HitTest(QPoint p) const override;
    void Paint(platform::DC& dc, platform::DC& memDC) override { PaintState(dc, memDC); }
    void BeginCapture(QPoint p) override;
    void ContinueCapture(QPoint p) override;
    bool EndCapture(platform::Window* sendTo, QPoint p) override;
    bool HasCommand(int c) const override { return Command == c; }
    void Enable(bool state) override;
    void SetOrigin(int x, int y) override;
    void Read(QDataStream& s) override;
    void Write(QDataStream& s) const override;

    void PaintState(platform::DC& dc, platform::DC& memDC);
    void PressIn();
    void PressOut();

    platform::Bitmap bmGlyph;
    int Command;
    bool Capturing = false;
    bool IsPressed = false;
    bool IsEnabled = true;
    platform::Rect R;
    QSize GlyphSize;

private:
    std::unique_ptr<platform::Window::ClientDC> CapDC;
    std::unique_ptr<platform::DC> MemDC;
};

class TToolbar : public platform::Window {
public:
    using ResourceName = std::variant<QString, int>;

    TToolbar(platform::Window* parent, const ResourceName& name, int orient);
    ~TToolbar() override;

    QString GetClassName() const override { return QStringLiteral("OWLToolbar"); }
    void Paint(platform::DC& dc, const platform::Rect& invalid, bool erase) override;
    void Store(QDataStream& s) const;
    virtual TTool* CreateTool(int num, QPoint origin, int command, int bitmapName);
    void EnableTool(int command, bool newState);
    bool IsEnable(int command) const;
    virtual void NextToolOrigin(int num, QPoint& origin, TTool* p);
    virtual bool ReadResource();
    int GetOrientation() const { return Orientation; }
    virtual void SetOrientation(int newOrient);
    void AMCalcParentClientRect(bool allowRepaint, platform::Rect& rc);
    void SetResName(const ResourceName& name) { ResName = name; }
    void SetupWindow() override;
    // The tooltip of the button at p (client coordinates); empty over a gap.
    QString ToolTipAt(QPoint p) const;

    platform::LRESULT WndProc(unsigned msg, platform::WPARAM w, platform::LPARAM l) override;
    void WMLButtonDown(QPoint p, int keys) override;
    void WMMouseMove(QPoint p, int keys) override;
    void WMLButtonUp(QPoint p, int keys) override;

    const std::vector<std::unique_ptr<TTool>>& GetTools() const { return Tools; }
    TTool* CaptureTool() const { return Capture; }

    ResourceName ResName;
    std::vector<std::unique_ptr<TTool>> Tools;
    TTool* Capture = nullptr;
    int Orientation;

private:
    void BindCommands();
    platform::CommandState* commands_ = nullptr;
    std::vector<QMetaObject::Connection> bindings_;
};

// The drawing objects the buttons share.
struct ToolbarPens {
    platform::Brush GrayingBrush;  // the washing-out pattern of disabled buttons
    platform::Brush GrayBrush;
    platform::Pen WhitePen, BlackPen, DarkGrayPen;
    static const ToolbarPens& Get();
};

}  // namespace kaldora
