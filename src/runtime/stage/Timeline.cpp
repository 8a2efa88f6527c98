/*
 * Keeps the shown scene and the frame's action in step with a frame counter. start, move and tick
 * all go through enter, which lets go of made trees no longer shown, finds or makes the new
 * scene's tree, sets its own frame, and runs hooks, then the action.
 */
#include "stage/Timeline.h"

#include <stdexcept>

#include "display/Clip.h"

void Timeline::addLabel(const QString& label, int frame) {
    labels_.insert(label, frame);
}

void Timeline::setFrameAction(int frame, std::function<void()> action) {
    actions_[frame] = std::move(action);
}

void Timeline::addScene(int firstFrame, int lastFrame, Clip& root) {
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
    // Cleared before enter, so a frame action that calls play() keeps the timeline playing.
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

namespace {

// The entry of the scene shown on `frame` (its first frame and the scene), or null.
template <class Scenes>
auto sceneCovering(Scenes& scenes, int frame) -> decltype(&*scenes.begin()) {
    // Scenes are keyed by first frame. With scenes 1-10 and 20-30, frame 15 finds 20, steps back
    // to 1, and gives null since 10 < 15.
    auto it = scenes.upper_bound(frame);
    if (it == scenes.begin()) return nullptr;
    --it;
    return frame <= it->second.last ? &*it : nullptr;
}

}  // namespace

Clip* Timeline::sceneAt(int frame) const {
    const auto* scene = sceneCovering(scenes_, frame);
    return scene ? scene->second.root : nullptr;
}

Clip* Timeline::madeAhead(int frame) {
    auto* const entry = sceneCovering(scenes_, frame);
    if (!entry) return nullptr;
    Scene& scene = entry->second;
    if (!scene.root && scene.make) {
        scene.root = &scene.make();
        scene.ahead = true;
    }
    return scene.root;
}

void Timeline::enter(int frame, bool byMove) {
    auto* const leftEntry = sceneCovering(scenes_, current_);
    Scene* left = leftEntry ? &leftEntry->second : nullptr;
    const Clip* before = left ? left->root : nullptr;
    current_ = frame;
    auto* const entry = sceneCovering(scenes_, frame);
    Scene* scene = entry ? &entry->second : nullptr;
    // Runs before the new scene is made, so the two trees need not be held together; a move within
    // the same scene keeps its tree.
    if (left && left != scene && left->make && left->root) {
        left->letGo();
        left->root = nullptr;
    }
    // A tree made ahead lasts only if the next frame entered lies in its own scene.
    for (auto& [first, other] : scenes_)
        if (other.ahead && &other != scene) {
            other.letGo();
            other.root = nullptr;
            other.ahead = false;
        }
    if (scene) {
        scene->ahead = false;
        if (!scene->root) scene->root = &scene->make();
        Clip& root = *scene->root;
        // Scene frames count from 1 too: frame 12 of a scene starting at 10 is its frame 3.
        root.gotoAndStop(frame - entry->first + 1);
        if (byMove || &root != before) root.runEnterHooks();
    }
    // Last, so an action that itself calls move leaves nothing here to run for the old frame.
    if (auto action = actions_.find(frame); action != actions_.end()) action->second();
}
