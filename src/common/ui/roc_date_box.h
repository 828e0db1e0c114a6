#pragma once
// The date boxes of the suite.
//
// RocDateBox, the ROC date mask box: "999/99/99" with "_" for an empty place,
// so a blank box reads "___/__/__" (the windows compare that text). A click
// puts the caret at the first empty place, as in every masked field of the suite.
//
// RocCalendar and RocDatePicker, every calendar and date picker: ROC years,
// Chinese month and weekday names, weeks from Sunday, as the office reads a
// calendar.

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>

namespace kiv::ui {

class RocDateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit RocDateBox(QWidget* parent = nullptr);

    static inline const QString kBlank = QStringLiteral("___/__/__");

    // The text as the box shows it, "___/__/__" when blank.
    QString shown() const { return displayText(); }
    bool blank() const { return shown() == kBlank; }
    // Shows an ROC "yyy/mm/dd" text; the empty text blanks the box.
    void show_date(const QString& roc);
};

// A month calendar whose head names the ROC year ("民國 115 年") beside the month.
class RocCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit RocCalendar(QWidget* parent = nullptr);

    // The year as the head shows it.
    QString head_year() const;

private:
    void show_roc_year();
};

// The month arrows of a calendar are looked up in the icon theme before the style's own
// are taken; reading a theme's index is the largest part of making the first calendar.
// Read here, it is read at a time nothing waits for it (a program's start, while the
// fonts are read); the arrows are the same either way.
void look_up_calendar_arrows();

// A date picker showing "115/12/17" with an RocCalendar as its drop-down. The
// arrow keys work the part under the caret as in a date picker: Up and Down
// change the year, month or day (month and day turn round within their range),
// Left and Right move between the parts, and so do Tab and Shift+Tab, which leave
// the box from the day and from the year.
class RocDatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit RocDatePicker(QWidget* parent = nullptr);

    enum class Part { Year, Month, Day };
    Part current_part() const;
    // Chooses the next (or the previous) part; false on the day (the year), where
    // Tab (Shift+Tab) leaves the box.
    bool walk_part(bool forward);
    QString shown() const;  // the text as the box shows it
    void stepBy(int steps) override;

protected:
    QString textFromDateTime(const QDateTime& value) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void select(Part part);
};

}  // namespace kiv::ui
