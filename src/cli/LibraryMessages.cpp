#include "cli/LibraryMessages.h"

#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace cli {

namespace {

QStringList& collected() {
    static QStringList messages;
    return messages;
}

void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "dotsign: %s\n", message.toLocal8Bit().constData());
        std::abort();
    }
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    collected() << message.simplified();
}

} // namespace

void collectLibraryMessages() {
    qInstallMessageHandler(collect);
}

QString takeLibraryMessages() {
    QStringList messages;
    messages.swap(collected());
    messages.removeDuplicates();
    messages.removeAll(QString());
    return messages.join(QStringLiteral("; "));
}

} // namespace cli
