#pragma once

#include "common/mainwindowlink.h"

#include <QWidget>

// A main window for the base windows' tests. Its slot keeps a plain pointer to the owner and
// calls the listener without asking whether the owner still lives, so a window that is freed
// while registered shows up under the address sanitizer.
class FakeMainWindow : public QWidget, public MainWindowLink
{
public:
    QString application = QStringLiteral("Brintal v5.4.0.0");
    QString user = QStringLiteral("GEBRUIKER : BDV BLOEMBOLLENHANDEL DE VRIES");
    QString caption = QStringLiteral("VOLGENDE MATCH OVER: 1 uur en 1 minuut");
    QString statusText = caption;
    const QObject *owner = nullptr;
    TStatusTextEvent listener;
    int registrations = 0;

    QString ApplicationLine() const override { return application; }
    QString UserLine() const override { return user; }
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
    void OpenDemandEntry() override {}
    void SetMatchInfoHandler(QObject *, TNotifyEvent) override {}
    void ClearMatchInfoHandler(const QObject *) override {}
    void RunEndBuyerCommand(EndBuyerChoice) override { ++endBuyerCommands; }
    bool ShowEndBuyerList() override { return false; }
    void SetEindGebruiker(int, EndBuyerChoice) override {}
    void RestoreEndBuyer(const TSession::EndBuyerState &) override {}

    // A new status: the caption and the status text change and the listener hears of it.
    void setStatus(const QString &text)
    {
        caption = text;
        statusText = text;
        if (listener)
            listener(this, statusText);
    }
};
