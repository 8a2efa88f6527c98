/*
 * Keeps a tree of nodes in which a holder owns its children and a child points back at its holder.
 * The placement, tint and sheen setters skip equal values, store new ones and call changed(),
 * which climbs to the root, drops cached pictures that no longer hold and lists there what to
 * repaint. Drawing and preparing run downwards instead: RenderContext sets up scale and tint for a
 * child, then calls back into its draw or prepare. When one subtree replaces another,
 * listDifferences compares both so that art they draw alike can be left as it is.
 */
#include "display/DisplayObject.h"

#include <utility>

#include <QPainter>

#include "display/RenderContext.h"

DisplayObject::DisplayObject(Kind kind, QString name) : kind_(kind), name_(std::move(name)) {}

DisplayObject::~DisplayObject() = default;

DisplayObject& DisplayObject::addChild(std::unique_ptr<DisplayObject> child) {
    // A marked object must have marked holders all the way up, as prepare turns back at an
    // unmarked one; a subtree marked before it was attached passes its mark on here.
    if (child->holdsArtAhead_) markHoldingArtAhead();
    child->parent_ = this;
    children_.push_back(std::move(child));
    changed();
    return *children_.back();
}

// A root has no holder that owns it, so the call does nothing there. Ownership passes through
// `self`, which keeps the subtree alive between the erase and addChild.
void DisplayObject::moveTo(DisplayObject& holder) {
    DisplayObject* from = parent_;
    if (!from) return;
    const auto at = std::find_if(from->children_.begin(), from->children_.end(),
                                 [this](const auto& child) { return child.get() == this; });
    std::unique_ptr<DisplayObject> self = std::move(*at);
    from->children_.erase(at);
    from->changed();
    holder.addChild(std::move(self));
}

static DisplayObject* findNamed(const DisplayObject& from, const QString& name) {
    for (const auto& child : from.children()) {
        if (child->name() == name) return child.get();
        if (auto* found = findNamed(*child, name)) return found;
    }
    return nullptr;
}

// Each step settles on the first match below the last one, testing a child before its descendants.
// For "a/b" the first "a" is taken, and "b" is looked for inside that one only.
DisplayObject* DisplayObject::find(const QString& path) const {
    const DisplayObject* at = this;
    for (const QString& step : path.split('/')) {
        at = findNamed(*at, step);
        if (!at) return nullptr;
    }
    return const_cast<DisplayObject*>(at);
}

// Empty names are left out, just as find looks through unnamed groups. The root's own name is
// included, though find called on the root searches only below it.
QString DisplayObject::path() const {
    QStringList names;
    for (const DisplayObject* at = this; at; at = at->parent_)
        if (!at->name_.isEmpty()) names.prepend(at->name_);
    return names.join('/');
}

void DisplayObject::setPosition(QPointF p) {
    // QPointF compares approximately, so a tiny move is dropped; the stored point then stays, and
    // later moves are still measured from it.
    if (p == position_) return;
    position_ = p;
    changed(Change::Placement);
}

void DisplayObject::setScaleX(double s) {
    if (s == scaleX_) return;
    scaleX_ = s;
    changed(Change::Placement);
}

void DisplayObject::setScaleY(double s) {
    if (s == scaleY_) return;
    scaleY_ = s;
    changed(Change::Placement);
}

void DisplayObject::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    changed(Change::Placement);
}

void DisplayObject::setTint(std::optional<QColor> color) {
    if (color == tint_) return;
    tint_ = color;
    changed();
}

void DisplayObject::setSheen(std::optional<Sheen> sheen) {
    // Tested before extras() is called, so clearing a sheen that was never set allocates nothing.
    if (sheen == this->sheen()) return;
    Extras& e = extras();
    e.sheen = sheen;
    if (!sheen) {
        e.coverage.layer = QImage();
        e.coverage.layerSheen.reset();
    }
    // Laid over the art, not part of it: a picture of the object itself stays good.
    changed(Change::Placement);
}

// Scales first, then moves: at scale 2 both ways and position (10, 0), the point (3, 4) lands on
// (16, 8).
QTransform DisplayObject::localTransform() const {
    return QTransform(scaleX_, 0, 0, scaleY_, position_.x(), position_.y());
}

QTransform DisplayObject::globalTransform() const {
    // QTransform applies the left factor first, so holders multiply on the right, innermost to
    // outermost; the root's own placement is applied as well.
    QTransform t = localTransform();
    for (const DisplayObject* at = parent_; at; at = at->parent_) t *= at->localTransform();
    return t;
}

QPointF DisplayObject::globalToLocal(QPointF global) const {
    bool invertible = false;
    const QTransform inverse = globalTransform().inverted(&invertible);
    // A zero scale anywhere up the chain leaves no inverse. NaN compares false with any number, so
    // a range test on the result fails.
    return invertible ? inverse.map(global) : QPointF(qQNaN(), qQNaN());
}

bool DisplayObject::shownOnScreen() const {
    for (const DisplayObject* at = this; at; at = at->parent_)
        if (!at->visible_) return false;
    return true;
}

QRectF DisplayObject::contentBounds() const {
    QRectF bounds;
    for (DisplayObject* child : drawnChildren()) {
        const QRectF childBounds = child->localTransform().mapRect(child->contentBounds());
        if (!childBounds.isEmpty()) bounds = bounds.isNull() ? childBounds : bounds | childBounds;
    }
    return bounds;
}

// Allocates on first use, so code that only reads tests extras_ first and leaves plain art without
// one.
DisplayObject::Extras& DisplayObject::extras() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
}

void DisplayObject::addTapHandler(const QString& key, TapHandler handler) {
    if (hasTapHandler(key)) return;
    extras().handlers.emplace_back(key, std::move(handler));
}

void DisplayObject::removeTapHandler(const QString& key) {
    if (extras_) std::erase_if(extras_->handlers, [&](const auto& h) { return h.first == key; });
}

bool DisplayObject::hasTapHandler(const QString& key) const {
    return extras_ && std::any_of(extras_->handlers.begin(), extras_->handlers.end(),
                                  [&](const auto& h) { return h.first == key; });
}

void DisplayObject::tap(const TapEvent& event) {
    if (!extras_) return;
    // A handler may attach or detach handlers of this very object; run the list as it
    // stood when the tap arrived.
    const auto handlers = extras_->handlers;
    // A handler removed by an earlier one still runs for this tap, and one added now waits for the
    // next.
    for (const auto& [key, handler] : handlers) handler(event);
}

void DisplayObject::runEnterHooks() const {
    if (extras_ && extras_->enterHook) extras_->enterHook();
    // The children are walked in place, so a hook must not add or remove children of an object
    // above its own.
    for (const auto& child : children_) child->runEnterHooks();
}

// Hidden children are listed too; drawChild skips them and clears their drawn area.
std::vector<DisplayObject*> DisplayObject::drawnChildren() const {
    std::vector<DisplayObject*> drawn;
    drawn.reserve(children_.size());
    for (const auto& child : children_) drawn.push_back(child.get());
    return drawn;
}

void DisplayObject::draw(QPainter& painter, RenderContext& context) const {
    for (DisplayObject* child : drawnChildren()) context.drawChild(painter, *child);
}

void DisplayObject::setRasterisedAhead() {
    extras().rasterisedAhead = true;
    markHoldingArtAhead();
}

void DisplayObject::markHoldingArtAhead() {
    // Up to the first holder marked already, whose own holders are marked too.
    for (DisplayObject* at = this; at && !at->holdsArtAhead_; at = at->parent_)
        at->holdsArtAhead_ = true;
}

bool DisplayObject::prepare(RenderContext& context) const {
    // For a first frame, only what would be drawn counts, and marks for rasterising ahead play no
    // part.
    if (context.preparesFirstFrameOnly()) {
        for (DisplayObject* child : drawnChildren())
            if (child->isDrawable() && context.prepareChild(*child)) return true;
        return false;
    }
    // Without a mark here, work is due only if a holder is itself rasterised ahead, which
    // prepareChild passes down through the context.
    if (!holdsArtAhead_ && !context.ahead()) return false;
    // Returns after the first child that did some work, which makes it one slice; the next call
    // starts over and passes the finished children, which answer false.
    for (const auto& child : children_)
        if (context.prepareChild(*child)) return true;
    return false;
}

void DisplayObject::releaseCaches() {
    if (extras_) {
        extras_->picture = Picture{};
        extras_->coverage = Coverage{};
    }
    for (const auto& child : children_) child->releaseCaches();
}

void DisplayObject::setDrawnAsOne(bool on) {
    if (drawnAsOne() == on) return;
    extras().drawnAsOne = on;
    // While the flag is off, changed() does not drop this object's picture, so one kept from an
    // earlier spell could be out of date.
    extras_->picture = Picture{};
}

// Look drops this object's own picture and coverage; Placement keeps them, as both are held in own
// coordinates. Holders lose theirs either way. If A and B are drawn as one, A holds B and B holds
// C, a change in C drops both pictures and lists A, then C.
void DisplayObject::changed(Change change) {
    DisplayObject* root = this;
    if (change == Change::Look && extras_) {
        if (drawnAsOne()) extras_->picture = Picture{};
        extras_->coverage = Coverage{};
    }
    // A change inside an object drawn as one picture is a change of the whole picture; inside
    // an object under a sheen, it may change what the sheen covers.
    DisplayObject* picture = nullptr;
    for (DisplayObject* holder = parent_; holder; holder = holder->parent_) {
        if (holder->drawnAsOne()) {
            holder->extras_->picture = Picture{};
            picture = holder;
        }
        if (holder->extras_) holder->extras_->coverage = Coverage{};
        root = holder;
    }
    // The loop leaves the outermost such holder here. It must be listed as well, because objects
    // drawn inside a picture record their areas in that picture's pixels, not the output's.
    if (picture) picture->listChange(*root);
    listChange(*root);
}

// Repeated changes of one object take an entry each. The 257th entry empties the list and sets
// `everything`, which holds until takeChanges starts afresh.
void DisplayObject::listChange(DisplayObject& root) {
    // A screen being built or entered changes most of itself: past this many, it is redrawn
    // whole rather than piece by piece.
    constexpr size_t kMostListed = 256;
    Changes& changes = root.extras().changes;
    if (changes.everything) return;
    if (changes.objects.size() < kMostListed) {
        changes.objects.push_back(this);
    } else {
        changes.objects.clear();
        changes.everything = true;
    }
}

DisplayObject::Changes DisplayObject::takeChanges() {
    return extras_ ? std::exchange(extras_->changes, Changes{}) : Changes{};
}

const DisplayObject::Changes& DisplayObject::changes() const {
    // A shared empty list, so that asking does not allocate extras.
    static const Changes none;
    return extras_ ? extras_->changes : none;
}

bool DisplayObject::placedAs(const DisplayObject& other) const {
    return position_ == other.position_ && scaleX_ == other.scaleX_ && scaleY_ == other.scaleY_ &&
           visible_ == other.visible_ && tint_ == other.tint_ && !drawnAsOne() &&
           !other.drawnAsOne() && !sheen() && !other.sheen();
}

bool DisplayObject::drawsAs(const DisplayObject& other) const {
    if (kind_ != Kind::Group || other.kind_ != Kind::Group || !placedAs(other)) return false;
    const auto mine = drawnChildren();
    const auto theirs = other.drawnChildren();
    // With both ends given, std::equal also fails when the child counts differ.
    return std::equal(
        mine.begin(), mine.end(), theirs.begin(), theirs.end(),
        [](const DisplayObject* a, const DisplayObject* b) { return a->drawsAs(*b); });
}

// `to` draws just as `from` does: until drawn itself (nothing may change for a while, and
// nothing is drawn), it stands where `from` was drawn, and that is what a change repaints.
static void takeDrawnAreas(const DisplayObject& from, const DisplayObject& to) {
    to.setDrawnArea(from.drawnArea());
    const auto mine = from.drawnChildren();
    const auto theirs = to.drawnChildren();
    for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i)
        takeDrawnAreas(*mine[i], *theirs[i]);
}

// Old [a, b, c] against new [a, x, c], all plain art: a matches, x finds no match and is listed,
// then c matches and the skipped b is listed. That is 2 entries for 6 children, and 2 * 2 > 6
// fails, so x and b are repainted singly.
void DisplayObject::listDifferences(DisplayObject& before, DisplayObject& after) {
    // Until `after` is drawn, a repaint of it must cover the place where `before` stood.
    after.setDrawnArea(before.drawnArea());
    const bool groups = before.kind_ == Kind::Group && after.kind_ == Kind::Group;
    if (!groups || !before.placedAs(after)) {
        before.changed();
        after.changed();
        return;
    }
    // Children drawn alike are matched in order, so that what lies under and over them stays
    // as it was; the rest of both are repainted. A group in the same place as before, its
    // content partly new (letters popping in one by one), is compared child by child.
    const auto old = before.drawnChildren();
    const auto now = after.drawnChildren();
    std::vector<DisplayObject*> changes;
    std::vector<std::pair<DisplayObject*, DisplayObject*>> nested;
    // The first old child not yet accounted for. Searching only from here on keeps matches in
    // order: a child that moved beneath another is listed, not matched.
    size_t next = 0;
    for (DisplayObject* child : now) {
        const auto same =
            std::find_if(old.begin() + long(next), old.end(),
                         [child](const DisplayObject* o) { return o->drawsAs(*child); });
        if (same != old.end()) {
            takeDrawnAreas(**same, *child);
            changes.insert(changes.end(), old.begin() + long(next), same);
            next = size_t(same - old.begin()) + 1;
        } else if (next < old.size() && old[next]->kind_ == Kind::Group &&
                   child->kind_ == Kind::Group) {
            nested.emplace_back(old[next++], child);
        } else {
            changes.push_back(child);
        }
    }
    // Old children past the last match have no counterpart and must be repainted away.
    changes.insert(changes.end(), old.begin() + long(next), old.end());
    // Where most of it is new (a character whose every limb moves), one area for the whole
    // repaints sooner than many small ones.
    if (2 * (changes.size() + nested.size()) > old.size() + now.size()) {
        before.changed();
        after.changed();
        return;
    }
    for (DisplayObject* object : changes) object->changed();
    for (auto [from, to] : nested) listDifferences(*from, *to);
}

// Writes the fields directly, so nothing is listed as changed on the copy. Sheen, drawnAsOne and
// the mark for rasterising ahead are not carried over.
void DisplayObject::copyStateTo(DisplayObject& copy) const {
    copy.position_ = position_;
    copy.scaleX_ = scaleX_;
    copy.scaleY_ = scaleY_;
    copy.visible_ = visible_;
    copy.tint_ = tint_;
}

std::unique_ptr<DisplayObject> DisplayObject::clone() const {
    auto copy = std::make_unique<DisplayObject>(kind_, name_);
    copyStateTo(*copy);
    // clone is virtual, so a child of a derived type copies itself; addChild sets the parent links
    // within the copy.
    for (const auto& child : children_) copy->addChild(child->clone());
    return copy;
}
