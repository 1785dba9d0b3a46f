#pragma once

#include "common/unProgress.h"
#include "data/unLocalLog.h"
#include "data/unclientdatamodule.h"
#include "platform/net/clientsocket.h"
#include "platform/net/paramlist.h"
#include "platform/sys/appfolder.h"
#include "platform/sys/memorypasswordstore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// A data module whose "beside the executable" is a fresh temporary folder, with a password store
// in memory and a clock that the test moves.
class ClientDataModuleTest : public ::testing::Test
{
public:
    static Rtl::DateTime at(int year, int month, int day, int hour, int minute, int second = 0)
    {
        return Rtl::DateTime::fromQDateTime(
            QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Sys::setApplicationFolder(m_dir.path());
    }

    void TearDown() override
    {
        m_module.reset();
        ShowProgress(0, 0, QString()); // closes the start-up progress window
        Sys::setApplicationFolder(QString());
    }

    // Creates the module (after the test wrote any settings file it wants read).
    TdmXBQClient &module()
    {
        if (!m_module) {
            auto store = std::make_unique<Sys::MemoryPasswordStore>(m_storeTemplate);
            m_store = store.get();
            m_module = std::make_unique<TdmXBQClient>(std::move(store));
            m_module->SetClock([this] { return m_now; });
            m_module->SetShowProgress(&ShowProgress);
        }
        return *m_module;
    }

    void writeSettings(const QByteArray &content)
    {
        QFile f(TdmXBQClient::SettingsFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QByteArray readSettings() const
    {
        QFile f(TdmXBQClient::SettingsFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static Rtl::DateTime plusMinutes(Rtl::DateTime t, double minutes)
    {
        return Rtl::DateTime::fromDays(t.days + minutes / 1440.0);
    }

    // A complete login answer; names in omit are left out, names in nulls are present but null.
    static Net::ParamList loginParams(const QStringList &omit = {}, const QStringList &nulls = {})
    {
        using Net::DataType;
        Net::ParamList p;
        auto add = [&](const char *name, DataType type, const QVariant &value) {
            const QString n = QString::fromLatin1(name);
            if (omit.contains(n))
                return;
            Net::Param &param = p.add(n, type);
            if (!nulls.contains(n))
                param.setValue(value);
        };
        add("VerhandelPeriode", DataType::Integer, qint64(60));
        add("NextMatch", DataType::DateTime, QVariant::fromValue(at(2021, 6, 14, 14, 0)));
        add("ServerTime", DataType::DateTime, QVariant::fromValue(serverNow()));
        add("LoginResult", DataType::Integer, qint64(0));
        add("UserType", DataType::Integer, qint64(4));
        add("UserID", DataType::Integer, qint64(7));
        add("UserName", DataType::String, QStringLiteral("Jan Koper"));
        add("UserInitials", DataType::String, QStringLiteral("jk"));
        add("UserLevel", DataType::Integer, qint64(1));
        add("CatalogDate", DataType::DateTime, QVariant::fromValue(at(2021, 6, 14, 0, 0)));
        add("ServerMode", DataType::Integer, qint64(1));
        add("NextCatalogDate", DataType::DateTime, QVariant::fromValue(at(2021, 6, 15, 0, 0)));
        add("TelNrXBQ", DataType::String, QStringLiteral("0252-123456"));
        return p;
    }

    // The test's local clock; the server's runs 2 minutes behind.
    static Rtl::DateTime localNow() { return at(2021, 6, 14, 13, 30); }
    static Rtl::DateTime serverNow() { return at(2021, 6, 14, 13, 28); }

    QTemporaryDir m_dir;
    Rtl::DateTime m_now = localNow();
    Sys::MemoryPasswordStore m_storeTemplate; // copied into the module's store at creation
    Sys::MemoryPasswordStore *m_store = nullptr;
    std::unique_ptr<TdmXBQClient> m_module;
};
