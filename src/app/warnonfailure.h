#pragma once

#include "common/unWarningMessage.h"

#include <QString>

#include <exception>

// Runs one step of the main window's work; a failure shows its text in the message box as a
// warning, and the caller goes on with its next step.
template<typename Step>
void WarnOnFailure(Step &&step)
{
    try {
        step();
    } catch (const std::exception &e) {
        ShowWarningMessage(QString::fromUtf8(e.what()), false);
    }
}
