/*
 * Watches a seat number box and, on a value above the student record's highest seat, shortens the
 * text and tells the user.
 */
#include "ui/seat_no.h"

#include "collection/student_record.h"
#include "dialogs/message_box.h"

#include <QLineEdit>

namespace kiv::ui {

void seat_no_change(QLineEdit* box, const QString& message, std::function<void()> mark_changed) {
    QObject::connect(box, &QLineEdit::textChanged, box, [box, message, mark_changed](const QString& text) {
        if (mark_changed) mark_changed();
        qsizetype i = 0;
        while (i < text.size() && text.at(i) == QLatin1Char(' ')) ++i;
        qsizetype j = i;
        while (j < text.size() && text.at(j).unicode() >= '0' && text.at(j).unicode() <= '9') ++j;
        if (text.mid(i, j - i).toLongLong() <= collection::student::kMaxSeat) return;
        // setText raises textChanged again, so the handler, mark_changed included, runs on the
        // shortened text before the message.
        box->setText(text.left(2));
        dialogs::inform(message, box->window());
    });
}

}  // namespace kiv::ui
