#include "WhereHint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "display/DisplayObject.h"
#include "stage/Stage.h"

namespace {

constexpr double kFadeIn = 0.15;
constexpr double kFadeOut = 0.35;
// A pulse a little under twice a second, between these opacities: a beat a child's eye
// catches, never so faint that a pale shade is lost on white paper.
constexpr double kPulseSeconds = 0.6;
constexpr double kFaintest = 0.55;
constexpr double kStrongest = 0.95;
// How fast the bands slide, in band widths a second.
constexpr double kBandsPerSecond = 1.5;

double opacityAt(double t) {
    const double in = std::clamp(t / kFadeIn, 0.0, 1.0);
    const double out = std::clamp((WhereHint::kSeconds - t) / kFadeOut, 0.0, 1.0);
    const double beat = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * t / kPulseSeconds);
    return in * out * (kFaintest + (kStrongest - kFaintest) * (1.0 - beat));
}

}  // namespace

WhereHint::~WhereHint() {
    if (tween_) tween_->stop();
}

void WhereHint::show(std::vector<DisplayObject*> regions, QColor colour) {
    stop();
    if (regions.empty()) return;
    regions_ = std::move(regions);
    colour_ = colour;
    tween_ =
        stage_.animate([this](double t) { at(t); }, 0.0, kSeconds, kSeconds, QEasingCurve::Linear);
}

void WhereHint::at(double t) {
    if (t >= kSeconds) {
        stop();
        return;
    }
    const DisplayObject::Sheen sheen{colour_, t * kBandsPerSecond, opacityAt(t)};
    for (DisplayObject* region : regions_) region->setSheen(sheen);
}

void WhereHint::found(DisplayObject& region) {
    if (!std::erase(regions_, &region)) return;
    region.setSheen(std::nullopt);
}

void WhereHint::stop() {
    if (tween_) tween_->stop();
    tween_.reset();
    for (DisplayObject* region : regions_) region->setSheen(std::nullopt);
    regions_.clear();
}

bool WhereHint::showing(const DisplayObject& region) const {
    return std::find(regions_.begin(), regions_.end(), &region) != regions_.end();
}
