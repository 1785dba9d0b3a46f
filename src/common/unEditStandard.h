#pragma once

#include "common/dialogframe.h"

#include <QSize>

class QWidget;

// The base of the small OK/cancel dialogs: the shared dialog frame at 643 x 504 with a title bar
// that holds only the system menu and a 1-px black frame line; "F2 : OK" and "F12 : ANNULEER"
// (F12 and Esc); the content area pnlMain for the derived dialog's controls. A double-click on
// the title panel changes the border as in the full-screen windows.
class TfrmEditStandard : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr QSize kSize{643, 504}; // client pixels

    explicit TfrmEditStandard(QWidget *parent = nullptr);

    // True after the OK command, False after cancel and at creation; the derived dialog's open
    // routine reads it after the dialog closed.
    bool OKFlag() const { return confirmed(); }

    void PNLTITLEDblClick();

    QWidget *pnlMain = nullptr;

protected:
};
