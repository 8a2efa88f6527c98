#include "App.h"

#include <QDir>

#include "AppFrames.h"
#include "StartUp.h"

namespace {

ProgressStore::Mirrors mirrorsOn(const Layout& title) {
    ProgressStore::Mirrors mirrors{};
    for (int slot = 1; slot <= ProgressStore::kSlots; ++slot)
        mirrors[size_t(slot - 1)] = &title.get<TextField>(QStringLiteral("txtp_%1").arg(slot));
    return mirrors;
}

}  // namespace

QString App::layoutPath(const QString& assetDirectory, const QString& name) {
    return QDir(assetDirectory).filePath(QStringLiteral("layouts/%1.svg").arg(name));
}

App::App(const Platform& platform)
    : timeline_(AppFrames::kTotal),
      stage_(platform.clock, timeline_),
      cues_(platform.sound),
      popIns_(stage_),
      shell_{stage_, timeline_, cues_, popIns_},
      intro_(Layout::load(layoutPath(platform.assetDirectory, QStringLiteral("intro")))),
      awal_(Layout::load(layoutPath(platform.assetDirectory, QStringLiteral("awal")))),
      pilih1_(Layout::load(layoutPath(platform.assetDirectory, QStringLiteral("pilih1")))),
      pilih2_(Layout::load(layoutPath(platform.assetDirectory, QStringLiteral("pilih2")))),
      loading1_(Layout::load(layoutPath(platform.assetDirectory, QStringLiteral("loading1")))),
      loading2_(Layout::load(layoutPath(platform.assetDirectory, QStringLiteral("loading2")))),
      progress_(platform.storage, mirrorsOn(awal_)),
      title_(shell_, awal_, [this] { progress_.loadProgress(); }),
      selection_(shell_, progress_, pilih1_, pilih2_) {
    buildTimeline();
}

const Layout& App::layoutOf(const QString& label) const {
    if (label == QStringLiteral("awal")) return awal_;
    if (label == QStringLiteral("pilih1")) return pilih1_;
    if (label == QStringLiteral("pilih2")) return pilih2_;
    if (label == QStringLiteral("loading1")) return loading1_;
    if (label == QStringLiteral("loading2")) return loading2_;
    return intro_;
}

void App::buildTimeline() {
    using namespace AppFrames;
    Timeline& t = timeline_;
    t.addLabel(QStringLiteral("awal"), kTitle);
    t.addLabel(QStringLiteral("pilih1"), kSelection1);
    t.addLabel(QStringLiteral("pilih2"), kSelection2);
    t.addLabel(QStringLiteral("loading1"), kLoading1);
    t.addLabel(QStringLiteral("loading2"), kLoading2);
    for (int picture = 1; picture <= kPictures; ++picture) {
        t.addLabel(pageLabel(picture), pageFrame(picture));
        t.addLabel(resultLabel(picture), resultFrame(picture));
    }

    t.addScene(1, kIntroLast, intro_.root());
    t.addScene(kTitle, kTitle, awal_.root());
    t.addScene(kSelection1, kSelection1, pilih1_.root());
    t.addScene(kSelection2, kSelection2, pilih2_.root());
    t.addScene(kLoading1, kLoading1Last, loading1_.root());
    t.addScene(kLoading2, kLoading2Last, loading2_.root());

    // The 32 frame actions.
    t.setFrameAction(1, [this] { startUpActions(shell_, [this] { progress_.ensureFiles(); }); });
    t.setFrameAction(kTitle, [this] { title_.enter(); });
    t.setFrameAction(kSelection1, [this] { selection_.enterPilih1(); });
    t.setFrameAction(kSelection2, [this] { selection_.enterPilih2(); });
    for (int picture = 1; picture <= kPictures; ++picture) {
        t.setFrameAction(pageFrame(picture), [this] { timeline_.stop(); });
        t.setFrameAction(resultFrame(picture), [this] { timeline_.stop(); });
    }
    t.setFrameAction(kLoading1, [this] { timeline_.play(); });
    t.setFrameAction(kLoading1Last, [this] { shell_.move(QStringLiteral("pilih1")); });
    t.setFrameAction(kLoading2, [this] { timeline_.play(); });
    t.setFrameAction(kLoading2Last, [this] { shell_.move(QStringLiteral("pilih2")); });
}
