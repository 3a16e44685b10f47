// The splash screen: a bitmap drawn straight onto the screen, centred, until
// the program takes it away.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

namespace kaldora::platform {

class Splash : public QWidget {
public:
    explicit Splash(const QImage& picture);
    // The screen rectangle the picture covers.
    QRect Rectangle() const { return rect_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage picture_;
    QRect rect_;
};

}  // namespace kaldora::platform
