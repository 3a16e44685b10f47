// The toolbar: geometry from its resource, docking, button states, and the
// pixels of raised, pressed and disabled buttons.
#include "desktop.h"

#include <QMdiArea>

#include "platform/dc.h"

namespace kaldora::test {
namespace {

using T = Desktop;

// Cropping one pixel from each side puts pixel (0, 0) at the client origin, so a tool's R can
// index the returned image directly.
QImage Client(QWidget* w) {
    // the toolbar's client area: its picture less the one-pixel border
    QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return img.copy(1, 1, img.width() - 2, img.height() - 2);
}

TEST_F(T, HorizontalLayoutFollowsTheResource) {
    // buttons 24 x 24 from (2, 2), gaps of 8, two gaps in a row 16
    struct {
        // Each left edge is the previous one plus 24, plus 8 per gap between them: 2 + 24 + 8 =
        // 34, 34 + 24 = 58, 138 + 24 + 16 = 178.
        int command, left;
    } expect[] = {
        {cm_HelpIndex, 2},       {cm_MDIFileOpen, 34},   {cm_FileSave, 58},
        {cm_EditCut, 90},        {cm_EditCopy, 114},     {cm_EditPaste, 138},
        {cm_StartKaldora, 178},  {cm_NextStap, 202},     {cm_StopKaldora, 226},
        {cm_Network, 250},       {cm_Data, 274},         {cm_CostInNetwork, 306},
        {cm_FlowInNetwork, 330}, {cm_CapInNetwork, 354}, {cm_MargCInNetwork, 378},
        {cm_MultInNetwork, 410},
    };
    for (auto e : expect) {
        TToolButton* b = button(e.command);
        ASSERT_NE(b, nullptr) << e.command;
        EXPECT_EQ(b->R, (platform::Rect{e.left, 2, e.left + 24, 26})) << e.command;
    }
    // Gaps are tools too: the 16 buttons above and six gaps, the double one counting twice.
    EXPECT_EQ(toolbar().GetTools().size(), 22u);
    // 24 + 8 high, at (-1, -1) and reaching one pixel past the right edge
    const int W = frame().ClientWidget()->width();
    EXPECT_EQ(toolbarWidget()->geometry(), QRect(-1, -1, W + 2, 32));
    // The bar is 32 high but starts at -1, so it covers rows up to 30 and the MDI client begins at
    // 31.
    EXPECT_EQ(frame().MDIClient()->geometry(),
              QRect(0, 31, W, frame().ClientWidget()->height() - 31));
}

TEST_F(T, VerticalDockIs32PixelsWideAndShrinksTheClient) {
    const int W = frame().ClientWidget()->width();
    const int H = frame().ClientWidget()->height();
    choose(cm_LeftVerticalToolbar);
    EXPECT_EQ(button(cm_HelpIndex)->R, (platform::Rect{2, 2, 26, 26}));
    // The gap now runs downwards: 2 + 24 + 8 = 34, with the left edge still at 2.
    EXPECT_EQ(button(24332)->R, (platform::Rect{2, 34, 26, 58}));
    EXPECT_EQ(toolbarWidget()->geometry(), QRect(-1, -1, 32, H + 2));
    EXPECT_EQ(frame().MDIClient()->geometry(), QRect(31, 0, W - 31, H));
    choose(cm_RightVerticalToolbar);
    // Starting at W - 31 with a width of 32 puts the bar's last column at W, so its right border
    // falls just outside the client, as the left one does at -1.
    EXPECT_EQ(toolbarWidget()->geometry(), QRect(W - 31, -1, 32, H + 2));
    EXPECT_EQ(frame().MDIClient()->geometry(), QRect(0, 0, W - 31, H));
    // the frame grows: the toolbar follows
    frame().MainWindow()->resize(900, 700);
    Settle();
    // The resize made W and H stale, so the expected rectangles need fresh sizes.
    const int W2 = frame().ClientWidget()->width(), H2 = frame().ClientWidget()->height();
    EXPECT_EQ(toolbarWidget()->geometry(), QRect(W2 - 31, -1, 32, H2 + 2));
    EXPECT_EQ(frame().MDIClient()->geometry(), QRect(0, 0, W2 - 31, H2));
    choose(cm_HorizontalToolbar);
    EXPECT_EQ(toolbarWidget()->geometry(), QRect(-1, -1, W2 + 2, 32));
    EXPECT_EQ(frame().MDIClient()->geometry().top(), 31);
}

TEST_F(T, RaisedAndPressedButtonPixels) {
    TToolButton* b = button(cm_HelpIndex);
    const platform::Rect R = b->R;
    QImage img = Client(toolbarWidget());
    const QRgb white = qRgb(255, 255, 255), dark = qRgb(128, 128, 128), black = qRgb(0, 0, 0);
    EXPECT_EQ(img.pixel(0, 0), white);                   // the white line along the top
    EXPECT_EQ(img.pixel(R.left, R.top + 5), black);      // the border, shared
    // The border is drawn on R.right itself, so neighbours 24 apart, such as those at 34 and 58,
    // share one black column.
    EXPECT_EQ(img.pixel(R.right, R.top + 5), black);     // with the next button
    EXPECT_EQ(img.pixel(R.left + 1, R.top + 5), white);  // raised: light left
    EXPECT_EQ(img.pixel(R.right - 1, R.top + 5), dark);  // and dark right
    EXPECT_EQ(img.pixel(R.left + 5, R.bottom - 1), dark);
    QTest::mousePress(toolbarWidget(), Qt::LeftButton, {}, buttonPoint(cm_HelpIndex));
    Settle();
    EXPECT_TRUE(b->IsPressed);
    // The earlier image is a snapshot; the pressed look needs a new grab.
    img = Client(toolbarWidget());
    EXPECT_EQ(img.pixel(R.left + 1, R.top + 5), dark);  // pressed: dark left and top
    EXPECT_EQ(img.pixel(R.left + 5, R.top + 1), dark);
    EXPECT_NE(img.pixel(R.right - 1, R.top + 5), dark);
    QTest::mouseRelease(toolbarWidget(), Qt::LeftButton, {}, buttonPoint(cm_HelpIndex));
    Settle();
    EXPECT_FALSE(b->IsPressed);
    // Press and release together send the command once.
    EXPECT_EQ(svc.helps.size(), 1u);
}

TEST_F(T, DragOffAndReleaseSendsNothingAndLeavesTheButtonRaised) {
    TToolButton* b = button(cm_HelpIndex);
    // A button is 24 high, so a point 40 lower is outside it wherever the press landed.
    QPoint on = buttonPoint(cm_HelpIndex), off(on.x(), on.y() + 40);
    QTest::mousePress(toolbarWidget(), Qt::LeftButton, {}, on);
    QTest::mouseMove(toolbarWidget(), off);
    Settle();
    EXPECT_FALSE(b->IsPressed);
    QTest::mouseMove(toolbarWidget(), on);  // coming back presses it again
    Settle();
    EXPECT_TRUE(b->IsPressed);
    QTest::mouseMove(toolbarWidget(), off);
    QTest::mouseRelease(toolbarWidget(), Qt::LeftButton, {}, off);
    Settle();
    EXPECT_FALSE(b->IsPressed);
    // A release off the button must still end the capture, or later mouse moves would go on acting
    // on this tool.
    EXPECT_EQ(toolbar().CaptureTool(), nullptr);
    EXPECT_TRUE(svc.helps.empty());
    EXPECT_EQ(Client(toolbarWidget()).pixel(b->R.left + 1, b->R.top + 5), qRgb(255, 255, 255));
}

TEST_F(T, DisabledButtonStaysRaisedWhenPressed) {
    TToolButton* b = button(cm_NextStap);
    ASSERT_FALSE(b->IsEnabled);
    QTest::mousePress(toolbarWidget(), Qt::LeftButton, {}, buttonPoint(cm_NextStap));
    Settle();
    EXPECT_FALSE(b->IsPressed);
    QTest::mouseRelease(toolbarWidget(), Qt::LeftButton, {}, buttonPoint(cm_NextStap));
    Settle();
}

// A disabled glyph goes through DPSoa with the checkerboard: the white
// cells of the pattern keep the face, the others let the glyph through.
TEST_F(T, DisabledGlyphIsWashedOutWithTheCheckerboard) {
    TToolButton* b = button(cm_HelpIndex);
    QImage glyph(20, 20, QImage::Format_RGB32);
    glyph.fill(qRgb(0, 0, 0));
    // One red pixel off the diagonal shows a shifted or transposed glyph, which a plain black one
    // would hide.
    glyph.setPixel(3, 4, qRgb(255, 0, 0));
    b->bmGlyph = platform::MakeBitmap(glyph);
    toolbar().Invalidate(true);
    QImage on = Client(toolbarWidget());
    // The 20 x 20 glyph sits 2 pixels inside the 24 x 24 button on every side.
    const int gx = b->R.left + 2, gy = b->R.top + 2;
    EXPECT_EQ(on.pixel(gx, gy), qRgb(0, 0, 0));
    EXPECT_EQ(on.pixel(gx + 3, gy + 4), qRgb(255, 0, 0));
    toolbar().EnableTool(cm_HelpIndex, false);
    QImage off = Client(toolbarWidget());
    const QImage& pat = ToolbarPens::Get().GrayingBrush.pattern;
    int face = 0, ink = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // The 8 x 8 pattern is aligned to the client origin, not to the button's corner, hence
            // gx + x and not x alone.
            QRgb p = pat.pixel((gx + x) % 8, (gy + y) % 8);
            // 0xA8 computes (pattern OR glyph) AND face. A white cell gives 192 whatever the glyph
            // holds; a black cell gives 0 for black ink and (192, 0, 0) for the red pixel, which
            // therefore counts as ink.
            QRgb want = platform::TernaryRop(0xA8, p, glyph.pixel(x, y), qRgb(192, 192, 192));
            ASSERT_EQ(off.pixel(gx + x, gy + y), want) << x << "," << y;
            (want == qRgb(192, 192, 192) ? face : ink)++;
        }
    // half and half: a checkerboard
    EXPECT_EQ(face, 200);
    EXPECT_EQ(ink, 200);
}

TEST_F(T, EnableToolRepaintsOnlyOnChangeAndIgnoresUnknownCommands) {
    int n = toolbar().InvalidateCount();
    toolbar().EnableTool(cm_NextStap, false);  // already disabled
    EXPECT_EQ(toolbar().InvalidateCount(), n);
    toolbar().EnableTool(cm_NextStap, true);
    EXPECT_EQ(toolbar().InvalidateCount(), n + 1);
    // An unknown command is ignored, and IsEnable answers false for it, so false can mean either a
    // disabled tool or no tool at all.
    toolbar().EnableTool(4711, true);
    EXPECT_FALSE(toolbar().IsEnable(4711));
    EXPECT_FALSE(toolbar().IsEnable(cm_SolveFast));  // no tool carries it
}

TEST(Toolbar, MissingResourceMakesTheWindowFail) {
    // The constructor reports the failure through Status and leaves the tool list empty; Create
    // then returns false.
    TToolbar tb(nullptr, QStringLiteral("NoSuchToolbar"), tbHorizontal);
    EXPECT_EQ(tb.Status, -4);
    EXPECT_TRUE(tb.GetTools().empty());
    EXPECT_FALSE(tb.Create());
}

TEST(Toolbar, StoreWritesOrientationNameAndButtonStates) {
    TToolbar tb(nullptr, QStringLiteral("Toolbar_1"), tbLeftVertical);
    // One tool is switched off and the rest left alone, so the read-back can tell a restored state
    // from a blanket one.
    tb.EnableTool(cm_StartKaldora, false);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    tb.Store(out);
    QDataStream in(bytes);
    // QDataStream carries no type tags here, so the header must be read with the types and order
    // Store used: two qint16 values, then the QString.
    qint16 orient = 0, isText = 0;
    QString name;
    in >> orient >> isText >> name;
    EXPECT_EQ(orient, tbLeftVertical);
    EXPECT_EQ(isText, 1);
    EXPECT_EQ(name, "Toolbar_1");
    TToolbar back(nullptr, QStringLiteral("Toolbar_1"), tbLeftVertical);
    // The header reads left the stream at the first tool's record. Tools read their records in
    // turn, so this toolbar must come from the same resource to have the same tools in the same
    // order.
    for (auto& t : back.Tools) t->Read(in);
    EXPECT_FALSE(back.IsEnable(cm_StartKaldora));
    EXPECT_TRUE(back.IsEnable(cm_HelpIndex));
}

}  // namespace
}  // namespace kaldora::test
