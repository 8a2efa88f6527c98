#include "Monkey.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPointingDevice>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "AppFrames.h"
#include "NoAdNetwork.h"
#include "Palette.h"
#include "SimulatedAdNetwork.h"
#include "SoundSetting.h"
#include "display/Shape.h"
#include "stage/EchoGuard.h"
#include "window/Window.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator counts for itself; GCC ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// Files and the heap are compared with the model this often, and at the end; files also after
// every save and launch.
constexpr long kCheckpointEvents = 1000;
// What a launch parses and lays out lazily has settled by this age: later growth is growth.
constexpr long kSettledEvents = 5000;
// From the first half of a run to the second the seeds grow by 0.01 to 0.06 MiB, and by up to
// 0.16 in the sanitizers' short runs; 200 bytes kept for good at each page's entry make it
// 0.38 to 0.46.
constexpr double kHalvesLimitMiB = 0.25;
// Settled launches grow by 0 to 3.6 KiB every thousand events, run to run; 400 bytes a page
// holds on to at each of its entries make it 7.7 to 11.6. Short runs have too few settled
// events to tell the two apart.
constexpr double kSettledLimitKiBPerThousand = 6.0;
constexpr long kSettledEventsJudged = 50000;
constexpr int kRecentEvents = 16;

const QString kZero = QStringLiteral("0");
const QString kOne = QStringLiteral("1");

// Bytes the program holds on the heap now: with a sanitizer, its own allocator's count.
double heapMiB() {
#if defined(__SANITIZE_ADDRESS__)
    return double(__sanitizer_get_current_allocated_bytes()) / (1 << 20);
#else
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1 << 20);
#endif
}

const char* stepName(int step) {
    static const char* const names[] = {"frame tick", "press", "release", "back key"};
    return names[step];
}

void collectTappable(DisplayObject& object, std::vector<DisplayObject*>& out) {
    for (DisplayObject* child : object.drawnChildren()) {
        if (!child->visible()) continue;
        if (child->isTappable()) out.push_back(child);
        collectTappable(*child, out);
    }
}

// Every node of a tree, shown or not, in document order; but for the celebration, which the
// result screens share, and the try-again message, which the pages share: each screen takes it
// over when entered, so it is no screen's own.
void forEachNode(DisplayObject& object, const std::function<void(DisplayObject&)>& visit) {
    if (object.name() == QLatin1String("kodok") || object.name() == QLatin1String("pesansalah"))
        return;
    visit(object);
    for (const auto& child : object.children()) forEachNode(*child, visit);
}

// The picture of a result screen ("hc_4"), else 0.
int resultPicture(const QString& screen) {
    return screen.startsWith(QLatin1String("hc_")) ? screen.mid(3).toInt() : 0;
}

}  // namespace

Monkey::Monkey(const MonkeyOptions& options) : options_(options), random_(options.seed) {
    held_.fill(QByteArrayLiteral("0"));
    if (!folder_.isValid()) throw std::runtime_error("no temporary folder for the app's files");
    touchscreen_ = QTest::createTouchDevice();
}

Monkey::~Monkey() {
    // The window shows the app's stage, and the app holds on to the ad network, until gone.
    window_.reset();
    h_.reset();
}

MonkeyResult Monkey::run() {
    try {
        launch();
        for (event_ = 1; event_ <= options_.events; ++event_) {
            nextEvent();
            if (h_->stage().hasQuit())
                restart("the exit button ended the app; the child opens it again");
            if (event_ % kCheckpointEvents == 0) checkpoint();
            result_.events = event_;
        }
        checkpoint();
        checkHeap();
    } catch (const MonkeyFailure& failure) {
        result_.failure = QString::fromUtf8(failure.what());
    } catch (const std::exception& error) {
        result_.failure = QStringLiteral("the app threw: ") + QString::fromUtf8(error.what());
    }
    if (result_.failure) result_.failedAt = std::clamp(event_, 1L, options_.events);
    result_.picturesCompleted = int(std::count(held_.begin(), held_.end(), QByteArray("1")));
    result_.screensVisited = int(visited_.size());
    result_.lastEvents = QStringList(recent_.begin(), recent_.end());
    return result_;
}

void Monkey::launch() {
    window_.reset();
    h_.reset();
    network_.reset();
    simulated_ = nullptr;
    probed_.clear();
    loadedThisLaunch_ = false;
    pressed_ = nullptr;
    pressEchoes_ = false;
    echoFrom_.reset();
    pageOpenedBy_.reset();
    regions_.clear();
    if (result_.launches > 0) editFilesFromOutside();
    h_ = std::make_unique<Harness>(folder_.path());
    if (options_.network == Network::Simulated) {
        auto simulated = std::make_unique<SimulatedAdNetwork>(h_->clock);
        simulated_ = simulated.get();
        network_ = std::move(simulated);
    } else {
        network_ = std::make_unique<NoAdNetwork>();
    }
    h_->launch(network_.get());
    window_ = std::make_unique<Window>(&h_->stage());
    ++result_.launches;
    launchedAt_ = event_;
    wasInterstitialShowing_ = false;
    discover();
    screenEntered(screenName());
    checkTimeline();
    checkProgressOnDisk();
}

void Monkey::restart(const char* why) {
    note(QString::fromLatin1(why));
    launch();
}

// ---- the event mix ----

void Monkey::nextEvent() {
    enum Event {
        Tick,
        Ticks,
        ClockJump,
        TapNamed,
        TapAnywhere,
        DoubleTap,
        ToddlerTaps,
        RestlessTaps,
        SecondFinger,
        Slide,
        BackKey,
        ColourByKey,
        CloseAdvert,
        Render,
        Restart,
        Count
    };
    // Out of about ten thousand. Named taps dominate, so the monkey goes through doors rather
    // than poking at the background; ticks come often enough for pop-ins, interludes and
    // adverts to get on.
    std::array<int, Count> weight{};
    weight[Tick] = 1400;
    weight[Ticks] = 400;
    weight[ClockJump] = 150;
    weight[TapNamed] = 4500;
    weight[TapAnywhere] = 1200;
    weight[DoubleTap] = 500;
    weight[ToddlerTaps] = 600;
    weight[RestlessTaps] = 200;
    weight[SecondFinger] = 150;
    weight[Slide] = 500;
    weight[BackKey] = 400;
    weight[Render] = 10;
    weight[Restart] = 1;
    const int picture = currentPicture();
    const bool advert = interstitialShowing();
    // Coloring by the key now and then gets pictures completed, so result screens, saves and
    // the second selection screen come into play.
    if (picture && !advert) weight[ColourByKey] = 500;
    if (advert) weight[CloseAdvert] = 4000;

    int total = 0;
    for (int w : weight) total += w;
    int draw = random_.below(total);
    int event = 0;
    while (draw >= weight[size_t(event)]) draw -= weight[size_t(event++)];

    switch (event) {
        case Tick:
            note(QStringLiteral("frame tick"));
            tick();
            break;
        case Ticks: {
            // Mostly a moment; now and then long enough for an interlude to run out.
            const int count =
                random_.chance(0.2) ? random_.between(100, 300) : random_.between(2, 30);
            note(QStringLiteral("%1 frame ticks").arg(count));
            for (int i = 0; i < count; ++i) tick();
            break;
        }
        case ClockJump:
            jumpClock();
            break;
        case TapNamed:
            tapNamed();
            break;
        case TapAnywhere:
            tapAnywhere();
            break;
        case DoubleTap:
            doubleTap();
            break;
        case ToddlerTaps:
            toddlerTaps();
            break;
        case RestlessTaps:
            restlessTaps();
            break;
        case SecondFinger:
            secondFinger();
            break;
        case Slide:
            slide();
            break;
        case BackKey:
            note(QStringLiteral("back key"));
            backKey();
            break;
        case ColourByKey:
            colourByKey(picture);
            break;
        case CloseAdvert:
            closeAdvert();
            break;
        case Render:
            render();
            break;
        case Restart:
            restart("the app killed and opened again");
            break;
    }
}

std::vector<DisplayObject*> Monkey::tappableObjects() const {
    std::vector<DisplayObject*> objects;
    if (Clip* root = h_->stage().screen()) collectTappable(*root, objects);
    return objects;
}

QPointF Monkey::anyPoint() {
    for (int attempt = 0;; ++attempt) {
        // A few land in the letterbox, outside the design area, as a window's edge would give.
        const QPointF point = random_.chance(0.03)
                                  ? QPointF(random_.between(-40, Stage::kDesignWidth + 40),
                                            random_.between(-40, Stage::kDesignHeight + 40))
                                  : QPointF(random_.unit() * Stage::kDesignWidth,
                                            random_.unit() * Stage::kDesignHeight);
        // Most points that would land on the exit button land elsewhere: an app that lives
        // long gets more screen visits to go wrong on. It still ends now and then.
        if (attempt == 3 || !isExitButton(h_->stage().hitTest(point)) || random_.chance(0.05))
            return point;
    }
}

bool Monkey::isExitButton(const DisplayObject* object) const {
    return object && object->name() == QLatin1String("btn_keluar1");
}

std::optional<QPointF> Monkey::pointOn(const DisplayObject& object) {
    // Anywhere on the object, not only near its middle: a few random points of its box, the
    // first that the hit test gives to the object.
    const QRectF box = object.globalTransform().mapRect(object.contentBounds()) &
                       QRectF(0, 0, Stage::kDesignWidth, Stage::kDesignHeight);
    if (box.isEmpty()) return std::nullopt;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QPointF point(box.left() + random_.unit() * box.width(),
                            box.top() + random_.unit() * box.height());
        if (h_->stage().hitTest(point) == &object) return point;
    }
    return std::nullopt;
}

DisplayObject* Monkey::someObject() {
    std::vector<DisplayObject*> objects = tappableObjects();
    // The exit button ends the app; a child finds it now and then, not at every title visit.
    if (objects.size() > 1 && !random_.chance(0.02))
        std::erase_if(objects, [this](const DisplayObject* o) { return isExitButton(o); });
    return objects.empty() ? nullptr : objects[size_t(random_.below(int(objects.size())))];
}

void Monkey::tapNamed() {
    const DisplayObject* target = someObject();
    const auto point = target ? pointOn(*target) : std::nullopt;
    if (!point) {
        // Popping in from nothing, or covered: the finger lands somewhere else.
        if (target) note(QStringLiteral("tap %1: no point reaches it").arg(target->path()));
        tapAnywhere();
        return;
    }
    note(QStringLiteral("tap %1 at (%2, %3)").arg(target->path()).arg(point->x()).arg(point->y()));
    tap(*point);
}

void Monkey::tapAnywhere() {
    const QPointF point = anyPoint();
    note(QStringLiteral("tap at (%1, %2)").arg(point.x()).arg(point.y()));
    tap(point);
}

void Monkey::doubleTap() {
    std::optional<QPointF> point;
    if (random_.chance(0.5))
        if (const DisplayObject* object = someObject()) point = pointOn(*object);
    if (!point) point = anyPoint();
    const int gap = random_.between(0, 8);
    note(QStringLiteral("double tap at (%1, %2), %3 ticks apart")
             .arg(point->x())
             .arg(point->y())
             .arg(gap));
    tap(*point);
    for (int i = 0; i < gap; ++i) tick();
    tap(*point);
}

void Monkey::toddlerTaps() {
    std::optional<QPointF> spot;
    if (random_.chance(0.6))
        if (const DisplayObject* object = someObject()) spot = pointOn(*object);
    if (!spot) spot = anyPoint();
    const int taps = random_.chance(0.35) ? 3 : 2;
    note(QStringLiteral("%1 taps at (%2, %3)").arg(taps).arg(spot->x()).arg(spot->y()));
    ++result_.bursts;
    for (int i = 0; i < taps; ++i) {
        if (i > 0) {
            // 30 to 600 ms between the taps, in frame ticks of 1/60 s.
            const int gap = random_.between(2, 36);
            for (int t = 0; t < gap; ++t) tick();
        }
        // Half the time the finger lands a little off the spot.
        const QPointF off = random_.chance(0.5)
                                ? QPointF(random_.between(-20, 20), random_.between(-20, 20))
                                : QPointF();
        note(QStringLiteral("tap %1 of %2 at (%3, %4)")
                 .arg(i + 1)
                 .arg(taps)
                 .arg((*spot + off).x())
                 .arg((*spot + off).y()));
        tap(*spot + off);
    }
}

void Monkey::restlessTaps() {
    // Right after whatever came before: during pop-ins, interludes and adverts.
    const int taps = random_.between(3, 8);
    for (int i = 0; i < taps; ++i) {
        const int gap = random_.between(1, 12);
        for (int t = 0; t < gap; ++t) tick();
        if (random_.chance(0.5))
            tapNamed();
        else
            tapAnywhere();
    }
}

void Monkey::secondFinger() {
    Window& window = *window_;
    // Whole pixels, as the window takes touches.
    const QPointF first = (random_.chance(0.7) ? [this] {
        if (const DisplayObject* object = someObject())
            if (const auto point = pointOn(*object)) return *point;
        return anyPoint();
    }()
                                               : anyPoint())
                              .toPoint();
    const QPointF second = anyPoint().toPoint();
    const bool firstLiftsFirst = random_.chance(0.4);
    note(QStringLiteral("finger at (%1, %2), a second at (%3, %4), %5 lifts first")
             .arg(first.x())
             .arg(first.y())
             .arg(second.x())
             .arg(second.y())
             .arg(firstLiftsFirst ? QLatin1String("the first") : QLatin1String("the second")));
    ++result_.secondFingers;
    // Through the real window's touch handling, delivered at once: the event loop, which
    // would tick the app by the wall clock, never runs.
    auto touch = [&] { return QTest::touchEvent(&window, touchscreen_, false); };
    auto secondDoesNothing = [&](const std::function<void()>& deliver) {
        const Before was = before();
        const auto pressedBefore = pressed_;
        deliver();
        if (entries_ != was.entries || h_->sound.events.size() != was.sounds)
            fail(QStringLiteral("a second finger acted"));
        pressed_ = pressedBefore;
        afterStep(Step::Press, was);
    };
    press(first, [&] { touch().press(0, first.toPoint()).commit(false); });
    if (h_->stage().hasQuit()) return;
    secondDoesNothing([&] { touch().stationary(0).press(1, second.toPoint()).commit(false); });
    if (firstLiftsFirst) {
        release(first, [&] { touch().release(0, first.toPoint()).stationary(1).commit(false); });
        if (h_->stage().hasQuit()) return;
        secondDoesNothing([&] { touch().release(1, second.toPoint()).commit(false); });
    } else {
        secondDoesNothing(
            [&] { touch().stationary(0).release(1, second.toPoint()).commit(false); });
        release(first, [&] { touch().release(0, first.toPoint()).commit(false); });
    }
}

void Monkey::slide() {
    auto somewhere = [this] {
        if (random_.chance(0.7))
            if (const DisplayObject* object = someObject())
                if (const auto point = pointOn(*object)) return *point;
        return anyPoint();
    };
    const QPointF from = somewhere();
    // Now and then a long press, of a second to four.
    const int hold = random_.chance(0.25) ? random_.between(60, 240) : random_.between(0, 40);
    if (hold >= 60) ++result_.longPresses;
    const bool stays = random_.chance(0.3);  // a long press that lifts where it came down
    press(from);
    for (int i = 0; i < hold; ++i) tick();
    const QPointF to = stays ? from : somewhere();
    note(QStringLiteral("press at (%1, %2), %3 ticks, release at (%4, %5)")
             .arg(from.x())
             .arg(from.y())
             .arg(hold)
             .arg(to.x())
             .arg(to.y()));
    release(to);
}

bool Monkey::tapObject(const QString& name) {
    // The wrong-answer message covers part of the page for a second or two; a child waits.
    for (int attempt = 0; attempt < 4; ++attempt) {
        Clip* root = h_->stage().screen();
        DisplayObject* object = root ? root->find(name) : nullptr;
        if (!object) return false;
        // Where random points miss (a thin region), the stage's own search finds one.
        auto point = pointOn(*object);
        if (!point) point = h_->stage().tapPoint(*object);
        if (point) {
            tap(*point);
            return true;
        }
        for (int i = 0; i < 40; ++i) tick();
    }
    return false;
}

void Monkey::colourByKey(int picture) {
    const PictureCatalogue::Entry& entry = PictureCatalogue::entry(picture);
    note(QStringLiteral("color %1 by its key, then OK").arg(AppFrames::pageLabel(picture)));
    // A child who sets out to colour has looked at the page: past the echo interval.
    while (echoFrom_ && h_->clock.seconds() - echoFrom_->when < EchoGuard::kSeconds + 0.02) tick();
    // Now and then one region gets the next shade along, as a child slips: OK must not pass.
    const int slip = random_.chance(0.3) ? random_.between(1, entry.regionCount) : 0;
    for (int region = 1; region <= entry.regionCount; ++region) {
        const int shade =
            region == slip ? entry.expectedShade(region) % 48 + 1 : entry.expectedShade(region);
        const QString pencil = Palette::pencilName(shade);
        const QString regionName = QStringLiteral("a%1").arg(region);
        if (!tapObject(pencil) || !tapObject(Palette::swatchName(shade)) ||
            !tapObject(regionName)) {
            note(QStringLiteral("gave up coloring at %1").arg(regionName));
            return;
        }
    }
    if (!tapObject(QStringLiteral("btnok_%1").arg(picture))) {
        note(QStringLiteral("gave up: no point reaches OK"));
        return;
    }
    if (slip) return;  // the result screen, if OK led there, failed the step already
    if (screenName() != AppFrames::resultLabel(picture))
        fail(QStringLiteral("every region colored by its key, yet OK led to \"%1\", not \"%2\"; "
                            "%3 of %4 regions right")
                 .arg(screenName(), AppFrames::resultLabel(picture))
                 .arg(h_->app().coloringPage(picture).nilaibenar())
                 .arg(entry.regionCount));
}

void Monkey::jumpClock() {
    // From a second to four hours: the device asleep, the app in the background.
    const double seconds = std::exp(random_.unit() * std::log(4 * 3600.0));
    note(QStringLiteral("clock jumps %1 s, then a frame tick").arg(seconds, 0, 'f', 1));
    h_->clock.advance(seconds);
    tick();
}

void Monkey::render() {
    // Window sizes of a laptop, a full-HD screen, a phone upright and a small window.
    static const QSize sizes[] = {{1280, 720}, {1920, 1080}, {412, 915}, {640, 480}};
    const QSize size = sizes[random_.below(4)];
    note(QStringLiteral("draw the window at %1x%2").arg(size.width()).arg(size.height()));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    h_->stage().render(painter, size);
    painter.end();
    if (h_->stage().needsRedraw(size))
        fail(QStringLiteral("the stage wants drawing again right after it was drawn"));
}

void Monkey::closeAdvert() {
    const QRectF close = SimulatedAdNetwork::closeButton();
    const QPointF inside(close.left() + random_.unit() * close.width(),
                         close.top() + random_.unit() * close.height());
    switch (random_.below(3)) {
        case 0:
            note(QStringLiteral("tap the advert's close button at (%1, %2)")
                     .arg(inside.x())
                     .arg(inside.y()));
            tap(inside);
            if (!pressEchoes_ && interstitialShowing())
                fail(QStringLiteral("a tap on its close button left the advert up"));
            break;
        case 1:
            note(QStringLiteral("back key on the advert"));
            backKey();
            if (interstitialShowing()) fail(QStringLiteral("the back key left the advert up"));
            break;
        default: {
            const QPointF away = anyPoint();
            note(QStringLiteral("press the advert's close button, slide off to (%1, %2)")
                     .arg(away.x())
                     .arg(away.y()));
            press(inside);
            release(away);
            if (!close.contains(away) && !interstitialShowing())
                fail(QStringLiteral("a press that slid off the close button closed the advert"));
        }
    }
}

// ---- steps ----

Monkey::Before Monkey::before() const {
    return {entries_, h_->sound.events.size(), screenName(), interstitialShowing()};
}

void Monkey::tick() {
    if (h_->stage().hasQuit()) return;  // the rest of the gesture never arrives
    const Before was = before();
    h_->frames(1);
    afterStep(Step::Tick, was);
}

bool Monkey::isEcho(QPointF point, double now) const {
    return echoFrom_ && now - echoFrom_->when < EchoGuard::kSeconds &&
           now - screenChangedAt_ < EchoGuard::kLongest &&
           std::hypot(point.x() - echoFrom_->point.x(), point.y() - echoFrom_->point.y()) <
               EchoGuard::kRadius;
}

void Monkey::press(QPointF point, const std::function<void()>& deliver) {
    if (h_->stage().hasQuit()) return;  // the rest of the gesture never arrives
    const Before was = before();
    pressedAt_ = point;
    pressedWhen_ = h_->clock.seconds();
    pressEchoes_ = isEcho(point, pressedWhen_);
    if (pressEchoes_) ++result_.echoes;
    // An echo reaches nothing, an advert neither.
    pressed_ = was.captured || pressEchoes_ ? nullptr : h_->stage().hitTest(point);
    if (deliver)
        deliver();
    else
        h_->stage().press(point);
    afterStep(Step::Press, was);
}

void Monkey::release(QPointF point, const std::function<void()>& deliver) {
    if (h_->stage().hasQuit()) return;  // the rest of the gesture never arrives
    const Before was = before();
    const int frameBefore = h_->frame();
    DisplayObject* pressed = std::exchange(pressed_, nullptr);
    // Asked before the release, and without lifting the down look: whether the release
    // lifts it is one of the things checked below.
    const bool sameObject =
        !was.captured && pressed && h_->stage().hitTestOnRelease(point, pressed) == pressed;
    const auto tintBefore = pressed ? pressed->tint() : std::nullopt;
    if (deliver)
        deliver();
    else
        h_->stage().release(point);
    if (pressed && pressed->kind() == DisplayObject::Kind::Button &&
        static_cast<Button*>(pressed)->isPressed())
        fail(QStringLiteral("%1 still shows its down look after the release").arg(pressed->path()));
    const bool acted = entries_ != was.entries || h_->sound.events.size() != was.sounds;
    if (pressEchoes_ && (acted || interstitialShowing() != was.captured))
        fail(QStringLiteral("a tap %1 s after and %2 px from the tap that entered \"%3\" acted on "
                            "it")
                 .arg(pressedWhen_ - echoFrom_->when, 0, 'f', 3)
                 .arg(std::hypot(pressedAt_.x() - echoFrom_->point.x(),
                                 pressedAt_.y() - echoFrom_->point.y()),
                      0, 'f', 1)
                 .arg(was.screen));
    if (!sameObject && acted)
        fail(QStringLiteral("a release away from what was pressed acted as a tap"));
    const double now = h_->clock.seconds();
    const bool changedScreen = h_->frame() != frameBefore || entries_ != was.entries;
    // An echo keeps the burst going about the spot of the tap that changed the screen.
    if (pressEchoes_)
        echoFrom_->when = now;
    else if (changedScreen)
        echoFrom_ = Spot{point, screenChangedAt_ = now};
    if (changedScreen && !pressEchoes_)
        pageOpenedBy_ = currentPicture() ? std::optional<Spot>(Spot{point, now}) : std::nullopt;
    pressEchoes_ = false;
    // A region's tap took if it rang, or, with the sound turned off, if it changed the tint.
    if (sameObject && !changedScreen && currentPicture() &&
        (h_->sound.events.mid(was.sounds).contains(QStringLiteral("play tring")) ||
         pressed->tint() != tintBefore)) {
        static const QRegularExpression regionName(QStringLiteral("^a(\\d+)$"));
        const auto match = regionName.match(pressed->name());
        const auto* shown =
            dynamic_cast<TextField*>(h_->stage().screen()->find(QStringLiteral("txt_klik")));
        if (match.hasMatch() && shown) applied_[match.captured(1).toInt()] = shown->text().toInt();
    }
    afterStep(Step::Release, was);
}

void Monkey::backKey() {
    if (h_->stage().hasQuit()) return;  // the rest of the gesture never arrives
    const Before was = before();
    h_->backKey();
    afterStep(Step::Key, was);
}

// ---- the rules ----

QString Monkey::screenName() const {
    using namespace AppFrames;
    const int frame = h_->frame();
    if (frame >= 1 && frame <= kIntroLast) return QStringLiteral("intro");
    if (frame >= kLoading1 && frame <= kLoading1Last) return QStringLiteral("loading1");
    if (frame >= kLoading2 && frame <= kLoading2Last) return QStringLiteral("loading2");
    return h_->label();  // empty where no screen stands
}

bool Monkey::interstitialShowing() const {
    return simulated_ && simulated_->isInterstitialShowing();
}

int Monkey::currentPicture() const {
    for (int picture = 1; picture <= PictureCatalogue::kPictures; ++picture)
        if (h_->frame() == AppFrames::pageFrame(picture)) return picture;
    return 0;
}

namespace {

// The probe on a screen's root: it says when the tree it is on goes (the app lets go of the
// trees of screens it shows now and then), so a tree made later at the same address is probed
// afresh.
class Probe : public DisplayObject {
public:
    explicit Probe(std::function<void()> gone)
        : DisplayObject(Kind::Group, QString()), gone_(std::move(gone)) {}
    ~Probe() override { gone_(); }

private:
    std::function<void()> gone_;
};

}  // namespace

bool Monkey::discover() {
    Clip* root = h_->stage().screen();
    if (!root || probed_.count(root)) return false;
    auto probe = std::make_unique<Probe>([this, root] { probed_.erase(root); });
    probe->setEnterHook([this] { ++entries_; });
    root->addChild(std::move(probe));
    probed_[root] = screenName();
    return true;
}

void Monkey::afterStep(Step step, const Before& was) {
    long entered = entries_ - was.entries;
    // A screen seen for the first time this launch got its probe only now, after its entry.
    if (discover()) ++entered;
    result_.moves += entered;
    const QString screen = screenName();
    const bool cued = h_->sound.events.size() != was.sounds;
    h_->sound.events.clear();

    if (entered > 1)
        fail(QStringLiteral("one %1 entered %2 screens, ending on \"%3\"")
                 .arg(QLatin1String(stepName(int(step))))
                 .arg(entered)
                 .arg(screen));
    if ((step == Step::Press || step == Step::Key) && entered)
        fail(QStringLiteral("a %1 moved from \"%2\" to \"%3\"")
                 .arg(QLatin1String(stepName(int(step))), was.screen, screen));
    if (was.captured && step != Step::Tick && (entered || cued))
        fail(QStringLiteral("a %1 on the advert reached the app underneath")
                 .arg(QLatin1String(stepName(int(step)))));
    if (h_->stage().hasQuit() && (step != Step::Release || was.screen != QLatin1String("awal")))
        fail(QStringLiteral("the app ended after a %1 on \"%2\"")
                 .arg(QLatin1String(stepName(int(step))), was.screen));
    checkTimeline();

    if (screen != was.screen) {
        // The intro and the interludes run into one screen each, whatever happens meanwhile.
        const QString lands = was.screen == QLatin1String("intro")      ? QStringLiteral("awal")
                              : was.screen == QLatin1String("loading1") ? QStringLiteral("pilih1")
                              : was.screen == QLatin1String("loading2") ? QStringLiteral("pilih2")
                                                                        : screen;
        if (screen != lands)
            fail(QStringLiteral("\"%1\" ran into \"%2\", not \"%3\"")
                     .arg(was.screen, screen, lands));
    }
    if (const int picture = resultPicture(screen);
        picture && was.screen == AppFrames::pageLabel(picture)) {
        // OK led to the result screen: every region of the picture was tapped, on this visit,
        // with its key's shade showing. One region wrong or untouched, and it must not.
        const PictureCatalogue::Entry& entry = PictureCatalogue::entry(picture);
        for (int region = 1; region <= entry.regionCount; ++region) {
            const auto it = applied_.find(region);
            if (it == applied_.end() || it->second != entry.expectedShade(region))
                fail(QStringLiteral("pc_%1 completed with a%2 %3 (its key: %4)")
                         .arg(picture)
                         .arg(region)
                         .arg(it == applied_.end() ? QStringLiteral("untouched")
                                                   : QStringLiteral("given %1").arg(it->second))
                         .arg(entry.expectedShade(region)));
        }
    }
    if (const int picture = resultPicture(was.screen); picture && screen != was.screen) {
        // Leaving a result screen by its button is where a picture becomes completed.
        held_[size_t(picture)] = "1";
        ++result_.completions;
        if (entered) screenEntered(screen);
        checkProgressOnDisk();
    } else if (entered) {
        screenEntered(screen);
    }
    checkProgressInMemory();
    if (const int picture = currentPicture()) checkPage(picture, false);

    const bool showing = interstitialShowing();
    if (showing && !wasInterstitialShowing_) ++result_.interstitialsShown;
    wasInterstitialShowing_ = showing;
}

void Monkey::screenEntered(const QString& screen) {
    visited_.insert(screen);
    if (screen.startsWith(QLatin1String("pc_"))) applied_.clear();
    if (screen == QLatin1String("awal")) loadedThisLaunch_ = true;

    // The tree of a screen never grows, and every entry leaves each object with the same
    // handlers as the first entry did: handlers attached again under new keys would pile up.
    ScreenRecord now;
    forEachNode(*h_->stage().screen(), [&](DisplayObject& object) {
        ++now.nodes;
        now.handlerCounts.push_back(object.tapHandlerCount());
    });
    const auto known = screens_.find(screen);
    if (known == screens_.end()) {
        screens_.emplace(screen, std::move(now));
    } else if (now.nodes != known->second.nodes) {
        fail(QStringLiteral("\"%1\" has %2 objects now, %3 when first entered")
                 .arg(screen)
                 .arg(now.nodes)
                 .arg(known->second.nodes));
    } else if (now.handlerCounts != known->second.handlerCounts) {
        int index = 0;
        QString path;
        forEachNode(*h_->stage().screen(), [&](DisplayObject& object) {
            if (path.isEmpty() &&
                object.tapHandlerCount() != known->second.handlerCounts[size_t(index)])
                path = QStringLiteral("%1 carries %2 tap handlers, %3 on the first entry")
                           .arg(object.path())
                           .arg(object.tapHandlerCount())
                           .arg(known->second.handlerCounts[size_t(index)]);
            ++index;
        });
        fail(QStringLiteral("entering \"%1\" again: %2").arg(screen, path));
    }

    if (screen.startsWith(QLatin1String("pc_"))) checkPage(screen.mid(3).toInt(), true);
    if (screen == QLatin1String("pilih1")) {
        quint32 sum = 0;  // the values sum as 32-bit values do, wrapping
        for (const PictureCatalogue::Entry& entry : PictureCatalogue::kEntries)
            if (entry.selectionScreen == 1) sum += quint32(heldValue(entry.picture));
        countAtLastSelection1_ = qint32(sum);
    }
    checkScreenMarks(screen);
}

void Monkey::checkTimeline() const {
    const Timeline& timeline = h_->app().timeline();
    const QString screen = screenName();
    if (!h_->stage().screen())
        fail(QStringLiteral("frame %1 shows no screen").arg(timeline.currentFrame()));
    if (screen.isEmpty())
        fail(QStringLiteral("the timeline stands on frame %1, on no screen, intro or interlude")
                 .arg(timeline.currentFrame()));
    const bool moving =
        screen == QLatin1String("intro") || screen.startsWith(QLatin1String("loading"));
    if (timeline.isPlaying() != moving)
        fail(QStringLiteral("the timeline is %1 on \"%2\" (frame %3)")
                 .arg(timeline.isPlaying() ? QLatin1String("playing") : QLatin1String("stopped"),
                      screen)
                 .arg(timeline.currentFrame()));
    if (screen == QLatin1String("intro") && loadedThisLaunch_)
        fail(QStringLiteral("the intro plays again after the title"));
}

void Monkey::editFilesFromOutside() {
    static const QByteArray kNearTheLimits[] = {"2147483647", "-2147483648", "4294967295",
                                                "2147483648", "0x7fffffff",  "-1"};
    for (int picture = 1; picture <= PictureCatalogue::kPictures; ++picture) {
        if (held_[size_t(picture)] == "1" || !random_.chance(0.1)) continue;
        const QByteArray value = kNearTheLimits[random_.below(int(std::size(kNearTheLimits)))];
        QFile file(QDir(folder_.path()).filePath(ProgressStore::fileName(picture)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(value) < 0)
            fail(QStringLiteral("cannot edit %1").arg(file.fileName()));
        held_[size_t(picture)] = value;
    }
}

qint32 Monkey::heldValue(int picture) const {
    return parseProgress(QString::fromLatin1(held_[size_t(picture)]));
}

void Monkey::checkProgressInMemory() const {
    // The title screen reads the files on its entry; before that the app has read nothing.
    if (!loadedThisLaunch_) return;
    ProgressStore& progress = h_->app().progress();
    for (int slot = 1; slot <= ProgressStore::kSlots; ++slot) {
        const QByteArray held = slot <= PictureCatalogue::kPictures ? held_[size_t(slot)] : "0";
        if (progress.indeksp(slot) != parseProgress(QString::fromLatin1(held)) ||
            progress.txtp(slot).text() != QString::fromLatin1(held))
            fail(QStringLiteral("slot %1 holds %2 (\"%3\") in memory; its file \"%4\"")
                     .arg(slot)
                     .arg(progress.indeksp(slot))
                     .arg(progress.txtp(slot).text(), QString::fromLatin1(held)));
    }
}

void Monkey::checkProgressOnDisk() const {
    QStringList expected;
    for (int slot = 1; slot <= ProgressStore::kSlots; ++slot)
        expected << ProgressStore::fileName(slot);
    QStringList present = QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // The title's speaker keeps its choice beside them, once it has been tapped.
    if (present.contains(SoundSetting::fileName())) {
        expected << SoundSetting::fileName();
        QFile setting(QDir(folder_.path()).filePath(SoundSetting::fileName()));
        const QByteArray held = setting.open(QIODevice::ReadOnly) ? setting.readAll() : "?";
        if (held != "on" && held != "off")
            fail(QStringLiteral("the sound setting holds \"%1\"").arg(QString::fromLatin1(held)));
    }
    std::sort(expected.begin(), expected.end());
    std::sort(present.begin(), present.end());
    if (present != expected)
        fail(QStringLiteral("the app's folder holds %1").arg(present.join(QLatin1String(", "))));
    for (int slot = 1; slot <= ProgressStore::kSlots; ++slot) {
        const QByteArray held = slot <= PictureCatalogue::kPictures ? held_[size_t(slot)] : "0";
        QString error;
        const auto bytes = h_->storage().readAll(ProgressStore::fileName(slot), &error);
        if (!bytes)
            fail(QStringLiteral("%1 unreadable: %2").arg(ProgressStore::fileName(slot), error));
        if (*bytes != held)
            fail(QStringLiteral("%1 holds \"%2\", not \"%3\"")
                     .arg(ProgressStore::fileName(slot), QString::fromUtf8(*bytes),
                          QString::fromLatin1(held)));
    }
}

void Monkey::checkScreenMarks(const QString& screen) const {
    const int selection = screen == QLatin1String("pilih1")   ? 1
                          : screen == QLatin1String("pilih2") ? 2
                                                              : 0;
    if (!selection) return;
    const Clip& root = *h_->stage().screen();
    const qint32 done = h_->app().selection().totbintang1();
    if (selection == 2 && done != countAtLastSelection1_)
        fail(QStringLiteral("screen 2 counts %1 pictures of screen 1 done; %2 were at its latest "
                            "entry")
                 .arg(done)
                 .arg(countAtLastSelection1_));
    for (const PictureCatalogue::Entry& entry : PictureCatalogue::kEntries) {
        if (entry.selectionScreen != selection) continue;
        const auto* button =
            static_cast<const Clip*>(root.find(QStringLiteral("btnkepc_%1").arg(entry.picture)));
        const bool completed = heldValue(entry.picture) == 1;  // a mark shows exactly 1
        if (button->currentFrame() != (completed ? 2 : 1))
            fail(QStringLiteral("picture %1, %2, shows frame %3 of its button")
                     .arg(entry.picture)
                     .arg(completed ? QLatin1String("completed") : QLatin1String("not completed"))
                     .arg(button->currentFrame()));
        if (selection != 2) continue;
        const bool locked = root.find(QStringLiteral("gembok_%1").arg(entry.picture))->visible();
        if (locked != (done != 6))
            fail(QStringLiteral("picture %1 is %2 with %3 of 6 done")
                     .arg(entry.picture)
                     .arg(locked ? QLatin1String("padlocked") : QLatin1String("open"))
                     .arg(done));
    }
}

std::vector<DisplayObject*>& Monkey::regionsOf(int picture) {
    auto& regions = regions_[picture];
    if (regions.empty())
        for (int k = 1; k <= PictureCatalogue::entry(picture).regionCount; ++k)
            regions.push_back(h_->stage().screen()->find(QStringLiteral("a%1").arg(k)));
    return regions;
}

void Monkey::checkPage(int picture, bool entered) {
    const ColoringPage& page = h_->app().coloringPage(picture);
    const auto& regions = regionsOf(picture);
    bool tinted = false;
    for (size_t i = 0; i < regions.size(); ++i) {
        const int region = int(i) + 1;
        const bool shows = bool(regions[i]->tint());
        tinted |= shows;
        // The check counts only regions tapped on this visit, and every tap tints.
        if (entered && (shows || page.flag(region) != 0))
            fail(QStringLiteral("pc_%1 entered again with a%2 %3 and flagged %4")
                     .arg(picture)
                     .arg(region)
                     .arg(shows ? QLatin1String("tinted") : QLatin1String("untinted"))
                     .arg(page.flag(region)));
        if (!shows && page.flag(region) == 1)
            fail(QStringLiteral("a%1 of pc_%2 shows no colour, yet OK counts it right")
                     .arg(region)
                     .arg(picture));
    }
    if (entered) {
        pageTinted_ = false;
        return;
    }
    if (tinted && !pageTinted_ && pageOpenedBy_) {
        // The first tint on the page: never from the tap that opened it, nor its echo.
        const double after = pressedWhen_ - pageOpenedBy_->when;
        const double away = std::hypot(pressedAt_.x() - pageOpenedBy_->point.x(),
                                       pressedAt_.y() - pageOpenedBy_->point.y());
        if (after < EchoGuard::kSeconds && away < EchoGuard::kRadius)
            fail(QStringLiteral("the first tint on pc_%1 came from a tap %2 s after and %3 px "
                                "from the tap that opened the page")
                     .arg(picture)
                     .arg(after, 0, 'f', 3)
                     .arg(away, 0, 'f', 1));
    }
    pageTinted_ |= tinted;
}

void Monkey::checkpoint() {
    checkProgressOnDisk();
    // Between entries a screen may lose handlers (a passed page drops its regions'), never gain.
    for (const auto& [root, screen] : probed_) {
        const ScreenRecord& record = screens_.at(screen);
        int nodes = 0;
        forEachNode(*root, [&](DisplayObject& object) {
            const size_t index = size_t(nodes++);
            if (index < record.handlerCounts.size() &&
                object.tapHandlerCount() > record.handlerCounts[index])
                fail(QStringLiteral("%1 on \"%2\" carries %3 tap handlers, %4 after an entry")
                         .arg(object.path(), screen)
                         .arg(object.tapHandlerCount())
                         .arg(record.handlerCounts[index]));
        });
        if (nodes != record.nodes)
            fail(QStringLiteral("\"%1\" has %2 objects, %3 when first entered")
                     .arg(screen)
                     .arg(nodes)
                     .arg(record.nodes));
    }
    // Rasters and hit masks come and go with what was drawn and tapped last; without them the
    // heap holds only the app's state, which must not grow however often screens are visited.
    for (const auto& [root, screen] : probed_) root->releaseCaches();
    Shape::dropUnusedRasters();
    h_->stage().releaseOverlayPictures();
    // The intro's and the interludes' trees are held only while they play: samples taken then
    // are not like the rest.
    static const QStringList heldWhileShown{"intro", "loading1", "loading2"};
    if (!heldWhileShown.contains(screenName()))
        heap_.push_back({result_.launches, event_ - launchedAt_, heapMiB()});
}

void Monkey::checkHeap() {
    if (heap_.size() < 4) return;
    // From the first half of the run to the second: what an app leaves behind when it goes,
    // and growth of any kind over the whole run.
    const auto middle = heap_.begin() + long(heap_.size() / 2);
    const auto mib = [](const HeapSample& a, const HeapSample& b) { return a.mib < b.mib; };
    result_.heapGrowthMiB = std::max_element(middle, heap_.end(), mib)->mib -
                            std::max_element(heap_.begin() + 1, middle, mib)->mib;
    if (result_.heapGrowthMiB > kHalvesLimitMiB)
        fail(QStringLiteral("the heap grew by %1 MiB from the first half of the run to the second")
                 .arg(result_.heapGrowthMiB, 0, 'f', 2));
    // Within each launch once it has settled: the growth of all launches over all their
    // events, so that many short stretches add up like one long one.
    double grown = 0;
    long events = 0;
    for (auto first = heap_.begin(); first != heap_.end();) {
        const auto end = std::find_if(
            first, heap_.end(), [&](const HeapSample& s) { return s.launch != first->launch; });
        const auto settled =
            std::find_if(first, end, [](const HeapSample& s) { return s.age >= kSettledEvents; });
        if (settled != end) {
            grown += (end - 1)->mib - settled->mib;
            events += (end - 1)->age - settled->age;
        }
        first = end;
    }
    if (events > 0) result_.settledGrowthKiBPerThousand = grown * 1024 * 1000 / double(events);
    if (events >= kSettledEventsJudged &&
        result_.settledGrowthKiBPerThousand > kSettledLimitKiBPerThousand)
        fail(QStringLiteral("the heap of a settled app grows by %1 KiB every thousand events")
                 .arg(result_.settledGrowthKiBPerThousand, 0, 'f', 1));
}

void Monkey::note(const QString& event) {
    recent_.push_back(QStringLiteral("#%1 %2: %3").arg(event_).arg(screenName(), event));
    if (recent_.size() > kRecentEvents) recent_.pop_front();
}

void Monkey::fail(const QString& what) const {
    throw MonkeyFailure(what.toStdString());
}
