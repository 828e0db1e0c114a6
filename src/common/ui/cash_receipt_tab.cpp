/*
 * Runs a tab's cash receipts and keeps the school's receipt note. A run gathers the controls into
 * one input, settles the serial, selects the rows and composes them, stopping with a message at
 * the first step that fails. The note box carries its own state in dynamic properties:
 * show_cash_note records what was read and shown, and store_cash_note hands that record over with
 * the edited text, so showing must come before storing.
 */
#include "ui/cash_receipt_tab.h"

#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/show_ending.h"
#include "ui/item_checklist.h"
#include "ui/print_buttons.h"
#include "ui/school_notes.h"
#include "ui/serial_frame.h"
#include "ui/slip_selection.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <optional>

namespace kiv::ui {

// The caller must have made sure that a group is chosen, since chosen_group() is dereferenced
// here.
slips::CashReceiptInput cash_input(const SlipSelection& selection, const ItemCheckList& items, const SerialFrame& serial,
                                   bool zero_items, bool three_parts) {
    slips::CashReceiptInput in;
    in.selection = slips::CashSelection::of(selection.request());
    in.group = *selection.chosen_group();
    in.zero_items = zero_items;
    const QSet<qint64> ticked = items.ticked();
    // Walks the list's ids rather than the set, because a QSet has no order: ids 3, 1, 2 with 2
    // and 3 ticked give 3, 2.
    for (qint64 id : items.ids())
        if (ticked.contains(id)) in.items << id;
    in.serial = serial.mode();
    in.prefix_box = serial.T_abc->text();
    in.number_box = serial.T_NUMBER->text();
    in.three_parts = three_parts;
    return in;
}

// Each end without receipts has shown its message and returns an empty table, so the caller needs
// none of its own. `in` is a copy, but `school` and `serial` are the caller's and may have changed
// even when the run ends empty.
db::RowTable compose_cash_run(slips::CashReceiptInput in, slips::SchoolRow& school, SerialFrame& serial, const CashRoad& road,
                              QWidget* parent) {
    const auto tell = [&](const QString& text) {
        std::optional<CursorAside> aside;
        if (road.cursor_aside) aside.emplace();
        dialogs::inform(text, parent);
    };
    // A failed statement's box, and the host told when the file itself failed.
    const auto fault = [&](const app::Ending& e) {
        tell(e.text);
        if (e.on_file && road.failed_on_file) road.failed_on_file();
    };
    const bool computer = in.serial == slips::SerialMode::Computer;
    if (!road.school_after_serial && !school.found) {
        tell(road.no_school);
        return {};
    }
    if (computer) {
        const slips::CashComposeResult p = slips::prepare_cash_serial(in);
        if (!p.outcome) {
            fault(app::Ending::told(p.outcome));
            return {};
        }
        // From here the run works with the prepared prefix and number, and the serial boxes go on
        // showing them even if a later step ends the run.
        serial.show_stored_run(p.prefix_box, p.number_box);
        in.prefix_box = p.prefix_box;
        in.number_box = p.number_box;
        if (road.school_after_serial) {
            const auto read = slips::read_school();
            if (!read) {
                fault(app::Ending::told(read.outcome(), road.read_error));
                return {};
            }
            school = *read;
        }
    }
    // Without a computer serial nothing was read above, so it is the caller's own row that is
    // tested here.
    if (road.school_after_serial && !school.found) {
        tell(road.no_school);
        return {};
    }
    QList<slips::CashReceiptItem> rows;
    {
        db::Connection c;
        auto read = slips::select_cash_receipts(c, in);
        if (!read) {
            fault(app::Ending::told(read.outcome(), road.read_error));
            return {};
        }
        rows = std::move(read).value();
    }
    if (rows.isEmpty()) {
        tell(road.nothing_found);
        return {};
    }
    const slips::CashComposeResult r = slips::compose_cash_receipts(in, rows, slips::cash_note(school));
    // Tested before the outcome, so changed rows get their own ending and failed_on_file is not
    // called for them.
    if (!r.changed.isEmpty()) {
        CursorAside aside;
        frame::show_ending(app::Ending::changed_since_listed(r.changed), parent);
        return {};
    }
    if (!r.outcome) {
        // Rolled back: no row, serial or counter of this run stays.
        CursorAside aside;
        const app::Ending e = app::Ending::told(r.outcome);
        frame::show_ending(e, parent);
        if (e.on_file && road.failed_on_file) road.failed_on_file();
        return {};
    }
    if (computer) serial.show_stored_run(r.prefix_box, r.number_box);
    if (r.composed.isEmpty()) tell(road.nothing_found);
    return r.composed;
}

namespace {
// Set on a note box once it shows the note of a school row that was read.
constexpr const char* kNoteRead = "kiv_note_read";
// The note as read (as stored) and as the box showed it, in the row's lines.
constexpr const char* kNoteLoaded = "kiv_note_loaded";
constexpr const char* kNoteShown = "kiv_note_shown";
}  // namespace

void show_cash_note(QPlainTextEdit* box, const slips::SchoolRow& school, const QString& no_school, QWidget* parent) {
    // Set before the test for a row: a read that found no school still counts as a read, so a
    // later store looks the school up again instead of stopping with a database error.
    box->setProperty(kNoteRead, true);
    if (!school.found) {
        box->clear();
        dialogs::inform(no_school, parent);
        return;
    }
    box->setPlainText(shown_lines(slips::cash_note(school)));
    // What was read and shown, over which a store writes.
    box->setProperty(kNoteLoaded, slips::school_column(school.row, QStringLiteral("CashNote")));
    // Taken back from the box by the same conversion a store uses, so a box nobody touched yields
    // exactly this string again.
    box->setProperty(kNoteShown, stored_lines(box->toPlainText()));
}

bool store_cash_note(QPlainTextEdit* box, slips::SchoolRow& school, const QString& no_school, QWidget* parent) {
    // A box that a failed read left empty holds no note of the school to store.
    if (!box->property(kNoteRead).toBool()) {
        dialogs::inform(slips::kDbError, parent);
        return false;
    }
    const auto read = slips::read_school();
    if (!read) {
        frame::show_ending(app::Ending::told(read.outcome()), parent);
        return false;
    }
    school = *read;
    if (!school.found) {
        dialogs::inform(no_school, parent);
        return false;
    }
    const QString note = stored_lines(box->toPlainText());
    // Hands over the note as read, as shown and as it stands now. After a failure or a refusal the
    // properties stay as they are, so the next try is judged against the same reading.
    const db::Guarded g = slips::store_cash_note(box->property(kNoteLoaded), box->property(kNoteShown).toString(), note,
                                                 QStringLiteral("現金收據備註"));
    if (g.failed()) {
        frame::show_ending(app::Ending::told(g.outcome), parent);
        return false;
    }
    if (g.refused()) {
        frame::show_ending(app::Ending::changed_since_read(g.changed), parent);
        return false;
    }
    const auto stored = g.stored.value(0).constFind(QStringLiteral("CashNote"));
    if (stored != g.stored.value(0).cend() && !db::stored_alike(stored.value(), note)) {
        // Another program's note kept over the one the box only showed: the box shows what is stored.
        box->setPlainText(shown_lines(db::text(stored.value())));
        box->setProperty(kNoteLoaded, stored.value());
        box->setProperty(kNoteShown, stored_lines(box->toPlainText()));
    } else {
        // The note just stored becomes the new basis; otherwise a second save would be compared
        // with the reading from before the first.
        box->setProperty(kNoteLoaded, note);
        box->setProperty(kNoteShown, note);
    }
    dialogs::inform(QStringLiteral("存 檔 成 功"), parent);
    return true;
}

}  // namespace kiv::ui
