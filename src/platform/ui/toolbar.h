#pragma once

#include "platform/ui/panel.h"

class Action;
class ActionButton;
class QHBoxLayout;

// A tool bar: a gradient panel holding, from the left, buttons bound to commands (captions right
// of their images) and spacers between them.
class ToolBar : public Panel
{
    Q_OBJECT

public:
    explicit ToolBar(QWidget *parent = nullptr);

    ActionButton *addButton(Action *action);
    void addSpacer(int pixels = 8);
    // Puts a button or another control before the item at index (see indexOf); an index beyond
    // the items appends.
    ActionButton *insertButton(int index, Action *action);
    void insertWidget(int index, QWidget *widget);
    // The position of a control among the tool bar's items (buttons, controls and spacers), -1
    // when it is not one of them.
    int indexOf(QWidget *widget) const;

private:
    QHBoxLayout *m_layout = nullptr;
};
