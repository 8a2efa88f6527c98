// The reference for start-up and memory: the least a Qt raster window does to show its first
// frame (an application, a window, a backing store filled once and flushed).
#include <QBackingStore>
#include <QGuiApplication>
#include <QPainter>
#include <QWindow>

namespace {

class MinimalWindow : public QWindow {
public:
    MinimalWindow() : backingStore_(this) { resize(1280, 720); }

protected:
    void exposeEvent(QExposeEvent*) override {
        if (!isExposed()) return;
        backingStore_.resize(size());
        const QRect all(QPoint(0, 0), size());
        backingStore_.beginPaint(all);
        QPainter painter(backingStore_.paintDevice());
        painter.fillRect(all, QColor(0x2b, 0x23, 0x3d));
        painter.end();
        backingStore_.endPaint();
        backingStore_.flush(all);
    }

private:
    QBackingStore backingStore_;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    MinimalWindow window;
    window.show();
    return application.exec();
}
