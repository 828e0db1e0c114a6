#include "ui/roc_date_box.h"

#include "text/roc_date.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QTimer>
#include <QToolButton>

namespace kiv::ui {

RocDateBox::RocDateBox(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("999/99/99;_"));
    show_date(QString());
}

void RocDateBox::show_date(const QString& roc) {
    setText(roc);
    // Typing starts at the year, not after the last place.
    setCursorPosition(0);
}

// ---- the calendar ---------------------------------------------------------------------

RocCalendar::RocCalendar(QWidget* parent) : QCalendarWidget(parent) {
    setLocale(QLocale(QLocale::Chinese, QLocale::Taiwan));  // month and weekday names as the office reads them
    setFirstDayOfWeek(Qt::Sunday);
    setGridVisible(true);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The head is rewritten by the widget on each page change: the ROC year follows it.
    connect(this, &QCalendarWidget::currentPageChanged, this, [this] { show_roc_year(); });
    show_roc_year();
}

void look_up_calendar_arrows() {
    // The names the style asks the theme for the left and right arrows.
    // Only the theme's lookup is wanted here (it is cached for the calendar), not its answer.
    for (const QString& name : {QStringLiteral("go-previous"), QStringLiteral("go-next")})
        static_cast<void>(QIcon::fromTheme(name).isNull());
}

QString RocCalendar::head_year() const {
    const auto* year = findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    return year ? year->text() : QString();
}

void RocCalendar::show_roc_year() {
    if (auto* year = findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton")))
        year->setText(QStringLiteral("民國 %1 年").arg(yearShown() - 1911));
}

// ---- the date picker ------------------------------------------------------------------

namespace {
// "115/12/17": the year in three places, so every part keeps its place.
constexpr int kMonthAt = 4;
constexpr int kDayAt = 7;
}  // namespace

RocDatePicker::RocDatePicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    setCalendarPopup(true);
    setCalendarWidget(new RocCalendar(this));
    setDate(date());  // shown again through textFromDateTime
}

QString RocDatePicker::textFromDateTime(const QDateTime& value) const { return text::roc_format(value.date(), u"eee/mm/dd"); }

QDateTime RocDatePicker::dateTimeFromText(const QString& text) const {
    const auto d = text::parse_roc_date(text);
    return d ? QDateTime(*d, QTime(0, 0)) : dateTime();
}

QValidator::State RocDatePicker::validate(QString& input, int&) const {
    return text::parse_roc_date(input) ? QValidator::Acceptable : QValidator::Intermediate;
}

QAbstractSpinBox::StepEnabled RocDatePicker::stepEnabled() const { return StepUpEnabled | StepDownEnabled; }

QString RocDatePicker::shown() const { return lineEdit()->text(); }

RocDatePicker::Part RocDatePicker::current_part() const {
    const int at = lineEdit()->hasSelectedText() ? lineEdit()->selectionStart() : lineEdit()->cursorPosition();
    return at < kMonthAt ? Part::Year : at < kDayAt ? Part::Month : Part::Day;
}

void RocDatePicker::select(Part part) {
    switch (part) {
        case Part::Year: lineEdit()->setSelection(0, kMonthAt - 1); break;
        case Part::Month: lineEdit()->setSelection(kMonthAt, 2); break;
        case Part::Day: lineEdit()->setSelection(kDayAt, 2); break;
    }
}

bool RocDatePicker::walk_part(bool forward) {
    const Part part = current_part();
    if (part == (forward ? Part::Day : Part::Year)) return false;
    select(forward ? (part == Part::Year ? Part::Month : Part::Day) : (part == Part::Day ? Part::Month : Part::Year));
    return true;
}

void RocDatePicker::stepBy(int steps) {
    const Part part = current_part();
    const QDate d = date();
    QDate next = d;
    auto turn = [](int value, int steps, int count) { return ((value - 1 + steps) % count + count) % count + 1; };
    switch (part) {
        case Part::Year: next = d.addYears(steps); break;
        case Part::Month: {
            const int month = turn(d.month(), steps, 12);
            next = QDate(d.year(), month, qMin(d.day(), QDate(d.year(), month, 1).daysInMonth()));
            break;
        }
        case Part::Day: next = QDate(d.year(), d.month(), turn(d.day(), steps, d.daysInMonth())); break;
    }
    if (next.isValid() && next >= minimumDate() && next <= maximumDate()) setDate(next);
    select(part);
}

void RocDatePicker::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    if (plain) {
        const Part part = current_part();
        switch (event->key()) {
            case Qt::Key_Up: stepBy(1); return;
            case Qt::Key_Down: stepBy(-1); return;
            case Qt::Key_Left: select(part == Part::Day ? Part::Month : Part::Year); return;
            case Qt::Key_Right: select(part == Part::Year ? Part::Month : Part::Day); return;
            case Qt::Key_Home: select(Part::Year); return;
            case Qt::Key_End: select(Part::Day); return;
            default: break;
        }
    }
    QDateEdit::keyPressEvent(event);
}

void RocDatePicker::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    // The picker keeps a part chosen, as the box's arrows work on it.
    QTimer::singleShot(0, this, [this] { select(current_part()); });
}

}  // namespace kiv::ui
