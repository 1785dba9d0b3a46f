#pragma once

#include "common/palette.h"

#include <QSize>
#include <QString>
#include <Qt>

class Panel;
class QDialog;
class QWidget;
class ToolBar;

// What the small windows of the photos and last prices share: a fixed size centred on the
// screen (the photo windows with a single border and only the system menu), a title panel and a
// tool bar below it.
inline constexpr Qt::WindowFlags FixedWindowFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                    Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                    Qt::WindowCloseButtonHint;

void FixAndCentre(QDialog *window, QSize size);
Panel *AddTitlePanel(QWidget *window, const QString &caption);
ToolBar *AddToolBar(QWidget *window);
