#pragma once

#include "common/viewerframe.h"

#include <QSize>

class QLabel;
class QTextEdit;

// A modal information window under the title "INFO" that shows the text its opener puts into
// reInfo; F12 or Esc closes it.
class TfrmHelp : public ViewerFrame
{
    Q_OBJECT

public:
    static constexpr QSize kSize{842, 443}; // client pixels

    explicit TfrmHelp(QWidget *parent = nullptr);

    // The controls, as the window's design names them.
    QLabel *imInfo = nullptr;
    QTextEdit *reInfo = nullptr;
};
