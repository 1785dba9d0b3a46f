#pragma once

#include "platform/db/fielddef.h"
#include "platform/rtl/datetime.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace Db {

class ClientDataSet;

// One field of a dataset's current row (the edit buffer while editing or inserting). A handle: it
// stays usable as long as the dataset keeps its fields. Reading a null value gives 0, False, the
// zero date or an empty text; reading a text that is no number as a number throws DataSetError.
// Setting needs the edit or insert state (DataSetError otherwise); a text longer than the field's
// size is cut to it.
class Field
{
public:
    Field(ClientDataSet *dataSet, int index)
        : m_dataSet(dataSet)
        , m_index(index)
    {}

    int index() const { return m_index; }
    const FieldDef &def() const;
    const QString &name() const { return def().name; }
    FieldType type() const { return def().type; }
    int size() const { return def().size; }
    bool isKey() const { return def().key; }

    bool isNull() const;
    qint64 asInteger() const;
    double asFloat() const;
    bool asBoolean() const;
    QString asString() const;
    Rtl::DateTime asDateTime() const;
    QByteArray asBytes() const;
    // Typed: null, qint64, double, bool, QString, Rtl::DateTime or QByteArray.
    QVariant value() const;
    // The text a grid shows: dd-mm-yyyy for a date, a time too when it has one, True/False.
    QString displayText() const;

    void clear(); // null
    void setInteger(qint64 value);
    void setFloat(double value);
    void setBoolean(bool value);
    void setString(const QString &value);
    void setDateTime(Rtl::DateTime value);
    void setBytes(const QByteArray &value);
    void setValue(const QVariant &value); // the kinds value() gives; a null QVariant clears

    // displayText() of a value of a field of the given type.
    static QString textOf(FieldType type, const QVariant &value);

private:
    ClientDataSet *m_dataSet;
    int m_index;
};

} // namespace Db
