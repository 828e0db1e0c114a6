#pragma once
// Program 2800's work: the written-off transfers of one collection, the
// receipt rows composed from them in KIV2800_tmp with their serials, and the
// print run that picks one of eighteen receipt layouts. A composition is one
// transaction and commits before anything prints: nothing is locked, and a
// receipt's computer serial stays with its payment for every reprint.

#include "app/ending.h"
#include "collection/lists_sql.h"
#include "db/database.h"
#include "db/guarded.h"
#include "db/read.h"
#include "report/page.h"
#include "report/printed.h"
#include "slips/print_run.h"
#include "slips/serial.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace kiv::p2800 {

inline const QString kTitle = QStringLiteral("轉帳收據列印");
inline const QString kNoSchoolAtStart = QStringLiteral("查 無 學 校 基 本 資 料 資 料");
inline const QString kNoSchoolAfterSerial = QStringLiteral("查 無 學 校 資 料");
inline const QString kNothingFound = QStringLiteral("查 無 資 料");
inline const QString kDbError = QStringLiteral("資料庫發生異常");
inline const QString kNoPrinter = QStringLiteral("印表機未安裝,無法列印");
inline const QString kInsertError = QStringLiteral("收據資料寫入錯誤:");

// Collection dates with written-off payments, newest first.
inline const QString kDatesSql = collection::kWrittenOffDatesSql;
// Groups of such collections on the chosen date (bound first), as (GrpID, GrpName).
inline const QString kGroupsSql =
    collection::collection_groups_sql(QStringLiteral("coalesce(p.PayStas, 0) <> 0 and p.TranDay = ?"));

// The debit dates of the collection's written-off transfers, ascending; a
// transfer without a debit date has none to list.
db::Read<QList<QDate>> debit_dates(db::Connection& c, const QDate& tranday, qint64 grpid);

// What narrows the selection, as typed (texts trimmed), and the debit date.
struct Selection : slips::Selection {
    std::optional<QDate> payday;  // Cmb_payday
};

// One row of the selection: a student, the payment and one fee item.
struct TransferRow {
    QString stdid;
    qint64 grade = 0, clsid = 0, seatno = 0;
    QString grade_name, clsid_name, stdname;
    qint64 fee = 0;
    QVariant payday;
    QString flow_number;
    qint64 itemid = 0;
    QString itemname;
    qint64 itemamt = 0;
    // flow_number as the engine's hex of its bytes: a serial written only while the
    // payment holds what was selected, compared as stored.
    QString flow_stored;
};

// The written-off transfers of the selection, one row per student and item,
// ordered by collection, group, grade, class, seat and item.
db::Read<QList<TransferRow>> select_transfers(db::Connection& c, const Selection& s);
// Identity names per student id of the same selection, in identity order (a
// student without categories has an empty list).
db::Read<QHash<QString, QStringList>> select_identities(db::Connection& c, const Selection& s);

// The notes tab's columns of the school row.
struct Notes {
    bool found = false;
    QString annual, term, pay_basis, tran_note;
    QString flow_abc;
    QVariantMap row;  // the columns as stored, over which the notes are written
};
db::Read<Notes> load_notes(db::Connection& c);
// The note fields as the tab writes them.
QVariantMap notes_columns(const Notes& n);
// The notes as loaded; `shown`: what the tab showed, in the form it writes it.
db::LoadedRecord notes_record(const Notes& loaded, const Notes& shown);
// Stores the notes where they differ from those stored: one the clerk changed
// over its loaded value, one another window changed since refusing the whole
// store, named; the tab's own form of one left (a term, a cut text) only while
// it stands as loaded.
db::Guarded store_notes(db::Connection& c, const db::LoadedRecord& loaded, const Notes& n);
// After every print or preview: Flow_abc takes the prefix box's text when it
// differs from `loaded`, over that value (slips::save_flow_abc).
db::Guarded save_flow_abc(db::Connection& c, const QString& loaded, const QString& prefix_box);

enum class Parts { One, Two, Three };
enum class PrintMode { Plain, Blank, Overlay };
enum class Family { Standard, Itemized };

// Standard when no item or every listed item is ticked.
Family family_for(int ticked, int listed);
// The layout of a run (18 combinations).
QString layout_for(Parts parts, PrintMode mode, Family family);

// What a composition reads besides the selection.
struct ComposeInput {
    QList<TransferRow> rows;
    bool show_identity = false;  // Chk_Status ticked ("列印身分別"), with identity rows selected
    QHash<QString, QStringList> identities;
    bool fee_line = true;  // Chk_giro
    Parts parts = Parts::One;
    Family family = Family::Standard;
    slips::SerialMode serial_mode = slips::SerialMode::Typed;
    QString prefix_box, number_box;
    QList<qint64> listed_items;  // the item list's ids, in list order
    QSet<qint64> ticked_items;
    QDate tranday;
    qint64 grpid = 0;
    QString tran_note;  // the school's note, as stored
};

struct [[nodiscard]] ComposeResult {
    app::Ending ending;              // a failure: kInsertError and the reason; silent when composed
    QString prefix_box, number_box;  // as the serials left them
    int receipts = 0;
    // The work table as this composition left it, read back in its transaction:
    // what the layouts print (empty when not composed).
    db::RowTable composed;
    bool ok() const { return !ending.failed; }
};

// Rebuilds KIV2800_tmp from the selection and stores new computer serials on
// their payments and the counter, all in one transaction on `c`: a failure
// leaves the table, the payments and the school row as they were. A computer
// serial counts on from the counter as the transaction reads it; a transfer
// another program numbered or changed since the selection refuses the whole
// composition, naming its student.
ComposeResult compose(db::Connection& c, const ComposeInput& in);

struct RunInput {
    Selection selection;
    bool show_identity = false;  // Chk_Status ticked: "列印身分別"
    bool fee_line = true;        // Chk_giro
    int pay_date = 0;            // Chk_PayDate
    Parts parts = Parts::One;
    PrintMode mode = PrintMode::Plain;
    slips::SerialMode serial_mode = slips::SerialMode::Typed;
    QString prefix_box, number_box;
    QList<qint64> listed_items;
    QSet<qint64> ticked_items;
    QString tranday_text;  // CBO_TranDay as shown, read by the layouts
    QString band_title1, band_title2;
    bool preview = false;
};

struct [[nodiscard]] RunResult {
    app::Ending ending;              // what the window shows at the end (silent when done)
    QString prefix_box, number_box;  // as the run left them
    QString layout;
    int receipts = 0;
};

// Where the laid-out receipts go: the default printer (done, cancelled when the
// clerk cancelled its dialog, or failed with why), the preview (modal for blank
// forms), and a set-up message shown before the receipts print.
struct Output {
    std::function<report::Printed(const report::Document&)> print;
    std::function<void(const report::Document&, bool modal)> preview;
    std::function<void(const QString&)> inform;
    // The computer serial has taken its start from the school row.
    std::function<void(const QString& prefix_box, const QString& number_box)> serial_prepared;
};

// The print run after the window's input check: the blank form, or the
// computer-serial step, the selection, the composition and the receipts.
RunResult run(db::Connection& c, const RunInput& in, const Output& output);

}  // namespace kiv::p2800
