#include "display/Clip.h"

void Clip::addFrame(std::unique_ptr<DisplayObject> frame, bool stopsPlayback) {
    frames_.push_back(&addChild(std::move(frame)));
    stops_.push_back(stopsPlayback);
}

void Clip::repeatFrame(bool stopsPlayback) {
    if (frames_.empty()) return;
    frames_.push_back(frames_.back());
    stops_.push_back(stopsPlayback);
}

void Clip::gotoAndStop(int frame) {
    playing_ = false;
    looping_ = false;
    showFrame(frame);
}

void Clip::gotoAndPlay(int frame) {
    playing_ = true;
    looping_ = false;
    showFrame(frame);
}

void Clip::advance() {
    if (!playing_ || totalFrames() < 2) return;
    if (current_ == totalFrames()) looping_ = true;
    showFrame(current_ % totalFrames() + 1);
    if (stopsAt(current_)) playing_ = false;
}

void Clip::showFrame(int frame) {
    frame = std::clamp(frame, 1, totalFrames());
    if (frame == current_) return;
    DisplayObject& shown = *frames_[size_t(current_ - 1)];
    DisplayObject& next = *frames_[size_t(frame - 1)];
    if (&next == &shown) {
        current_ = frame;  // a pose held: nothing shown changes
        return;
    }
    // A long animation would otherwise keep every frame it ever showed rasterised. The frame
    // before the one leaving lets go, not the one leaving: the art it shares with the next
    // stays rasterised while the next is drawn, so none of it is let go and made again. A clip
    // that has come round to its first frame plays a loop: it keeps its frames, which it
    // shows again within a second or so, rather than parse and rasterise them every time
    // (leaving the screen lets them go).
    if (previous_ && previous_ != &next && !looping_ && !keepsFrames_) previous_->releaseCaches();
    previous_ = &shown;
    current_ = frame;
    listDifferences(shown, next);
}

std::vector<DisplayObject*> Clip::drawnChildren() const {
    std::vector<DisplayObject*> drawn;
    drawn.reserve(children().size());
    const DisplayObject* shownFrame = frames_.empty() ? nullptr : frames_[current_ - 1];
    // Frames stand among the children in the order they were added: one pass finds them all
    // (a long animation has hundreds, and this runs for every object drawn or tested).
    auto frame = frames_.begin();
    for (const auto& child : children()) {
        if (frame != frames_.end() && child.get() == *frame) {
            while (frame != frames_.end() && child.get() == *frame) ++frame;
            if (child.get() != shownFrame) continue;
        }
        drawn.push_back(child.get());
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
        copy->addFrame(child->clone(), stops_[size_t(frame - frames_.begin())]);
        for (auto again = frame + 1; again != frames_.end() && *again == child.get(); ++again)
            copy->repeatFrame(stops_[size_t(again - frames_.begin())]);
    }
    copy->current_ = current_;
    copy->playing_ = playing_;
    copy->keepsFrames_ = keepsFrames_;
    return copy;
}
