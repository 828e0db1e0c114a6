#pragma once
// Every message box of the suite goes through here, so that tests can answer
// them and read what was shown instead of a modal window blocking the run.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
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

Answer show(const Message& message, QWidget* parent = nullptr);

// Shorthands for the common forms.
void inform(const QString& text, QWidget* parent = nullptr);  // OK, no icon
void notify(const QString& text, QWidget* parent = nullptr);  // OK, information icon
void error(const QString& text, QWidget* parent = nullptr);   // OK, critical
bool ask_yes_no(const QString& text, std::optional<QString> title = std::nullopt, QWidget* parent = nullptr,
                int default_button = 0);  // true on Yes

// The width in pixels a shown box keeps at least, so that the title bar holds its title.
int title_width(const QString& title);

// The answer a box gives when nobody (no queued answer) answers it: its default button.
Answer default_answer(Buttons buttons, int default_button);

// While one is held, a box with OK alone is kept rather than shown, and a yes-or-no
// question takes its default answer (what Enter gives) and is kept with it: a run of many small
// steps (a paste of several cells) tells what its steps said in one box of its own.
// Other questions are asked as ever.
class Gathered {
public:
    Gathered();
    ~Gathered();
    Gathered(const Gathered&) = delete;
    Gathered& operator=(const Gathered&) = delete;
    // What the boxes said since it was made (or last taken), in order.
    QStringList take();

private:
    QStringList* outer_;
    QStringList said_;
};

// Test script: while active, boxes are recorded and never displayed. A box with
// a choice takes the next queued answer; an OK-only box never takes one, it is
// answered Ok. What the script finds wrong is kept as a fault for the test to report.
namespace script {
void begin();
void end();
// The next box with a choice answers this; with `expect`, its text must contain that.
// `meanwhile` runs while that box is open, before the answer, as another program would.
void queue(Answer answer, const QString& expect = {}, std::function<void()> meanwhile = {});
// A box with a choice that finds the queue empty takes its default button: only a
// fault unless the test said it relies on default buttons.
void answer_by_default();
const QList<Shown>& shown();
QStringList texts();
void clear_shown();
int unanswered_questions();  // boxes with a choice that found the queue empty
// Questions left unanswered (unless answered by default), answers a question did not
// expect or has no button for, and answers still queued: each with the box texts.
QStringList faults();
}  // namespace script

}  // namespace kiv::dialogs
