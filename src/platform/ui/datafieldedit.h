#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QString>

namespace Db {
class ClientDataSet;
}

// A read-only edit that shows one field of a dataset's current row: a number through a display
// format (gridFormatNumber's patterns, ",0;(,0)"), anything else as the field's display text. It
// follows the dataset as its current row moves, changes or reloads; without rows, while the
// dataset is closed or when the field is absent it is empty. The dataset is not owned.
class DataFieldEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DataFieldEdit(QWidget *parent = nullptr);

    void bind(Db::ClientDataSet *dataSet, const QString &fieldName,
              const QString &displayFormat = QString());
    // Reads the current row again.
    virtual void showCurrent();

protected:
    Db::ClientDataSet *dataSet() const;
    const QString &fieldName() const { return m_fieldName; }
    const QString &displayFormat() const { return m_displayFormat; }

private:
    QPointer<Db::ClientDataSet> m_dataSet;
    QString m_fieldName;
    QString m_displayFormat;
    QList<QMetaObject::Connection> m_connections;
};
