/*
 * Fills a combo box from one dataset's rows, keeps the chosen key apart from the list, and
 * reselects it whenever the list is rebuilt. Dataset signals trigger reload, which ends in
 * showKey. setKeyValue is the single place where the key changes, whether the user picks an item,
 * presses the null-value key or the program sets it.
 */
#include "platform/ui/lookupcombobox.h"

#include "platform/db/clientdataset.h"

#include <QKeyEvent>

namespace {

// Keys compare as whole numbers where both are numbers (an id 7 equals the text "7"), otherwise
// as texts.
bool sameKey(const QVariant &a, const QVariant &b)
{
    // A null key never matches anything, not even another null, so showKey selects no item for it.
    if (a.isNull() || b.isNull())
        return false;
    bool aNumber = false;
    bool bNumber = false;
    const qlonglong x = a.toLongLong(&aNumber);
    const qlonglong y = b.toLongLong(&bNumber);
    // Example: 7 and "07" both convert, so they compare as 7 == 7 and match.
    if (aNumber && bNumber)
        return x == y;
    return a.toString() == b.toString();
}

} // namespace

LookupComboBox::LookupComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, &LookupComboBox::userPicked);
}

void LookupComboBox::setListSource(Db::ClientDataSet *dataSet, const QString &keyField,
                                   const QString &listField)
{
    // The old dataset's connections are dropped first, so it no longer triggers reloads for this
    // box.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    m_keyField = keyField;
    m_listField = listField;
    if (dataSet) {
        // Opening, closing and re-reading reset the rows; broadcasts change single rows.
        const auto follow = [this] { reload(); };
        m_connections = {
            connect(dataSet, &Db::ClientDataSet::dataReset, this, follow),
            connect(dataSet, &Db::ClientDataSet::rowInserted, this, follow),
            connect(dataSet, &Db::ClientDataSet::rowRemoved, this, follow),
            connect(dataSet, &Db::ClientDataSet::rowChanged, this, follow),
        };
    }
    reload();
}

void LookupComboBox::reload()
{
    // Blocking signals keeps clear() and addItem() from reporting index changes while the list is
    // rebuilt.
    const QSignalBlocker quiet(this);
    clear();
    if (m_dataSet && m_dataSet->isActive()) {
        const int key = m_dataSet->fieldIndex(m_keyField);
        const int text = m_dataSet->fieldIndex(m_listField);
        // When either field name is unknown, the list stays empty but the key is kept.
        if (key >= 0 && text >= 0) {
            for (int row = 0; row < m_dataSet->recordCount(); ++row)
                addItem(m_dataSet->displayText(row, text), m_dataSet->value(row, key));
        }
    }
    showKey();
}

void LookupComboBox::setKeyValue(const QVariant &key)
{
    // Both null means no change; null against non-null counts as a change, because sameKey is
    // false whenever one side is null.
    const bool changed = !(key.isNull() && m_key.isNull()) && !sameKey(key, m_key);
    m_key = key.isNull() ? QVariant() : key;
    showKey();
    if (changed)
        emit keyValueChanged();
}

void LookupComboBox::showKey()
{
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i) {
        if (sameKey(itemData(i), m_key))
            found = i;
    }
    const QSignalBlocker quiet(this);
    // When no item matches, the index becomes -1: the box shows no text while m_key stays set.
    setCurrentIndex(found);
}

void LookupComboBox::userPicked(int index)
{
    // activated comes only from user interaction.
    if (index >= 0)
        setKeyValue(itemData(index));
}

void LookupComboBox::keyPressEvent(QKeyEvent *event)
{
    // A matching key press clears the key and is consumed, so the combo box never sees it.
    if (!m_nullValueKey.isEmpty() && QKeySequence(event->keyCombination()) == m_nullValueKey) {
        setKeyValue({});
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
