#pragma once

#include "platform/net/datatype.h"
#include "platform/rtl/datetime.h"

#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace Net {

enum class ParamDirection { In, InOut, Out, Result };

QString directionName(ParamDirection direction); // "in", "inout", "out", "result"
std::optional<ParamDirection> directionFromName(QStringView name);

// A named, typed parameter whose value may be null. Reading a null value gives 0, the zero date,
// False or an empty text; reading a value that does not convert throws ParamError.
class Param
{
public:
    Param() = default;
    Param(QString name, DataType type, ParamDirection direction = ParamDirection::In);

    const QString &name() const { return m_name; }
    DataType type() const { return m_type; }
    void setType(DataType type) { m_type = type; }
    ParamDirection direction() const { return m_direction; }
    void setDirection(ParamDirection direction) { m_direction = direction; }

    bool isNull() const { return m_value.isNull(); }
    void clear() { m_value = QVariant(); }

    qint64 asInteger() const;
    double asFloat() const;
    bool asBoolean() const;
    QString asString() const;
    Rtl::DateTime asDateTime() const;
    QByteArray asBytes() const;
    // The stored value: null, qint64, double, bool, QString, Rtl::DateTime or QByteArray.
    const QVariant &value() const { return m_value; }

    // Each setter stores the value without changing the parameter's declared type.
    void setInteger(qint64 value) { m_value = QVariant::fromValue(value); }
    void setFloat(double value) { m_value = value; }
    void setBoolean(bool value) { m_value = value; }
    void setString(const QString &value) { m_value = value; }
    void setDateTime(Rtl::DateTime value) { m_value = QVariant::fromValue(value); }
    void setBytes(const QByteArray &value) { m_value = value; }
    // Any of the above kinds of QVariant; others throw ParamError.
    void setValue(const QVariant &value);

    friend bool operator==(const Param &a, const Param &b);

private:
    QString m_name;
    DataType m_type = DataType::String;
    ParamDirection m_direction = ParamDirection::In;
    QVariant m_value;
};

// Parameters in order; names compare case-insensitively, as the server's names are written in
// varying capitals.
class ParamList
{
public:
    ParamList() = default;

    // Appends a parameter (null value) and returns it for setting the value.
    Param &add(const QString &name, DataType type, ParamDirection direction = ParamDirection::In);

    qsizetype count() const { return m_params.size(); }
    bool isEmpty() const { return m_params.isEmpty(); }
    const Param &at(qsizetype index) const { return m_params.at(index); }
    Param &operator[](qsizetype index) { return m_params[index]; }
    auto begin() const { return m_params.begin(); }
    auto end() const { return m_params.end(); }

    // nullptr when there is no such parameter.
    const Param *find(QStringView name) const;
    Param *find(QStringView name);
    // Throws ParamError("Parameter <name> not found") when there is no such parameter.
    const Param &paramByName(QStringView name) const;
    Param &paramByName(QStringView name);
    // Sets each named parameter as Param::setValue does, in order; throws as paramByName does.
    void setValues(std::initializer_list<std::pair<QStringView, QVariant>> values);

    // Wire form: array of {name, type, dir, value}. fromCbor throws ProtocolError.
    QCborArray toCbor() const;
    static ParamList fromCbor(const QCborValue &value);
    // Wire form of the login answer: map of name -> value (type follows from the value).
    QCborMap toCborMap() const;
    static ParamList fromCborMap(const QCborMap &map);

    friend bool operator==(const ParamList &, const ParamList &) = default;

private:
    QList<Param> m_params;
};

} // namespace Net

Q_DECLARE_METATYPE(Net::ParamList)
