/*
 * Plays a row of numbered frames, counted from 1, over scenes that each cover a range of them.
 * start, move and tick all go through enter, which swaps scenes, sets the clip's frame and runs
 * the frame's action last. They settle playing_ beforehand, so an action that itself calls start
 * or move has the final say.
 */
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
    // The first frame is the key, so a scene starting on the same frame replaces this one. Ranges
    // must not overlap, since a lookup tries only the nearest start at or before a frame.
    scenes_[firstFrame] = Scene{lastFrame, &root, {}, {}};
}

void Timeline::addMadeScene(int firstFrame, int lastFrame, std::function<Clip&()> make,
                            std::function<void()> letGo) {
    scenes_[firstFrame] = Scene{lastFrame, nullptr, std::move(make), std::move(letGo)};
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

std::pair<int, Timeline::Scene*> Timeline::sceneCovering(int frame) {
    // With scenes on 1 to 10 and 20 to 30, frame 15 steps back to the first, whose end it has
    // passed, so no scene covers it.
    auto it = scenes_.upper_bound(frame);
    if (it == scenes_.begin()) return {0, nullptr};
    --it;
    if (frame > it->second.last) return {0, nullptr};
    return {it->first, &it->second};
}

void Timeline::enter(int frame, bool byMove) {
    Scene* left = sceneCovering(current_).second;
    const Clip* before = left ? left->root : nullptr;
    current_ = frame;
    const auto [first, scene] = sceneCovering(frame);
    // A made scene is let go before the next is made, so the two need not exist together; moves
    // within one scene keep it.
    if (left && left != scene && left->make && left->root) {
        left->letGo();
        left->root = nullptr;
    }
    if (scene) {
        if (!scene->root) scene->root = &scene->make();
        Clip& root = *scene->root;
        // Clip frames count from the scene's start: frame 23 of a scene starting at 20 shows 4.
        root.gotoAndStop(frame - first + 1);
        if (byMove || &root != before) root.runEnterHooks();
    }
    if (auto action = actions_.find(frame); action != actions_.end()) action->second();
}
