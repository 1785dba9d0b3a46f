#pragma once

#include <QString>

// Shows the newsletter text modally and returns when the user has closed it; nothing for a blank
// text. Never raises.
void ShowNewsletterForm(const QString &Text);
