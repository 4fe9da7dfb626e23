#include "toolkit/Dialogs.h"

#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QTreeView>

namespace toolkit {

QStringList toNameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        result << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(';', ' '));
    return result;
}

} // namespace toolkit

namespace {

// Texts of Qt's file dialog that Qt's own Japanese catalogue lacks: the
// type column's word for a folder comes from a context that it does not
// translate. Named here, under Qt's context and disambiguation, they come
// into our catalogue, and Qt finds them there as it asks for them.
[[maybe_unused]] const char* const QtDialogTexts[][2] = {
    QT_TRANSLATE_NOOP3("QAbstractFileIconProvider", "Folder", "All other platforms"),
    QT_TRANSLATE_NOOP3("QAbstractFileIconProvider", "Shortcut", "All other platforms"),
    QT_TRANSLATE_NOOP3("QAbstractFileIconProvider", "Drive", ""),
};

// The side bar of places starts narrower than some of its names in other
// languages ("コンピュータ"), and Qt cuts them: it is made as wide as its
// widest entry.
void fitSideBar(QFileDialog& dialog) {
    auto* sideBar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (!sideBar)
        return;
    const int entries = sideBar->sizeHintForColumn(0);
    if (entries > 0)
        sideBar->setMinimumWidth(entries + 2 * sideBar->frameWidth());
}

// The type column starts as wide as its English heading, which cuts the
// word for a folder in other languages ("フォルダー").
void fitTypeColumn(QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list || !dialog.iconProvider())
        return;
    const QString folder = dialog.iconProvider()->type(QFileInfo(QDir::tempPath()));
    const int wanted =
        list->fontMetrics().horizontalAdvance(folder) + 4 * list->fontMetrics().averageCharWidth();
    const int column = 2;
    if (list->header()->sectionSize(column) < wanted)
        list->header()->resizeSection(column, wanted);
}

} // namespace

TFileDialog::TFileDialog(QWidget* owner, bool save) : QObject(owner), owner_(owner), save_(save) {}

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
    fitSideBar(dialog);
    fitTypeColumn(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // A name typed as "../x.dat" comes back as "FOLDER/../x.dat". The
    // dialog itself walks folders by their names ("..", ".") as it shows
    // them, so the chosen file is named the same way, as the user saw it,
    // in the file field, the messages and the next dialog.
    FileName = QDir::cleanPath(dialog.selectedFiles().constFirst());
    return true;
}
