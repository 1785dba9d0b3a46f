#pragma once

#include <QPointer>
#include <QWidget>

// Gives the focus back to the control that had it when the object was made, once a menu, box or
// dialog shown meanwhile has closed: the keyboard then goes on where the user was, whatever
// window the desktop activates next.
class FocusReturn
{
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn &) = delete;
    FocusReturn &operator=(const FocusReturn &) = delete;

private:
    QPointer<QWidget> m_widget;
};
