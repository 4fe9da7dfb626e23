#pragma once

#include <QString>
#include <string>

namespace signlayout {
class LayoutResources;
}

// Texts as the commands draw them: in Unicode's composed form (NFC), in
// which が typed as か and U+3099 is the one character the fonts have.
namespace cli {

std::string drawnText(const QString& text);

// The same for UTF-8 bytes; a byte that is no UTF-8 stays as it was.
std::string drawnText(const std::string& utf8);

// Makes `resources` draw every text of a layout composed.
void drawComposed(signlayout::LayoutResources& resources);

} // namespace cli
