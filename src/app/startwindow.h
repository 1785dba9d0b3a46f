#pragma once

#include <QWidget>

class DataGrid;
class Panel;
class TdmXBQClient;

namespace Db {
class DataSetModel;
}

// What the program shows after a verified login until the main window with its menu takes over:
// the user and the auction's status in a header, and the catalogue of the active catalogue date.
// F12 or Esc closes it and so ends the run.
class StartWindow : public QWidget
{
    Q_OBJECT

public:
    StartWindow(TdmXBQClient *dataModule, const QString &userName, QWidget *parent = nullptr);

    // Shows the state, the next match and the countdown in the header.
    void updateStatus();

private:
    TdmXBQClient *m_dataModule;
    Panel *m_header = nullptr;
    Panel *m_status = nullptr;
    DataGrid *m_grid = nullptr;
    Db::DataSetModel *m_model = nullptr;
};
