/*
 * Turns compact text declarations such as "id:a* name:s40" into structured entries, and then into
 * dataset field definitions. parseDeclarations does the splitting and checking, and accepts
 * whatever one-character marks its caller allows. parseFieldList allows only "*", reads it as the
 * key flag, and adds the rule that a string field must give its size. Any malformed input throws
 * std::invalid_argument rather than being skipped.
 */
#include "platform/net/fieldlist.h"

#include <stdexcept>
#include <utility>

namespace Net {

namespace {

[[noreturn]] void malformed(QStringView item)
{
    throw std::invalid_argument("bad declaration: " + item.toString().toStdString());
}

constexpr std::pair<char16_t, DataType> codes[] = {
    {u'i', DataType::Integer}, {u'a', DataType::AutoInc},  {u'f', DataType::Float},
    {u'b', DataType::Boolean}, {u'd', DataType::DateTime}, {u'B', DataType::Blob},
    {u'm', DataType::Memo},    {u's', DataType::String},
};

std::optional<DataType> typeOfCode(QChar code)
{
    // Codes are case-sensitive: 'b' is Boolean while 'B' is Blob.
    for (const auto &[c, type] : codes) {
        if (code == c)
            return type;
    }
    return std::nullopt;
}

} // namespace

QList<Declaration> parseDeclarations(QStringView list, QStringView marks)
{
    QList<Declaration> out;
    // Runs of blanks are skipped, so an empty or all-blank list gives an empty result. Names are
    // not checked for duplicates.
    for (QStringView item : list.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype colon = item.indexOf(u':');
        // Both sides of the colon must be non-empty. "id:" and ":i" both throw.
        if (colon <= 0 || colon + 1 >= item.size())
            malformed(item);
        Declaration d;
        d.name = item.left(colon).toString();
        QStringView code = item.mid(colon + 1);
        // A mark counts only after a real code, so "x:*" keeps "*" as its code and throws. For
        // "name:s40*" with marks "*", the mark is '*' and the code is left as "s40".
        if (code.size() > 1 && marks.contains(code.back())) {
            d.mark = code.back();
            code.chop(1);
        }
        const auto type = typeOfCode(code.front());
        if (!type)
            malformed(item);
        d.type = *type;
        // Only a string code may carry a size, and it must be a positive integer. "s40" gives 40,
        // while "i5", "s0" and "sx" all throw.
        if (code.size() > 1) {
            bool ok = false;
            d.size = code.mid(1).toInt(&ok);
            if (*type != DataType::String || !ok || d.size <= 0)
                malformed(item);
        }
        out.append(d);
    }
    return out;
}

FieldDefs parseFieldList(QStringView list)
{
    FieldDefs fields;
    // Example: "id:a* name:s40" gives id as an AutoInc key field of size 0, and name as a
    // 40-character non-key String.
    for (const Declaration &d : parseDeclarations(list, u"*")) {
        if (d.type == DataType::String && d.size == 0)
            throw std::invalid_argument("a string field needs its size: " + d.name.toStdString());
        fields.append(FieldDef{d.name, d.type, d.size, d.mark == u'*'});
    }
    return fields;
}

FieldDefs parseFieldList(const char *latin1)
{
    return parseFieldList(QString::fromLatin1(latin1));
}

} // namespace Net
