/*
 * Keeps a read-only line edit in step with one dataset field: bind drops the connections to the
 * previous dataset, stores the field name and format, and hooks the dataset's current-row, reset,
 * state and row signals to showCurrent, which builds the text from scratch each time.
 */
#include "platform/ui/datafieldedit.h"

#include "platform/db/clientdataset.h"
#include "platform/ui/gridnumberformat.h"

DataFieldEdit::DataFieldEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
}

Db::ClientDataSet *DataFieldEdit::dataSet() const
{
    return m_dataSet;
}

void DataFieldEdit::bind(Db::ClientDataSet *dataSet, const QString &fieldName,
                         const QString &displayFormat)
{
    // Only the connections this edit made are cut, so other links between the dataset and this
    // widget stay.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    m_fieldName = fieldName;
    m_displayFormat = displayFormat;
    if (dataSet) {
        using Db::ClientDataSet;
        const auto show = [this] { showCurrent(); };
        m_connections << connect(dataSet, &ClientDataSet::currentChanged, this, show)
                      << connect(dataSet, &ClientDataSet::dataReset, this, show)
                      << connect(dataSet, &ClientDataSet::stateChanged, this, show)
                      << connect(dataSet, &ClientDataSet::rowChanged, this, [this](int position) {
                             // A changed row other than the current one is not on show, so it is
                             // ignored.
                             if (m_dataSet && position == m_dataSet->recNo())
                                 showCurrent();
                         });
    }
    showCurrent();
}

void DataFieldEdit::showCurrent()
{
    QString text;
    // A dataset walked with its controls held shows its row once they are released.
    if (m_dataSet && m_dataSet->isActive() && !m_dataSet->isEmpty() &&
        !m_dataSet->controlsDisabled()) {
        const int index = m_dataSet->fieldIndex(m_fieldName);
        if (index >= 0) {
            const Db::Field field = m_dataSet->field(index);
            if (!field.isNull()) {
                // Only integer, float and auto-increment fields go through the display format,
                // read as a float; other types, and numbers with an empty format, show the field's
                // display text.
                const bool numeric = field.type() == Db::FieldType::Integer ||
                                     field.type() == Db::FieldType::Float ||
                                     field.type() == Db::FieldType::AutoInc;
                text = numeric && !m_displayFormat.isEmpty()
                           ? gridFormatNumber(m_displayFormat, field.asFloat())
                           : field.displayText();
            }
        }
    }
    setText(text);
}
