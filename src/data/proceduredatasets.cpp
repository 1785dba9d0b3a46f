/*
 * Builds client datasets for stored procedures and plain queries, each owned by the given QObject.
 * procedure sets the procedure name and then adds the parameters and declared fields, while query
 * only declares fields. setLink later walks the owner's direct children and points each dataset at
 * one server link, so it reaches only datasets created before it is called.
 */
#include "data/proceduredatasets.h"

#include "platform/db/clientdataset.h"
#include "platform/db/fieldlist.h"
#include "platform/net/fieldlist.h"

namespace ProcedureDataSets {

namespace {

void addParameters(Db::ClientDataSet *dataSet, const char *parameters)
{
    Net::ParamList &params = dataSet->params();
    // The result parameter is added ahead of the parsed ones, so it comes first in the list.
    params.add(QStringLiteral("@RETURN_VALUE"), Net::DataType::Integer,
               Net::ParamDirection::Result);
    // A declaration marked "+" becomes in-and-out and any other is input only, so "@A:i @B:i+"
    // gives @A as input and @B as in-out.
    for (const Net::Declaration &d : Net::parseDeclarations(QString::fromLatin1(parameters), u"+"))
        params.add(d.name, d.type,
                   d.mark == u'+' ? Net::ParamDirection::InOut : Net::ParamDirection::In);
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

Db::ClientDataSet *procedure(QObject *owner, const QString &procedure, const char *parameters,
                             const char *fields)
{
    return ProcedureDataSets::procedure(owner, procedure, procedure, parameters, fields);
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
