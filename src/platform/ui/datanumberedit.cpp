#include "platform/ui/datanumberedit.h"

#include "platform/db/clientdataset.h"
#include "platform/ui/decimalkeys.h"
#include "platform/ui/gridnumberformat.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The typed text as a number: the system's decimal separator (the comma and point keys give it),
// no thousands separators.
std::optional<double> parseNumber(QString text)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

DataNumberEdit::DataNumberEdit(QWidget *parent)
    : DataFieldEdit(parent)
{
    mapDecimalKeys(this);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!editing())
            return;
        // A text that is no number counts as 0 until the range or the next entry mends it.
        const std::optional<double> number = parseNumber(text);
        m_value = number ? (m_decimals ? *number : std::round(*number)) : 0;
        if (number)
            writeField(m_value);
    });
    connect(this, &QLineEdit::textChanged, this, &DataNumberEdit::valueChanged);
}

void DataNumberEdit::setMinimum(double minimum)
{
    m_minimum = minimum;
    if (m_maximum < minimum)
        m_maximum = minimum;
    m_checkRange = true;
}

void DataNumberEdit::setMaximum(double maximum)
{
    m_maximum = maximum;
    if (m_minimum > maximum)
        m_minimum = maximum;
    m_checkRange = true;
}

bool DataNumberEdit::enforceRange()
{
    if (!m_checkRange)
        return false;
    const double current = value();
    const double bounded = std::clamp(current, m_minimum, m_maximum);
    if (bounded == current && !text().trimmed().isEmpty() && parseNumber(text()))
        return false;
    setValue(bounded);
    return true;
}

void DataNumberEdit::setValue(double value)
{
    m_value = m_decimals ? value : std::round(value);
    setText(plainText(value));
    if (editing())
        writeField(value);
}

void DataNumberEdit::showCurrent()
{
    if (m_writing)
        return; // the row follows the text, not the other way round
    QString shown;
    m_value = 0;
    // A dataset walked with its controls held shows its row once they are released.
    Db::ClientDataSet *data = dataSet();
    if (data && data->isActive() && !data->isEmpty() && !data->controlsDisabled()) {
        const int index = data->fieldIndex(fieldName());
        if (index >= 0 && !data->field(index).isNull()) {
            const double number = data->field(index).asFloat();
            m_value = m_decimals ? number : std::round(number);
            shown = hasFocus() || displayFormat().isEmpty()
                        ? plainText(number)
                        : gridFormatNumber(displayFormat(), number);
        }
    }
    setReadOnly(!editing());
    if (shown != text())
        setText(shown);
}

void DataNumberEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    showCurrent(); // typed in without the display format's separators
}

void DataNumberEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    enforceRange();
    showCurrent(); // the row's value through the display format again
    emit left();
}

bool DataNumberEdit::editing() const
{
    return dataSet() && dataSet()->state() == Db::DataSetState::Edit;
}

void DataNumberEdit::writeField(double value)
{
    if (!dataSet())
        return;
    Db::Field field = dataSet()->fieldByName(fieldName());
    m_writing = true;
    try {
        if (m_decimals)
            field.setFloat(value);
        else
            field.setInteger(qint64(std::llround(value)));
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
}

QString DataNumberEdit::plainText(double value) const
{
    return m_decimals ? QLocale().toString(value, 'f', 2).remove(QLocale().groupSeparator())
                      : QString::number(qint64(std::llround(value)));
}
