#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The standard file dialogs. Execute shows the dialog modally and answers
// whether the user confirmed a file; only then does FileName change.
class TFileDialog : public QObject {
    Q_OBJECT
public:
    QString FileName;
    // "description|pattern|description|pattern..."
    QString Filter;
    bool Execute();

protected:
    TFileDialog(QWidget* owner, bool save);

private:
    QWidget* owner_;
    bool save_;
};

class TOpenDialog : public TFileDialog {
    Q_OBJECT
public:
    explicit TOpenDialog(QWidget* owner) : TFileDialog(owner, false) {}
};

class TSaveDialog : public TFileDialog {
    Q_OBJECT
public:
    explicit TSaveDialog(QWidget* owner) : TFileDialog(owner, true) {}
};

namespace toolkit {
// "a|*.x|b|*.y" as Qt name filters: "a (*.x)", "b (*.y)".
QStringList toNameFilters(const QString& filter);
} // namespace toolkit
