#pragma once

#include <QComboBox>
#include <QKeySequence>
#include <QPointer>
#include <QVariant>

namespace Db {
class ClientDataSet;
}

// A drop-down list over the rows of a dataset that stands for one key: the list shows each row's
// list field, the program reads and sets the key field's value. The key is held by the box itself,
// so a key that the list does not hold (the dataset closed, or the row absent) stays set and shows
// no text until the row is there. A null key means that nothing is chosen. The list follows the
// dataset as it opens, closes and changes, without moving the dataset's current row.
class LookupComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit LookupComboBox(QWidget *parent = nullptr);

    // The dataset (not owned; nullptr empties the list) and its two fields, in any case.
    void setListSource(Db::ClientDataSet *dataSet, const QString &keyField,
                       const QString &listField);

    QVariant keyValue() const { return m_key; }
    bool hasKey() const { return !m_key.isNull(); }
    // A null value clears the choice. Sends keyValueChanged when the key differs.
    void setKeyValue(const QVariant &key);

    // A key press that clears the choice (none by default).
    void setNullValueKey(const QKeySequence &key) { m_nullValueKey = key; }

    // Reads the dataset's rows again; the list does so by itself when the dataset changes.
    void reload();

signals:
    // The key changed, by the user or through setKeyValue.
    void keyValueChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showKey();
    void userPicked(int index);

    QPointer<Db::ClientDataSet> m_dataSet;
    QString m_keyField;
    QString m_listField;
    QVariant m_key;
    QKeySequence m_nullValueKey;
    QList<QMetaObject::Connection> m_connections;
};
