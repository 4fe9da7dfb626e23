#include "toolkit/Font.h"

#include <QColor>
#include <QStringList>
#include <cstdlib>

namespace toolkit {

QFont toQFont(const TFont& font) {
    QFont f;
    f.setFamilies({font.Name, QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                   QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
    f.setPixelSize(std::abs(font.Height));
    return f;
}

QColor toQColor(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

} // namespace toolkit
