#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "AppFrames.h"
#include "Harness.h"
#include "PictureCatalogue.h"

// colorbook-shots run for real: every tap point its JSON gives reaches its object when a
// pointer presses at that whole pixel of a 1280x720 window, and at every pixel up to its
// margin away, on the screen as the tool shot it; the margin is three pixels on everything
// a tap does something on.
class ShotsTest : public QObject {
    Q_OBJECT

    QTemporaryDir out_;
    QStringList shots_;

    // Apps that walk from shot to shot, as the tool did: one on fresh progress, one on the
    // progress the tool gives its last shots.
    std::unique_ptr<Harness> fresh_;
    std::unique_ptr<Harness> played_;

    // An app brought to the screen of a shot, as the tool had it when it wrote the shot.
    Harness* screenOf(const QString& shot) {
        const int settled = Stage::kTicksPerSecond * 3 + 1;
        if (shot == "intro") {
            fresh_ = std::make_unique<Harness>();
            fresh_->launch();
            fresh_->frames(AppFrames::kIntroLast / 2);
            return fresh_.get();
        }
        const bool played = shot.endsWith("-marks") || shot.endsWith("-unlocked");
        std::unique_ptr<Harness>& h = played ? played_ : fresh_;
        if (!h || h->frame() <= AppFrames::kIntroLast) {
            h = std::make_unique<Harness>();
            if (played)
                for (int picture : {1, 2, 3, 4, 5, 6, 8, 11}) h->writeProgress(picture, "1");
            h->launch();
            h->toTitle();
        }
        const QString label = shot.section('-', 0, 0);
        if (label.startsWith("loading")) {
            h->app().timeline().move(label);
            h->frames(72);
        } else if (label == "pilih2") {
            h->app().timeline().move("pilih1");  // it counts what unlocks screen 2
            h->app().timeline().move(label);
            h->frames(settled);
        } else {
            h->app().timeline().move(label);
            h->frames(settled);
        }
        if (label.startsWith("pc_") && shot.contains('-')) {
            // The swatches of the shade chosen last are open.
            const auto& entry = PictureCatalogue::entry(label.mid(3).toInt());
            const int half = entry.regionCount / 2;
            const int last = shot.endsWith("-half")   ? half
                             : shot.endsWith("-hint") ? 1
                                                      : entry.regionCount;
            if (!h->chooseShade(entry.expectedShade(last))) return nullptr;
        }
        return h.get();
    }

private slots:
    void initTestCase() {
        QVERIFY(out_.isValid());
        QProcess tool;
        tool.start(QStringLiteral(SHOTS_TOOL), {out_.path()});
        QVERIFY(tool.waitForFinished(600000));
        QCOMPARE(tool.exitCode(), 0);
        shots_ = QDir(out_.path()).entryList({"*.json"}, QDir::Files, QDir::Name);
        QCOMPARE(shots_.size(), 69);  // 9 screens and interludes, 5 shots of each picture
    }

    void everyTapPointHoldsAtWholePixels_data() {
        QTest::addColumn<QString>("shot");
        for (const QString& file : shots_) {
            const QString shot = file.chopped(5);
            // The advert takes every tap; its JSON lists the screen beneath.
            if (shot != "interstitial") QTest::addRow("%s", qPrintable(shot)) << shot;
        }
    }
    void everyTapPointHoldsAtWholePixels() {
        QFETCH(QString, shot);
        QFile file(QDir(out_.path()).filePath(shot + ".json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(json["width"].toInt(), 1280);
        QCOMPARE(json["height"].toInt(), 720);
        Harness* h = screenOf(shot);
        QVERIFY(h);
        int points = 0;
        QStringList misses;
        for (const QJsonValue& value : json["objects"].toArray()) {
            const QJsonObject object = value.toObject();
            if (object["tap"].isNull()) continue;
            const QString path = object["path"].toString();
            DisplayObject* target = h->stage().screen()->find(path);
            QVERIFY2(target, qPrintable(path));
            const QJsonArray tap = object["tap"].toArray();
            const int margin = object["tap_margin"].toInt(-1);
            QVERIFY2(margin >= 0 && margin <= 3, qPrintable(path));
            if (target->tapHandlerCount() > 0) QVERIFY2(margin == 3, qPrintable(path));
            const QPoint pixel(tap[0].toInt(), tap[1].toInt());
            QCOMPARE(QPointF(tap[0].toDouble(), tap[1].toDouble()), QPointF(pixel));
            // A hidden object's point is for when it is shown, as the tool worked it out.
            std::vector<std::pair<DisplayObject*, bool>> saved;
            for (DisplayObject* at = target; at; at = at->parent()) {
                saved.emplace_back(at, at->visible());
                at->setVisible(true);
            }
            for (int dy = -margin; dy <= margin; ++dy)
                for (int dx = -margin; dx <= margin; ++dx) {
                    DisplayObject* hit = h->stage().hitTest(pixel + QPointF(dx, dy));
                    if (hit != target)
                        misses << QStringLiteral("%1 at (%2, %3) reaches %4")
                                      .arg(path)
                                      .arg(pixel.x() + dx)
                                      .arg(pixel.y() + dy)
                                      .arg(hit ? hit->path() : QStringLiteral("nothing"));
                }
            for (auto& [at, visible] : saved) at->setVisible(visible);
            ++points;
        }
        QVERIFY2(misses.isEmpty(), qPrintable(misses.mid(0, 10).join('\n')));
        // The intro and the interludes have nothing to tap.
        QCOMPARE(points > 0, shot != "intro" && !shot.startsWith("loading"));
    }

    // Every region of every page has a point, as every region can be tapped.
    void everyRegionHasAPoint() {
        for (const auto& entry : PictureCatalogue::kEntries) {
            QFile file(QDir(out_.path()).filePath(AppFrames::pageLabel(entry.picture) + ".json"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            int regions = 0;
            for (const QJsonValue& value :
                 QJsonDocument::fromJson(file.readAll()).object()["objects"].toArray())
                if (value["path"].toString().contains(QRegularExpression("^a[0-9]+$")))
                    regions += value["tap"].isArray();
            QCOMPARE(regions, entry.regionCount);
        }
    }
};

QTEST_MAIN(ShotsTest)
#include "tst_shots.moc"
