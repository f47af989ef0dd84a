/*
 * Reads a help contents file by scanning its tags with a regular expression instead of a full HTML
 * parser. UL tags track the nesting, each sitemap OBJECT starts an entry, and its Name and Local
 * params fill it in. The entry is kept at the closing OBJECT if its title is not blank.
 */
#include "ui/HelpContents.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The few character references a contents file uses.
QString DecodeEntities(QString text) {
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#39;", "'");
    // &amp; goes last so that an encoded "&amp;lt;" becomes "&lt;" and is not decoded a second
    // time into "<".
    return text.replace("&amp;", "&");
}

// The value of attribute `name` in the tag text, or a null string.
QString Attribute(const QString& tag, const QString& name) {
    const QRegularExpression pattern(
        "\\b" + name + "\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))",
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch()) return {};
    // Only one of the three groups (double-quoted, single-quoted, bare) matched. An empty quoted
    // value still counts, since the capture's start is checked rather than its emptiness.
    for (int group = 1; group <= 3; ++group)
        if (match.capturedStart(group) >= 0) return DecodeEntities(match.captured(group));
    return {};
}

}  // namespace

std::vector<THelpContents::Entry> THelpContents::Parse(const QString& hhcText) {
    static const QRegularExpression tagPattern("<\\s*(/?)\\s*([a-zA-Z]+)([^>]*)>");
    std::vector<Entry> entries;
    int lists = 0;
    bool inSitemap = false;
    Entry current;
    for (auto it = tagPattern.globalMatch(hhcText); it.hasNext();) {
        const QRegularExpressionMatch tag = it.next();
        const bool closing = !tag.captured(1).isEmpty();
        const QString name = tag.captured(2).toLower();
        const QString attributes = tag.captured(3);
        if (name == "ul") {
            lists = closing ? std::max(lists - 1, 0) : lists + 1;
        } else if (name == "object") {
            if (!closing) {
                inSitemap =
                    Attribute(attributes, "type").compare("text/sitemap", Qt::CaseInsensitive) == 0;
                // Depth is the open UL count less one, never below 0: an object inside the first
                // list gets depth 0, one inside a nested list gets 1.
                current = Entry{QString(), QString(), std::max(lists - 1, 0)};
            } else if (inSitemap) {
                inSitemap = false;
                if (!current.title.trimmed().isEmpty()) entries.push_back(current);
            }
        } else if (name == "param" && inSitemap && !closing) {
            const QString key = Attribute(attributes, "name").toLower();
            if (key == "name")
                current.title = Attribute(attributes, "value");
            else if (key == "local")
                current.local = Attribute(attributes, "value");
        }
    }
    return entries;
}
