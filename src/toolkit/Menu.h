#pragma once

#include "toolkit/Events.h"

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;

// One entry of a form's main menu: a top-level menu (holding items) or an
// item inside one. A caption of "-" makes a separator. "&" marks the
// access key, as in Qt.
class TMenuItem : public QObject {
    Q_OBJECT
public:
    TMenuItem(QObject* parent, QAction* action, QMenu* submenu);

    QString Caption() const;
    // Check marks change only when the program sets them; choosing the
    // item never toggles its mark by itself.
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool IsSeparator() const;

    QAction* Action() const { return action_; }
    QMenu* Submenu() const { return submenu_; }

    TNotifyEvent OnClick;

private:
    QAction* action_;
    QMenu* submenu_;
    bool checked_ = false;
};

class TMainMenu : public QObject {
    Q_OBJECT
public:
    TMainMenu(QObject* parent, QMenuBar* bar) : QObject(parent), bar_(bar) {}

    TMenuItem* AddMenu(const QString& name, const QString& caption);
    TMenuItem* AddItem(TMenuItem* menu, const QString& name, const QString& caption);
    QMenuBar* Bar() const { return bar_; }

private:
    QMenuBar* bar_;
};
