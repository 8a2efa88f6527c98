#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>

#include "App.h"
#include "Cues.h"
#include "FirstScreen.h"
#include "LogCapture.h"
#include "ManualClock.h"
#include "RecordingAdService.h"
#include "RecordingSound.h"
#include "layout/Layout.h"
#include "sound/DeviceSound.h"
#include "sound/Wav.h"
#include "storage/Storage.h"

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// One file of the asset copy damaged for a while: new bytes, or gone.
class Damage {
public:
    Damage(QString path, std::optional<QByteArray> bytes)
        : path_(std::move(path)), original_(contentOf(path_)) {
        if (bytes ? !writeFile(path_, *bytes) : !QFile::remove(path_))
            qFatal("cannot damage %s", qPrintable(path_));
    }
    ~Damage() {
        if (!writeFile(path_, original_)) qFatal("cannot repair %s", qPrintable(path_));
    }
    Damage(const Damage&) = delete;
    Damage& operator=(const Damage&) = delete;

private:
    QString path_;
    QByteArray original_;
};

// An object's name in a layout, and where it is written.
struct NamedElement {
    QString id;
    qsizetype at;  // the offset of ` id="..."` in the source
};

// Every named object of a layout: elements with an id, apart from those in <defs>, which
// only the art itself refers to.
std::vector<NamedElement> namedElements(const QString& source) {
    std::vector<NamedElement> named;
    QXmlStreamReader reader(source);
    int defsDepth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (defsDepth > 0 || reader.name() == QStringLiteral("defs")) {
                ++defsDepth;
                continue;
            }
            const QString id = reader.attributes().value(QStringLiteral("id")).toString();
            if (id.isEmpty()) continue;
            // The reader stands just past the start tag; the id is written inside it.
            const QRegularExpression written(
                QStringLiteral("\\sid=\"%1\"").arg(QRegularExpression::escape(id)));
            const qsizetype tagEnd = qsizetype(reader.characterOffset());
            qsizetype at = -1;
            for (auto it = written.globalMatch(source.left(tagEnd)); it.hasNext();)
                at = it.next().capturedStart();
            named.push_back({id, at});
        } else if (reader.isEndElement() && defsDepth > 0) {
            --defsDepth;
        }
    }
    return named;
}

// The ids to take out: all, but of a numbered family (a1..a16, merah1..merah8) its first and
// last member, which the program finds by the same code as those between. Keeps the run short
// and the same on every machine.
std::vector<NamedElement> sampled(const std::vector<NamedElement>& named) {
    static const QRegularExpression numbered(QStringLiteral("^(.*\\D)(\\d+)$"));
    QMap<QString, QList<int>> families;  // the numbers each stem is written with
    for (const NamedElement& element : named)
        if (const auto match = numbered.match(element.id); match.hasMatch())
            families[match.captured(1)] << match.captured(2).toInt();
    std::vector<NamedElement> chosen;
    for (const NamedElement& element : named) {
        const auto match = numbered.match(element.id);
        const QList<int> family = match.hasMatch() ? families[match.captured(1)] : QList<int>();
        const int number = match.captured(2).toInt();
        if (family.size() < 3 || number == *std::min_element(family.begin(), family.end()) ||
            number == *std::max_element(family.begin(), family.end()))
            chosen.push_back(element);
    }
    return chosen;
}

}  // namespace

// Damaged or missing artwork and sounds: the app refuses to start with a message naming the
// file and the element at fault, and never crashes on the way.
class AssetFaultsTest : public QObject {
    Q_OBJECT

    QTemporaryDir assets_;

    QString layoutPath(const QString& file) const {
        return assets_.filePath(QStringLiteral("layouts/") + file);
    }

    // Builds the real app on the asset copy: the refusal, or nothing when it builds.
    QString refusal() const {
        ManualClock clock;
        RecordingSound sound;
        RecordingAdService ads;
        const QTemporaryDir data;
        const Storage storage(data.path());
        try {
            // In the order the program builds itself: the first screen, then the app.
            const FirstScreen first(assets_.path());
            App app(Platform{clock, sound, storage, ads, assets_.path()});
            app.loadScreens();
        } catch (const LayoutError& error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }

    static QStringList layoutFiles() {
        return QDir(QStringLiteral(":/assets/layouts")).entryList({QStringLiteral("*.svg")});
    }

private slots:
    void initTestCase() {
        QVERIFY(assets_.isValid());
        for (const QString& folder : {QStringLiteral("layouts"), QStringLiteral("sounds")}) {
            QVERIFY(QDir(assets_.path()).mkdir(folder));
            // The artwork as drawn, without the scenes the build compiled from it: the app then
            // reads the damaged SVG itself, as the build's compiler does.
            const QDir shipped(QStringLiteral(":/assets/") + folder);
            for (const QString& file : shipped.entryList(QDir::Files)) {
                if (file.endsWith(QStringLiteral(".scene"))) continue;
                const QString copy = assets_.filePath(folder + '/' + file);
                QVERIFY(writeFile(copy, contentOf(shipped.filePath(file))));
            }
        }
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(refusal(), QString());  // the undamaged copy builds
        qInfo("the app builds in %lld ms", timer.elapsed());
    }

    void aMissingIdIsRefusedByName_data() {
        QTest::addColumn<QString>("file");
        for (const QString& file : layoutFiles()) QTest::newRow(qPrintable(file)) << file;
    }
    void aMissingIdIsRefusedByName() {
        // Each id taken out in turn, as a mistyped name in the artwork would: every one the
        // program uses stops the start, by its file and name.
        QFETCH(QString, file);
        const QString path = layoutPath(file);
        const QString source = QString::fromUtf8(contentOf(path));
        const QRegularExpression refused(
            QStringLiteral("^%1: id \"([^\"]+)\": missing$").arg(QRegularExpression::escape(file)));
        int tried = 0, required = 0;
        for (const NamedElement& named : sampled(namedElements(source))) {
            QVERIFY2(named.at >= 0, qPrintable(named.id));
            const qsizetype end = source.indexOf('"', source.indexOf('"', named.at) + 1) + 1;
            const Damage damage(path, QString(source).remove(named.at, end - named.at).toUtf8());
            const QString message = refusal();
            ++tried;
            if (message.isEmpty()) continue;  // the program does not need this one
            ++required;
            const auto match = refused.match(message);
            // The path asked for holds the name: "sw/merah1" names "sw" as well as "merah1".
            QVERIFY2(match.hasMatch() && match.captured(1).split('/').contains(named.id),
                     qPrintable(named.id + QStringLiteral(" -> ") + message));
        }
        qInfo("%d ids taken out, %d of them refused", tried, required);
    }

    void aTruncatedLayoutIsRefusedByLine_data() {
        QTest::addColumn<QString>("file");
        for (const QString& file : layoutFiles()) QTest::newRow(qPrintable(file)) << file;
    }
    void aTruncatedLayoutIsRefusedByLine() {
        // Cut as an interrupted copy leaves a file: empty, a third in, two thirds in, and short
        // of the closing tag's last character.
        QFETCH(QString, file);
        const QString path = layoutPath(file);
        const QByteArray whole = contentOf(path);
        const QRegularExpression refused(
            QStringLiteral("^%1: line \\d+: .+$").arg(QRegularExpression::escape(file)));
        for (const qsizetype cut :
             {qsizetype(0), whole.size() / 3, whole.size() * 2 / 3, whole.lastIndexOf('>')}) {
            const Damage damage(path, whole.left(cut));
            const QString message = refusal();
            QVERIFY2(refused.match(message).hasMatch(),
                     qPrintable(QStringLiteral("cut at %1: ").arg(cut) + message));
        }
    }

    void aMissingLayoutIsRefusedByName_data() {
        QTest::addColumn<QString>("file");
        for (const QString& file : layoutFiles()) QTest::newRow(qPrintable(file)) << file;
    }
    void aMissingLayoutIsRefusedByName() {
        QFETCH(QString, file);
        const Damage damage(layoutPath(file), std::nullopt);
        QCOMPARE(refusal(), QStringLiteral("%1: file: %2")
                                .arg(file, QString::fromLocal8Bit(std::strerror(ENOENT))));
    }

    void aBrokenSoundIsNamed_data() {
        QTest::addColumn<QString>("cue");
        QTest::addColumn<int>("keep");  // bytes of the shipped file left, -1 for no file
        QTest::addColumn<QString>("problem");
        for (const QString& cue : cueAssets()) {
            const QByteArray name = cue.toLatin1();
            QTest::addRow("%s missing", name.constData())
                << cue << -1 << QString::fromLocal8Bit(std::strerror(ENOENT));
            QTest::addRow("%s empty", name.constData()) << cue << 0 << "not a RIFF/WAVE file";
            QTest::addRow("%s cut inside its header", name.constData())
                << cue << 30 << "no fmt chunk before the data";
            QTest::addRow("%s cut inside its samples", name.constData())
                << cue << 4000 << "no data chunk";
        }
    }
    void aBrokenSoundIsNamed() {
        // A sound that cannot be played is named once and stays silent; the others play.
        QFETCH(QString, cue);
        QFETCH(int, keep);
        QFETCH(QString, problem);
        const QString sounds = assets_.filePath(QStringLiteral("sounds"));
        const QString path = QDir(sounds).filePath(cue + QStringLiteral(".wav"));
        const Damage damage(path,
                            keep < 0 ? std::nullopt : std::optional(contentOf(path).left(keep)));
        for (const QString& other : cueAssets()) {
            QString error;
            const auto pcm = loadWav(QDir(sounds).filePath(other + QStringLiteral(".wav")), &error);
            QCOMPARE(bool(pcm), other != cue);
            if (!pcm) QCOMPARE(error, problem);
        }
        LogCapture log;
        DeviceSound sound(sounds, cueAssets());
        QCOMPARE(log.lines, QStringList{path + QStringLiteral(" not loaded: ") + problem});
        for (const QString& each : cueAssets()) sound.play(each);
        QCOMPARE(log.lines.size(), 1);
    }

    void theRealBinaryRefusesInOneLine_data() {
        QTest::addColumn<QString>("binary");
        QTest::addColumn<QString>("line");
        QTest::newRow("the title without its start button")
            << WITHOUT_START_BUTTON << "colorbook: awal.svg: id \"btn_mulai\": missing";
    }
    void theRealBinaryRefusesInOneLine() {
        QFETCH(QString, binary);
        QFETCH(QString, line);
        // A home of its own: the binary makes its private folder before it loads anything.
        const QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("runtime")));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           home.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess app;
        app.setProcessEnvironment(environment);
        app.start(binary, {});
        // A binary that does not refuse opens its window and runs on: end it, and fail.
        if (!app.waitForFinished(120000)) {
            app.kill();
            app.waitForFinished();
            QFAIL("the app started instead of refusing");
        }
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);  // no crash on the way out
        QCOMPARE(app.exitCode(), 1);
        QCOMPARE(QString::fromLocal8Bit(app.readAllStandardError()), line + '\n');
        QCOMPARE(app.readAllStandardOutput(), QByteArray());
    }
};

QTEST_MAIN(AssetFaultsTest)
#include "tst_asset_faults.moc"
