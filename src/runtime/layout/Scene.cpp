/*
 * Turns a display tree into one block of bytes and back. Writer walks the tree, gathers each
 * distinct SVG in a list and stores its number in the shape, then joins header, art table,
 * deflated tree and art. Reader checks the header and table, collects the art, then inflates the
 * tree and rebuilds the objects from it. Out and In encode single values, so each write in Writer
 * needs a read of the same type at the same place in Reader. Damage found while reading ends in a
 * LayoutError.
 */
#include "layout/Scene.h"

#include <zlib.h>
#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

#include "display/Button.h"
#include "display/Shape.h"
#include "display/TextField.h"
#include "layout/LayoutError.h"

// The bytes: a header, the table of art (offset and size of each piece's SVG, every piece once
// however many shapes draw it), the tree depth first, deflated, then the art itself, each piece
// gzipped. Each object is its kind, name and placement, then what its kind holds; a holder's
// children each carry their role in it (a frame, a stopping frame, a button's look), and a frame
// shown again on the next frames follows as that role alone, once a frame.
//
// Both are compressed because a scene compiled into the binary is read where it lies, and what
// the process reads of it stays in its resident memory: the tree, read once, is a seventeenth
// of its size deflated (half a megabyte for an interlude's, raw), and the art a third gzipped.
// Qt's SVG renderer reads gzipped SVG as it is, so shapes keep views of the art as before.

namespace {

constexpr quint32 kMagic = 0x43425343;  // "CBSC"
// The reader refuses any other number, so a change to the fields, their order or the roles needs a
// new one here.
constexpr quint32 kVersion = 3;
// Five quint32 values: magic, version, number of art pieces, and the tree's size inflated and
// deflated. The art table starts right after them, at byte 20.
constexpr quint32 kHeaderBytes = 5 * 4;
// Far deeper than any layout nests; a damaged scene is refused before the stack runs out.
constexpr int kDeepest = 200;
// Far more than any layout's tree (an interlude's is 600 kB): a damaged size asks no more.
constexpr quint32 kMostTreeBytes = 64 << 20;

QByteArray deflated(const QByteArray& bytes) {
    uLongf size = compressBound(uLong(bytes.size()));
    // compressBound gives the worst case, so the output always has room. `size` carries that room
    // into compress2 and comes back as the length written.
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(bytes.constData()), uLong(bytes.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        qFatal("deflating a scene's tree failed");
    out.truncate(qsizetype(size));
    return out;
}

// In gzip's own format (a header with no name or time, so the same art gives the same bytes),
// the one QSvgRenderer inflates.
QByteArray gzipped(const QByteArray& svg) {
    z_stream stream{};
    // 15 is zlib's largest window, 32 kB; the 16 added to it asks for a gzip wrapper instead of a
    // zlib one.
    constexpr int kGzipWindow = 15 + 16;
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        qFatal("gzipping a scene's art failed");
    // The bound depends on the settings given to deflateInit2, so it is asked for afterwards. With
    // that much room a single deflate call with Z_FINISH can complete the stream, and any result
    // but Z_STREAM_END is a failure.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(svg.size()))), Qt::Uninitialized);
    // zlib declares its input pointer non-const, though deflate only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(svg.constData()));
    stream.avail_in = uInt(svg.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) qFatal("gzipping a scene's art failed");
    out.truncate(qsizetype(stream.total_out));
    return out;
}

// A frame that shows the frame before it once more is its role alone, with no object.
enum class Role : quint8 {
    // The values are stored as bytes, so their order is part of the format. The reader refuses any
    // byte above SameStoppingFrame; a role added after it must raise that limit.
    Plain,
    Frame,
    StoppingFrame,
    UpLook,
    DownLook,
    SameFrame,
    SameStoppingFrame
};

// Numbers little-endian, text as UTF-16 code units after their count: read by copying, a
// field at a time, with no stream in between.
class Out {
public:
    QByteArray bytes;

    Out& operator<<(quint8 v) { return raw(&v, 1); }
    // One byte, 0 or 1, the two values In accepts.
    Out& operator<<(bool v) { return *this << quint8(v); }
    Out& operator<<(Role v) { return *this << quint8(v); }
    Out& operator<<(quint32 v) {
        v = qToLittleEndian(v);
        return raw(&v, sizeof v);
    }
    // The cast keeps the bits and In casts them back: -1 travels as 0xFFFFFFFF.
    Out& operator<<(qint32 v) { return *this << quint32(v); }
    Out& operator<<(double v) {
        quint64 bits;
        // The bits go through an integer, so the byte order can be changed without touching the
        // value, which comes back exactly.
        std::memcpy(&bits, &v, sizeof bits);
        bits = qToLittleEndian(bits);
        return raw(&bits, sizeof bits);
    }
    // "ab" takes 8 bytes: the count 2 in four, then two for each unit.
    Out& operator<<(const QString& v) {
        *this << quint32(v.size());
        for (QChar c : v) {
            const quint16 unit = qToLittleEndian(c.unicode());
            raw(&unit, sizeof unit);
        }
        return *this;
    }
    Out& operator<<(const QTransform& t) {
        // Row by row, the order in which In passes the nine values to QTransform's constructor.
        for (double v :
             {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()})
            *this << v;
        return *this;
    }

private:
    Out& raw(const void* data, size_t size) {
        bytes.append(static_cast<const char*>(data), qsizetype(size));
        return *this;
    }
};

// Reads what Out wrote; past the end, or on a count larger than what is left, it stops and
// reads zeros from then on, which the reader refuses.
class In {
public:
    explicit In(QByteArrayView bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    qsizetype at() const { return at_; }
    qsizetype left() const { return bytes_.size() - at_; }

    In& operator>>(quint8& v) { return raw(&v, 1); }
    In& operator>>(bool& v) {
        quint8 byte = 0;
        *this >> byte;
        // Any byte but 0 or 1 marks the whole input as damaged, not just this value.
        ok_ = ok_ && byte <= 1;
        v = byte == 1;
        return *this;
    }
    In& operator>>(quint32& v) {
        raw(&v, sizeof v);
        v = qFromLittleEndian(v);
        return *this;
    }
    In& operator>>(qint32& v) {
        quint32 u = 0;
        *this >> u;
        v = qint32(u);
        return *this;
    }
    In& operator>>(double& v) {
        quint64 bits = 0;
        raw(&bits, sizeof bits);
        bits = qFromLittleEndian(bits);
        std::memcpy(&v, &bits, sizeof v);
        return *this;
    }
    In& operator>>(QString& v) {
        quint32 units = 0;
        *this >> units;
        // Checked before the resize, so a damaged count allocates nothing. Halving what is left
        // avoids doubling `units`, which could wrap in 32 bits: 10 bytes left allow 5 units.
        if (!ok_ || units > left() / 2) {
            ok_ = false;
            v.clear();
            return *this;
        }
        v.resize(units);
        for (QChar& c : v) {
            quint16 unit = 0;
            raw(&unit, sizeof unit);
            c = QChar(qFromLittleEndian(unit));
        }
        return *this;
    }
    In& operator>>(QTransform& t) {
        double m[9];
        for (double& v : m) *this >> v;
        t = QTransform(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
        return *this;
    }

private:
    In& raw(void* data, size_t size) {
        // A failure is final: ok_ is not set again and the position no longer moves. The target is
        // zeroed so that callers never use uninitialised memory, and they may chain many reads and
        // test ok() once at the end.
        if (!ok_ || qsizetype(size) > left()) {
            ok_ = false;
            std::memset(data, 0, size);
            return *this;
        }
        std::memcpy(data, bytes_.data() + at_, size);
        at_ += qsizetype(size);
        return *this;
    }

    QByteArrayView bytes_;
    qsizetype at_ = 0;
    bool ok_ = true;
};

class Writer {
public:
    QByteArray write(const Clip& root) {
        Out tree;
        // The tree is written before the header because the walk is what fills art_, whose count
        // the header holds.
        object(tree, root);
        const QByteArray stored = deflated(tree.bytes);
        Out head;
        head << kMagic << kVersion << quint32(art_.size()) << quint32(tree.bytes.size())
             << quint32(stored.size());
        std::vector<QByteArray> art;
        art.reserve(art_.size());
        // Offsets count from the start of the art, not of the scene: pieces of 100, 40 and 60
        // gzipped bytes get 0, 100 and 140.
        quint32 offset = 0;
        for (const QByteArray& svg : art_) {
            art.push_back(gzipped(svg));
            head << offset << quint32(art.back().size());
            offset += quint32(art.back().size());
        }
        // Reader computes where the tree and the art begin from this order, with nothing in
        // between.
        QByteArray scene = head.bytes + stored;
        for (const QByteArray& piece : art) scene += piece;
        return scene;
    }

private:
    // The common fields come first, in the order Reader::object() reads them. Shapes and text
    // fields return with their own data and write no child count; the other kinds go on to their
    // children.
    void object(Out& out, const DisplayObject& o) {
        out << quint8(o.kind()) << o.name() << o.position().x() << o.position().y() << o.scaleX()
            << o.scaleY() << o.visible();
        switch (o.kind()) {
            case DisplayObject::Kind::Shape:
                return shape(out, static_cast<const Shape&>(o));
            case DisplayObject::Kind::TextField:
                return text(out, static_cast<const TextField&>(o));
            case DisplayObject::Kind::Clip:
            case DisplayObject::Kind::Button:
            case DisplayObject::Kind::Group:
                break;
        }
        // Collected before writing, because the count goes first and repeated frames can make it
        // larger than the number of children.
        std::vector<std::pair<Role, const DisplayObject*>> entries;
        for (const auto& child : o.children()) {
            entries.emplace_back(roleOf(o, *child), child.get());
            if (o.kind() != DisplayObject::Kind::Clip) continue;
            const auto& clip = static_cast<const Clip&>(o);
            const auto& frames = clip.frames();
            auto at = std::find(frames.begin(), frames.end(), child.get());
            if (at == frames.end()) continue;
            // A repeated frame stands in frames() as the same pointer again, right after the
            // first. For frames A A A B, child A yields its own entry and two repeats, from
            // indexes 1 and 2; stopsAt counts frames from 1, so it is asked about 2 and 3. The
            // repeats directly follow their frame, as repeatFrame() needs on reading.
            for (++at; at != frames.end() && *at == child.get(); ++at)
                entries.emplace_back(clip.stopsAt(int(at - frames.begin()) + 1)
                                         ? Role::SameStoppingFrame
                                         : Role::SameFrame,
                                     nullptr);
        }
        out << quint32(entries.size());
        for (const auto& [role, child] : entries) {
            out << role;
            if (child) object(out, *child);
        }
    }

    // Looks up the child by address. In a clip, a child that is not among the frames is Plain; one
    // that is gets the role of its first showing, and object() adds the later ones.
    static Role roleOf(const DisplayObject& holder, const DisplayObject& child) {
        if (holder.kind() == DisplayObject::Kind::Clip) {
            const auto& clip = static_cast<const Clip&>(holder);
            const auto& frames = clip.frames();
            const auto at = std::find(frames.begin(), frames.end(), &child);
            if (at == frames.end()) return Role::Plain;
            return clip.stopsAt(int(at - frames.begin()) + 1) ? Role::StoppingFrame : Role::Frame;
        }
        if (holder.kind() == DisplayObject::Kind::Button) {
            const auto& button = static_cast<const Button&>(holder);
            if (&child == button.upLook()) return Role::UpLook;
            if (&child == button.downLook()) return Role::DownLook;
        }
        return Role::Plain;
    }

    void shape(Out& out, const Shape& s) {
        // Keyed by the SVG's bytes, so equal art shares a number even between unrelated shapes:
        // drawing A, B, A stores 0, 1, 0 and keeps two pieces.
        auto known = index_.constFind(s.svg());
        if (known == index_.constEnd()) {
            known = index_.insert(s.svg(), quint32(art_.size()));
            art_.push_back(s.svg());
        }
        const QRectF bounds = s.artBounds();
        const auto placement = s.placement();
        out << *known << bounds.x() << bounds.y() << bounds.width() << bounds.height()
            << placement.has_value();
        // The nine numbers follow only when the flag before them is true, and the reader tests the
        // same flag.
        if (placement) out << *placement;
    }

    static void text(Out& out, const TextField& t) {
        // rgba() includes the alpha, which fromRgba() restores on reading.
        out << t.font().family() << qint32(t.font().pixelSize()) << t.font().bold()
            << quint32(t.color().rgba()) << quint8(t.anchor()) << t.anchorPoint().x()
            << t.anchorPoint().y() << t.text();
    }

    // A piece's position here is its number in the tree and in the art table, so pieces are only
    // appended.
    std::vector<QByteArray> art_;
    QHash<QByteArray, quint32> index_;
};

class Reader {
public:
    Reader(const QString& file, QByteArrayView bytes, bool lasting)
        : file_(file), bytes_(bytes), lasting_(lasting), in_(bytes) {}

    // Sizes and offsets are checked before they are used to allocate or to point into the bytes.
    // The art comes before the tree, because each shape takes its piece from art_ as it is built.
    std::unique_ptr<Clip> read() {
        quint32 magic = 0, version = 0, pieces = 0, treeSize = 0, treeStored = 0;
        in_ >> magic >> version >> pieces >> treeSize >> treeStored;
        check(magic == kMagic && version == kVersion, "not a scene of this build");
        // Each table entry takes 8 bytes, so 80 bytes left allow at most 10 pieces. This bounds
        // the reserve below and keeps treeStart within the bytes.
        check(pieces <= quint64(in_.left()) / 8, "its art table is damaged");
        const qsizetype treeStart = kHeaderBytes + qsizetype(pieces) * 8;
        check(treeStored <= bytes_.size() - treeStart, "its tree is damaged");
        const qsizetype artStart = treeStart + treeStored;
        art_.reserve(pieces);
        for (quint32 i = 0; i < pieces; ++i) {
            quint32 offset = 0, size = 0;
            in_ >> offset >> size;
            // The size is compared with what remains after the offset rather than added to it,
            // since a sum of two quint32 values could wrap and pass.
            check(offset <= bytes_.size() - artStart && size <= bytes_.size() - artStart - offset,
                  "its art table is damaged");
            const char* at = bytes_.data() + artStart + offset;
            // fromRawData copies nothing, so with lasting_ the bytes must outlive every shape that
            // holds a piece.
            art_.push_back(lasting_ ? QByteArray::fromRawData(at, size) : QByteArray(at, size));
        }
        const QByteArray tree = inflated(bytes_.sliced(treeStart, treeStored), treeSize);
        // From here in_ reads the inflated tree and counts from its start. It only views `tree`,
        // which must therefore live until the last object is read.
        in_ = In(tree);
        auto root = object(0);
        // The root must be a Clip for the cast below to hold, and the tree must be used up to its
        // last byte; leftovers mean that the reading and the data disagree.
        check(root->kind() == DisplayObject::Kind::Clip && in_.at() == tree.size(),
              "its tree is damaged");
        return std::unique_ptr<Clip>(static_cast<Clip*>(root.release()));
    }

private:
    // The tree as written, `size` bytes inflated (and let go once read).
    QByteArray inflated(QByteArrayView stored, quint32 size) const {
        // Tested before the allocation, as the size comes straight from the header; the limit is
        // 64 MiB.
        check(size <= kMostTreeBytes, "its tree is damaged");
        QByteArray tree(qsizetype(size), Qt::Uninitialized);
        uLongf made = size;
        const bool whole =
            uncompress(reinterpret_cast<Bytef*>(tree.data()), &made,
                       reinterpret_cast<const Bytef*>(stored.data()), uLong(stored.size())) == Z_OK;
        // A stream that inflates to more than `size` makes uncompress fail, and one that gives
        // less leaves `made` smaller, so both are refused.
        check(whole && made == size, "its tree is damaged");
        return tree;
    }

    void check(bool ok, const char* problem) const {
        // Fails on an earlier read past the end too, whatever the condition says, so a check right
        // after a group of reads covers all of them.
        if (!ok || !in_.ok())
            throw LayoutError(file_, QStringLiteral("compiled scene"),
                              QString::fromLatin1(problem));
    }

    std::unique_ptr<DisplayObject> object(int depth) {
        // The root is at depth 0, so depths 0 to 199 are read and 200 is refused.
        check(depth < kDeepest, "its tree is damaged");
        quint8 kind = 0;
        QString name;
        double x = 0, y = 0, scaleX = 1, scaleY = 1;
        bool visible = true;
        in_ >> kind >> name >> x >> y >> scaleX >> scaleY >> visible;
        // Asks only whether the reads above succeeded, before the kind and name are used.
        check(true, "its tree is damaged");
        std::unique_ptr<DisplayObject> o;
        switch (DisplayObject::Kind(kind)) {
            case DisplayObject::Kind::Shape:
                o = shape();
                break;
            case DisplayObject::Kind::TextField:
                o = text(name);
                break;
            case DisplayObject::Kind::Clip:
                o = std::make_unique<Clip>(name);
                break;
            case DisplayObject::Kind::Button:
                o = std::make_unique<Button>(name);
                break;
            case DisplayObject::Kind::Group:
                o = std::make_unique<DisplayObject>(DisplayObject::Kind::Group, name);
                break;
            default:
                // check() throws here, so `o` is set whenever the lines below run.
                check(false, "its tree is damaged");
        }
        o->setPosition({x, y});
        o->setScaleX(scaleX);
        o->setScaleY(scaleY);
        o->setVisible(visible);
        // No child count was written for shapes and text fields. This return has to match those
        // two kinds, or children() would take the next object's bytes for a count.
        if (o->hasOwnArt()) return o;
        children(*o, depth);
        return o;
    }

    void children(DisplayObject& holder, int depth) {
        quint32 count = 0;
        in_ >> count;
        // Every entry takes at least its role byte, so a count above the bytes left cannot be
        // true.
        check(count <= in_.left(), "its tree is damaged");
        DisplayObject *up = nullptr, *down = nullptr;
        for (quint32 i = 0; i < count; ++i) {
            quint8 role = 0;
            in_ >> role;
            check(role <= quint8(Role::SameStoppingFrame), "its tree is damaged");
            // A repeat has no object behind it, and the next byte is already the next role. It
            // needs a clip that has a frame to show again.
            if (role == quint8(Role::SameFrame) || role == quint8(Role::SameStoppingFrame)) {
                check(holder.kind() == DisplayObject::Kind::Clip &&
                          !static_cast<Clip&>(holder).frames().empty(),
                      "its tree is damaged");
                static_cast<Clip&>(holder).repeatFrame(role == quint8(Role::SameStoppingFrame));
                continue;
            }
            const bool frame = role == quint8(Role::Frame) || role == quint8(Role::StoppingFrame);
            const bool look = role == quint8(Role::UpLook) || role == quint8(Role::DownLook);
            // The role is tested against the holder before the child is read, since the casts
            // below depend on the holder's kind.
            check((!frame || holder.kind() == DisplayObject::Kind::Clip) &&
                      (!look || holder.kind() == DisplayObject::Kind::Button),
                  "its tree is damaged");
            auto child = object(depth + 1);
            if (frame) {
                static_cast<Clip&>(holder).addFrame(std::move(child),
                                                    role == quint8(Role::StoppingFrame));
                continue;
            }
            DisplayObject& added = holder.addChild(std::move(child));
            if (role == quint8(Role::UpLook)) up = &added;
            if (role == quint8(Role::DownLook)) down = &added;
        }
        // Set after the loop, when both looks are already children of the button, whichever came
        // first.
        if (holder.kind() == DisplayObject::Kind::Button)
            static_cast<Button&>(holder).setLooks(up, down);
    }

    std::unique_ptr<DisplayObject> shape() {
        quint32 art = 0;
        double x = 0, y = 0, width = 0, height = 0;
        bool placed = false;
        QTransform placement;
        in_ >> art >> x >> y >> width >> height >> placed;
        if (placed) in_ >> placement;
        // Keeps the index inside art_, and refuses the shape if any read above ran past the end.
        check(art < art_.size(), "its tree is damaged");
        return std::make_unique<Shape>(art_[art], placed ? std::optional(placement) : std::nullopt,
                                       QRectF(x, y, width, height));
    }

    std::unique_ptr<DisplayObject> text(const QString& name) {
        QString family, text;
        qint32 pixelSize = 0;
        bool bold = false;
        quint32 rgba = 0;
        quint8 anchor = 0;
        double x = 0, y = 0;
        in_ >> family >> pixelSize >> bold >> rgba >> anchor >> x >> y >> text;
        // Tested before the number is cast to an Anchor, of which End is the last, and before the
        // pixel size reaches the font, which needs one above zero.
        check(pixelSize > 0 && anchor <= quint8(TextField::Anchor::End), "its tree is damaged");
        // As the SVG loader makes the font, from the same three facts.
        QFont font(family);
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        auto field = std::make_unique<TextField>(name, font, QColor::fromRgba(rgba),
                                                 TextField::Anchor(anchor), QPointF(x, y));
        field->setText(text);
        return field;
    }

    QString file_;
    QByteArrayView bytes_;
    // Whether bytes_ outlives the tree, which decides if the art is viewed or copied.
    bool lasting_;
    In in_;
    std::vector<QByteArray> art_;
};

}  // namespace

QByteArray writeScene(const Clip& root) {
    // A new Writer for each scene, as its art list and numbers belong to one tree.
    return Writer().write(root);
}

// With `lasting` false the bytes may go once this returns; with true they must stay as long as the
// tree and anything sharing its art. `file` serves only to name the layout in errors.
std::unique_ptr<Clip> readScene(const QString& file, QByteArrayView bytes, bool lasting) {
    return Reader(file, bytes, lasting).read();
}
