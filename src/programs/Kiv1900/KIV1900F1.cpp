/*
 * Runs the window that prints the transfer-data survey, filled or blank. Print and preview share
 * one path: the button sets is_preview_, then select_data checks the typed range, turns it into
 * criteria, reads the students, writes the report and sends it to printer or preview. A failed
 * check, query or finish ends that path early. The blank sheet skips the checks and the student
 * query, but gives the report writer the same name, 1700.
 */
#include "KIV1900F1.h"

#include "app/clock.h"
#include "collection/student_record.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "kiv1900_core.h"
#include "print/print_module.h"
#include "print/report_writer.h"
#include "ui/build.h"
#include "ui/form_keys.h"
#include "ui/refill_combo.h"
#include "ui/student_range.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace kiv::p1900 {

using namespace kiv::ui;

namespace {

// Writes the trimmed text back into the box, so the shown text and later reads agree.
void trim(QComboBox* c) { c->setEditText(c->currentText().trimmed()); }

}  // namespace

KIV1900F1::KIV1900F1(QWidget* parent)
    : ProgramWindow(parent, {"KIV1900F1", ui::ProgramFrame{"Frame1",
                                                           QStringLiteral("程式代號 KIV1900"),
                                                           QStringLiteral("學生轉帳資料異動調查表列印"),
                                                           {120, 60, 14880, 780}}}) {
    Frame1 = frame_box();
    range_ =
        std::make_unique<StudentRange>(this, StudentRangePlace{.left = 600, .top = 1280, .boxes = 1920, .number_width = 1500});
    Cmd_print = button(this, "Cmd_print", QStringLiteral("列印 P"), 600, 5400, 1300, 450);
    Cmd_preprint = button(this, "Cmd_preprint", QStringLiteral("預覽列印 Z"), 2040, 5400, 1500, 450);
    Cmd_print_blank = button(this, "Cmd_print_blank", QStringLiteral("列印空白調查表 V"), 3680, 5400, 2300, 450);
    Cmd_clear = button(this, "Cmd_clear", QStringLiteral("清除 X"), 6120, 5400, 1300, 450);
    Cmd_exit = button(this, "Cmd_exit", QStringLiteral("離開 E"), 7560, 5400, 1300, 450);

    // The flag has to be set before select_data, since both Check_Text and the final print call
    // read it.
    connect(Cmd_preprint, &QPushButton::clicked, this, [this] {
        is_preview_ = true;
        select_data();
    });
    connect(Cmd_print, &QPushButton::clicked, this, [this] {
        is_preview_ = false;
        select_data();
    });
    connect(Cmd_print_blank, &QPushButton::clicked, this, [this] { print_date2(); });
    connect(Cmd_clear, &QPushButton::clicked, this, [this] { Clear_Text(); });
    connect(Cmd_exit, &QPushButton::clicked, this,
            [this] { frame::call_exe(this, QStringLiteral("Kiv0000P1"), {.starter = frame::Starter::EndOnError}); });

    Clear_Text();
    range_->fill_grades();
    is_preview_ = false;
}

// Defined here because the header only forward-declares StudentRange, and unique_ptr needs the
// complete type to delete it.
KIV1900F1::~KIV1900F1() = default;

void KIV1900F1::Clear_Text() { range_->clear(); }

// Returns false to stop the run. Boxes are handled in order, so a refused first seat returns
// before the second seat, the name and the numbers are trimmed.
bool KIV1900F1::Check_Text() {
    const StudentRange& r = *range_;
    trim(r.grade);
    trim(r.cls);
    trim(r.seat_from);
    const QString grade = r.grade->currentText();
    const QString cls = r.cls->currentText();
    db::Connection c;
    // A seat no student of the class holds sends the focus back to it, silently; a
    // seat that could not be looked up is told.
    const auto held = [&](QComboBox* seat) {
        // A seat is looked up only when grade, class and seat are all given: seat 12 without a
        // class passes with no query.
        if (grade.isEmpty() || cls.isEmpty() || seat->currentText().isEmpty()) return true;
        const db::Check taken = collection::student::any_student_at_seat(c, grade, cls, seat->currentText());
        // After the message, a failed lookup falls through to the same focus change and refusal as
        // an unknown seat.
        if (!taken) frame::show_ending(app::Ending::told(taken.outcome(), QStringLiteral("錯誤:")), this);
        if (taken.ok() && *taken) return true;
        seat->setFocus();
        return false;
    };
    if (!held(r.seat_from)) return false;
    trim(r.seat_to);
    if (!held(r.seat_to)) return false;
    trim(r.name);
    r.no_from->setText(r.no_from->text().trimmed());
    r.no_to->setText(r.no_to->text().trimmed());
    // The whole-school question is asked only for a real print with an empty range; a preview goes
    // straight on.
    if (is_preview_ || !r.empty()) return true;
    return dialogs::ask_yes_no(QStringLiteral("你要印全校名冊嗎?"), QString(), this);
}

void KIV1900F1::select_data() {
    if (!Check_Text()) return;
    SurveyCriteria cr;
    range_->fill(cr);
    db::Connection c;
    const auto s = select_survey(c, cr);
    // The list may be examined only after a successful read, hence the ok() test before isEmpty().
    if (!rows_found(s.outcome(), s.ok() && s->isEmpty(), this)) return;
    print::ReportWriter w(QStringLiteral("1700"));
    const int pages = write_survey(w, *s, app::today());
    if (!w.finish()) return;
    print::print_or_preview(is_preview_, w.file_name(), qint16(pages), QStringLiteral("A4"), 1, 1);
}

// The blank survey needs no choice and is always previewed.
void KIV1900F1::print_date2() {
    print::ReportWriter w(QStringLiteral("1700"));
    const int pages = write_blank(w, app::today());
    if (w.finish()) print::print_preview(w.file_name(), qint16(pages), QStringLiteral("A4"), 1, 1);
}

}  // namespace kiv::p1900
