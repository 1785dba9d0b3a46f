#pragma once

#include "app/unMain.h"
#include "data/unclientdatamodule.h"
#include "platform/sys/appfolder.h"
#include "platform/sys/memorypasswordstore.h"
#include "platform/ui/applicationrun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A main window with a data module but no server and no start: what the start leaves, set by
// hand in each test. The program's two globals point at them while the test runs, and at nothing
// afterwards.
class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Sys::setApplicationFolder(m_dir.path());
        m_module = std::make_unique<TdmXBQClient>(std::make_unique<Sys::MemoryPasswordStore>());
        dmXBQClient = m_module.get();
        m_main = std::make_unique<TfrmMain>();
        frmMain = m_main.get();
        ClearTerminateRequest();
    }

    void TearDown() override
    {
        m_main.reset();
        frmMain = nullptr;
        m_module.reset();
        dmXBQClient = nullptr;
        ClearTerminateRequest();
        Sys::setApplicationFolder(QString());
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TdmXBQClient> m_module;
    std::unique_ptr<TfrmMain> m_main;
};
