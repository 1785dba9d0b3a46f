/*
 * Shows one checkable list item per caption. The caller's captions and visibility flags are
 * matched by index. visible() returns one flag per item in the same order, so the caller can apply
 * the result column by column. The dialog does not change the grid itself. It only reports the
 * ticks after the caller runs it and sees it accepted.
 */
#include "platform/ui/gridcustomizedialog.h"

#include "platform/ui/datagrid.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

GridCustomizeDialog::GridCustomizeDialog(const QStringList &captions, const QList<bool> &visible,
                                         QWidget *parent)
    : QDialog(parent)
    , m_list(new QListWidget(this))
{
    setWindowTitle(DataGrid::customizeCaption());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    for (int i = 0; i < captions.size(); ++i) {
        auto *item = new QListWidgetItem(captions.at(i), m_list);
        // Items can be checked but not selected, so a click only toggles the tick.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // A visibility list shorter than the captions leaves the extra items unticked.
        item->setCheckState(visible.value(i) ? Qt::Checked : Qt::Unchecked);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The button texts are set explicitly instead of relying on the platform's own translations.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuleren"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QList<bool> GridCustomizeDialog::visible() const
{
    QList<bool> result;
    // One flag per list item, in list order, matching the order of the captions passed in.
    for (int i = 0; i < m_list->count(); ++i)
        result.append(m_list->item(i)->checkState() == Qt::Checked);
    return result;
}
