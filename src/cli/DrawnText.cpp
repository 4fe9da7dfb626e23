#include "cli/DrawnText.h"

#include "signlayout/Layout.h"

namespace cli {

std::string drawnText(const QString& text) {
    return text.normalized(QString::NormalizationForm_C).toStdString();
}

std::string drawnText(const std::string& utf8) {
    const QByteArray bytes = QByteArray::fromStdString(utf8);
    const QString text = QString::fromUtf8(bytes);
    // A malformed sequence would come back as U+FFFD, which the layout
    // reports in its own words: leave such a text to it as it is.
    if (text.toUtf8() != bytes)
        return utf8;
    return drawnText(text);
}

void drawComposed(signlayout::LayoutResources& resources) {
    resources.setTextForm([](const std::string& utf8) { return drawnText(utf8); });
}

} // namespace cli
