/*
 * Lets provider tests see a dataset as a client would. capture runs Providers::writeDataset on an
 * SQLite statement into a Net::MessageWriter, then feeds the finished message to Net::readDataset
 * with a CapturedDataset as the sink. The sink keeps the field definitions and one QCborArray per
 * row, filled by the value callbacks between beginRow and endRow.
 */
#pragma once

#include "platform/net/datasetreader.h"
#include "platform/net/messagewriter.h"
#include "platform/net/values.h"
#include "providers/datasetwriter.h"

#include <QCborArray>

// A dataset answer read back through the client's own reader.
struct CapturedDataset : Net::RowSink
{
    Net::FieldDefs fields;
    QList<QCborArray> rows;

    void setFields(const Net::FieldDefs &f) override { fields = f; }
    // Every value callback appends to rows.last(), so each row's values must follow its beginRow.
    void beginRow() override { rows.append(QCborArray()); }
    void nullValue() override { rows.last().append(QCborValue(nullptr)); }
    void integerValue(qint64 v) override { rows.last().append(v); }
    void floatValue(double v) override { rows.last().append(v); }
    void booleanValue(bool v) override { rows.last().append(v); }
    void textValue(QString &&v) override { rows.last().append(v); }
    void bytesValue(QByteArray &&v) override { rows.last().append(v); }
    // Date-times arrive as a day count and are stored as a Net date value, the form
    // Net::toDateTime reads back.
    void dateTimeValue(double d) override
    {
        rows.last().append(Net::dateTimeValue(Rtl::DateTime::fromDays(d)));
    }
    void endRow() override {}

    // Matches a field name ignoring case and returns -1 when none matches.
    int column(const QString &name) const
    {
        for (int i = 0; i < fields.size(); ++i) {
            if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    QCborValue value(int row, const QString &name) const { return rows.at(row).at(column(name)); }
};

// Writes the statement's rows as an answer and reads them back.
inline CapturedDataset capture(sqlite3_stmt *stmt, const Providers::FieldList *declared)
{
    Net::MessageWriter writer(u"answer", 1);
    Providers::writeDataset(writer, stmt, declared);
    CapturedDataset dataset;
    Net::readDataset(writer.finish(), dataset);
    return dataset;
}
