#pragma once
// Every message box of the suite goes through here, so that tests can answer
// them and read what was shown instead of a modal window blocking the run.

#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace kiv::dialogs {

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct Message {
    QString text;
    // Unset: the program's own title (set_default_title); set, even to "": that title.
    std::optional<QString> title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    // 0 = first button is the default, 1 = second, 2 = third.
    int default_button = 0;
};

struct Shown {
    QString text;
    QString title;
    Icon icon;
    Buttons buttons;
    Answer answer;
};

// Title of boxes that name none of their own ("Morvane"; the launcher's is "Kiv").
void set_default_title(const QString& title);
QString default_title();

Answer show(const Message& message, QWidget* parent = nullptr);

// Shorthands for the common forms.
void inform(const QString& text, QWidget* parent = nullptr);  // OK, no icon
void notify(const QString& text, QWidget* parent = nullptr);  // OK, information icon
void warn(const QString& text, QWidget* parent = nullptr);    // OK, exclamation
void error(const QString& text, QWidget* parent = nullptr);   // OK, critical
bool ask_yes_no(const QString& text, std::optional<QString> title = std::nullopt, QWidget* parent = nullptr,
                int default_button = 0);  // true on Yes

// The width in pixels a shown box keeps at least, so that the title bar holds its title.
int title_width(const QString& title);

// The answer a box gives when nobody (no queued answer) answers it: its default button.
Answer default_answer(Buttons buttons, int default_button);

// Test script: while active, boxes are recorded and answered from the queue
// (or by their default button when the queue is empty) and never displayed.
namespace script {
void begin();
void end();
bool active();
void queue(Answer answer);
const QList<Shown>& shown();
QStringList texts();
void clear_shown();
int unanswered_questions();  // boxes with a choice that found the queue empty
}  // namespace script

}  // namespace kiv::dialogs
