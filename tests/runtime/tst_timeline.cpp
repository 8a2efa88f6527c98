/*
 * Drives a Timeline by hand, one tick for one frame, and checks the frame it stands on, whether it
 * plays, which actions ran and which scene is shown. Frames count from 1: start enters the first
 * and plays, tick steps on while playing, and move jumps to a label and stops there unless that
 * frame's action plays on. Scenes cover ranges of frames and step along with them; a made scene
 * also has its tree built and let go through two callbacks. No clock takes part.
 */
#include <QTest>
#include <memory>

#include "display/Clip.h"
#include "stage/Timeline.h"

// The app timeline: labels, frame actions on playback and on moves, scenes that step with it.
class TimelineTest : public QObject {
    Q_OBJECT

private slots:
    void playbackAndMovesRunFrameActions() {
        Timeline timeline(10);
        QList<int> ran;
        // The frame is captured by copy because the loop variable is gone by the time the action
        // runs.
        for (int frame : {1, 3, 6}) timeline.setFrameAction(frame, [&, frame] { ran << frame; });
        timeline.addLabel(QStringLiteral("six"), 6);
        timeline.start();
        // Frame 1's action runs within start itself, before any tick.
        QCOMPARE(ran, QList<int>{1});
        QVERIFY(timeline.isPlaying());
        timeline.tick();
        timeline.tick();
        QCOMPARE(timeline.currentFrame(), 3);
        QCOMPARE(ran, (QList<int>{1, 3}));
        timeline.move(QStringLiteral("six"));
        QCOMPARE(timeline.currentFrame(), 6);
        QCOMPARE(timeline.currentLabel(), QStringLiteral("six"));
        QVERIFY(!timeline.isPlaying());
        // The jump from 3 to 6 runs the action of the frame it lands on, once, and passes over
        // those between.
        QCOMPARE(ran, (QList<int>{1, 3, 6}));
        timeline.tick();  // stopped: nothing moves
        QCOMPARE(timeline.currentFrame(), 6);
        timeline.move(QStringLiteral("six"));  // moving to where it stands enters again
        QCOMPARE(ran, (QList<int>{1, 3, 6, 6}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, timeline.move(QStringLiteral("nowhere")));
    }

    void anActionMayPlayOnOrMoveAway() {
        Timeline timeline(20);
        timeline.addLabel(QStringLiteral("screen"), 2);
        timeline.addLabel(QStringLiteral("interlude"), 10);
        // Move stops playback before it runs the action, not after; otherwise this play would be
        // undone at once.
        timeline.setFrameAction(10, [&] { timeline.play(); });
        timeline.setFrameAction(13, [&] { timeline.move(QStringLiteral("screen")); });
        timeline.start();
        timeline.move(QStringLiteral("interlude"));
        QVERIFY(timeline.isPlaying());
        timeline.tick();
        timeline.tick();
        QCOMPARE(timeline.currentFrame(), 12);
        // The third tick enters frame 13, whose action moves to frame 2 within the same tick, so a
        // caller never sees 13. Frame 2 has no action, so playback stays stopped there.
        timeline.tick();
        QCOMPARE(timeline.currentFrame(), 2);
        QVERIFY(!timeline.isPlaying());
    }

    void playbackNeverRunsPastTheLastFrame() {
        Timeline timeline(3);
        timeline.start();
        // Two ticks reach frame 3; the other three must change nothing.
        for (int i = 0; i < 5; ++i) timeline.tick();
        QCOMPARE(timeline.currentFrame(), 3);
        QVERIFY(!timeline.isPlaying());
    }

    // An interlude whose tree is made when it is entered and let go when it ends: made anew
    // each time it is entered from elsewhere, kept while a move stays inside it. Made ahead
    // of its entry, the entry takes that tree; let go if another scene is entered first.
    void aMadeSceneHoldsItsTreeOnlyWhileItIsShown() {
        Timeline timeline(20);
        timeline.addLabel(QStringLiteral("screen"), 2);
        timeline.addLabel(QStringLiteral("interlude"), 10);
        Clip screen(QStringLiteral("screen"));
        timeline.addScene(2, 2, screen);
        std::unique_ptr<Clip> tree;
        int made = 0, letGo = 0;
        // The test owns the tree and the timeline only gets a reference, so the second callback is
        // where the tree dies. The counters show how often each callback ran.
        timeline.addMadeScene(
            10, 13,
            [&]() -> Clip& {
                ++made;
                tree = std::make_unique<Clip>(QStringLiteral("interlude"));
                // Four frames, one for each timeline frame from 10 to 13.
                for (int i = 0; i < 4; ++i)
                    tree->addFrame(
                        std::make_unique<DisplayObject>(DisplayObject::Kind::Group, QString()));
                return *tree;
            },
            [&] {
                ++letGo;
                tree.reset();
            });
        timeline.setFrameAction(10, [&] { timeline.play(); });
        timeline.setFrameAction(13, [&] { timeline.move(QStringLiteral("screen")); });
        timeline.start();
        // Asking for a made scene does not make it: until it is entered or made ahead there is
        // none to return.
        QCOMPARE(timeline.sceneAt(10), nullptr);
        QCOMPARE(made, 0);

        timeline.move(QStringLiteral("interlude"));
        QCOMPARE(made, 1);
        QCOMPARE(timeline.currentScene(), tree.get());
        timeline.tick();
        // Timeline frame 11 is the second of a range that starts at 10, so the tree stands on its
        // frame 2.
        QCOMPARE(tree->currentFrame(), 2);
        timeline.move(QStringLiteral("interlude"));  // from inside: the same tree, from its start
        QCOMPARE(made, 1);
        QCOMPARE(tree->currentFrame(), 1);
        timeline.tick();
        timeline.tick();
        timeline.tick();  // its last frame moves back to the screen
        QCOMPARE(timeline.currentFrame(), 2);
        QCOMPARE(letGo, 1);
        QVERIFY(!tree);
        QCOMPARE(timeline.sceneAt(10), nullptr);
        QCOMPARE(timeline.currentScene(), &screen);

        timeline.move(QStringLiteral("interlude"));
        QCOMPARE(made, 2);
        QCOMPARE(timeline.currentScene(), tree.get());
        QCOMPARE(tree->currentFrame(), 1);

        timeline.move(QStringLiteral("screen"));
        // For a plain scene there is nothing to make, and the scene itself comes back.
        QCOMPARE(timeline.madeAhead(2), &screen);
        // Any frame of the range will do, not just the first. The tree is made but not shown: the
        // current scene is still the screen.
        Clip* const ahead = timeline.madeAhead(11);
        QCOMPARE(made, 3);
        QCOMPARE(ahead, tree.get());
        QCOMPARE(timeline.currentScene(), &screen);
        timeline.move(QStringLiteral("interlude"));
        QCOMPARE(made, 3);
        // Still the count from the move to the screen above: entering the scene made ahead neither
        // makes a tree nor lets one go.
        QCOMPARE(letGo, 2);
        timeline.move(QStringLiteral("screen"));
        QCOMPARE(letGo, 3);
        timeline.madeAhead(10);
        // The timeline already stands on the screen, yet this move counts as entering it and lets
        // go the tree that was made ahead and never shown.
        timeline.move(QStringLiteral("screen"));
        QCOMPARE(made, 4);
        QCOMPARE(letGo, 4);
        QVERIFY(!tree);
        QCOMPARE(timeline.sceneAt(10), nullptr);
    }

    void scenesStepThroughTheirRootsFrames() {
        Timeline timeline(30);
        Clip intro{QString()}, screen{QString()};
        // The art has four frames for a range of five, so the range outlasts it by one.
        for (int i = 0; i < 4; ++i) intro.addFrame(std::make_unique<Clip>(QString()));
        timeline.addScene(1, 5, intro);
        timeline.addScene(8, 8, screen);
        timeline.addLabel(QStringLiteral("screen"), 8);
        timeline.start();
        QCOMPARE(timeline.currentScene(), &intro);
        QCOMPARE(intro.currentFrame(), 1);
        timeline.tick();
        timeline.tick();
        QCOMPARE(intro.currentFrame(), 3);
        timeline.tick();
        timeline.tick();  // frame 5: past the art's four frames, it holds the last
        QCOMPARE(intro.currentFrame(), 4);
        // Frame 6 lies after the intro's range, 1 to 5, and before the screen's, which is frame 8
        // alone.
        timeline.tick();
        QCOMPARE(timeline.currentScene(), nullptr);  // frames between screens show nothing
        timeline.move(QStringLiteral("screen"));
        QCOMPARE(timeline.currentScene(), &screen);
    }
};

QTEST_MAIN(TimelineTest)
#include "tst_timeline.moc"
