/*
 * Filters typing in number entries and matches what was typed to a list entry. An event filter,
 * owned by the entry, puts each typed character through one rule of range and length and swallows
 * what fails. Separately, an editable list looks its text up by number when editing ends, so "1"
 * finds "01".
 */
#include "ui/combo_digits.h"

#include "ui/form_keys.h"
#include "ui/lists.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace kiv::ui {

bool digit_entry_passes(const DigitEntry& rule, QChar c, int length) {
    const ushort code = c.unicode();
    // Tested before range and cap, so a full entry can still be erased or left.
    if (code == 8 || code == 9 || code == 13) return true;
    if (c < rule.first || c > rule.last) return false;
    // The length is the one before this character: with cap 2, a digit passes at length 1 and is
    // refused at 2.
    return rule.cap <= 0 || length < rule.cap;
}

namespace {

class DigitFilter : public QObject {
public:
    DigitFilter(QWidget* entry, DigitEntry rule) : QObject(entry), entry_(entry), rule_(rule) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::InputMethod) return true;  // composed text is no digit
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QChar c = typed_char(key, true);  // Ctrl+V pastes no digits past the rule
        if (c.isNull()) return false;
        if (!digit_entry_passes(rule_, c, int(text().size()))) return true;
        if (c.unicode() == 13 && rule_.enter_moves) {
            QPointer<QWidget> entry = entry_;
            // Runs from the event loop, after the entry has handled this Enter; the entry may be
            // gone by then.
            QTimer::singleShot(0, entry_, [entry] {
                if (entry) focus_next(entry);
            });
        }
        return false;
    }

private:
    QString text() const {
        if (auto* combo = qobject_cast<QComboBox*>(entry_)) return combo->currentText();
        if (auto* edit = qobject_cast<QLineEdit*>(entry_)) return edit->text();
        return {};
    }

    QWidget* entry_;
    DigitEntry rule_;
};

}  // namespace

QStringList two_digit_entries(int last) {
    QStringList l;
    for (int i = 1; i <= last; ++i) l << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return l;
}

int number_entry(const QComboBox* combo, const QString& typed) {
    const QString t = typed.trimmed();
    // Nine digits at most, so toInt cannot overflow: 999999999 fits an int.
    if (t.isEmpty() || t.size() > 9) return -1;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    const int n = t.toInt();
    for (int i = 0; i < combo->count(); ++i) {
        bool ok = false;
        // A text that is no number converts to 0, so without ok a typed "0" would choose it.
        if (combo->itemText(i).toInt(&ok) == n && ok) return i;
    }
    return -1;
}

void number_list(QComboBox* combo) {
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    QLineEdit* edit = combo->lineEdit();
    if (!edit) return;
    QObject::connect(edit, &QLineEdit::editingFinished, combo, [combo] {
        const QString typed = combo->currentText();
        if (typed.trimmed().isEmpty()) return;
        const int at = number_entry(combo, typed);
        if (at == combo->currentIndex() && at >= 0 && combo->itemText(at) == typed) return;
        combo->setCurrentIndex(at);
        // Index -1 empties the edit text, so the typed text is put back.
        if (at < 0) combo->setEditText(typed);
    });
}

void combo_digits_keypress(QWidget* entry, const DigitEntry& rule) {
    auto* filter = new DigitFilter(entry, rule);
    entry->installEventFilter(filter);
    if (auto* combo = qobject_cast<QComboBox*>(entry); combo && combo->lineEdit()) combo->lineEdit()->installEventFilter(filter);
}

}  // namespace kiv::ui
