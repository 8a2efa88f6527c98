// colorbook-shots OUTDIR: walks the real app offscreen and writes, for every screen it
// reaches, OUTDIR/<label>.png at 1280x720 and OUTDIR/<label>.json listing every named object
// with its box and a point where a tap reaches it, so outside tools can drive the window.
// Each tap point is a whole pixel that holds with a margin (see kTapMargin).
// Coloring pages are shot untouched ("pc_N"), showing where the first region's shade goes
// ("pc_N-hint"), half colored ("pc_N-half") and colored by their key ("pc_N-coloured").
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <cstdio>
#include <functional>

#include "AppFrames.h"
#include "Harness.h"
#include "PictureCatalogue.h"
#include "SimulatedAdNetwork.h"
#include "WhereHint.h"

namespace {

// A pointer presses at whole window pixels, and a tool may land a pixel or two off: a tap point
// is a whole pixel whose neighbours up to this far away, each way, reach the object too.
constexpr int kTapMargin = 3;

// How far each way from `pixel` presses still reach `object`, up to kTapMargin; -1 when a
// press at `pixel` itself does not.
int marginAt(const Stage& stage, const DisplayObject& object, QPoint pixel) {
    const auto reaches = [&](int x, int y) { return stage.hitTest(QPointF(x, y)) == &object; };
    if (!reaches(pixel.x(), pixel.y())) return -1;  // most pixels fail here, at once
    for (int r = 1; r <= kTapMargin; ++r)
        for (int d = -r; d <= r; ++d)
            if (!reaches(pixel.x() + d, pixel.y() - r) || !reaches(pixel.x() + d, pixel.y() + r) ||
                !reaches(pixel.x() - r, pixel.y() + d) || !reaches(pixel.x() + r, pixel.y() + d))
                return r - 1;
    return kTapMargin;
}

struct WholePixelTap {
    QPoint pixel;
    int margin;
};

// The whole pixel nearest `near` (where the stage would tap) with the widest margin there is;
// nothing when no pixel reaches the object at all. Pixels are tried in square rings outwards
// from `near`; the first ring that holds one with the full margin ends the search.
std::optional<WholePixelTap> wholePixelTap(const Stage& stage, const DisplayObject& object,
                                           QPointF near) {
    const QRect box = object.globalTransform().mapRect(object.contentBounds()).toAlignedRect() &
                      QRect(0, 0, Stage::kDesignWidth, Stage::kDesignHeight);
    const QPoint centre = near.toPoint();
    const int farthest = std::max({centre.x() - box.left(), box.right() - centre.x(),
                                   centre.y() - box.top(), box.bottom() - centre.y(), 0});
    std::optional<WholePixelTap> best;
    const auto consider = [&](int x, int y) {
        const QPoint pixel(x, y);
        if (!box.contains(pixel)) return;
        const int margin = marginAt(stage, object, pixel);
        if (margin < 0) return;
        if (!best || margin > best->margin ||
            (margin == best->margin &&
             QLineF(pixel, near).length() < QLineF(best->pixel, near).length()))
            best = WholePixelTap{pixel, margin};
    };
    for (int r = 0; r <= farthest; ++r) {
        for (int d = -r; d <= r; ++d) {
            consider(centre.x() + d, centre.y() - r);
            if (r > 0) consider(centre.x() + d, centre.y() + r);
            if (std::abs(d) < r) {
                consider(centre.x() - r, centre.y() + d);
                consider(centre.x() + r, centre.y() + d);
            }
        }
        if (best && best->margin == kTapMargin) break;
    }
    return best;
}

// Writes what the stage shows, as the tests' harness walks the app.
class Camera {
public:
    Camera(Harness& h, QDir out) : h_(h), out_(std::move(out)) {}

    // Lets every pop-in settle, so the picture shows the screen at rest.
    void settle() { h_.frames(Stage::kTicksPerSecond * 3 + 1); }

    bool shoot(const QString& label) {
        Stage& stage = h_.stage();
        QImage image(Stage::kDesignWidth, Stage::kDesignHeight,
                     QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&image);
            stage.render(painter, image.size());
        }
        QJsonArray objects;
        listObjects(*stage.screen(), objects);
        const QJsonObject json{{"label", label},
                               {"width", Stage::kDesignWidth},
                               {"height", Stage::kDesignHeight},
                               {"objects", objects}};
        QFile file(out_.filePath(label + QStringLiteral(".json")));
        const bool ok = image.save(out_.filePath(label + QStringLiteral(".png"))) &&
                        file.open(QIODevice::WriteOnly) &&
                        file.write(QJsonDocument(json).toJson(QJsonDocument::Indented)) > 0;
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(label));
        return ok;
    }

private:
    void listObjects(DisplayObject& parent, QJsonArray& objects) {
        for (const auto& child : parent.children()) {
            if (!child->name().isEmpty()) objects.append(describe(*child));
            listObjects(*child, objects);
        }
    }

    QJsonObject describe(DisplayObject& object) {
        const QRectF box = object.globalTransform().mapRect(object.contentBounds());
        // The tap point is worked out with the object and its parents shown.
        std::vector<std::pair<DisplayObject*, bool>> saved;
        for (DisplayObject* at = &object; at; at = at->parent()) {
            saved.emplace_back(at, at->visible());
            at->setVisible(true);
        }
        const auto near = h_.stage().tapPoint(object);
        const auto tap = near ? wholePixelTap(h_.stage(), object, *near) : std::nullopt;
        for (auto& [at, visible] : saved) at->setVisible(visible);
        return {
            {"path", object.path()},
            {"visible", object.shownOnScreen() && inShownFrame(object)},
            {"box", QJsonArray{qRound(box.x()), qRound(box.y()), qRound(box.width()),
                               qRound(box.height())}},
            {"tap", tap ? QJsonValue(QJsonArray{tap->pixel.x(), tap->pixel.y()}) : QJsonValue()},
            {"tap_margin", tap ? QJsonValue(tap->margin) : QJsonValue()}};
    }

    static bool inShownFrame(const DisplayObject& object) {
        for (const DisplayObject* at = &object; at->parent(); at = at->parent()) {
            const auto drawn = at->parent()->drawnChildren();
            if (std::find(drawn.begin(), drawn.end(), at) == drawn.end()) return false;
        }
        return true;
    }

    Harness& h_;
    QDir out_;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: colorbook-shots OUTDIR\n");
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "colorbook-shots: cannot create %s\n", argv[1]);
        return 1;
    }
    try {
        Harness h;
        SimulatedAdNetwork ads(h.clock);
        h.launch(&ads);
        Camera camera(h, out);
        bool ok = true;
        h.frames(AppFrames::kIntroLast / 2);
        ok &= camera.shoot(QStringLiteral("intro"));
        h.frames(AppFrames::kIntroLast - AppFrames::kIntroLast / 2);
        camera.settle();
        ok &= camera.shoot(QStringLiteral("awal"));
        ok &= h.tap(QStringLiteral("btn_mulai"));
        camera.settle();
        ok &= camera.shoot(QStringLiteral("pilih1"));
        ok &= h.tap(QStringLiteral("btnnextp_1"));
        camera.settle();
        ok &= camera.shoot(QStringLiteral("pilih2"));
        for (const QString& label : {QStringLiteral("loading1"), QStringLiteral("loading2")}) {
            h.app().timeline().move(label);
            h.frames(72);
            ok &= camera.shoot(label);
        }
        for (const PictureCatalogue::Entry& entry : PictureCatalogue::kEntries) {
            const QString page = AppFrames::pageLabel(entry.picture);
            h.app().timeline().move(page);
            ok &= camera.shoot(page);
            // The first region's shade shows where it goes, at the height of its first pulse.
            ok &= h.chooseShade(entry.expectedShade(1));
            h.seconds(0.6);
            ok &= camera.shoot(page + QStringLiteral("-hint"));
            const int half = entry.regionCount / 2;
            ok &= h.colourByKey(entry.picture, 1, half);
            // The shade chosen last shows where it goes for a moment: these show the page as
            // it stays.
            h.seconds(WhereHint::kSeconds);
            ok &= camera.shoot(page + QStringLiteral("-half"));
            ok &= h.colourByKey(entry.picture, half + 1, entry.regionCount);
            h.seconds(WhereHint::kSeconds);
            ok &= camera.shoot(page + QStringLiteral("-coloured"));
            ok &= h.tap(QStringLiteral("btnok_%1").arg(entry.picture));
            camera.settle();
            ok &= camera.shoot(AppFrames::resultLabel(entry.picture));
        }
        // Progress as a child would have it after some play: screen 2 unlocked, marks shown.
        for (int picture : {1, 2, 3, 4, 5, 6, 8, 11}) h.app().progress().markCompleted(picture);
        h.app().timeline().move(QStringLiteral("pilih1"));
        camera.settle();
        ok &= camera.shoot(QStringLiteral("pilih1-marks"));
        ok &= h.tap(QStringLiteral("btnnextp_1"));
        camera.settle();
        ok &= camera.shoot(QStringLiteral("pilih2-unlocked"));
        // Picture 8's back button offers the interstitial that screen 2 prepared.
        ok &= h.tap(QStringLiteral("btnkepc_8")) && h.tap(QStringLiteral("btnkembalipc_8"));
        h.frames(1);
        ok &= ads.isInterstitialShowing() && camera.shoot(QStringLiteral("interstitial"));
        return ok ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "colorbook-shots: %s\n", error.what());
        return 1;
    }
}
