#include "tools/painter/photographs.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>

#if ORRIN_PAINTER_HAS_SCENES
#include "tools/painter/scenes/scenes.h"
#endif

namespace orrin::painter {

#if ORRIN_PAINTER_HAS_SCENES

QImage PaintPhotograph(int index) { return PaintScene(index); }
bool HavePaintedScenes() { return true; }

#else

// A stand-in: sky to ground gradient with a hue of its own per index.
QImage PaintPhotograph(int index) {
    QImage image(index == 1 ? 1027 : 1024, 768, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, image.height());
    gradient.setColorAt(0, QColor::fromHsv((200 + index * 17) % 360, 90, 235));
    gradient.setColorAt(0.62, QColor::fromHsv((330 + index * 5) % 360, 60, 245));
    gradient.setColorAt(1, QColor::fromHsv((90 + index * 9) % 360, 120, 120));
    painter.fillRect(image.rect(), gradient);
    return image;
}
bool HavePaintedScenes() { return false; }

#endif

}  // namespace orrin::painter
