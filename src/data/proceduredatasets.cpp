#include "data/proceduredatasets.h"

#include "platform/db/clientdataset.h"
#include "platform/db/fieldlist.h"

#include <stdexcept>

namespace ProcedureDataSets {

namespace {

QStringList items(const char *list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

std::pair<QString, QString> split(const QString &item)
{
    const qsizetype colon = item.indexOf(QLatin1Char(':'));
    if (colon <= 0 || colon + 1 >= item.size())
        throw std::invalid_argument("bad declaration: " + item.toStdString());
    return {item.left(colon), item.mid(colon + 1)};
}

void addParameters(Db::ClientDataSet *dataSet, const char *parameters)
{
    Net::ParamList &params = dataSet->params();
    params.add(QStringLiteral("@RETURN_VALUE"), Net::DataType::Integer,
               Net::ParamDirection::Result);
    for (const QString &item : items(parameters)) {
        auto [name, code] = split(item);
        Net::ParamDirection direction = Net::ParamDirection::In;
        if (code.endsWith(QLatin1Char('+'))) {
            direction = Net::ParamDirection::InOut;
            code.chop(1);
        }
        Net::DataType type;
        if (code == QLatin1String("i"))
            type = Net::DataType::Integer;
        else if (code == QLatin1String("f"))
            type = Net::DataType::Float;
        else if (code == QLatin1String("s"))
            type = Net::DataType::String;
        else if (code == QLatin1String("d"))
            type = Net::DataType::DateTime;
        else
            throw std::invalid_argument("bad parameter type: " + item.toStdString());
        params.add(name, type, direction);
    }
}

void addFields(Db::ClientDataSet *dataSet, const char *fields)
{
    Db::declareFields(*dataSet, QString::fromLatin1(fields));
}

} // namespace

Db::ClientDataSet *procedure(QObject *owner, const QString &objectName, const QString &procedure,
                             const char *parameters, const char *fields)
{
    auto *dataSet = new Db::ClientDataSet(owner);
    dataSet->setObjectName(objectName);
    dataSet->setProcedureName(procedure);
    addParameters(dataSet, parameters);
    addFields(dataSet, fields);
    return dataSet;
}

Db::ClientDataSet *query(QObject *owner, const QString &objectName, const char *fields)
{
    auto *dataSet = new Db::ClientDataSet(owner);
    dataSet->setObjectName(objectName);
    addFields(dataSet, fields);
    return dataSet;
}

void setLink(QObject *owner, Db::ServerLink *link)
{
    const auto dataSets = owner->findChildren<Db::ClientDataSet *>(Qt::FindDirectChildrenOnly);
    for (Db::ClientDataSet *dataSet : dataSets)
        dataSet->setLink(link);
}

} // namespace ProcedureDataSets
