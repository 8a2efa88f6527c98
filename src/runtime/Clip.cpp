/*
 * Shows one of its frames at a time, with its other children drawn alongside, and steps through
 * the frames while playing. Jumps and playback both go through showFrame, which frees the old
 * frame's caches and reports the change.
 */
#include "Clip.h"

void Clip::addFrame(std::unique_ptr<DisplayObject> frame, bool stopsPlayback) {
    frames_.push_back(&addChild(std::move(frame)));
    stops_.push_back(stopsPlayback);
}

void Clip::gotoAndStop(int frame) {
    playing_ = false;
    showFrame(frame);
}

void Clip::gotoAndPlay(int frame) {
    playing_ = true;
    showFrame(frame);
}

void Clip::advance() {
    if (!playing_ || totalFrames() < 2) return;
    // Wraps after the last frame: of 3 frames, 3 % 3 + 1 gives 1. Stopping is checked after the
    // step, so a stop frame is itself shown.
    showFrame(current_ % totalFrames() + 1);
    if (stopsAt(current_)) playing_ = false;
}

void Clip::showFrame(int frame) {
    frame = std::clamp(frame, 1, totalFrames());
    if (frame == current_) return;
    // A long animation would otherwise keep every frame it ever showed rasterised.
    if (!frames_.empty()) frames_[current_ - 1]->releaseCaches();
    current_ = frame;
    changed();
}

std::vector<DisplayObject*> Clip::drawnChildren() const {
    std::vector<DisplayObject*> drawn;
    drawn.reserve(children().size());
    const DisplayObject* shownFrame = frames_.empty() ? nullptr : frames_[current_ - 1];
    for (const auto& child : children()) {
        const bool isFrame =
            std::find(frames_.begin(), frames_.end(), child.get()) != frames_.end();
        if (!isFrame || child.get() == shownFrame) drawn.push_back(child.get());
    }
    return drawn;
}

std::unique_ptr<DisplayObject> Clip::clone() const {
    auto copy = std::make_unique<Clip>(name());
    copyStateTo(*copy);
    for (const auto& child : children()) {
        const auto frame = std::find(frames_.begin(), frames_.end(), child.get());
        if (frame == frames_.end()) {
            copy->addChild(child->clone());
            continue;
        }
        // Positions in frames_ count from 0, stopsAt from 1, hence the added 1.
        copy->addFrame(child->clone(), stopsAt(int(frame - frames_.begin()) + 1));
    }
    copy->current_ = current_;
    copy->playing_ = playing_;
    return copy;
}
