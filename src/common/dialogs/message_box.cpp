#include "dialogs/message_box.h"

#include "dialogs/open_write_check.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QQueue>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <utility>

namespace kiv::dialogs {
namespace {

QString g_default_title = QStringLiteral("Morvane");
QStringList* g_gathered = nullptr;  // the innermost Gathered's texts while one is held

struct Queued {
    Answer answer;
    QString expect;
    std::function<void()> meanwhile;
};

struct ScriptState {
    bool active = false;
    bool by_default = false;
    QQueue<Queued> answers;
    QList<Shown> shown;
    int unanswered = 0;
    QStringList faults;  // found while boxes were shown; left-over answers are added on asking
};
ScriptState& state() {
    static ScriptState s;
    return s;
}

QList<QMessageBox::StandardButton> buttons_of(Buttons b) {
    switch (b) {
        case Buttons::Ok: return {QMessageBox::Ok};
        case Buttons::OkCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
        case Buttons::YesNo: return {QMessageBox::Yes, QMessageBox::No};
        case Buttons::YesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        case Buttons::RetryCancel: return {QMessageBox::Retry, QMessageBox::Cancel};
        case Buttons::AbortRetryIgnore: return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    }
    return {QMessageBox::Ok};
}

Answer answer_of(QMessageBox::StandardButton b) {
    switch (b) {
        case QMessageBox::Ok: return Answer::Ok;
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Retry: return Answer::Retry;
        case QMessageBox::Abort: return Answer::Abort;
        case QMessageBox::Ignore: return Answer::Ignore;
        default: return Answer::Cancel;
    }
}

QMessageBox::Icon qt_icon(Icon i) {
    switch (i) {
        case Icon::Information: return QMessageBox::Information;
        case Icon::Warning: return QMessageBox::Warning;
        case Icon::Critical: return QMessageBox::Critical;
        case Icon::Question: return QMessageBox::Question;
        case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A box as narrow as a short text leaves its title bar no room: the window manager
// cuts the title to "M…". The box takes the width of its title, with room for the
// frame's icon and buttons beside it.
void fit_title(QMessageBox& box, const QString& title) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(new QSpacerItem(title_width(title), 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

const char* answer_name(Answer a) {
    switch (a) {
        case Answer::Ok: return "Ok";
        case Answer::Cancel: return "Cancel";
        case Answer::Yes: return "Yes";
        case Answer::No: return "No";
        case Answer::Retry: return "Retry";
        case Answer::Abort: return "Abort";
        case Answer::Ignore: return "Ignore";
    }
    return "?";
}

bool has_button(Buttons buttons, Answer a) {
    for (auto b : buttons_of(buttons))
        if (answer_of(b) == a) return true;
    return false;
}

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// The answer a scripted box gives, noting what the script got wrong.
Answer scripted_answer(ScriptState& s, const Message& m, const QString& title) {
    if (m.buttons == Buttons::Ok) return Answer::Ok;
    const QString box = QStringLiteral("question %1 (title %2)").arg(quoted(m.text), quoted(title));
    const Answer fallback = default_answer(m.buttons, m.default_button);
    if (s.answers.isEmpty()) {
        ++s.unanswered;
        if (!s.by_default)
            s.faults << QStringLiteral("%1 found no queued answer and took its default button %2")
                            .arg(box, QLatin1String(answer_name(fallback)));
        return fallback;
    }
    const Queued q = s.answers.dequeue();
    if (q.meanwhile) q.meanwhile();
    if (!q.expect.isEmpty() && !m.text.contains(q.expect))
        s.faults << QStringLiteral("answer %1 was queued for a box saying %2 but was taken by %3")
                        .arg(QLatin1String(answer_name(q.answer)), quoted(q.expect), box);
    if (!has_button(m.buttons, q.answer))
        s.faults << QStringLiteral("answer %1 is no button of %2").arg(QLatin1String(answer_name(q.answer)), box);
    return q.answer;
}

// The window a box without one of its own comes up over: the active window, else
// the program's window in front (the active one may have just closed, as a
// summary does before its box).
QWidget* program_window() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->isMinimized() || qobject_cast<QMessageBox*>(w)) continue;
        if (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog) continue;
        found = w;
        if (w->isModal()) return w;  // a dialog waiting over its window is in front of it
    }
    return found;
}

}  // namespace

int title_width(const QString& title) {
    // Title bars use a bolder, larger face than the box's text; a quarter more covers them.
    const QFontMetrics metrics(QApplication::font());
    constexpr int kFrameButtons = 160;  // the window icon and three buttons of the title bar, with their gaps
    return metrics.horizontalAdvance(title) * 5 / 4 + kFrameButtons;
}

void set_default_title(const QString& title) { g_default_title = title; }

Answer default_answer(Buttons buttons, int default_button) {
    const auto list = buttons_of(buttons);
    const int i = (default_button >= 0 && default_button < list.size()) ? default_button : 0;
    return answer_of(list[i]);
}

Answer show(const Message& m, QWidget* parent) {
    const QString title = m.title.value_or(g_default_title);
    check_no_open_write(m.text);
    if (g_gathered && (m.buttons == Buttons::Ok || m.buttons == Buttons::YesNo)) {
        if (m.buttons == Buttons::Ok) {
            g_gathered->append(m.text);
            return Answer::Ok;
        }
        // What Enter gives the clerk: the paste goes on as his typing would.
        const Answer a = default_answer(m.buttons, m.default_button);
        g_gathered->append(m.text + (a == Answer::Yes ? QStringLiteral(":是") : QStringLiteral(":否")));
        return a;
    }
    auto& s = state();
    if (s.active) {
        const Answer a = scripted_answer(s, m, title);
        s.shown.append({m.text, title, m.icon, m.buttons, a});
        return a;
    }
    // Messages keep the system's carriage returns; the box shows each as a line break.
    QString shown_text = m.text;
    shown_text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Over the window in front, centred on it; with none (a refusal at start-up) in
    // the middle of the screen, never where the window manager would put a lone window.
    if (parent && !parent->window()->isVisible()) parent = nullptr;  // a window not shown yet has no place
    if (!parent) parent = program_window();
    if (parent) parent = parent->window();
    // An empty title would be replaced by the program's name: a blank shows as empty.
    QMessageBox box(qt_icon(m.icon), title.isEmpty() ? QStringLiteral(" ") : title, shown_text, QMessageBox::NoButton, parent);
    const auto list = buttons_of(m.buttons);
    for (auto b : list) box.addButton(b);
    const int i = (m.default_button >= 0 && m.default_button < list.size()) ? m.default_button : 0;
    box.setDefaultButton(list[i]);
    fit_title(box, title);
    if (!parent) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            box.adjustSize();
            box.move(screen->availableGeometry().center() - box.rect().center());
        }
    }
    // Modal to its window and in front of it: a box the window manager left behind
    // other windows waits unseen while the program looks hung.
    if (parent) box.setWindowModality(Qt::WindowModal);
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    const int result = box.exec();
    return answer_of(static_cast<QMessageBox::StandardButton>(result));
}

void inform(const QString& text, QWidget* parent) { show({text, std::nullopt, Icon::None, Buttons::Ok, 0}, parent); }
void notify(const QString& text, QWidget* parent) { show({text, std::nullopt, Icon::Information, Buttons::Ok, 0}, parent); }
void error(const QString& text, QWidget* parent) { show({text, std::nullopt, Icon::Critical, Buttons::Ok, 0}, parent); }

bool ask_yes_no(const QString& text, std::optional<QString> title, QWidget* parent, int default_button) {
    return show({text, std::move(title), Icon::Question, Buttons::YesNo, default_button}, parent) == Answer::Yes;
}

Gathered::Gathered() : outer_(g_gathered) { g_gathered = &said_; }
Gathered::~Gathered() { g_gathered = outer_; }
QStringList Gathered::take() { return std::exchange(said_, {}); }

namespace script {
void begin() {
    auto& s = state();
    s = ScriptState{};
    s.active = true;
}
void end() { state() = ScriptState{}; }
void queue(Answer answer, const QString& expect, std::function<void()> meanwhile) {
    state().answers.enqueue({answer, expect, std::move(meanwhile)});
}
void answer_by_default() { state().by_default = true; }
const QList<Shown>& shown() { return state().shown; }
QStringList texts() {
    QStringList out;
    for (const auto& m : state().shown) out << m.text;
    return out;
}
void clear_shown() { state().shown.clear(); }
int unanswered_questions() { return state().unanswered; }
QStringList faults() {
    QStringList out = state().faults;
    for (const Queued& q : state().answers)
        out << (q.expect.isEmpty()
                    ? QStringLiteral("answer %1 was queued but no question took it").arg(QLatin1String(answer_name(q.answer)))
                    : QStringLiteral("answer %1 was queued for a box saying %2 but no question took it")
                          .arg(QLatin1String(answer_name(q.answer)), quoted(q.expect)));
    return out;
}
}  // namespace script

}  // namespace kiv::dialogs
