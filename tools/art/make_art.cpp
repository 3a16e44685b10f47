// make_art: draws Kaldora's toolbar pictures, splash bitmap, window icons,
// cursors and the toolbar's greying pattern, and writes them as PNG files.
//
//   make_art OUTDIR [--sheet SHEET.png] [--desktop ICONDIR]
//
// Everything is drawn in the sixteen colours of the classic VGA palette and
// without antialiasing, so that the 20 x 20 toolbar pictures stay crisp at
// their real size. Small pictures are given as character maps (one character
// per pixel, see colourOf); larger ones are drawn with QPainter primitives.
// --sheet also writes a scaled-up overview of every picture for checking by
// eye; the sheet is not a resource of the program. --desktop also writes the
// program's icon and the problem files' icon at the sizes a desktop uses
// (16 to 256 pixels, and SVG), as a hicolor icon-theme tree.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QString>
#include <QStringList>
#include <QSvgGenerator>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// ---- the sixteen colours -------------------------------------------------

const QColor Black(0, 0, 0);
const QColor Navy(0, 0, 128);
const QColor DarkGreen(0, 128, 0);
const QColor Teal(0, 128, 128);
const QColor Maroon(128, 0, 0);
const QColor Purple(128, 0, 128);
const QColor Olive(128, 128, 0);
const QColor LightGrey(192, 192, 192);
const QColor DarkGrey(128, 128, 128);
const QColor Blue(0, 0, 255);
const QColor Green(0, 255, 0);
const QColor Cyan(0, 255, 255);
const QColor Red(255, 0, 0);
const QColor Magenta(255, 0, 255);
const QColor Yellow(255, 255, 0);
const QColor White(255, 255, 255);

// Button face of the toolbar: the pictures are copied onto it unchanged.
const QColor ButtonFace = LightGrey;

// Character code of a map pixel. A blank is transparent; '.' is the picture's
// background (button face for toolbar pictures, transparent elsewhere).
bool colourOf(char ch, QColor& out) {
    switch (ch) {
    case 'k': out = Black; return true;
    case 'b': out = Navy; return true;
    case 'g': out = DarkGreen; return true;
    case 't': out = Teal; return true;
    case 'm': out = Maroon; return true;
    case 'p': out = Purple; return true;
    case 'o': out = Olive; return true;
    case 'L': out = LightGrey; return true;
    case 'd': out = DarkGrey; return true;
    case 'B': out = Blue; return true;
    case 'G': out = Green; return true;
    case 'C': out = Cyan; return true;
    case 'R': out = Red; return true;
    case 'M': out = Magenta; return true;
    case 'Y': out = Yellow; return true;
    case 'W': out = White; return true;
    default: return false;
    }
}

using Map = std::vector<const char*>;

// Paints a character map with its top-left pixel at (x0, y0). Characters
// without a colour ('.' and blanks) leave the image as it is.
void paintMap(QPainter& p, int x0, int y0, const Map& rows) {
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; rows[y][x] != '\0'; ++x) {
            QColor c;
            if (colourOf(rows[y][x], c)) p.fillRect(x0 + x, y0 + y, 1, 1, c);
        }
}

// Paints the pixels of a '#' mask in one colour (e.g. a letter shape).
void paintMask(QPainter& p, int x0, int y0, const Map& rows, const QColor& c) {
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; rows[y][x] != '\0'; ++x)
            if (rows[y][x] == '#') p.fillRect(x0 + x, y0 + y, 1, 1, c);
}

// A filled shape given as a pixel predicate, with a one-pixel outline: a
// pixel of the shape that has a 4-neighbour outside it is an outline pixel.
template <typename Inside> void paintOutlined(QPainter& p, int w, int h, Inside inside,
                                              const QColor& fill, const QColor& outline) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!inside(x, y)) continue;
            const bool edge =
                !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            p.fillRect(x, y, 1, 1, edge ? outline : fill);
        }
}

QImage blank(int w, int h, const QColor& bg) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(bg);
    return img;
}

QImage blankTransparent(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

void begin(QPainter& p, QImage& img) {
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
}

// ---- toolbar pictures, 20 x 20 on the button face ------------------------

constexpr int G = 20;

QImage fromMap20(const Map& rows) {
    QImage img = blank(G, G, ButtonFace);
    QPainter p;
    begin(p, img);
    paintMap(p, 0, 0, rows);
    p.end();
    return img;
}

QImage glyphHelp() {
    return fromMap20({
        "....................", "......bbbbbbbb......", ".....bBBBBBBBBb.....",
        "....bBBBbbbbBBBb....", "....bBBb....bBBBb...", "....bbbb....bBBBb...",
        "...........bBBBb....", "..........bBBBb.....", ".........bBBBb......",
        "........bBBBb.......", "........bBBb........", "........bBBb........",
        "........bbbb........", "....................", "........bbbb........",
        "........bBBb........", "........bBBb........", "........bbbb........",
        "....................", "....................",
    });
}

QImage glyphOpen() {
    return fromMap20({
        "....................", "....................", "....................",
        "....................", "....................", "..kkkkk.............",
        ".koooook............", ".kooooookkkkkkkk....", ".koooooooooooook....",
        ".koooookkkkkkkkkkkk.", ".kooookYYYYYYYYYYk..", ".koookYYYYYYYYYYk...",
        ".kookYYYYYYYYYYk....", ".kokYYYYYYYYYYk.....", ".kkYYYYYYYYYYk......",
        ".kkkkkkkkkkkkk......", "....................", "....................",
        "....................", "....................",
    });
}

QImage glyphSave() {
    return fromMap20({
        "....................", "....................", "..kkkkkkkkkkkkkkkk..",
        "..kbWWWWWWWWWWWWbk..", "..kbWWWWWWWWWWWWbk..", "..kbWddddddddddWbk..",
        "..kbWWWWWWWWWWWWbk..", "..kbWddddddddddWbk..", "..kbWWWWWWWWWWWWbk..",
        "..kbbbbbbbbbbbbbbk..", "..kbbbbbbbbbbbbbbk..", "..kbbbkkkkkkkkbbbk..",
        "..kbbbkLLLLbbLkbbk..", "..kbbbkLLLLbbLkbbk..", "..kbbbkLLLLbbLkbbk..",
        "..kbbbkLLLLLLLkbbk..", "..kkkkkkkkkkkkkkkk..", "....................",
        "....................", "....................",
    });
}

QImage glyphCut() {
    return fromMap20({
        "....................", "....d..........d....", "....kd........dk....",
        ".....kd......dk.....", "......kd....dk......", ".......kd..dk.......",
        "........kddk........", ".........kk.........", "........dkkd........",
        ".......kk..kk.......", "......kk....kk......", "...RRRR......RRRR...",
        "..RR..RR....RR..RR..", ".RR....RR..RR....RR.", ".RR....RR..RR....RR.",
        ".RR....RR..RR....RR.", "..RR..RR....RR..RR..", "...RRRR......RRRR...",
        "....................", "....................",
    });
}

QImage glyphCopy() {
    return fromMap20({
        "....................", ".kkkkkkkk...........", ".kWWWWWWkk..........",
        ".kWbbbbWkWk.........", ".kWWWWWWkkkk........", ".kWbbbbbbbWk........",
        ".kWWWWWkkkkkkkk.....", ".kWbbbbkWWWWWWkk....", ".kWWWWWkWbbbbWkWk...",
        ".kWbbbbkWWWWWWkkkk..", ".kWWWWWkWbbbbbbbWk..", ".kWbbbbkWWWWWWWWWk..",
        ".kWWWWWkWbbbbbbbWk..", ".kkkkkkkWWWWWWWWWk..", ".......kWbbbbbbbWk..",
        ".......kWWWWWWWWWk..", ".......kWbbbbbbbWk..", ".......kWWWWWWWWWk..",
        ".......kkkkkkkkkkk..", "....................",
    });
}

QImage glyphPaste() {
    return fromMap20({
        "....................", ".......kkkkkk.......", "..kkkkkkddddkkkkkk..",
        "..kooookddddkooook..", "..koookkkkkkkkoook..", "..kooWWWWWWWWWWook..",
        "..kooWbbbbbbbbWook..", "..kooWWWWWWWWWWook..", "..kooWbbbbbbWWWook..",
        "..kooWWWWWWWWWWook..", "..kooWbbbbbbbbWook..", "..kooWWWWWWWWWWook..",
        "..kooWbbbbbWWWWook..", "..kooWWWWWWWWWWook..", "..kooWWWWWWWWWWook..",
        "..kooooooooooooook..", "..kkkkkkkkkkkkkkkk..", "....................",
        "....................", "....................",
    });
}

// A triangle pointing right: rows y0..y0+h-1, left edge at x0, half-width
// growing by `slope` pixels per row.
auto rightTriangle(int x0, int y0, int h, double slope) {
    return [=](int x, int y) {
        if (y < y0 || y >= y0 + h || x < x0) return false;
        const int r = y - y0;
        const int half = std::min(r, h - 1 - r);
        return x <= x0 + int(half * slope + 0.5);
    };
}

QImage glyphStart() {
    QImage img = blank(G, G, ButtonFace);
    QPainter p;
    begin(p, img);
    paintOutlined(p, G, G, rightTriangle(5, 2, 16, 1.35), Green, Black);
    // a darker lower half gives the triangle some depth
    auto inside = rightTriangle(5, 2, 16, 1.35);
    for (int y = 11; y < 17; ++y)
        for (int x = 6; x < G; ++x)
            if (inside(x, y) && inside(x + 1, y) && inside(x, y + 1) && inside(x - 1, y))
                p.fillRect(x, y, 1, 1, DarkGreen);
    p.end();
    return img;
}

QImage glyphNext() {
    QImage img = blank(G, G, ButtonFace);
    QPainter p;
    begin(p, img);
    auto tri = rightTriangle(3, 3, 14, 1.1);
    auto bar = [](int x, int y) { return x >= 13 && x <= 16 && y >= 3 && y <= 16; };
    paintOutlined(p, G, G, tri, Blue, Navy);
    paintOutlined(p, G, G, bar, Blue, Navy);
    p.end();
    return img;
}

QImage glyphStop() {
    QImage img = blank(G, G, ButtonFace);
    QPainter p;
    begin(p, img);
    // an octagon: a 14 x 14 square with its corners cut off by 4 pixels
    auto oct = [](int x, int y) {
        const int x0 = 3, y0 = 3, s = 14, c = 4;
        if (x < x0 || y < y0 || x >= x0 + s || y >= y0 + s) return false;
        const int dx = std::min(x - x0, x0 + s - 1 - x);
        const int dy = std::min(y - y0, y0 + s - 1 - y);
        return dx + dy >= c;
    };
    paintOutlined(p, G, G, oct, Red, Maroon);
    // the white ring of a stop sign, one pixel inside the rim
    auto inner = [&](int x, int y) {
        return oct(x, y) && oct(x - 1, y) && oct(x + 1, y) && oct(x, y - 1) && oct(x, y + 1);
    };
    paintOutlined(p, G, G, inner, Red, White);
    p.end();
    return img;
}

QImage glyphNetwork() {
    QImage img = blank(G, G, ButtonFace);
    QPainter p;
    begin(p, img);
    // a little window: navy caption bar over a black canvas
    p.fillRect(1, 2, 18, 16, Black);
    p.fillRect(2, 3, 16, 2, Navy);
    p.fillRect(2, 5, 16, 12, Black);
    // four nodes with arcs in the window's colours: tree arcs white, an arc
    // at its lower bound magenta, one at its upper bound olive
    const QPoint a(4, 7), b(15, 7), c(4, 15), d(15, 15);
    p.setPen(QPen(White, 1));
    p.drawLine(a, b);
    p.drawLine(a, d);
    p.drawLine(b, d);
    p.setPen(QPen(Magenta, 1));
    p.drawLine(a, c);
    p.setPen(QPen(Olive, 1));
    p.drawLine(c, d);
    for (QPoint q : {a, b, c, d}) p.fillRect(q.x() - 1, q.y() - 1, 3, 3, Red);
    p.end();
    return img;
}

QImage glyphData() {
    QImage img = blank(G, G, ButtonFace);
    QPainter p;
    begin(p, img);
    p.fillRect(1, 2, 18, 16, Black);
    p.fillRect(2, 3, 16, 2, Navy);
    p.fillRect(2, 5, 16, 12, White);
    p.fillRect(2, 5, 16, 2, Teal);  // header row
    // grid lines: columns and rows of the table
    for (int x : {6, 11}) p.fillRect(x, 5, 1, 12, DarkGrey);
    for (int y : {7, 10, 13}) p.fillRect(2, y, 16, 1, DarkGrey);
    // a few entries
    p.fillRect(3, 8, 2, 1, Black);
    p.fillRect(3, 11, 2, 1, Black);
    p.fillRect(3, 14, 2, 1, Black);
    p.fillRect(8, 8, 2, 1, Blue);
    p.fillRect(7, 11, 3, 1, Blue);
    p.fillRect(8, 14, 2, 1, Blue);
    p.fillRect(13, 8, 3, 1, Red);
    p.fillRect(14, 11, 2, 1, Red);
    p.fillRect(13, 14, 3, 1, Red);
    p.end();
    return img;
}

// The label buttons share one picture of an arc: two red nodes joined by a
// line along the bottom. The symbol above says which label the arcs get.
void paintArcBase(QPainter& p) {
    paintMap(p, 0, 14,
             {
                 ".RR..............RR.",
                 "RRRRkkkkkkkkkkkkRRRR",
                 "RRRRkkkkkkkkkkkkRRRR",
                 ".RR..............RR.",
             });
}

QImage labelGlyph(void (*symbol)(QPainter&)) {
    QImage img = blank(G, G, ButtonFace);
    QPainter p;
    begin(p, img);
    paintArcBase(p);
    symbol(p);
    p.end();
    return img;
}

const Map Dollar = {
    "...##...", ".######.", "##.##.##", "##.##...", "##.##...", ".######.",
    "...##.##", "...##.##", "##.##.##", ".######.", "...##...",
};

void symbolCost(QPainter& p) { paintMask(p, 6, 1, Dollar, DarkGreen); }

void symbolFlow(QPainter& p) {
    // a fat arrow along the arc: shaft rows 6..9, head rows 3..12, tip at x 18
    auto arrow = [](int x, int y) {
        const double dy = std::abs(y - 7.5);
        if (dy <= 1.5 && x >= 1 && x <= 10) return true;
        return x >= 10 && dy <= 4.5 && (x - 10) <= (5.0 - dy) * 8.0 / 4.5;
    };
    paintOutlined(p, G, 13, arrow, Blue, Navy);
}

void symbolCap(QPainter& p) {
    paintMap(p, 0, 1,
             {
                 ".kkkk..........kkkk.",
                 ".kk..............kk.",
                 ".kk..bbb....bbb..kk.",
                 ".kk..b.b....b.b..kk.",
                 ".kk..b.b....bbb..kk.",
                 ".kk..b.b......b..kk.",
                 ".kk..bbb..b.bbb..kk.",
                 ".kk......b.......kk.",
                 ".kk..............kk.",
                 ".kkkk..........kkkk.",
             });
}

void symbolMargC(QPainter& p) {
    paintMask(p, 0, 2,
              {
                  "....#....",
                  "...###...",
                  "...#.#...",
                  "..##.##..",
                  "..#...#..",
                  ".##...##.",
                  ".#.....#.",
                  "##.....##",
                  "#########",
                  "#########",
              },
              Purple);
    paintMask(p, 10, 1, Dollar, Purple);
}

void symbolMult(QPainter& p) {
    paintMask(p, 5, 2,
              {
                  "##.....##",
                  "###...###",
                  ".###.###.",
                  "..#####..",
                  "...###...",
                  "..#####..",
                  ".###.###.",
                  "###...###",
                  "##.....##",
              },
              Navy);
}

// ---- splash bitmap --------------------------------------------------------

QImage splash() {
    const int w = 400, h = 250;
    QImage img = blank(w, h, Black);
    QPainter p;
    begin(p, img);

    // raised frame, as on a grey dialog face
    p.fillRect(0, 0, w, 3, LightGrey);
    p.fillRect(0, h - 3, w, 3, LightGrey);
    p.fillRect(0, 0, 3, h, LightGrey);
    p.fillRect(w - 3, 0, 3, h, LightGrey);
    p.fillRect(0, 0, w - 1, 1, White);
    p.fillRect(0, 0, 1, h - 1, White);
    p.fillRect(0, h - 1, w, 1, DarkGrey);
    p.fillRect(w - 1, 0, 1, h, DarkGrey);
    p.fillRect(3, 3, w - 6, 1, DarkGrey);
    p.fillRect(3, 3, 1, h - 6, DarkGrey);

    QFont title("DejaVu Serif");
    title.setPixelSize(62);
    title.setBold(true);
    title.setStyleStrategy(QFont::NoAntialias);
    p.setFont(title);
    const QRect titleBox(0, 14, w, 74);
    p.setPen(Maroon);
    p.drawText(titleBox.translated(3, 3), Qt::AlignCenter, "Kaldora");
    p.setPen(Yellow);
    p.drawText(titleBox, Qt::AlignCenter, "Kaldora");

    // a small network in the colours of the network window
    struct N {
        int x, y;
        const char* name;
        int supply;
    };
    const N nodes[] = {
        {60, 150, "A", -10}, {135, 112, "B", 0}, {135, 188, "C", 0},
        {225, 112, "D", 0},  {225, 188, "E", 4}, {315, 150, "F", 6},
    };
    struct A {
        int from, to;
        QColor colour;
        const char* label;
    };
    const A arcs[] = {
        // a feasible flow: tree arcs white, B->C at its upper bound 2 (olive),
        // the arcs at their lower bound 0 magenta
        {0, 1, White, "8"}, {0, 2, White, "2"},   {1, 2, Olive, "2"}, {1, 3, White, "6"},
        {2, 4, White, "4"}, {3, 4, Magenta, "0"}, {3, 5, White, "6"}, {4, 5, Magenta, "0"},
    };
    QFont small("DejaVu Sans Mono");
    small.setPixelSize(11);
    small.setStyleStrategy(QFont::NoAntialias);
    p.setFont(small);
    for (const A& a : arcs) {
        const QPoint s(nodes[a.from].x, nodes[a.from].y);
        const QPoint t(nodes[a.to].x, nodes[a.to].y);
        p.setPen(QPen(a.colour, 2));
        p.drawLine(s, t);
        // arrowhead a tenth of the arc's length before its end
        const double dx = t.x() - s.x(), dy = t.y() - s.y();
        const double len = std::sqrt(dx * dx + dy * dy);
        const double ux = dx / len, uy = dy / len;
        const QPointF tip(t.x() - 0.1 * dx, t.y() - 0.1 * dy);
        const QPointF base(tip.x() - 9 * ux, tip.y() - 9 * uy);
        QPolygonF head;
        head << tip << QPointF(base.x() - 4 * uy, base.y() + 4 * ux)
             << QPointF(base.x() + 4 * uy, base.y() - 4 * ux);
        p.setPen(QPen(a.colour, 1));
        p.setBrush(a.colour);
        p.drawPolygon(head);
        p.setBrush(Qt::NoBrush);
        p.setPen(Yellow);
        p.drawText(QPoint((s.x() + t.x()) / 2 + 3, (s.y() + t.y()) / 2 - 3), a.label);
    }
    for (const N& n : nodes) {
        p.setPen(Red);
        p.setBrush(Red);
        p.drawEllipse(QPoint(n.x, n.y), 4, 4);
        p.setBrush(Qt::NoBrush);
        p.drawText(QPoint(n.x + 6, n.y + 14), n.name);
        if (n.supply < 0) {
            p.setPen(Cyan);
            const QString s = QString::number(-n.supply);
            p.drawText(QPoint(n.x - 8 - 7 * int(s.size()), n.y - 6), s);
        } else if (n.supply > 0) {
            p.setPen(Green);
            p.drawText(QPoint(n.x + 11, n.y - 5), QString::number(n.supply));
        }
    }

    QFont sub("DejaVu Sans");
    sub.setPixelSize(22);
    sub.setBold(true);
    sub.setStyleStrategy(QFont::NoAntialias);
    p.setFont(sub);
    p.setPen(Cyan);
    p.drawText(QRect(0, 206, w, 32), Qt::AlignCenter, "Network Programming");
    p.end();
    return img;
}

// ---- window icons, 32 x 32 with a transparent background -----------------

constexpr int I = 32;

// A black canvas with a grey raised frame, the look of a view window.
void paintCanvas(QPainter& p) {
    p.fillRect(1, 1, 30, 30, LightGrey);
    p.fillRect(1, 1, 30, 1, White);
    p.fillRect(1, 1, 1, 30, White);
    p.fillRect(1, 30, 30, 1, DarkGrey);
    p.fillRect(30, 1, 1, 30, DarkGrey);
    p.fillRect(3, 3, 26, 26, Black);
}

void node(QPainter& p, QPoint c, int r = 2) {
    p.setPen(Red);
    p.setBrush(Red);
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
}

void line(QPainter& p, QPoint a, QPoint b, const QColor& c, int width = 2) {
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(a, b);
}

// A page with a folded corner; its lines look like a problem file: keyword
// lines at the margin, data lines indented. Drawn in the 32 x 32 grid.
void paintFile(QPainter& p) {
    QPolygon page;
    page << QPoint(5, 1) << QPoint(20, 1) << QPoint(27, 8) << QPoint(27, 30) << QPoint(5, 30);
    p.setPen(Black);
    p.setBrush(White);
    p.drawPolygon(page);
    p.setBrush(LightGrey);
    QPolygon fold;
    fold << QPoint(20, 1) << QPoint(20, 8) << QPoint(27, 8);
    p.drawPolygon(fold);
    p.setBrush(Qt::NoBrush);
    struct L {
        int y, x0, x1;
        QColor c;
    };
    const L lines[] = {
        {5, 8, 17, Black},  {9, 8, 13, Red},  {12, 11, 24, Navy}, {15, 11, 22, Navy},
        {18, 11, 24, Navy}, {21, 8, 13, Red}, {24, 11, 19, Navy}, {27, 8, 13, Red},
    };
    for (const L& l : lines) p.fillRect(l.x0, l.y, l.x1 - l.x0 + 1, 2, l.c);
}

QImage iconFile() {
    QImage img = blankTransparent(I, I);
    QPainter p;
    begin(p, img);
    paintFile(p);
    p.end();
    return img;
}

QImage iconNetwork() {
    QImage img = blankTransparent(I, I);
    QPainter p;
    begin(p, img);
    paintCanvas(p);
    // the same little network as on the toolbar's network button
    const QPoint a(8, 9), b(23, 9), c(8, 23), d(23, 23);
    line(p, a, b, White);
    line(p, a, d, White);
    line(p, b, d, White);
    line(p, a, c, Magenta);
    line(p, c, d, Olive);
    for (QPoint q : {a, b, c, d}) node(p, q);
    p.end();
    return img;
}

QImage iconTree() {
    QImage img = blankTransparent(I, I);
    QPainter p;
    begin(p, img);
    paintCanvas(p);
    const QPoint root(16, 7), l(9, 16), r(23, 16), ll(6, 25), lr(13, 25), rr(26, 25);
    line(p, root, l, White);
    line(p, root, r, White);
    line(p, l, ll, White);
    line(p, l, lr, White);
    line(p, r, rr, Cyan);
    for (QPoint q : {root, l, r, ll, lr, rr}) node(p, q);
    p.end();
    return img;
}

QImage iconData() {
    QImage img = blankTransparent(I, I);
    QPainter p;
    begin(p, img);
    paintCanvas(p);
    // title, double rule, then rows of coloured columns as in the data window
    p.fillRect(8, 5, 16, 1, White);
    p.fillRect(5, 8, 22, 1, White);
    p.fillRect(5, 10, 22, 1, White);
    struct Row {
        QColor c;
        QColor flow;
    };
    const Row rows[] = {{White, Yellow}, {Magenta, Yellow}, {White, DarkGrey},
                        {Olive, Yellow}, {Magenta, Teal},   {Red, Yellow}};
    int y = 13;
    for (const Row& r : rows) {
        p.fillRect(5, y, 4, 2, r.c);
        p.fillRect(11, y, 4, 2, r.c);
        p.fillRect(17, y, 4, 2, r.flow);
        p.fillRect(23, y, 4, 2, r.c);
        y += 3;
    }
    p.end();
    return img;
}

// A K drawn as a network: nodes at the letter's corners and joint, on a navy
// tile. Drawn in the 32 x 32 grid.
void paintApplication(QPainter& p) {
    p.setPen(Black);
    p.setBrush(Navy);
    p.drawRoundedRect(QRect(0, 0, 31, 31), 5, 5);
    p.setBrush(Qt::NoBrush);
    const QPoint top(9, 6), mid(9, 16), bottom(9, 26), upper(24, 6), lower(24, 26);
    line(p, top, bottom, Yellow, 3);
    line(p, mid, upper, Yellow, 3);
    line(p, mid, lower, Yellow, 3);
    for (QPoint q : {top, mid, bottom, upper, lower}) {
        p.setPen(Black);
        p.setBrush(Red);
        p.drawEllipse(q, 3, 3);
    }
}

QImage iconApplication() {
    QImage img = blankTransparent(I, I);
    QPainter p;
    begin(p, img);
    paintApplication(p);
    p.end();
    return img;
}

// ---- desktop icons: the same drawings at the sizes a desktop asks for -----

// The 32-pixel picture is the drawing itself; other sizes scale the 32 x 32
// grid with smoothing. Pixel-aligned drawing without antialiasing fills the
// pixel to the right of and below each coordinate, so a scaled drawing is
// shifted by half a grid unit to cover the same area.
void paintScaled(QPainter& p, double size, void (*paint)(QPainter&)) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / I, size / I);
    p.translate(0.5, 0.5);
    paint(p);
}

QImage desktopIcon(int size, void (*paint)(QPainter&)) {
    QImage img = blankTransparent(size, size);
    QPainter p;
    begin(p, img);
    if (size == I) paint(p);
    else paintScaled(p, size, paint);
    p.end();
    return img;
}

bool desktopSvg(const QString& path, const QString& title, void (*paint)(QPainter&)) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(I, I));
    svg.setViewBox(QRect(0, 0, I, I));
    svg.setTitle(title);
    QPainter p;
    if (!p.begin(&svg)) {
        std::fprintf(stderr, "make_art: cannot write %s\n", qPrintable(path));
        return false;
    }
    paintScaled(p, I, paint);
    p.end();
    return true;
}

// ---- cursors, 32 x 32 with a transparent background ----------------------

struct Cursor {
    QImage image;
    int hotX, hotY;
};

Cursor cursorMove() {
    QImage img = blankTransparent(I, I);
    QPainter p;
    begin(p, img);
    // four-headed arrow, centre pixel at (15, 15)
    paintMap(p, 5, 5,
             {
                 "          W          ", "         WkW         ", "        WkkkW        ",
                 "       WkkkkkW       ", "      WkkkkkkkW      ", "      WWWWkWWWW      ",
                 "    WW   WkW   WW    ", "   WkW   WkW   WkW   ", "  WkkW   WkW   WkkW  ",
                 " WkkkWWWWWkWWWWWkkkW ", "WkkkkkkkkkRkkkkkkkkkW", " WkkkWWWWWkWWWWWkkkW ",
                 "  WkkW   WkW   WkkW  ", "   WkW   WkW   WkW   ", "    WW   WkW   WW    ",
                 "      WWWWkWWWW      ", "      WkkkkkkkW      ", "       WkkkkkW       ",
                 "        WkkkW        ", "         WkW         ", "          W          ",
             });
    p.end();
    return {img, 15, 15};
}

Cursor cursorArrow() {
    QImage img = blankTransparent(I, I);
    QPainter p;
    begin(p, img);
    paintMap(p, 0, 0,
             {
                 "k           ", "kk          ", "kWk         ", "kWWk        ", "kWWWk       ",
                 "kWWWWk      ", "kWWWWWk     ", "kWWWWWWk    ", "kWWWWWWWk   ", "kWWWWWWWWk  ",
                 "kWWWWWWWWWk ", "kWWWWWWkkkkk", "kWWWkWWk    ", "kWWk kWWk   ", "kWk  kWWk   ",
                 "kk    kWWk  ", "k     kWWk  ", "       kWWk ", "       kWWk ", "        kk  ",
             });
    p.end();
    return {img, 0, 0};
}

// ---- toolbar greying pattern ----------------------------------------------

QImage grayingBitmap() {
    QImage img = blank(8, 8, White);
    QPainter p;
    begin(p, img);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x + y) % 2 == 0) p.fillRect(x, y, 1, 1, LightGrey);
    p.end();
    return img;
}

// ---- output -----------------------------------------------------------------

struct Item {
    QString name;
    QImage image;
};

// Every picture side by side, scaled up without smoothing, with its name.
QImage contactSheet(const std::vector<Item>& items) {
    const int cell = 230, cols = 6;
    std::vector<const Item*> small, large;
    for (const Item& it : items) (it.image.width() > 64 ? large : small).push_back(&it);
    const int smallRows = int((small.size() + cols - 1) / cols);
    int height = smallRows * cell;
    for (const Item* it : large) height += 2 * it->image.height() + 30;
    QImage sheet = blank(std::max(cols * cell, 820), height, QColor(96, 96, 96));
    QPainter p(&sheet);
    QFont f("DejaVu Sans");
    f.setPixelSize(12);
    p.setFont(f);
    int bigY = smallRows * cell;
    for (const Item* it : large) {
        const QImage& im = it->image;
        p.setPen(White);
        p.drawText(10, bigY + 14, it->name);
        p.drawImage(10, bigY + 20,
                    im.scaled(im.width() * 2, im.height() * 2, Qt::IgnoreAspectRatio,
                              Qt::FastTransformation));
        bigY += 2 * im.height() + 30;
    }
    for (int i = 0; i < int(small.size()); ++i) {
        const Item& item = *small[i];
        const QImage& im = item.image;
        const int scale = std::max(1, std::min(200 / im.width(), 200 / im.height()));
        const QImage big = im.scaled(im.width() * scale, im.height() * scale, Qt::IgnoreAspectRatio,
                                     Qt::FastTransformation);
        const int cx = (i % cols) * cell, cy = (i / cols) * cell;
        // a checkerboard behind, so that transparent pixels show as such
        for (int y = 0; y < big.height(); y += 8)
            for (int x = 0; x < big.width(); x += 8)
                p.fillRect(cx + 10 + x, cy + 20 + y, 8, 8,
                           ((x + y) / 8) % 2 ? QColor(230, 230, 230) : QColor(170, 170, 170));
        p.drawImage(cx + 10, cy + 20, big);
        p.setPen(White);
        p.drawText(cx + 10, cy + 14, item.name);
        // and the picture at its real size in the corner
        p.drawImage(cx + cell - im.width() - 6, cy + 4, im);
    }
    p.end();
    return sheet;
}

// The toolbar as the program lays it out: raised 24 x 24 buttons with the
// pictures at offset 2, gaps of 8 pixels, on a light grey strip.
QImage toolbarPreview(const std::vector<Item>& items) {
    const int layout[] = {501, 0,   502, 503, 0, 504, 505, 506, 0,   0, 507,
                          508, 509, 510, 511, 0, 512, 513, 514, 515, 0, 516};
    QImage strip = blank(2 + 16 * 24 + 6 * 8 + 4, 32, LightGrey);
    QPainter p(&strip);
    int x = 2;
    for (int id : layout) {
        if (id == 0) {
            x += 8;
            continue;
        }
        const QImage* glyph = nullptr;
        for (const Item& it : items)
            if (it.name == QString::number(id)) glyph = &it.image;
        const QRect r(x, 2, 24, 24);
        p.setPen(Black);
        p.setBrush(LightGrey);
        p.drawRect(r.adjusted(0, 0, 0, 0));
        p.setPen(White);
        p.drawLine(r.left() + 1, r.bottom() - 1, r.left() + 1, r.top() + 1);
        p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
        p.setPen(DarkGrey);
        p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
        p.drawLine(r.right() - 1, r.bottom() - 1, r.left() + 1, r.bottom() - 1);
        if (glyph) p.drawImage(x + 2, 4, *glyph);
        x += 24;
    }
    p.end();
    return strip;
}

// Every pixel must be one of the sixteen colours, or fully transparent.
bool inPalette(const QImage& img, const QString& name) {
    static const QColor palette[] = {Black, Navy,      DarkGreen, Teal, Maroon, Purple,
                                     Olive, LightGrey, DarkGrey,  Blue, Green,  Cyan,
                                     Red,   Magenta,   Yellow,    White};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            if (qAlpha(px) == 0) continue;
            bool found = qAlpha(px) == 255 &&
                         std::any_of(std::begin(palette), std::end(palette), [&](const QColor& c) {
                             return c.rgb() == (px | 0xff000000u);
                         });
            if (!found) {
                std::fprintf(stderr, "make_art: %s has a colour outside the palette at (%d, %d)\n",
                             qPrintable(name), x, y);
                return false;
            }
        }
    return true;
}

bool save(const QImage& img, const QString& path) {
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "make_art: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The program's icon and the problem files' icon as a hicolor icon theme
// tree: ICONDIR/hicolor/NxN/{apps,mimetypes}/NAME.png and scalable SVGs.
bool writeDesktopIcons(const QString& dir) {
    struct Kind {
        const char* folder;
        const char* name;
        void (*paint)(QPainter&);
    };
    const Kind kinds[] = {{"apps", "kaldora", paintApplication},
                          {"mimetypes", "application-x-kaldora-problem", paintFile}};
    bool ok = true;
    for (const Kind& k : kinds) {
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString sub = QString("%1/hicolor/%2x%2/%3").arg(dir).arg(size).arg(k.folder);
            ok = QDir().mkpath(sub) &&
                 save(desktopIcon(size, k.paint), sub + "/" + k.name + ".png") && ok;
        }
        const QString sub = QString("%1/hicolor/scalable/%2").arg(dir, k.folder);
        ok = QDir().mkpath(sub) && desktopSvg(sub + "/" + k.name + ".svg", k.name, k.paint) && ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments().mid(1);
    QString outDir, sheetPath, desktopDir;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--sheet" && i + 1 < args.size()) sheetPath = args[++i];
        else if (args[i] == "--desktop" && i + 1 < args.size()) desktopDir = args[++i];
        else if (outDir.isEmpty()) outDir = args[i];
        else outDir.clear(), i = int(args.size());  // too many arguments
    }
    if (outDir.isEmpty()) {
        std::fprintf(stderr, "usage: make_art OUTDIR [--sheet SHEET.png] [--desktop ICONDIR]\n");
        return 2;
    }
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "make_art: cannot create %s\n", qPrintable(outDir));
        return 1;
    }

    std::vector<Item> items = {
        {"501", glyphHelp()},
        {"502", glyphOpen()},
        {"503", glyphSave()},
        {"504", glyphCut()},
        {"505", glyphCopy()},
        {"506", glyphPaste()},
        {"507", glyphStart()},
        {"508", glyphNext()},
        {"509", glyphStop()},
        {"510", glyphNetwork()},
        {"511", glyphData()},
        {"512", labelGlyph(symbolCost)},
        {"513", labelGlyph(symbolFlow)},
        {"514", labelGlyph(symbolCap)},
        {"515", labelGlyph(symbolMargC)},
        {"516", labelGlyph(symbolMult)},
        {"1100", splash()},
        {"ICONFILE", iconFile()},
        {"ICONNETWORK", iconNetwork()},
        {"TreeICON", iconTree()},
        {"ICONDATA", iconData()},
        {"graphicon", iconApplication()},
        {"GrayingBitmap", grayingBitmap()},
    };
    const Cursor move = cursorMove(), arrow = cursorArrow();
    items.push_back({"MoveNodeCursor", move.image});
    items.push_back({"NoCURSOR", arrow.image});

    bool ok = true;
    for (const Item& it : items) {
        ok = inPalette(it.image, it.name) && ok;
        ok = save(it.image, outDir + "/" + it.name + ".png") && ok;
    }

    QFile hot(outDir + "/cursors.txt");
    if (hot.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTextStream out(&hot);
        out << "MoveNodeCursor " << move.hotX << ' ' << move.hotY << '\n';
        out << "NoCURSOR " << arrow.hotX << ' ' << arrow.hotY << '\n';
    } else {
        std::fprintf(stderr, "make_art: cannot write %s/cursors.txt\n", qPrintable(outDir));
        ok = false;
    }

    if (!sheetPath.isEmpty()) {
        std::vector<Item> withStrip = items;
        withStrip.push_back({"toolbar", toolbarPreview(items)});
        ok = save(contactSheet(withStrip), sheetPath) && ok;
    }
    if (!desktopDir.isEmpty()) ok = writeDesktopIcons(desktopDir) && ok;
    return ok ? 0 : 1;
}
