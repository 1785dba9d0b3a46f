#pragma once

#include "data/unSession.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

// A status listener: called with the main window (Sender) and its status text (Text).
using TStatusTextEvent = std::function<void(QObject *Sender, const QString &Text)>;
// A handler that learns only who called it.
using TNotifyEvent = std::function<void(QObject *Sender)>;

// Whether the next start selects a chosen end buyer again: a lasting choice is written to the
// settings file; a temporary one (the bid entry's end buyer for one bid) is not.
enum class EndBuyerChoice { Lasting, Temporary };

// What the working windows need of the main window and how they follow its status. The main
// window implements it; the windows reach the main window only through it, so that they need
// nothing above their own layer. The first object of this kind that is created is the main
// window of the run, until it is destroyed.
class MainWindowLink
{
public:
    // The main window, or nullptr while there is none.
    static MainWindowLink *Instance();

    virtual QString ApplicationLine() const = 0; // the caption of its lblApplication
    virtual QString StatusCaption() const = 0;   // its window caption: the next-match text
    // The demand overview, which starts a new demand at once: the catalogue opens it here, as
    // the windows never open one of the other window folder.
    virtual void OpenDemandEntry() = 0;

    virtual bool HasStatusListener() const = 0;
    // Makes Listener the one status listener, replacing any other, and calls it at once with the
    // current status text. Listener belongs to Owner: once Owner is destroyed it is never called
    // again. An empty Listener clears the slot.
    virtual void SetStatusListener(QObject *Owner, TStatusTextEvent Listener) = 0;
    // Clears the slot when it holds a listener of Owner; another window's listener stays.
    virtual void ClearStatusListener(const QObject *Owner) = 0;

    // The one match-info handler, called with each next-match time; not called at registration.
    // It belongs to Owner as a status listener does.
    virtual void SetMatchInfoHandler(QObject *Owner, TNotifyEvent Handler) = 0;
    virtual void ClearMatchInfoHandler(const QObject *Owner) = 0;
    // Follower hears every new window caption, the countdown's ticks included, until Owner is
    // destroyed; any number of windows follow at once, beside the one status listener.
    virtual void FollowStatusCaption(QObject *Owner,
                                     std::function<void(const QString &Caption)> Follower) = 0;

    // The main window's end-buyer command: for a commissionair the choice dialog and, when he
    // confirms, the switch to the chosen end buyer; for any other user the refusal.
    virtual void RunEndBuyerCommand(EndBuyerChoice Choice) = 0;
    // The choice dialog alone: the id of the end buyer the user confirmed, nothing when he did
    // not. Nothing is switched.
    virtual std::optional<int> ShowEndBuyerList() = 0;
    // Makes the commissionair's end buyer with that id the selected one, with the user line and
    // the data that follow him; an id that is not in his list changes nothing.
    virtual void SetEindGebruiker(int EndBuyerID, EndBuyerChoice Choice) = 0;
    // Returns to exactly State, "no end buyer" included, with the user line and the data that
    // follow; the settings file is left as it is.
    virtual void RestoreEndBuyer(const TSession::EndBuyerState &State) = 0;

protected:
    MainWindowLink();
    virtual ~MainWindowLink();
    MainWindowLink(const MainWindowLink &) = delete;
    MainWindowLink &operator=(const MainWindowLink &) = delete;
};

// The end-buyer command as a working window runs it. True when afterwards another end buyer is
// selected than before, which tells the window to reload what it shows for him; False without a
// main window.
bool ChooseEndBuyer(EndBuyerChoice Choice = EndBuyerChoice::Lasting);
