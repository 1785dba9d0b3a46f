#pragma once

#include "support/appserverprocess.h"

#include <QTemporaryDir>

// An appserver with a fresh demo database in a temporary folder of its own: what a suite of
// end-to-end tests shares (started in SetUpTestSuite, freed in TearDownTestSuite).
class DemoServer
{
public:
    explicit DemoServer(int lots = 3);

    AppServerProcess &process() { return m_process; }

private:
    QTemporaryDir m_dir;
    AppServerProcess m_process;
};
