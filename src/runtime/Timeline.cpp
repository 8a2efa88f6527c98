#include "Timeline.h"

#include <stdexcept>

#include "Clip.h"

void Timeline::addLabel(const QString& label, int frame) {
    labels_.insert(label, frame);
}

void Timeline::setFrameAction(int frame, std::function<void()> action) {
    actions_[frame] = std::move(action);
}

void Timeline::addScene(int firstFrame, int lastFrame, Clip& root) {
    scenes_[firstFrame] = Scene{lastFrame, &root};
}

void Timeline::removeScene(int firstFrame) {
    scenes_.erase(firstFrame);
}

void Timeline::start() {
    playing_ = true;
    enter(1, true);
}

void Timeline::move(const QString& label) {
    const int frame = frameOf(label);
    if (frame == 0)
        throw std::invalid_argument("no frame carries the label " + label.toStdString());
    playing_ = false;
    enter(frame, true);
}

void Timeline::tick() {
    if (!playing_) return;
    if (current_ >= totalFrames_) {
        playing_ = false;
        return;
    }
    enter(current_ + 1, false);
}

int Timeline::frameOf(const QString& label) const {
    return labels_.value(label, 0);
}

QString Timeline::currentLabel() const {
    for (auto it = labels_.begin(); it != labels_.end(); ++it)
        if (it.value() == current_) return it.key();
    return {};
}

Clip* Timeline::sceneAt(int frame) const {
    auto it = scenes_.upper_bound(frame);
    if (it == scenes_.begin()) return nullptr;
    --it;
    return frame <= it->second.last ? it->second.root : nullptr;
}

void Timeline::enter(int frame, bool byMove) {
    const Clip* before = currentScene();
    current_ = frame;
    auto scene = scenes_.upper_bound(frame);
    if (scene != scenes_.begin() && (--scene)->second.last >= frame) {
        Clip& root = *scene->second.root;
        root.gotoAndStop(frame - scene->first + 1);
        if (byMove || &root != before) root.runEnterHooks();
    }
    if (auto action = actions_.find(frame); action != actions_.end()) action->second();
}
