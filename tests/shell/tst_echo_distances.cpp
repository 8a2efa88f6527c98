#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <cmath>
#include <limits>

#include "AppFrames.h"
#include "Harness.h"
#include "PopIns.h"
#include "stage/EchoGuard.h"

// Where the echo rule swallows taps, the screen a tap leads to has nothing to tap: from every
// point of the tapped button (where its release may be) to every object of the next screen that
// answers taps, at rest and at the height of a pop-in's overshoot, lies more than the echo
// radius. So a quick deliberate tap anywhere on the new screen acts at once. Measured through
// the real hit test on a 2 px grid; the table is printed for the record.
class EchoDistancesTest : public QObject {
    Q_OBJECT

    static constexpr int kStep = 2;
    static constexpr int kColumns = Stage::kDesignWidth / kStep;
    static constexpr int kRows = Stage::kDesignHeight / kStep;

    struct Nearest {
        double distance = INFINITY;
        QString object;
    };

    static QPointF cell(int column, int row) {
        return QPointF(column * kStep + kStep / 2.0, row * kStep + kStep / 2.0);
    }

    // The grid cells where a tap reaches `object` now.
    static std::vector<QPoint> cellsOf(const Stage& stage, const DisplayObject& object) {
        std::vector<QPoint> cells;
        const QRect box = object.globalTransform().mapRect(object.contentBounds()).toAlignedRect();
        for (int row = std::max(0, box.top() / kStep);
             row <= std::min(kRows - 1, box.bottom() / kStep); ++row)
            for (int column = std::max(0, box.left() / kStep);
                 column <= std::min(kColumns - 1, box.right() / kStep); ++column)
                if (stage.hitTest(cell(column, row)) == &object) cells.emplace_back(column, row);
        return cells;
    }

    // Marks the grid cells inside the box of every object under `object` that answers taps:
    // the hit test finds one only inside its drawn box, so the cells elsewhere (most of a
    // result screen's 3,594 shapes' worth of walking, a cell at a time) need no hit test.
    static void markAnswering(const DisplayObject& object, std::vector<bool>& marked) {
        if (object.tapHandlerCount() > 0) {
            const QRect box =
                object.globalTransform().mapRect(object.contentBounds()).toAlignedRect();
            for (int row = std::max(0, box.top() / kStep);
                 row <= std::min(kRows - 1, box.bottom() / kStep); ++row)
                for (int column = std::max(0, box.left() / kStep);
                     column <= std::min(kColumns - 1, box.right() / kStep); ++column)
                    marked[row * kColumns + column] = true;
        }
        for (const DisplayObject* child : object.drawnChildren()) markAnswering(*child, marked);
    }

    // The grid cells where a tap reaches an object that answers taps, on the screen on show.
    static std::vector<std::pair<QPoint, const DisplayObject*>> answering(const Stage& stage) {
        std::vector<bool> marked(kColumns * kRows);
        markAnswering(*stage.screen(), marked);
        std::vector<std::pair<QPoint, const DisplayObject*>> cells;
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                if (!marked[row * kColumns + column]) continue;
                const DisplayObject* hit = stage.hitTest(cell(column, row));
                if (hit && hit->tapHandlerCount() > 0) cells.emplace_back(QPoint(column, row), hit);
            }
        return cells;
    }

    // Nearest of `targets` to any of `from`, leaving out objects whose name matches `skip`.
    static Nearest nearest(const std::vector<QPoint>& from,
                           const std::vector<std::pair<QPoint, const DisplayObject*>>& targets,
                           const QRegularExpression& skip) {
        // The button's edge is as near as it gets to anything outside it.
        std::vector<QPoint> edge;
        QSet<std::pair<int, int>> inside;
        for (QPoint p : from) inside.insert({p.x(), p.y()});
        for (QPoint p : from)
            if (!inside.contains({p.x() - 1, p.y()}) || !inside.contains({p.x() + 1, p.y()}) ||
                !inside.contains({p.x(), p.y() - 1}) || !inside.contains({p.x(), p.y() + 1}))
                edge.push_back(p);
        // Squared distances in cells compare as the distances do, without a root per pair.
        int bestSquared = std::numeric_limits<int>::max();
        const DisplayObject* bestTarget = nullptr;
        for (const auto& [at, target] : targets) {
            if (skip.match(target->name()).hasMatch()) continue;
            if (inside.contains({at.x(), at.y()})) return {0.0, target->path()};
            for (QPoint p : edge) {
                const QPoint apart = p - at;
                const int squared = apart.x() * apart.x() + apart.y() * apart.y();
                if (squared < bestSquared) {
                    bestSquared = squared;
                    bestTarget = target;
                }
            }
        }
        if (!bestTarget) return {};
        return {std::sqrt(double(bestSquared)) * kStep, bestTarget->path()};
    }

    std::unique_ptr<Harness> h;

    void reach(const QStringList& steps) {
        for (const QString& step : steps) {
            if (step == "key")
                QVERIFY(h->colourByKey(h->label().mid(3).toInt()));
            else
                QVERIFY2(h->tap(step), qPrintable(step));
        }
        h->seconds(PopIns::kSeconds + 0.1);  // at rest
    }

private slots:
    void nothingToTapLiesWithinTheEchoRadius_data() {
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("skip");  // objects of the next screen left out of the rule
        const QStringList pilih1{"btn_mulai"};
        const QStringList pilih2{"btn_mulai", "btnnextp_1"};
        // A card's picture fills most of its page: its regions lie under the card (see below).
        const QString regions = QStringLiteral("^a[0-9]+$");
        QTest::newRow("start -> selection 1") << QStringList{} << "btn_mulai"
                                              << "";
        QTest::newRow("selection 1 next -> selection 2") << pilih1 << "btnnextp_1"
                                                         << "";
        QTest::newRow("selection 1 home -> title") << pilih1 << "btn_kembaliawal1"
                                                   << "";
        QTest::newRow("selection 2 back -> selection 1") << pilih2 << "btnkembalip_2"
                                                         << "";
        QTest::newRow("selection 2 home -> title") << pilih2 << "btn_kembaliawal2"
                                                   << "";
        for (int n = 1; n <= 12; ++n) {
            const QStringList to = n <= 6 ? pilih1 : pilih2;
            QTest::addRow("card %d -> its page, palette and buttons", n)
                << to << QStringLiteral("btnkepc_%1").arg(n) << regions;
            QTest::addRow("picture %d OK -> its result screen", n)
                << (to + QStringList{QStringLiteral("btnkepc_%1").arg(n), "key"})
                << QStringLiteral("btnok_%1").arg(n) << "";
        }
        QTest::newRow("picture 5 back -> selection 1")
            << QStringList{"btn_mulai", "btnkepc_5"} << "btnkembalipc_5"
            << "";
        QTest::newRow("picture 6 back -> selection 2")
            << QStringList{"btn_mulai", "btnkepc_6"} << "btnkembalipc_6"
            << "";
    }
    void nothingToTapLiesWithinTheEchoRadius() {
        QFETCH(QStringList, to);
        QFETCH(QString, button);
        QFETCH(QString, skip);
        h = std::make_unique<Harness>();
        h->unlockScreen2();
        h->launch();
        h->toTitle();
        h->seconds(PopIns::kSeconds + 0.1);
        reach(to);
        const std::vector<QPoint> from = cellsOf(h->stage(), h->object(button));
        QVERIFY(!from.empty());
        QVERIFY(h->tap(button));
        // A pop-in overshoots most a little under half a second in, then settles.
        const QRegularExpression skipped(skip.isEmpty() ? QStringLiteral("^$") : skip);
        h->seconds(0.45);
        const Nearest soon = nearest(from, answering(h->stage()), skipped);
        h->seconds(PopIns::kSeconds);
        const auto resting = answering(h->stage());
        const Nearest rest = nearest(from, resting, skipped);
        const Nearest all = nearest(from, resting, QRegularExpression(QStringLiteral("^$")));
        qInfo("| %s | %s | %s | %.0f | %.0f | %s |", QTest::currentDataTag(),
              qPrintable(soon.distance < rest.distance ? soon.object : rest.object),
              qPrintable(h->label()), soon.distance, rest.distance,
              std::isinf(all.distance) ? "-" : qPrintable(QString::number(all.distance, 'f', 0)));
        // A grid cell is 2 px: what lies between two cells is up to 3 px nearer.
        QVERIFY2(std::min(soon.distance, rest.distance) - 3 >= EchoGuard::kRadius,
                 qPrintable(QStringLiteral("%1 at %2 px").arg(rest.object).arg(rest.distance)));
    }
};

QTEST_MAIN(EchoDistancesTest)
#include "tst_echo_distances.moc"
