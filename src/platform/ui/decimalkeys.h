#pragma once

class QLineEdit;

// Typing "," or "." in the edit inserts the system's decimal separator instead, so that either
// key gives a decimal number whatever the keyboard. The edit sees the key before anything else
// of its window does; other keys pass unchanged.
void mapDecimalKeys(QLineEdit *edit);
