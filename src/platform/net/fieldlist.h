#pragma once

#include "platform/net/datatype.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>

namespace Net {

// One item of a compact declaration "name:code", optionally followed by a mark.
struct Declaration
{
    QString name;
    DataType type = DataType::String;
    int size = 0; // n of "s<n>"; 0 for a plain "s" and for the other codes
    QChar mark;   // the mark after the code, or a null QChar

    friend bool operator==(const Declaration &, const Declaration &) = default;
};

// Reads blank-separated "name:code" items. Codes: i integer, a auto-increment, f float, b Boolean,
// d date-time, B blob, m memo, s or s<n> string (of n characters). A code may be followed by one
// of `marks`. Declarations are written in the code: a malformed list is a programming error and
// throws std::invalid_argument.
QList<Declaration> parseDeclarations(QStringView list, QStringView marks = {});

// A field list in that form: "*" marks a key field, and a string field needs its size.
FieldDefs parseFieldList(QStringView list);
FieldDefs parseFieldList(const char *latin1);

} // namespace Net
