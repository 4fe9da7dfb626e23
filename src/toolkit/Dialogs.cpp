#include "toolkit/Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace toolkit {

QStringList toNameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        result << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(';', ' '));
    return result;
}

} // namespace toolkit

TFileDialog::TFileDialog(QWidget* owner, bool save)
    : QObject(owner), owner_(owner), save_(save) {}

bool TFileDialog::Execute() {
    QFileDialog dialog(owner_);
    dialog.setObjectName(objectName());
    // Qt's own dialog looks and behaves the same on every desktop, and it
    // can be driven in tests.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A save writes files derived from the chosen name, not the name itself,
    // so asking about replacing that one name would mislead.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(save_ ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save_ ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = toolkit::toNameFilters(Filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!FileName.isEmpty()) {
        const QFileInfo info(FileName);
        if (info.isAbsolute())
            dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // A name typed as "../x.dat" comes back as "FOLDER/../x.dat". The
    // dialog itself walks folders by their names ("..", ".") as it shows
    // them, so the chosen file is named the same way, as the user saw it,
    // in the file field, the messages and the next dialog.
    FileName = QDir::cleanPath(dialog.selectedFiles().constFirst());
    return true;
}
