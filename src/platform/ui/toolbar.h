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

private:
    QHBoxLayout *m_layout = nullptr;
};
