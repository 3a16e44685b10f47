/*
 * Shows a picture without a frame, above other windows and centred on the primary screen. Picture
 * and rectangle are settled once in the constructor, and painting only copies.
 */
#include "platform/splash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace kaldora::platform {

Splash::Splash(const QImage& picture)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(picture) {
    setObjectName(QStringLiteral("Splash"));
    if (picture_.isNull()) {
        picture_ = QImage(320, 200, QImage::Format_RGB32);
        picture_.fill(QColor(192, 192, 192));
    }
    QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                    : QRect(0, 0, 1024, 768);
    int x = screen.width() / 2 - picture_.width() / 2;
    int y = screen.height() / 2 - picture_.height() / 2;
    rect_ = QRect(screen.left() + x, screen.top() + y, picture_.width(), picture_.height());
    setGeometry(rect_);
    setFixedSize(picture_.size());
}

void Splash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}

}  // namespace kaldora::platform
