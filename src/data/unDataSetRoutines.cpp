/*
 * Wraps common dataset chores. Most routines catch every failure, log it under the routine's name
 * and return false, zero or empty text instead. ControlsDisabled keeps a dataset's controls off
 * for a scope. matches and numberOf compare a row value with a searched value by field type, and
 * LocateKey uses them first on the current row and then in a prefix search over all rows. The bid
 * and condition lookups go through the global data module's procedure datasets.
 */
#include "data/unDataSetRoutines.h"

#include "data/runlogged.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/db/dataseterror.h"
#include "platform/ui/datagrid.h"

#include <QItemSelectionModel>
#include <QTreeView>

#include <cmath>
#include <exception>

namespace {

// Keeps the dataset's controls disabled for a scope, whatever happens in it.
class ControlsDisabled
{
public:
    explicit ControlsDisabled(Db::ClientDataSet *dataSet)
        : m_dataSet(dataSet)
    {
        m_dataSet->disableControls();
    }
    // Re-enabling in the destructor also covers a scope left by an exception or an early return.
    ~ControlsDisabled() { m_dataSet->enableControls(); }
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    Db::ClientDataSet *m_dataSet;
};

// Converts numbers, bools, trimmed numeric text and Rtl::DateTime (its days value) to double, so "
// 12 " gives 12. Any other type, or text that does not parse such as "12a", gives nothing.
std::optional<double> numberOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return value.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    default:
        if (value.typeId() == qMetaTypeId<Rtl::DateTime>())
            return value.value<Rtl::DateTime>().days;
        return std::nullopt;
    }
}

// How a row's value compares with the searched value: "exact" for the current row's test, or
// the search's prefix match for texts.
bool matches(Db::FieldType type, const QVariant &rowValue, const QVariant &wanted, bool prefix)
{
    // A null on either side never matches, so a null key cannot be located.
    if (rowValue.isNull() || wanted.isNull())
        return false;
    if (Db::isTextType(type)) {
        const QString text = rowValue.toString();
        const QString value = wanted.toString();
        return prefix ? text.startsWith(value, Qt::CaseInsensitive)
                      : text.compare(value, Qt::CaseInsensitive) == 0;
    }
    if (type == Db::FieldType::Boolean) {
        // The text "true" or "false" is compared with the row's truth value. Other text must parse
        // as a number, nonzero meaning true, so "1" matches a true row.
        if (wanted.typeId() == QMetaType::QString) {
            const QString w = wanted.toString().trimmed();
            if (w.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return rowValue.toBool();
            if (w.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return !rowValue.toBool();
        }
        const auto number = numberOf(wanted);
        return number && rowValue.toBool() == (*number != 0);
    }
    if (type == Db::FieldType::Blob)
        return false;
    // Numbers compare exactly as doubles after conversion, so 3 matches "3.0" but 2.5 does not
    // match 2.
    const auto row = numberOf(rowValue);
    const auto number = numberOf(wanted);
    return row && number && *row == *number;
}

} // namespace

bool DataSetActive(Db::ClientDataSet *DataSet)
{
    try {
        // An open but empty dataset counts as not active.
        return DataSet && DataSet->isActive() && !DataSet->isEmpty();
    } catch (...) {
        LogCurrentFailure(QStringLiteral("DataSetActive"));
    }
    return false;
}

bool RefreshDataSet(Db::ClientDataSet *DataSet)
{
    try {
        if (!DataSet)
            throw Db::DataSetError(QStringLiteral("No dataset"));
        ControlsDisabled disabled(DataSet);
        // A refresh is a close followed by an open, both done while the controls are disabled.
        if (DataSet->isActive())
            DataSet->close();
        DataSet->open();
        return true;
    } catch (...) {
        LogCurrentFailure(QStringLiteral("RefreshDataSet"));
    }
    return false;
}

bool LocateKey(Db::ClientDataSet *DataSet, const QString &FieldName, const QVariant &Value)
{
    try {
        if (!DataSetActive(DataSet))
            return false;
        const Db::Field field = DataSet->fieldByName(FieldName);
        const Db::FieldType type = field.type();
        // The current row is tested with an exact match first, so a row already on the key is kept
        // without a scan. The scan then takes the first row that matches; for a text field that
        // means the first value starting with Value, so "Ro" finds "Rose".
        if (DataSet->state() == Db::DataSetState::Browse && DataSet->recNo() >= 0 &&
            matches(type, field.value(), Value, false))
            return true;
        ControlsDisabled disabled(DataSet);
        for (int position = 0; position < DataSet->recordCount(); ++position) {
            if (matches(type, DataSet->value(position, field.index()), Value, true)) {
                DataSet->setRecNo(position);
                return true;
            }
        }
        return false;
    } catch (...) {
        LogCurrentFailure(QStringLiteral("LocateKey"));
    }
    return false;
}

bool SetDataSetFilter(Db::ClientDataSet *DataSet, const QString &Filter, bool Enable)
{
    bool disabled = false;
    try {
        if (!DataSet)
            throw Db::DataSetError(QStringLiteral("No dataset"));
        // A filter already on with the same text returns true without touching the dataset.
        if (DataSet->isFiltered() && DataSet->filter() == Filter)
            return true;
        DataSet->disableControls();
        disabled = true;
        // Filtering is switched off first. With Enable false the dataset stays unfiltered and its
        // old filter text is kept.
        DataSet->setFiltered(false);
        if (Enable) {
            DataSet->setFilter(Filter);
            DataSet->setFiltered(true);
        }
        // The flag is reset before enableControls, so a throw from enableControls is not followed
        // by a second enable in the cleanup below.
        disabled = false;
        DataSet->enableControls();
        return true;
    } catch (...) {
        LogCurrentFailure(QStringLiteral("DataSetFilter exception : FILTER = ") + Filter);
    }
    if (disabled) {
        try {
            DataSet->enableControls();
        } catch (...) {
        }
    }
    return false;
}

void FocusQuantumGrid(DataGrid *Grid, DataGrid *View, bool GoToFirst, bool SelectFocused)
{
    try {
        if (Grid && Grid->isEnabled() && Grid->isVisible() && Grid->view()->isEnabled())
            Grid->view()->setFocus(Qt::OtherFocusReason);
        if (!View)
            return;
        if (GoToFirst)
            View->goToFirstRow();
        QAbstractItemView *view = View->view();
        // The current row becomes the whole selection, and any other selected rows are cleared.
        if (SelectFocused && view->selectionModel() && view->currentIndex().isValid())
            view->selectionModel()->select(view->currentIndex(),
                                           QItemSelectionModel::ClearAndSelect |
                                               QItemSelectionModel::Rows);
    } catch (...) {
        LogCurrentFailure(QStringLiteral("FocusQuantumGrid"));
    }
}

int BidAmountBySupplyBuyer(int SupplyID, int BuyerID)
{
    int amount = 0;
    try {
        Db::ClientDataSet &bid = dmXBQClient->spGetBidBySupplyBuyer();
        bid.close();
        // The parameters are set between close and open, so the procedure runs anew for this lot
        // and buyer.
        bid.params().paramByName(u"@SupplyID").setInteger(SupplyID);
        bid.params().paramByName(u"@BuyerID").setInteger(BuyerID);
        bid.open();
        if (!bid.isEmpty()) {
            bid.first();
            const Db::Field bidAmount = bid.fieldByName(u"bidAmount");
            if (!bidAmount.isNull()) {
                const Db::Field sent = bid.fieldByName(u"bidsendtoxbq");
                const qint64 value = bidAmount.asInteger();
                // A bid not yet sent to the auction system counts negative.
                const bool isSent = !sent.isNull() && sent.asBoolean();
                // A sent bid of 5 gives 5, and an unsent one, or one whose sent flag is null,
                // gives -5; no row or a null amount gives 0.
                amount = static_cast<int>(isSent ? value : -value);
            }
        }
        bid.close();
    } catch (...) {
        LogCurrentFailure(QStringLiteral("BidAmountBySupplyBuyer"));
    }
    return amount;
}

QString GetConditionDescription(int ConditionID)
{
    // -1 returns an empty text at once, without opening the qualities.
    if (ConditionID == -1)
        return {};
    try {
        Db::ClientDataSet &qualities = dmXBQClient->SpOverviewActiveQualities();
        if (!qualities.isActive())
            qualities.open();
        // LocateKey moves the qualities' current row, so the description is read from the located
        // row.
        if (LocateKey(&qualities, QStringLiteral("cndID"), ConditionID))
            return qualities.fieldByName(u"cndDescription").asString();
    } catch (...) {
    }
    return {};
}

QString FormatQualityText(const QString &ConditionList)
{
    // Calls the overload that takes a description lookup and supplies GetConditionDescription as
    // that lookup.
    return FormatQualityText(ConditionList, &GetConditionDescription);
}
