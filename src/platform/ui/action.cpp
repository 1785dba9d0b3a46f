/*
 * Defines the window command type, whose keys are stored in normalized form so that hasKey()
 * matches a pressed key the same way whichever variant the user pressed. Constructing an action
 * registers it with its ActionList, which also owns it.
 */
#include "platform/ui/action.h"

#include "platform/ui/actionlist.h"

Action::Action(const QString &caption, const QList<QKeySequence> &keys, ActionList *list)
    : QAction(caption, list)
{
    setKeys(keys);
    if (list)
        list->append(this);
}

void Action::setKeys(const QList<QKeySequence> &keys)
{
    // Keys are stored normalized, so hasKey() only has to normalize the pressed key.
    m_keys.clear();
    for (const QKeySequence &key : keys)
        m_keys.append(normalizedKey(key));
}

bool Action::hasKey(const QKeySequence &key) const
{
    // An empty key never matches, even when an empty sequence was stored.
    return !key.isEmpty() && m_keys.contains(normalizedKey(key));
}

bool Action::execute()
{
    // A false return lets callers tell a disabled command from one that ran.
    if (!isEnabled())
        return false;
    trigger();
    return true;
}

QKeySequence normalizedKey(const QKeySequence &key)
{
    if (key.isEmpty())
        return key;
    // Unused slots stay at the empty combination, the same value the QKeySequence constructor
    // takes for slots not given.
    QKeyCombination combos[4] = {QKeyCombination::fromCombined(0), QKeyCombination::fromCombined(0),
                                 QKeyCombination::fromCombined(0),
                                 QKeyCombination::fromCombined(0)};
    for (int i = 0; i < key.count(); ++i) {
        Qt::Key k = key[i].key();
        if (k == Qt::Key_Enter)
            k = Qt::Key_Return;
        // Shift with the keypad Enter becomes Shift+Return; every other modifier is kept.
        combos[i] = QKeyCombination(key[i].keyboardModifiers() & ~Qt::KeypadModifier, k);
    }
    return QKeySequence(combos[0], combos[1], combos[2], combos[3]);
}
