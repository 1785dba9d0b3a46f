#pragma once

#include "platform/ui/panel.h"

class Action;
class ActionButton;
class QHBoxLayout;

// A tool bar: a gradient panel holding, from the left, buttons bound to commands (captions right
// of their images) and spacers between them. A bar narrower than its buttons with their images
// shows the captions only, so that a window on a small screen keeps its commands in view.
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

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The width the items take, with the buttons' images or without.
    int itemsWidth(bool withImages) const;
    void fitButtons();

    QHBoxLayout *m_layout = nullptr;
};
