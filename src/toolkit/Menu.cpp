#include "toolkit/Menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

TMenuItem::TMenuItem(QObject* parent, QAction* action, QMenu* submenu)
    : QObject(parent), action_(action), submenu_(submenu) {
    if (!submenu_)
        connect(action_, &QAction::triggered, this, [this] {
            // A checkable QAction flips its own mark when triggered; put
            // back the mark the program set before its handler runs.
            action_->setChecked(checked_);
            toolkit::Fire(OnClick, this);
        });
}

QString TMenuItem::Caption() const {
    return action_->isSeparator() ? QStringLiteral("-") : action_->text();
}

bool TMenuItem::IsSeparator() const {
    return action_->isSeparator();
}

void TMenuItem::SetChecked(bool checked) {
    checked_ = checked;
    // Only a marked item is checkable, so an unmarked one shows no empty
    // check box.
    action_->setCheckable(checked);
    action_->setChecked(checked);
}

TMenuItem* TMainMenu::AddMenu(const QString& name, const QString& caption) {
    QMenu* menu = bar_->addMenu(caption);
    menu->setObjectName(name);
    QAction* action = menu->menuAction();
    action->setObjectName(name);
    auto* item = new TMenuItem(this, action, menu);
    item->setObjectName(name);
    return item;
}

TMenuItem* TMainMenu::AddItem(TMenuItem* menu, const QString& name, const QString& caption) {
    QAction* action = caption == QStringLiteral("-") ? menu->Submenu()->addSeparator()
                                                     : menu->Submenu()->addAction(caption);
    action->setObjectName(name);
    auto* item = new TMenuItem(this, action, nullptr);
    item->setObjectName(name);
    return item;
}
