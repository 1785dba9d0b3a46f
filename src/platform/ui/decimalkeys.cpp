/*
 * Replaces a typed "," or "." in a QLineEdit with the locale's decimal separator. mapDecimalKeys
 * creates one event filter per edit, and the filter is the edit's child, so it lives as long as
 * the edit.
 */
#include "platform/ui/decimalkeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace {

class DecimalKeys : public QObject
{
public:
    explicit DecimalKeys(QLineEdit *edit)
        : QObject(edit)
        , m_edit(edit)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent *>(event)->text();
            if (text == QLatin1String(",") || text == QLatin1String(".")) {
                if (!m_edit->isReadOnly())
                    m_edit->insert(QLocale().decimalPoint());
                // The key is consumed even when the edit is read-only, so the original character
                // never reaches it.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_edit; // the parent
};

} // namespace

void mapDecimalKeys(QLineEdit *edit)
{
    if (edit)
        edit->installEventFilter(new DecimalKeys(edit));
}
