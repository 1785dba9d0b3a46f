#pragma once

#include "common/unProgress.h"
#include "data/unclientdatamodule.h"
#include "platform/net/clientsocket.h"
#include "platform/net/errors.h"
#include "platform/sys/appfolder.h"
#include "platform/sys/memorypasswordstore.h"
#include "support/demoserver.h"
#include "support/modulelogin.h"
#include "support/roundtrip.h"
#include "support/wiretap.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The data module logging in to the real server through the tap, with "beside the executable" in
// a temporary folder.
class ConnectionTest : public ::testing::Test
{
protected:
    struct LoginResult
    {
        int events = 0;
        bool verified = false;
        int code = -1;
        int kind = -1;
        QString userName;
    };

    // One server for the suite: starting it with a demo database takes seconds.
    static void SetUpTestSuite()
    {
        s_demo = std::make_unique<DemoServer>();
        s_server = &s_demo->process();
    }

    static void TearDownTestSuite()
    {
        s_server = nullptr;
        s_demo.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Sys::setApplicationFolder(m_dir.path());
        m_server = s_server;
        ASSERT_NE(m_server->port(), 0) << m_server->startError().toStdString();
        m_tap = std::make_unique<WireTap>(m_server->port());
        m_module = std::make_unique<TdmXBQClient>(std::make_unique<Sys::MemoryPasswordStore>());
        m_module->SetClientMode(1);
        m_module->SetOnLoginResult(
            [this](QObject *, bool verified, const Net::ParamList &params, int code, int kind) {
                ++m_login.events;
                m_login.verified = verified;
                m_login.code = code;
                m_login.kind = kind;
                if (const Net::Param *name = params.find(u"UserName"))
                    m_login.userName = name->asString();
            });
    }

    void TearDown() override
    {
        m_module.reset();
        m_tap.reset();
        // The next test logs the same user in: wait until the server has closed every session.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QByteArray log = m_server->log();
                return log.count("verbinding van") == log.count(": gesloten");
            },
            5000))
            << "appserver did not log the closing of every session";
        ShowProgress(0, 0, QString());
        Sys::setApplicationFolder(QString());
    }

    // Connects and logs in; returns once the login answer was handled.
    void logIn(const QString &user, const QString &password)
    {
        const int before = m_login.events;
        ASSERT_TRUE(logInModule(*m_module, m_tap->port(), user, password).answered)
            << "no login answer";
        ASSERT_GT(m_login.events, before);
    }

    QTemporaryDir m_dir;
    static inline std::unique_ptr<DemoServer> s_demo;
    static inline AppServerProcess *s_server = nullptr;
    AppServerProcess *m_server = nullptr;
    std::unique_ptr<WireTap> m_tap;
    std::unique_ptr<TdmXBQClient> m_module;
    LoginResult m_login;
};
