#pragma once

#include "display/DisplayObject.h"

// A display object with numbered frames, frame 1 first. Children marked as frames are drawn
// one at a time; all other children are drawn on every frame.
class Clip : public DisplayObject {
public:
    explicit Clip(QString name) : DisplayObject(Kind::Clip, std::move(name)) {}

    // Adds a frame group after the existing ones (the layout loader's job). Playback that
    // arrives at a stopping frame stops there.
    void addFrame(std::unique_ptr<DisplayObject> frame, bool stopsPlayback = false);
    // Adds a frame that shows the last frame added once more: an animation holding a pose for
    // several ticks draws it from one tree, not a copy a tick.
    void repeatFrame(bool stopsPlayback = false);

    // The frame groups among the children, frame 1 first: one entry a frame, so a group shown
    // on several frames in a row stands in it as often.
    const std::vector<DisplayObject*>& frames() const { return frames_; }
    bool stopsAt(int frame) const { return stops_[size_t(frame - 1)]; }

    int currentFrame() const { return current_; }
    int totalFrames() const { return std::max(1, int(frames_.size())); }
    bool isPlaying() const { return playing_; }

    // A clip whose frames are faces the program picks among (one per choice, say) rather than
    // an animation: it keeps every frame it has shown rasterised, so coming back to a face
    // draws at once instead of parsing and rasterising it again.
    void keepFrames() { keepsFrames_ = true; }

    void gotoAndStop(int frame);
    void gotoAndPlay(int frame);
    void stop() { playing_ = false; }
    void play() { playing_ = true; }
    // One frame tick: a playing clip moves on one frame, looping after its last, unless it
    // arrives at a stopping frame.
    void advance();

    std::vector<DisplayObject*> drawnChildren() const override;
    std::unique_ptr<DisplayObject> clone() const override;

private:
    void showFrame(int frame);

    std::vector<DisplayObject*> frames_;
    std::vector<bool> stops_;            // per frame: playback arriving there stops
    DisplayObject* previous_ = nullptr;  // the frame shown before this one
    int current_ = 1;
    bool playing_ = false;
    bool looping_ = false;  // came round from its last frame to its first since it was started
    bool keepsFrames_ = false;
};
