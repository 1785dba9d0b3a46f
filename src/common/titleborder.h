#pragma once

class QWidget;

// The double-click on a base window's title panel: a window with a sizeable border loses its
// border and is maximised (full screen without a title bar); any other window gets a sizeable
// border with system menu, minimise and maximise buttons, and keeps its state.
void ToggleTitleBorder(QWidget *window);
