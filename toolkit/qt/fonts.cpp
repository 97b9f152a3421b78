#include "internal.h"

#include <QtCore/QStringList>

namespace toolkit::detail {

namespace {

// 宋体 and 黑体 are Windows faces; no Debian font package provides or aliases
// them, and fontconfig would answer with a Latin serif. They map to Debian
// fonts of the same style: AR PL UMing, a Ming serif, for 宋体, and
// WenQuanYi Zen Hei, a Hei sans, for 黑体. UMing lacks about 2000 of GBK's
// ideographs and Zen Hei follows it; neither has the twelve compatibility
// ideographs of GBK (U+FA0E to U+FA29), which Droid Sans Fallback has.
const QString kUMing = QStringLiteral("AR PL UMing CN");
const QString kZenHei = QStringLiteral("WenQuanYi Zen Hei");
const QString kDroid = QStringLiteral("Droid Sans Fallback");

QStringList families(std::u16string_view face)
{
    if (face == u"宋体")
        return {kUMing, kZenHei, kDroid};
    if (face == u"黑体")
        return {kZenHei, kUMing, kDroid};
    return {toQString(face), kZenHei, kDroid};
}

} // namespace

QFont qtFont(const Font &font)
{
    QFont result;
    result.setFamilies(families(font.face));
    // Points as on the designing desktop, so the text keeps its size against
    // controls placed in twips.
    result.setPixelSize(pixelsFromTwips(twipsFromPoints(font.points)));
    result.setWeight(font.bold ? QFont::Bold : QFont::Normal);
    return result;
}

} // namespace toolkit::detail
