#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <optional>
#include <vector>

#include "layout/XmlTree.h"

// The presentation of an element: its attribute, with its style="" declarations on top.
QString svgPresentation(const XmlElement& e, const QString& property);

// Rewrites the art of one SVG file into documents Qt's SVG renderer draws on their own: every
// <use> written out as the art it draws, the paint art inherits from the groups around it
// carried onto it, the file's gradients in each. Art that frames of an animation repeat is one
// document in memory, however often it is asked for. Knows nothing of the display tree.
// Every call throws LayoutError on art it cannot write.
class SvgRewriter {
public:
    // Reads the symbols and gradients of the file's <defs>.
    SvgRewriter(QString file, const XmlElement& svg);

    // Art to draw; art placed by its own transform or drawn by a <use> has a `placement`.
    struct Piece {
        QByteArray document;
        std::optional<QTransform> placement;
    };

    // A run of plain art inside `holder`, as one document.
    QByteArray document(const std::vector<const XmlElement*>& art, const XmlElement& holder);
    // One element's art, less the named attributes.
    QByteArray documentWithout(const XmlElement& e, const QStringList& dropped);
    // Plain art of an animation's frame. Art that recurs from frame to frame, only placed anew,
    // is a piece of its own, its transform becoming the piece's placement: the same art is then
    // rasterised once for every frame. That is a <use> of a symbol, or art with a transform of
    // its own. A bare group (nothing of its own but paint its children inherit) gives way to
    // its children for that; runs of other art stay one piece each.
    std::vector<Piece> placedArt(const std::vector<const XmlElement*>& art,
                                 const XmlElement& holder);

private:
    // Where a <use> draws its symbol: x and y, and its transform when asked to read it.
    struct UsePlacement {
        const XmlElement* symbol;
        double x, y;
        std::optional<QTransform> transform;
    };
    // What the art of a <use> depends on, less where it is placed: frames use the same few
    // symbols thousands of times, each written the same way.
    struct UseArt {
        const XmlElement* holder;
        const XmlElement* symbol;
        double x, y;       // 0 when they are part of the placement
        QByteArray paint;  // the use's other attributes as written, empty for most
        bool operator==(const UseArt&) const = default;
    };
    friend size_t qHash(const UseArt& art, size_t seed);

    // The documents' art is written as UTF-8 straight away, each element appended to the text
    // it goes into, so no piece of art is copied on its way into a document.
    void takeDefs(const XmlElement& defs);
    void addPlacedArt(std::vector<Piece>& pieces, const std::vector<const XmlElement*>& art,
                      const XmlElement& holder);
    Piece pieceOfUse(const XmlElement& use, const XmlElement& holder);
    void writeOut(QByteArray& out, const XmlElement& e, const QStringList& dropped = {},
                  const QString& tag = {});
    void refuseEndlessArt(const XmlElement& e, qsizetype length) const;
    UsePlacement placementOfUse(const XmlElement& use, bool readTransform) const;
    void writeUsedArt(QByteArray& out, const XmlElement& use, const UsePlacement& at,
                      const QStringList& dropped);
    const QByteArray& symbolArt(const XmlElement& symbol);
    // The document of the art `write` appends, inside `holder`.
    template <class Write>
    QByteArray documentOf(const XmlElement& holder, Write write);
    const QByteArray& inheritedBy(const XmlElement& holder);

    QString file_;
    QByteArray defs_;
    QHash<QStringView, const XmlElement*> symbols_;  // views of the symbols' own ids
    QHash<const XmlElement*, QByteArray> symbolArt_;
    QSet<const XmlElement*> expanding_;
    QHash<const XmlElement*, QByteArray> inherited_;
    QHash<QByteArray, QByteArray> documents_;
    QHash<UseArt, QByteArray> useDocuments_;
};
