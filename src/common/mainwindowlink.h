#pragma once

#include <QString>

#include <functional>

class QObject;

// A status listener: called with the main window (Sender) and its status text (Text).
using TStatusTextEvent = std::function<void(QObject *Sender, const QString &Text)>;

// What the working windows read of the main window and how they follow its status. The main
// window implements it; the base windows reach the main window only through it, so that they
// need nothing above their own layer. The first object of this kind that is created is the main
// window of the run, until it is destroyed.
class MainWindowLink
{
public:
    // The main window, or nullptr while there is none.
    static MainWindowLink *Instance();

    virtual QString ApplicationLine() const = 0; // the caption of its lblApplication
    virtual QString UserLine() const = 0;        // the caption of its lblUser
    virtual QString StatusCaption() const = 0;   // its window caption: the next-match text

    virtual bool HasStatusListener() const = 0;
    // Makes Listener the one status listener, replacing any other, and calls it at once with the
    // current status text. Listener belongs to Owner: once Owner is destroyed it is never called
    // again. An empty Listener clears the slot.
    virtual void SetStatusListener(QObject *Owner, TStatusTextEvent Listener) = 0;
    // Clears the slot when it holds a listener of Owner; another window's listener stays.
    virtual void ClearStatusListener(const QObject *Owner) = 0;

protected:
    MainWindowLink();
    virtual ~MainWindowLink();
    MainWindowLink(const MainWindowLink &) = delete;
    MainWindowLink &operator=(const MainWindowLink &) = delete;
};
