/*
 * Application object that installs the Dutch Qt texts when it is constructed and routes every
 * event delivery through deliverLogged. deliverLogged turns an escaping exception into a local log
 * line and a false result.
 */
#include "app/application.h"

#include "app/qtdutchtexts.h"
#include "data/unLocalLog.h"

#include <exception>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    InstallQtDutchTexts(*this);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    return deliverLogged([&] { return QApplication::notify(receiver, event); });
}

bool Application::deliverLogged(const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (const std::exception &e) {
        // The message from e.what() is read as UTF-8. An exception that is not a std::exception
        // gets a fixed text instead.
        LocalLog(QStringLiteral("Application : ") + QString::fromUtf8(e.what()));
    } catch (...) {
        LocalLog(QStringLiteral("Application : unknown exception"));
    }
    return false;
}
