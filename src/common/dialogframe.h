#pragma once

#include "common/chrome.h"
#include "common/titlebardrag.h"
#include "platform/ui/command.h"

#include <QColor>
#include <QDialog>
#include <QRect>
#include <QSize>

class Action;
class ActionButton;
class ActionList;
class Panel;
class QLabel;
class QLineEdit;
class QResizeEvent;
class QVBoxLayout;
class ToolBar;

// The frame that the small modal boxes share: a borderless box of fixed size centred on the
// screen, an optional one-pixel frame line, the title panel (a drag handle where the box allows
// it), the tool bar with the OK and cancel commands, and the confirmed result. A box fills the
// area below the tool bar with its own controls, through content() or at contentRect.
class DialogFrame : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ToolBarHeight = Chrome::ToolBarHeight;

    struct Design
    {
        QSize size;                    // client pixels
        int frameWidth = 0;            // 0, or 1 for a frame line round the box
        QColor frameColor = Qt::black; // of the frame line
        int titleHeight = 0;           // pixels inside the frame
        int titlePixels = 0;           // Arial size of the caption
        bool draggable = true;         // whether the title panel moves the box
        // Without an icon a command gets the standard OK or cancel icon.
        CommandLook ok{QStringLiteral("F2 : OK"),
                       {QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Return)},
                       {}};
        CommandLook cancel{QStringLiteral("F12 : ANNULEER"),
                           {QKeySequence(Qt::Key_F12), QKeySequence(Qt::Key_Escape)},
                           {}};
    };

    // The design of a box in a window with a title bar of its own: the working windows' title
    // panel, which does not move the box, "F2 : OK" on F2 alone and "F12 : ANNULEREN".
    static Design titledBox(QSize size, int frameWidth = 0);

    // The frame line (nullptr without one), the title and the tool bar.
    Panel *RzPanel1 = nullptr;
    Panel *pnlTitle = nullptr;
    ToolBar *tbBranchMarket = nullptr;

    // True once OK was chosen, False again after cancel; False when closed any other way.
    bool confirmed() const { return m_confirmed; }
    bool dragging() const { return m_titleDrag.dragging(); }

    // The area below the tool bar and inside the frame line.
    QRect contentRect() const;
    // That area as a widget of its own, kept at contentRect at any size, with a column layout
    // without margins or spacing for the box's controls; made at the first call.
    QVBoxLayout *content();

    // confirmed := True and close; a box that checks its entry first overrides it.
    virtual void acOKExecute();
    // confirmed := False and close.
    void acCancelExecute();
    void pnlTitleMouseDown(Qt::MouseButton button, QPoint position);
    void pnlTitleMouseMove(QPoint position);
    void pnlTitleMouseUp(Qt::MouseButton button);

    // The commands, and their buttons on the tool bar.
    ActionList *ActionList1 = nullptr;
    Action *acOK = nullptr;
    Action *acCancel = nullptr;
    ActionButton *btnOk = nullptr;
    ActionButton *btnCancel = nullptr;

protected:
    DialogFrame(const Design &design, QWidget *parent);

    void confirm();
    // Keeps the frame line, the title and the tool bar along the edges at any size (a derived box
    // of another size, a frame made sizeable).
    void resizeEvent(QResizeEvent *event) override;

    // A prompt and a one-line entry field in the look the input boxes share, children of this box.
    QLabel *addPrompt();
    QLineEdit *addEntryField();

private:
    const Design m_design;
    bool m_confirmed = false;
    QVBoxLayout *m_content = nullptr; // of a child widget
    TitleBarDrag m_titleDrag{this};
};
