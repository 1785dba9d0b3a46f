#pragma once

#include <QApplication>

#include <functional>

// The client's application object. An exception that escapes an event handler is caught here
// and written to the local log, so the client never ends through an uncaught exception.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Runs one delivery; an exception it raises is logged and the event counts as not handled.
    static bool deliverLogged(const std::function<bool()> &deliver);
};
