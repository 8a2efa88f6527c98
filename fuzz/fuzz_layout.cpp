// The layout loader on any bytes, and what loading leads to: looking objects up by name, the
// independent copy, drawing the screen small, a hit test and parsing every piece of art. A
// file either loads or fails with a LayoutError that names it; nothing may crash, hang or
// leak.

#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "display/Shape.h"
#include "layout/Layout.h"
#include "stage/Clock.h"
#include "stage/Stage.h"
#include "stage/Timeline.h"

namespace {

const QString kFileName = QStringLiteral("fuzz.svg");

void checkError(const LayoutError& error) {
    // "<file>: <element>: <problem>"
    const QString message = QString::fromStdString(error.what());
    const QString prefix = kFileName + QStringLiteral(": ");
    if (!message.startsWith(prefix) || message.indexOf(QStringLiteral(": "), prefix.size()) < 0)
        invariantBroken("a layout error does not name the file and element", message);
}

template <class T>
void checkLookup(const Layout& layout, const DisplayObject& object) {
    try {
        if (&layout.get<T>(object.path()) != &object)
            invariantBroken("a lookup by path finds another object", object.path());
    } catch (const LayoutError& error) {
        invariantBroken("a named object cannot be looked up", QString::fromStdString(error.what()));
    }
}

// Every named object is found again by its path, as the kind it was loaded as. ('/' joins
// the steps of a path, so an id holding one can be loaded but never looked up.)
void checkNames(const Layout& layout, const DisplayObject& object, bool addressable,
                QStringList* names) {
    for (const auto& child : object.children()) {
        const bool named = !child->name().isEmpty();
        const bool reachable = addressable && !child->name().contains(QLatin1Char('/'));
        if (named) *names << child->name();
        if (named && reachable) {
            switch (child->kind()) {
                case DisplayObject::Kind::Clip:
                    checkLookup<Clip>(layout, *child);
                    break;
                case DisplayObject::Kind::Button:
                    checkLookup<Button>(layout, *child);
                    break;
                case DisplayObject::Kind::TextField:
                    checkLookup<TextField>(layout, *child);
                    break;
                case DisplayObject::Kind::Group:
                case DisplayObject::Kind::Shape:
                    invariantBroken("a named object of a kind that is never named", child->path());
            }
        }
        checkNames(layout, *child, reachable, names);
    }
}

void collectNames(const DisplayObject& object, QStringList* names) {
    for (const auto& child : object.children()) {
        if (!child->name().isEmpty()) *names << child->name();
        collectNames(*child, names);
    }
}

// Ids the app itself looks up: each is either there as that kind or a LayoutError.
void lookUpAppIds(const Layout& layout) {
    for (const QString& path : {QStringLiteral("btn_mulai"), QStringLiteral("sw/merah1"),
                                QStringLiteral("a1"), QStringLiteral("tempatwarna")}) {
        try {
            (void)layout.get<Clip>(path);
        } catch (const LayoutError& error) {
            checkError(error);
        }
    }
    try {
        (void)layout.get<TextField>(QStringLiteral("txt_klik"));
    } catch (const LayoutError& error) {
        checkError(error);
    }
}

// Art of frames and looks not shown now is parsed too: each piece is Qt's to accept or not.
void parseAllArt(const DisplayObject& object) {
    for (const auto& child : object.children()) {
        if (child->kind() == DisplayObject::Kind::Shape)
            (void)static_cast<const Shape&>(*child).isValid();
        parseAllArt(*child);
    }
}

// The screen as the window shows it, but at a tenth of the size, so vector art is
// rasterised small; and one tap's hit test, which renders hit masks at full size.
void drawAndHitTest(Clip& root) {
    SteadyClock clock;
    Timeline timeline(1);
    timeline.addScene(1, 1, root);
    timeline.start();
    Stage stage(clock, timeline);
    QImage image(Stage::kDesignWidth / 10, Stage::kDesignHeight / 10,
                 QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    stage.render(painter, image.size());
    (void)stage.hitTest(QPointF(640, 360));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initialiseFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = scratchDirectory() + QLatin1Char('/') + kFileName;
    writeFile(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        Layout layout = Layout::load(path);
        if (layout.file() != kFileName)
            invariantBroken("the layout forgot its file", layout.file());
        QStringList names;
        checkNames(layout, layout.root(), true, &names);
        if (names.removeDuplicates() != 0)
            invariantBroken("an id was loaded twice", names.join(QLatin1Char(' ')));
        lookUpAppIds(layout);
        const Layout copy = layout.copy();
        QStringList copied;
        collectNames(copy.root(), &copied);
        if (copied != names) invariantBroken("the copy differs", copied.join(QLatin1Char(' ')));
        drawAndHitTest(layout.root());
        parseAllArt(layout.root());
    } catch (const LayoutError& error) {
        checkError(error);
    }
    return 0;
}
