/*
 * The database path lies in m_dir, which is declared, and so created, before m_process.
 */
#include "support/demoserver.h"

DemoServer::DemoServer(int lots)
    : m_process(
          {.databaseFile = m_dir.filePath(QStringLiteral("server.db")), .demo = true, .lots = lots})
{}
