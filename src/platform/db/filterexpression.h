#pragma once

#include "platform/db/fielddef.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Db {

// Read access to one row's values for the filter evaluator.
class FilterRow
{
public:
    virtual ~FilterRow() = default;
    virtual bool isNull(int field) const = 0;
    virtual double number(int field) const = 0; // Integer, AutoInc, Float, DateTime, Boolean as 0/1
    virtual bool boolean(int field) const = 0;
    virtual QByteArrayView utf8(int field) const = 0; // String, Memo
};

// A local filter condition as the windows write them:
//   (splsendtoxbq = true) AND (splselldate = '14-06-2021') AND (splstatus <> 2)
//   (SPLID =1234) OR (BIDIFIFGROUP =1234)        bidactive = 1 or bidactive = 6
//   (usrVervallen = 0) and (usrActive = 1)       UPPER(sexdescription) like '%TUL%'
// Parentheses; AND, OR, LIKE, UPPER, TRUE, FALSE in any case (AND binds tighter); = <> < > <= >=;
// numbers; quoted texts with '' for a quote; field names in any case. A Boolean field compares with
// true/false or 0/1; a date-time field with a 'dd-mm-yyyy' text, as whole days; LIKE takes % and _.
// A comparison with a null value is false. Texts compare case-sensitively (UPPER for the other).
class FilterExpression
{
public:
    struct FieldInfo
    {
        int index = -1;
        FieldType type = FieldType::String;
    };
    // Returns the field of a name (any case), or nothing for an unknown name.
    using Resolver = std::function<std::optional<FieldInfo>(const QString &name)>;

    FilterExpression() = default; // empty: every row matches

    // Throws DataSetError naming the position and the fault for a text that does not parse, an
    // unknown field, or a literal that does not fit its field (such as an impossible date).
    static FilterExpression parse(const QString &text, const Resolver &resolver);

    bool isEmpty() const { return !m_root; }
    bool matches(const FilterRow &row) const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
};

} // namespace Db
