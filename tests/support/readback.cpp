/*
 * Reads files back through outside processes: xlrd under python3 for .xls sheets and pdftotext for
 * PDFs, plus the raw bytes of the .txt files in a LOGGING folder. Each process gets sixty seconds.
 * A timeout or a nonzero exit adds a gtest failure and returns an empty result, so the test goes
 * on with empty data instead of stopping.
 */
#include "support/readback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

QJsonArray xlrdCells(const QString &fileName)
{
    const char *script = R"PY(
import json, sys, xlrd
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
print(json.dumps([[[c.ctype, c.value] for c in sheet.row(r)] for r in range(sheet.nrows)]))
)PY";
    // The system interpreter carries python3-xlrd; a python3 earlier on PATH may not.
    const QString python = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    QProcess p;
    p.start(python, {"-c", script, fileName});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << p.readAllStandardError().toStdString();
        return {};
    }
    // Output that is not JSON gives a null document, whose array() is empty.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

QString xlrdText(const QJsonArray &cells, int row, int column)
{
    const QJsonArray r = cells.at(row).toArray();
    // Each cell is [ctype, value] and index 1 is the value. A row past the end comes back as an
    // empty array, so any column gives an empty string.
    return column < r.size() ? r.at(column).toArray().at(1).toVariant().toString() : QString();
}

bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QStringList pdfPages(const QString &fileName)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {fileName, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << fileName.toStdString();
        return {};
    }
    // Form feeds separate the pages. A form feed after the last page leaves a blank final piece,
    // which is dropped.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QByteArray localLogFiles(const QString &applicationFolder)
{
    QByteArray all;
    const QDir logging(QDir(applicationFolder).filePath(QStringLiteral("LOGGING")));
    // A missing folder lists nothing and yields empty bytes. A file that cannot be opened is
    // skipped without a failure.
    for (const QString &name : logging.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        QFile file(logging.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}
