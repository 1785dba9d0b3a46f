#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

// Moves a frameless dialog by its title bar: translucent while dragged with the left button,
// opaque again on release, and never while the window is maximised.
class TitleBarDrag
{
public:
    static constexpr int TranslucentOpacity = 150; // of 255, while dragged

    explicit TitleBarDrag(QWidget *window)
        : m_window(window)
    {}

    bool dragging() const { return m_dragging; }

    void mouseDown(Qt::MouseButton button, QPoint position);
    void mouseMove(QPoint position);
    void mouseUp(Qt::MouseButton button);

private:
    QWidget *m_window;
    bool m_dragging = false;
    QPoint m_dragStart; // pointer position inside the title bar when the drag began
};
