#pragma once

#include <QString>
#include <QStringView>

#include <string_view>

namespace tl {

// What a piece type says about its piece. Piece types are texts that the page scanner builds
// from parts ("code-inline-3", "tag-img", "text-2", "nbsp-1", "script"); the segmentation rules
// and the writer read them by those parts. This is the one place that knows how.
class TPieceKind
{
public:
    explicit TPieceKind(QStringView type) : vType(type) {}

    // Markup written back as it was read: tags and the white space between them ("code-...").
    bool isMarkup() const { return has(u"code"); }
    // Inline markup, which may stand inside a sentence ("code-inline-...").
    bool isInline() const { return has(u"-inline"); }
    // Running text ("text-1", "text-2"), and the text value of an input ("tag-text").
    bool isText() const { return has(u"text"); }
    // An attribute value taken out of its tag ("tag-" and the type name).
    bool isAttributeValue() const { return vType.startsWith(u"tag-"); }
    // Any piece of "tag" in its type, as the segmentation rules test it.
    bool mentionsTag() const { return has(u"tag"); }
    // The values the writer keeps up to date itself: the page direction and the content type.
    bool isHtmlDirection() const { return has(u"html"); }
    bool isContentType() const { return has(u"content-type"); }
    // The parts of a tag around a value taken out: up to the value, and after it.
    bool isTagBeforeValue() const { return vType.endsWith(u'6'); }
    bool isTagAfterValue() const { return vType.endsWith(u'7'); }
    // The kind label the grid shows: "text", or the type name of an attribute value.
    QString label() const
    {
        return isText() ? QStringLiteral("text") : vType.mid(4, 15).toString();
    }

private:
    // A plain substring test: asked several times for every piece of a page.
    bool has(std::u16string_view part) const
    {
        return std::u16string_view(vType.utf16(), size_t(vType.size())).find(part) !=
               std::u16string_view::npos;
    }

    QStringView vType;
};

} // namespace tl
