// The reference for a tap in the real window: the least a Qt raster window does to answer a
// click with new pixels (a backing store filled in the other colour and flushed at once).
#include <QBackingStore>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

class MinimalClick : public QWindow {
public:
    MinimalClick() : backingStore_(this) {
        setTitle(QStringLiteral("minimal click"));
        resize(1280, 720);
    }

protected:
    void exposeEvent(QExposeEvent*) override {
        if (isExposed()) fill();
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        lit_ = !lit_;
        fill();
    }

private:
    void fill() {
        backingStore_.resize(size());
        const QRect all(QPoint(0, 0), size());
        backingStore_.beginPaint(all);
        QPainter painter(backingStore_.paintDevice());
        painter.fillRect(all, lit_ ? QColor(0xff, 0xcf, 0x33) : QColor(0x2b, 0x23, 0x3d));
        painter.end();
        backingStore_.endPaint();
        backingStore_.flush(all);
    }

    QBackingStore backingStore_;
    bool lit_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    MinimalClick window;
    window.show();
    return application.exec();
}
