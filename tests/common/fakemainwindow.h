#pragma once

#include "common/mainwindowlink.h"

#include <QPointer>
#include <QWidget>

// A main window for the base windows' tests. Its slot keeps a plain pointer to the owner and
// calls the listener without asking whether the owner still lives, so a window that is freed
// while registered shows up under the address sanitizer.
class FakeMainWindow : public QWidget, public MainWindowLink
{
public:
    QString application = QStringLiteral("Brintal v5.4.0.0");
    QString caption = QStringLiteral("VOLGENDE MATCH OVER: 1 uur en 1 minuut");
    QString statusText = caption;
    const QObject *owner = nullptr;
    TStatusTextEvent listener;
    int registrations = 0;

    QString ApplicationLine() const override { return application; }
    QString StatusCaption() const override { return caption; }
    bool HasStatusListener() const override { return bool(listener); }
    void SetStatusListener(QObject *Owner, TStatusTextEvent Listener) override
    {
        ++registrations;
        owner = Listener ? Owner : nullptr;
        listener = std::move(Listener);
        if (listener)
            listener(this, statusText);
    }
    void ClearStatusListener(const QObject *Owner) override
    {
        if (owner == Owner) {
            owner = nullptr;
            listener = nullptr;
        }
    }

    // The end-buyer parts: counted, nothing switched.
    int endBuyerCommands = 0;
    QList<std::pair<QPointer<QObject>, std::function<void(const QString &)>>> captionFollowers;
    void FollowStatusCaption(QObject *Owner, std::function<void(const QString &)> Follower) override
    {
        captionFollowers.append({Owner, std::move(Follower)});
    }
    void OpenDemandEntry() override {}
    void SetMatchInfoHandler(QObject *, TNotifyEvent) override {}
    void ClearMatchInfoHandler(const QObject *) override {}
    void RunEndBuyerCommand(EndBuyerChoice) override { ++endBuyerCommands; }
    std::optional<int> ShowEndBuyerList() override { return std::nullopt; }
    void SetEindGebruiker(int, EndBuyerChoice) override {}
    void RestoreEndBuyer(const TSession::EndBuyerState &) override {}

    // The countdown's tick: only the caption changes, as in the title bar.
    void tick(const QString &text)
    {
        caption = text;
        for (const auto &[owner, follower] : std::as_const(captionFollowers)) {
            if (owner)
                follower(caption);
        }
    }

    // A new status: the caption and the status text change and the listener hears of it.
    void setStatus(const QString &text)
    {
        caption = text;
        statusText = text;
        if (listener)
            listener(this, statusText);
    }
};
