#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <map>

class Clip;

// The app timeline: numbered frames from 1, text labels on single frames, and actions that
// run whenever their frame is entered, by playback or by a move. Stretches of frames show a
// scene; a scene whose root has frames of its own steps through them with the timeline.
// Entering a scene runs its objects' enter hooks before the frame's action.
class Timeline {
public:
    explicit Timeline(int totalFrames) : totalFrames_(totalFrames) {}

    void addLabel(const QString& label, int frame);
    void setFrameAction(int frame, std::function<void()> action);
    void addScene(int firstFrame, int lastFrame, Clip& root);
    // A scene whose tree is made each time the timeline enters it from elsewhere, and let go
    // (`letGo` runs, and the tree must not be used after) when it moves on to another scene:
    // a long animation shown now and then need not hold its tree between showings.
    void addMadeScene(int firstFrame, int lastFrame, std::function<Clip&()> make,
                      std::function<void()> letGo);
    // Its frames show nothing from now on (a scene that is never shown again, let go).
    void removeScene(int firstFrame);

    // Enters frame 1 and plays.
    void start();
    // Goes to the label's frame, stops there and runs that frame's action.
    void move(const QString& label);
    void stop() { playing_ = false; }
    void play() { playing_ = true; }
    // One frame tick: while playing, enter the next frame.
    void tick();

    int currentFrame() const { return current_; }
    bool isPlaying() const { return playing_; }
    int frameOf(const QString& label) const;
    // The label on the current frame, or an empty text.
    QString currentLabel() const;
    Clip* currentScene() const { return sceneAt(current_); }
    // The root of the scene shown on `frame`, if any.
    Clip* sceneAt(int frame) const;
    // The same, with a made scene's tree made now if it is let go: ahead of its entry, while
    // the app waits. If the timeline enters another scene first, it is let go as it does.
    Clip* madeAhead(int frame);

private:
    struct Scene {
        int last;
        Clip* root;  // null while a made scene is let go
        std::function<Clip&()> make;
        std::function<void()> letGo;
        bool ahead = false;  // made before it was entered
    };
    // A move always enters its screen anew; playback enters a scene when it crosses into it.
    void enter(int frame, bool byMove);

    int totalFrames_;
    int current_ = 0;
    bool playing_ = false;
    QHash<QString, int> labels_;
    std::map<int, std::function<void()>> actions_;
    std::map<int, Scene> scenes_;
};
