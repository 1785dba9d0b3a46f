#pragma once

#include "common/unStandard.h"

#include <QSize>
#include <QString>
#include <QStringList>

class QListWidget;

// The choice of a saved filter: a small borderless window with a black frame, the title, the
// names in the order of the file, OK (F2, Enter or a double click in the list) and the base's
// close command (F12, Esc).
class TfrmSelectFilter : public TfrmStandard
{
    Q_OBJECT

public:
    static constexpr QSize kSize{353, 399}; // client pixels

    explicit TfrmSelectFilter(QWidget *parent = nullptr);

    // True once OK closed the window; the close command leaves it False.
    bool OKFlag() const { return m_ok; }
    // The selected name; empty when no name is selected.
    QString SelectedName() const;

    void acOKExecute();

    QListWidget *lbFilters = nullptr;
    Action *acOK = nullptr;
    ActionButton *btnOK = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void addCommands();

    bool m_ok = false;
};

// Lets the user choose one of Names; Chosen becomes the name selected when the window closed by
// OK, and is empty otherwise (also when nothing was selected, or on any failure).
void ShowSelectFilter(const QStringList &Names, QString &Chosen);
