/*
 * Closes a school year in the database: promote removes the graduating grade and moves the ticked
 * grades up, then the remaining students are placed one by one from a file or the grid. The
 * upgrade flag in KIV2_School links the stages: promote reads and raises it, YearEndClaim refuses
 * while it is set, clear_upgrade lowers it. IncGrd does the same for each student, 0 while waiting
 * and 1 once moved. Files pass through a reader into import_records, which pairs find_data with
 * update_1; grid rows go through update_grid. Both routes call add_class in the transaction that
 * moves the student.
 */
#include "kiv6400_core.h"
#include "db/guarded.h"

#include "app/copy_claim.h"
#include "app/paths.h"
#include "db/backup_copy.h"
#include "files/root.h"
#include "office/archive.h"
#include "office/workbook.h"
#include "text/big5.h"
#include "text/grades.h"
#include "text/number.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cstdio>

namespace kiv::p6400 {

namespace {

// The number is printed afresh, so padding goes: "03" becomes "3". A field with no leading number
// becomes "0" rather than an error.
QString number_text(QStringView field) { return QString::number(text::leading_whole(field).value_or(0)); }

// A value bound as a number; a text that is none stays text, which matches no number column.
QVariant as_number(const QString& t) {
    bool ok = false;
    // Only whole numbers convert: " 7 " binds as 7, while "7.0" and an empty text stay text.
    // numbers() relies on that difference to refuse a value.
    const qlonglong n = t.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(t);
}

// marks(3) gives "?,?,?". Both callers pass at least one code: promote skips the student updates
// when nothing is ticked, and its keep list holds at least grade 12.
QString marks(qsizetype n) {
    QStringList m;
    for (qsizetype i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

QVariantList values(const QList<int>& codes) {
    QVariantList v;
    for (int c : codes) v << c;
    return v;
}

// Should two waiting students share a place, the one with the lowest rowid is taken, so repeated
// lookups agree.
const QString kFindStudent = QStringLiteral(
    "select StdID from KIV7_Student where DelMark = 0 and IncGrd = 0 and Grade = ? and ClsID = ? and SeatNo = ? "
    "order by rowid limit 1");

}  // namespace

QString missing_file_text(const QString& path) { return QStringLiteral("找 不 到 檔 案 ( ") + path + QStringLiteral(" )"); }

QString not_found_text(const QString& grade, const QString& cls, const QString& seat) {
    return QStringLiteral("此 < 原 年 級 > ") + grade + QStringLiteral(" 、 < 原 班 級 > ") + cls +
           QStringLiteral(" 、 < 原 座 號 > ") + seat + QStringLiteral(" 之 學 生 不 存 在 或 已 升 級");
}

QString taken_text(const QString& grade, const QString& cls, const QString& seat) {
    return QStringLiteral("此 < 新 年 級 > ") + grade + QStringLiteral(" 、 < 新 班 級 > ") + cls +
           QStringLiteral(" 、 < 原 座 號 > ") + seat + QStringLiteral(" 之 學 生 已 存 在 且 已 升 級");
}

QString imported_text(int count, bool workbook) {
    return QStringLiteral("共 ") + QString::number(count) +
           (workbook ? QStringLiteral(" 筆 資 料 匯 入 成 功 ") : QStringLiteral(" 筆 資 料 匯 入 成 功"));
}

QString saved_text(int count) { return QStringLiteral("共 ") + QString::number(count) + QStringLiteral(" 筆 升 級 編 班 成 功"); }

// The order carries meaning: code_at turns a position into a grade code, enabled_boxes takes the
// texts before the chosen one, and new_grade_texts takes the first fourteen. Moving an entry
// changes the codes of those around it.
const QStringList& graduating_texts() {
    static const QStringList t = {QStringLiteral("幼小"), QStringLiteral("幼中"), QStringLiteral("幼大"), QStringLiteral("一"),
                                  QStringLiteral("二"),   QStringLiteral("三"),   QStringLiteral("四"),   QStringLiteral("五"),
                                  QStringLiteral("六"),   QStringLiteral("七"),   QStringLiteral("八"),   QStringLiteral("九"),
                                  QStringLiteral("十"),   QStringLiteral("十一"), QStringLiteral("十二")};
    return t;
}

// Position in the list is the place in the school's progression: 13, 14, 15, 1 ... 12.
static int code_at(qsizetype position) { return position < 3 ? int(13 + position) : int(position - 2); }

// "幼大" is at position 2 and gives 15, "一" at 3 gives 1, "十二" at 14 gives 12. Zero is free to mean
// unknown because no grade has that code.
int graduating_code(const QString& text) {
    const qsizetype i = graduating_texts().indexOf(text);
    return i < 0 ? 0 : code_at(i);
}

// Grade 12 has no box because there is no grade above it to move into; promote deals with its
// classes separately.
const QList<int>& box_codes() {
    static const QList<int> c = {13, 14, 15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    return c;
}

// For "一", at position 3, the result is 13, 14 and 15. "幼小" gives an empty set, a valid answer
// with no box enabled, which callers must tell apart from the nullopt of an unknown text.
std::optional<QSet<int>> enabled_boxes(const QString& text) {
    const qsizetype i = graduating_texts().indexOf(text);
    if (i < 0) return std::nullopt;
    QSet<int> on;
    for (qsizetype before = 0; before < i; ++before) on.insert(code_at(before));
    return on;
}

db::Check get_upgrade() {
    db::Connection c;
    db::Outcome o;
    const QList<QVariantList> r = db::select_rows(c, QStringLiteral("select upgrade from KIV2_School limit 1"), {}, o);
    if (!o) return db::Check::failed(o);
    // A database without a school row counts as not pending; only a failed read is reported as a
    // failure.
    return !r.isEmpty() && db::number(r.first().first()) != 0;
}

db::Outcome clear_upgrade() {
    db::Connection c;
    return db::exec(c, QStringLiteral("update KIV2_School set upgrade = 0"));
}

namespace {

// The half-written workbook Workbook::save leaves beside its target when it is killed.
QString workbook_part(const QString& workbook) {
    // For "backup.xlsx" this gives ".backup.xlsx.part" in the same folder. The pattern has to stay
    // equal to the one Workbook::save uses, or its remains are not found.
    const QFileInfo info(workbook);
    return info.dir().filePath(QStringLiteral(".%1.part").arg(info.fileName()));
}

// The name the graduates' workbook is written under in its folder before it takes the
// name the clerk gave: whatever that name, a run killed meanwhile leaves only this one
// (or its part), which no other program writes.
QString graduates_work(const QString& workbook) { return QFileInfo(workbook).dir().filePath(QStringLiteral(".kiv6400.xlsx")); }

}  // namespace

// Each target workbook can leave three names: its own part file, the working name, and the part
// file of the working name. For backup.xlsx these are ".backup.xlsx.part", ".kiv6400.xlsx" and
// "..kiv6400.xlsx.part". An empty argument limits the workbook cleanup to the two standard
// folders.
db::Outcome remove_run_copies(const QString& workbook) {
    const db::Outcome copies = db::remove_temporary_copies(db::CopyingRun::YearEnd);
    office::remove_unfinished_archives(files::root_path(QStringLiteral("backup")));
    db::Outcome first = copies;
    QStringList parts;
    const auto add = [&parts](const QString& file) {
        // The working name depends only on the folder, so a workbook placed in the backup folder
        // yields the same one twice.
        if (!parts.contains(file)) parts << file;
    };
    // The folders a run writes the workbook in: the backup folder, the one shown, and the
    // exchange folder the copy for a removable medium is made in.
    QStringList workbooks = {files::root_path(QStringLiteral("backup/backup.xlsx")),
                             QDir(app::exchange_dir()).filePath(QStringLiteral("backup.xlsx"))};
    if (!workbook.isEmpty()) workbooks << workbook;
    for (const QString& w : workbooks) {
        add(workbook_part(w));
        add(graduates_work(w));
        add(workbook_part(graduates_work(w)));
    }
    for (const QString& part : parts) {
        QFile f(part);
        // The order of the tests matters: removal is tried even after an earlier failure, and only
        // then does first.ok decide whether this error is recorded. One stubborn file therefore
        // neither stops the cleanup nor hides the first error.
        if (!f.exists() || f.remove() || !first.ok) continue;
        first.ok = false;
        first.description = QStringLiteral("無法刪除 %1:%2").arg(QDir::toNativeSeparators(part), f.errorString());
    }
    return first;
}

db::Outcome remove_leftovers(const QString& workbook) {
    // The removal is passed as a callback so that it runs under the check for a live claim;
    // calling remove_run_copies directly at the start could delete files another run is still
    // writing.
    return db::remove_leftover_copies(db::CopyingRun::YearEnd, [&] { return remove_run_copies(workbook); });
}

YearEndClaim::YearEndClaim() : claim_(db::CopyingRun::YearEnd) {
    if (!claim_) {
        ending_ = app::claim_refusal(claim_);
        return;
    }
    // The flag is read only once the claim is held, so no other run can raise it between the two
    // steps. A failed read also leaves an ending, so the run does not go ahead on an unknown flag.
    const db::Check pending = get_upgrade();
    if (!pending)
        ending_ = app::Ending::failure(pending.outcome());
    else if ((pending_ = *pending))
        ending_ = app::Ending::refusal(kAlreadyPromoted, app::Ending::Box::Information);
}

Promotion promote(db::Connection& c, int graduating, const QSet<int>& ticked) {
    // With graduating 6 and grades 1 to 5 ticked, grade 6 students are deleted, grades 1 to 5
    // become 2 to 6, and students of the other grades keep their place with IncGrd 0, waiting to
    // be placed singly. Class rows of all unticked grades are dropped.
    QList<int> promote_list;
    QList<int> keep_list;
    for (int code : box_codes()) (ticked.contains(code) ? promote_list : keep_list).append(code);
    keep_list.append(12);

    Promotion result;
    const db::Outcome o = db::in_transaction(c, [&] {
        // Whatever window or program started it: a second run would take the promoted
        // grade for graduates and promote the others again.
        db::Outcome read;
        // Read inside the transaction, because a flag read beforehand could be out of date by the
        // time the deletes run.
        const QVariant flag = db::scalar(c, QStringLiteral("select upgrade from KIV2_School limit 1"), {}, read);
        if (!read) return read;
        if (db::number(flag) != 0) {
            result.pending = true;
            return db::roll_back();
        }
        // Order matters here. The KIV14_StuStas rows are found through the graduates' student
        // rows, so they go before those rows do. IncGrd is reset before the updates below, which
        // select on IncGrd = 0 and would otherwise pass over students moved last year.
        const QList<std::pair<QString, QVariantList>> purge = {
            {QStringLiteral("delete from KIV14_StuStas where StdID in (select StdID from KIV7_Student where Grade = ?)"),
             {graduating}},
            {QStringLiteral("delete from KIV7_Student where Grade = ?"), {graduating}},
            {QStringLiteral("delete from KIV7_Student where DelMark <> 0"), {}},
            {QStringLiteral("delete from KIV8_Payment"), {}},
            {QStringLiteral("delete from KIV9_PayItem"), {}},
            {QStringLiteral("delete from KIV10_Agency"), {}},
            {QStringLiteral("update KIV7_Student set IncGrd = 0"), {}},
            {QStringLiteral("delete from KIV1600_tmp"), {}},
            {QStringLiteral("delete from KIV2800_tmp"), {}},
            {QStringLiteral("delete from KIV3500_tmp"), {}},
            {QStringLiteral("delete from Kiv_item_group"), {}},
            {QStringLiteral("delete from KIV13_ClsGrpItem"), {}},
        };
        db::Outcome o;
        for (const auto& [sql, params] : purge)
            if (!(o = db::exec(c, sql, params))) return o;

        if (!promote_list.isEmpty()) {
            const QString in = QStringLiteral(" where IncGrd = 0 and Grade in (") + marks(promote_list.size()) + QLatin1Char(')');
            const QVariantList codes = values(promote_list);
            // The old place is stored before any grade changes; the statements after it alter
            // Grade, and PreGrd could no longer be read from it.
            if (!(o = db::exec(c, QStringLiteral("update KIV7_Student set PreGrd = Grade, PreCls = ClsID, PreSNo = SeatNo") + in,
                               codes)))
                return o;
            // Grade 15 is left out because it is followed by grade 1, not 16. Setting IncGrd in
            // the same statement marks these rows as done for the next one.
            if (!(o = db::exec(c,
                               QStringLiteral("update KIV7_Student set Grade = Grade + 1, IncGrd = 1, PreSNo = SeatNo") + in +
                                   QStringLiteral(" and Grade <> 15"),
                               codes)))
                return o;
            // The IncGrd = 0 condition separates the two groups now in grade 15: students who just
            // arrived from 14 carry 1 and stay, while those who were there before move to grade 1.
            // Run before the previous update, this one would still mark its students, but the
            // order of codes is easier to follow as it stands.
            if (!(o = db::exec(c,
                               QStringLiteral("update KIV7_Student set Grade = 1, IncGrd = 1, PreSNo = SeatNo") + in +
                                   QStringLiteral(" and Grade = 15"),
                               codes)))
                return o;
        }
        // Clears the way for the moves: with 5 ticked and 6 not, the old grade 6 classes must be
        // gone before those of grade 5 take that number, or the two sets would mix. Classes that
        // waiting students are later placed in are added again by add_class.
        if (!(o = db::exec(
                  c, QStringLiteral("delete from KIV11_Class where Grade in (") + marks(keep_list.size()) + QLatin1Char(')'),
                  values(keep_list))))
            return o;
        // Grade 16 parks the top kindergarten classes while the others move up.
        const QString move = QStringLiteral("update KIV11_Class set Grade = ? where Grade = ?");
        const bool top = ticked.contains(15);
        if (top && !(o = db::exec(c, move, {16, 15}))) return o;
        // Runs downwards so that each target grade has already been emptied: 2 becomes 3 before 1
        // becomes 2. Going upwards, the classes of grade 1 would be picked up again at every step.
        for (int code = 14; code >= 1; --code) {
            if (code == 12 || !ticked.contains(code)) continue;
            if (!(o = db::exec(c, move, {code + 1, code}))) return o;
        }
        // Comes last because grade 1 is vacant only after the loop has moved its classes to 2, or
        // the delete above has removed them.
        if (top && !(o = db::exec(c, move, {1, 16}))) return o;
        // The flag goes with the data, so a second run can never take the next grade as graduates.
        return db::exec(c, QStringLiteral("update KIV2_School set upgrade = 1"));
    });
    result.ok = o.ok;
    // A refusal also ends in a rollback, so pending is tested to keep it from being reported as a
    // failed statement.
    if (!o && !result.pending) result.outcome = o;
    return result;
}

// These follow the column order of the select in graduates(); write_graduates matches the two by
// position alone.
const QStringList& graduate_headings() {
    static const QStringList h = {QStringLiteral("年級"),     QStringLiteral("班級代號"), QStringLiteral("座號"),
                                  QStringLiteral("學生姓名"), QStringLiteral("性別"),     QStringLiteral("學號"),
                                  QStringLiteral("純特戶"),   QStringLiteral("轉帳戶名"), QStringLiteral("轉帳戶身分證編號"),
                                  QStringLiteral("存款別"),   QStringLiteral("立帳局號"), QStringLiteral("存簿帳號"),
                                  QStringLiteral("劃撥帳號"), QStringLiteral("電話號碼"), QStringLiteral("地址")};
    return h;
}

db::Read<QList<QStringList>> graduates(db::Connection& c, int grade) {
    db::Outcome o;
    const QList<QVariantList> rows = db::select_rows(
        c,
        QStringLiteral("select Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, AcctName, AcctID, Deposit, OffNo, AcctNo, "
                       "GiroNo, StdTel, StdAddr from KIV7_Student where DelMark = 0 and Grade = ?"),
        {grade}, o);
    if (!o) return db::Read<QList<QStringList>>::failed(o);
    QList<QStringList> cells;
    for (const QVariantList& r : rows) {
        QStringList line;
        // Column 6 is Giro, a flag written as "1" or "0" whatever nonzero value is stored; the
        // other columns are copied as text. Adding a column before it means changing this index.
        for (int i = 0; i < r.size(); ++i)
            line << (i == 6 ? (db::number(r.at(i)) != 0 ? QStringLiteral("1") : QStringLiteral("0")) : db::text(r.at(i)));
        cells << line;
    }
    return cells;
}

QString write_graduates(const QString& path, const QList<QStringList>& rows) {
    office::Workbook book;
    const int sheet = book.add_sheet(QStringLiteral("學生資料"));
    for (int col = 0; col < graduate_headings().size(); ++col) book.set_text(sheet, 0, col, graduate_headings().at(col));
    for (int r = 0; r < rows.size(); ++r)
        for (int col = 0; col < rows.at(r).size(); ++col) book.set_text(sheet, r + 1, col, rows.at(r).at(col));
    const QString work = graduates_work(path);
    // When the clerk picks the working name itself, there is nothing to rename, and the workbook
    // is saved straight to it.
    if (QFileInfo(work).absoluteFilePath() == QFileInfo(path).absoluteFilePath()) return book.save(path);
    QString error = book.save(work);
    // The working file lies in the target's folder, so the rename stays on one file system. POSIX
    // rename replaces an existing workbook, which QFile::rename refuses to do.
    if (error.isEmpty() && std::rename(QFile::encodeName(work).constData(), QFile::encodeName(path).constData()) != 0)
        error = QStringLiteral("無法寫入檔案 %1").arg(QDir::toNativeSeparators(path));
    if (!error.isEmpty()) {
        QFile::remove(work);
        // The clerk knows the workbook by the name given, not by the one it was written under.
        error.replace(QDir::toNativeSeparators(work), QDir::toNativeSeparators(path));
    }
    return error;
}

// Nothing is returned in part: all lines are checked before the first record is built, so one bad
// line makes the whole file Malformed. An empty file gives Read with no records.
ReclassFile read_reclass_text(const QString& path) {
    ReclassFile f;
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        f.verdict = FileVerdict::Missing;
        return f;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        f.verdict = FileVerdict::Unreadable;
        f.error = file.errorString();
        return f;
    }
    QByteArray bytes = file.readAll();
    const std::optional<QString> decoded = text::big5_decode(bytes);
    // Latin-1 gives one character per byte and cannot fail, so the digits keep their positions
    // even when the file is not valid Big5.
    const QString all = decoded ? *decoded : QString::fromLatin1(bytes);
    QStringList lines = all.split(QStringLiteral("\n"));
    // Just one empty piece is dropped; a further blank line at the end stays and makes the file
    // Malformed.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the end of the last line
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    // isDigit also accepts digits of other scripts, hence the bound of 127. Only the first
    // character is tested; later fields that are missing or not numeric become "0" through
    // number_text.
    for (const QString& l : lines)
        if (l.isEmpty() || !l.at(0).isDigit() || l.at(0).unicode() > 127) {
            f.verdict = FileVerdict::Malformed;
            return f;
        }
    for (const QString& l : lines) {
        // Positions count from 1, and position 12 is skipped. The line "03020120201 005" gives the
        // new place 3, 2, 12 and the old place 2, 1, 5.
        const auto field = [&](int from, int length) { return number_text(QStringView(l).mid(from - 1, length)); };
        f.records.append(Reclass{{field(1, 2), field(3, 2), field(5, 3)}, {field(8, 2), field(10, 2), field(13, 3)}});
    }
    return f;
}

ReclassFile read_reclass_workbook(const QString& path) {
    ReclassFile f;
    if (!QFileInfo(path).isFile()) {
        f.verdict = FileVerdict::Missing;
        return f;
    }
    // Columns A to F of at most kMaxReclassRows students, the heading and the row that ends them.
    const office::ReadBook book = office::read_workbook(path, {kMaxReclassRows + 2, 6});
    if (!book.error.isEmpty() || book.sheets.empty()) {
        f.verdict = FileVerdict::Unreadable;
        f.error = book.error;
        return f;
    }
    // An active index outside the list falls back to the first sheet.
    const office::Sheet& sheet = book.sheets.at(book.active >= 0 && book.active < int(book.sheets.size()) ? book.active : 0);
    // Rows may differ in length, so a missing cell reads as empty. That also lets the scan below
    // stop at the end of the sheet without a bounds check of its own.
    const auto cell = [&](size_t row, size_t col) {
        return row < sheet.rows.size() && col < sheet.rows[row].size() ? sheet.rows[row][col] : QString();
    };
    const auto is_number = [](const QString& t) {
        bool ok = false;
        t.trimmed().toDouble(&ok);
        return ok;
    };
    const size_t first = is_number(cell(0, 0)) ? 0 : 1;
    size_t end = first;
    // Exactly 20000 students pass, because the row after them is blank and ends the loop first;
    // one more filled row is refused. The read limit of two extra rows leaves room for a heading
    // and for that deciding row.
    for (;; ++end) {
        if (cell(end, 0).trimmed().isEmpty()) break;
        if (end - first >= size_t(kMaxReclassRows)) {
            f.verdict = FileVerdict::Unreadable;
            f.error = kTooManyReclassRows;
            return f;
        }
        // Only the old grade and class in columns D and E are tested here. The other cells are
        // checked by numbers() when the record is moved.
        if (!is_number(cell(end, 3)) || !is_number(cell(end, 4))) {
            f.verdict = FileVerdict::Malformed;
            return f;
        }
    }
    // A sheet whose data end in row 1 or 2 is no re-class sheet.
    if (end < 2) {
        // end is the index, from 0, of the first row with an empty A: a heading with one student
        // gives 2 and passes, an empty sheet gives 1 and does not.
        f.verdict = FileVerdict::Malformed;
        return f;
    }
    for (size_t r = first; r < end; ++r)
        f.records.append(Reclass{{cell(r, 0), cell(r, 1), cell(r, 2)}, {cell(r, 3), cell(r, 4), cell(r, 5)}});
    return f;
}

db::Read<QString> find_data(db::Connection& c, const Place& from) {
    db::Outcome o;
    const QVariant id = db::scalar(c, kFindStudent, {as_number(from.grade), as_number(from.cls), as_number(from.seat)}, o);
    if (!o) return db::Read<QString>::failed(o);
    return db::text(id);
}

db::Check find_class(db::Connection& c, const QVariant& grade, const QVariant& cls) {
    db::Outcome o;
    const QVariant n =
        db::scalar(c, QStringLiteral("select count(*) from KIV11_Class where Grade = ? and ClsID = ?"), {grade, cls}, o);
    if (!o) return db::Check::failed(o);
    return db::number(n) > 0;
}

namespace {

// A value of the file that is no number cannot be a grade, class or seat.
db::Outcome numbers(const Place& p, QVariantList* out) {
    // The values are appended as grade, class, seat, and update_1 reads them back by index. On a
    // failure the list may be partly filled, so it is to be used only after success.
    for (const QString& t : {p.grade, p.cls, p.seat}) {
        const QVariant v = as_number(t);
        if (v.typeId() == QMetaType::QString) {
            db::Outcome o;
            o.ok = false;
            o.description = QStringLiteral("型態不符 (") + t + QLatin1Char(')');
            o.number = 13;
            return o;
        }
        out->append(v);
    }
    return {};
}

// Opens no transaction itself. Called inside the caller's, the new class row disappears with the
// move if that is rolled back; insert_class_if_missing calls it alone, so there the row stays.
db::Outcome add_class(db::Connection& c, const QVariant& grade, const QVariant& cls) {
    const db::Check found = find_class(c, grade, cls);
    if (!found) return found.outcome();
    if (*found) return {};
    return db::exec(c, QStringLiteral("insert into KIV11_Class (Grade, ClsID) values (?, ?)"), {grade, cls});
}

}  // namespace

db::Guarded update_1(db::Connection& c, const QString& stdid, const Place& from, const Place& to) {
    QVariantList place, was;
    // Both places are checked before the transaction opens, so a value that is no number ends the
    // call with nothing written.
    if (const db::Outcome checked = numbers(to, &place); !checked) return db::Guarded::failed(checked);
    if (const db::Outcome checked = numbers(from, &was); !checked) return db::Guarded::failed(checked);
    bool gone = false;
    const db::Outcome done = db::in_transaction(c, [&] {
        // Over the place as found: a student moved, deleted or re-classed since is not moved again.
        const db::Outcome o = db::exec(
            c,
            QStringLiteral("update KIV7_Student set PreGrd = Grade, PreCls = ClsID, PreSNo = SeatNo, Grade = ?, "
                           "ClsID = ?, SeatNo = ?, IncGrd = 1 where StdID = ? and Grade = ? and ClsID = ? and SeatNo = ? "
                           "and DelMark = 0 and IncGrd = 0"),
            {place.at(0), place.at(1), place.at(2), stdid, was.at(0), was.at(1), was.at(2)});
        if (!o) return o;
        // The where clause repeats the place and state the student was found in, so no affected
        // row means she has changed since, not that the statement failed.
        if (o.rows_affected < 1) {
            gone = true;
            return db::roll_back();
        }
        return add_class(c, place.at(0), place.at(1));
    });
    // Tested before done, because the rollback would otherwise pass for a database failure and the
    // caller could not ask its question.
    if (gone) return db::Guarded::refused({});
    if (!done) return db::Guarded::failed(done);
    return db::Guarded::written(1);
}

Imported import_records(const QList<Reclass>& records, const std::function<bool(const QString&)>& ask,
                        const std::function<void(const db::Outcome&)>& failed) {
    Imported result;
    // One connection for the whole file; each record is its own transaction on it.
    db::Connection c;
    if (!c.is_open()) {
        result.fault = db::open_failure(c);
        return result;
    }
    for (const Reclass& r : records) {
        const db::Read<QString> found = find_data(c, r.from);
        // Faults that would hit the remaining records too are sorted out first; other errors go to
        // failed and cost only this record.
        if (found.outcome().stops_run()) {
            result.fault = found.outcome();
            break;
        }
        // The run continues with an empty id, so after the error is reported the not-found
        // question is asked for this record as well.
        if (!found) failed(found.outcome());
        const QString id = found ? *found : QString();
        if (id.isEmpty()) {
            if (!ask(not_found_text(r.from.grade, r.from.cls, r.from.seat))) break;
            continue;
        }
        const db::Guarded moved = update_1(c, id, r.from, r.to);
        if (moved.wrote()) {
            ++result.moved;
        } else if (moved.refused()) {
            // No longer at the old place since it was found: asked about as any line not found.
            if (!ask(not_found_text(r.from.grade, r.from.cls, r.from.seat))) break;
        } else if (moved.outcome.stops_run()) {
            // Every later record would meet the same fault: one box, not one a record.
            result.fault = moved.outcome;
            break;
        } else {
            failed(moved.outcome);
        }
    }
    return result;
}

// Leaves out the last text, "十二". The rest keep their positions, so code_at serves both lists.
const QStringList& new_grade_texts() {
    static const QStringList t = graduating_texts().mid(0, 14);
    return t;
}

int new_grade_code(const QString& text) {
    const qsizetype i = new_grade_texts().indexOf(text);
    return i < 0 ? 0 : code_at(i);
}

db::Read<QStringList> classes_of(int grade) {
    db::Connection c;
    db::Outcome o;
    const QList<QVariantList> rows =
        db::select_rows(c, QStringLiteral("select ClsID from KIV11_Class where Grade = ?"), {grade}, o);
    if (!o) return db::Read<QStringList>::failed(o);
    QStringList list;
    for (const QVariantList& r : rows) list << db::text(r.first());
    return list;
}

db::Outcome insert_class_if_missing(int grade, int cls) {
    db::Connection c;
    return add_class(c, grade, cls);
}

db::Read<QList<QVariantList>> class_rows(int grade, int cls) {
    db::Connection c;
    db::Outcome o;
    QList<QVariantList> rows =
        db::select_rows(c,
                        QStringLiteral("select %1 from KIV7_Student "
                                       "where Grade = ? and ClsID = ? and DelMark = 0 and IncGrd <> 0 order by SeatNo")
                            .arg(db::select_list(kClassTable)),
                        {grade, cls}, o);
    if (!o) return db::Read<QList<QVariantList>>::failed(o);
    // The grid's first column shows the grade as text, made from the held PreGrd. A student with
    // no earlier grade keeps the value that was read.
    for (QVariantList& r : rows)
        if (!r.at(kPreGrd).isNull()) r[kOldGrade] = text::grade_text(int(db::number(r.at(kPreGrd))));
    return rows;
}

// The grade arrives as the grid shows it, such as "幼小", and is turned into its code by grade_num;
// class and seat are plain digits.
db::Read<QString> get_stdname(const QString& grade, const QString& cls, const QString& seat) {
    db::Connection c;
    db::Outcome o;
    const QVariant name = db::scalar(c,
                                     QStringLiteral("select StdName from KIV7_Student where IncGrd = 0 and Grade = ? and "
                                                    "ClsID = ? and SeatNo = ? order by rowid limit 1"),
                                     {int(text::grade_num(grade)), as_number(cls), as_number(seat)}, o);
    if (!o) return db::Read<QString>::failed(o);
    return db::text(name);
}

// Works in two passes so that no question is waiting on the clerk while a transaction is open. The
// first collects the accepted rows in moves, the second writes them all or none.
GridSave update_grid(int grade, int cls, const QList<GridRow>& rows, const std::function<bool(const QString&)>& ask) {
    GridSave result;
    // A row checked and kept for the write, with what its check read.
    struct Move {
        QString id;
        QVariant name;
        QVariantList from;  // grade, class, seat
        QVariant seat;
        QString shown;  // as the box names it
    };
    QList<Move> moves;
    // Nothing is written during the checks, so the database cannot show what earlier rows have
    // claimed; these two sets stand in for it.
    QSet<QString> moving;
    QSet<QString> seats;
    db::Connection c;
    const auto fail = [&](const db::Outcome& o) {
        result.ending = app::Ending::failure(o);
        return result;
    };
    // The checks and questions first, each on its own read; students and seats taken by
    // the rows before count as the write will find them.
    for (const GridRow& r : rows) {
        // Rows not completely filled in are passed over, and so are loaded rows, whose stdid shows
        // that the student is already in this class.
        if (r.old_class.isEmpty() || r.old_seat.isEmpty() || r.new_seat.isEmpty() || !r.stdid.isEmpty()) continue;
        const int old_grade = int(text::grade_num(r.old_grade));
        const QVariantList from{old_grade, as_number(r.old_class), as_number(r.old_seat)};
        db::Outcome o;
        const QList<QVariantList> found = db::select_rows(
            c,
            QStringLiteral("select StdID, StdName from KIV7_Student where DelMark = 0 and IncGrd = 0 and Grade = ? and "
                           "ClsID = ? and SeatNo = ? order by rowid"),
            from, o);
        if (!o) return fail(o);
        // If two waiting students share an old place, a second row naming that place gets the next
        // of them by rowid, not the same student again.
        const auto student = std::find_if(found.cbegin(), found.cend(),
                                          [&](const QVariantList& f) { return !moving.contains(db::text(f.at(0))); });
        if (student == found.cend()) {
            if (!ask(not_found_text(QString::number(old_grade), r.old_class, r.old_seat))) break;
            continue;
        }
        const QVariant seat = as_number(r.new_seat);
        // Only students already moved hold a seat in the new year; someone still waiting with the
        // same numbers does not block it.
        const qint64 taken = db::number(db::scalar(c,
                                                   QStringLiteral("select count(*) from KIV7_Student where DelMark = 0 and "
                                                                  "IncGrd <> 0 and Grade = ? and ClsID = ? and SeatNo = ?"),
                                                   {grade, cls, seat}, o));
        if (!o) return fail(o);
        // The seat is compared as the converted number, so "07" and "7" in two rows count as the
        // same seat.
        if (taken > 0 || seats.contains(seat.toString())) {
            if (!ask(taken_text(QString::number(grade), QString::number(cls), r.new_seat))) break;
            continue;
        }
        const QString id = db::text(student->at(0));
        // Claimed only after both checks pass, so a row skipped for a taken seat leaves its
        // student free for a later row.
        moving.insert(id);
        seats.insert(seat.toString());
        moves.append({id, student->at(1), from, seat,
                      QStringLiteral("%1-%2-%3 %4").arg(r.old_grade, r.old_class, r.old_seat, db::text(student->at(1)))});
    }
    // Then the write, which asks nothing: a student moved or a seat taken since its check refuses it whole.
    QStringList changed;
    const db::Outcome o = db::in_transaction(c, [&] {
        // Runs even when no row was accepted, so the class row is added in that case too.
        db::Outcome w = add_class(c, grade, cls);
        if (!w) return w;
        for (const Move& m : moves) {
            // The conditions repeat what the check read. The name is compared with "is", which
            // matches null to null where "=" would not, and the subquery makes sure the seat is
            // still free at the moment of writing.
            w = db::exec(c,
                         QStringLiteral("update KIV7_Student set PreGrd = Grade, PreCls = ClsID, PreSNo = SeatNo, Grade = ?, "
                                        "ClsID = ?, SeatNo = ?, IncGrd = 1 where StdID = ? and DelMark = 0 and IncGrd = 0 "
                                        "and Grade = ? and ClsID = ? and SeatNo = ? and StdName is ? and not exists "
                                        "(select 1 from KIV7_Student where DelMark = 0 and IncGrd <> 0 and Grade = ? and "
                                        "ClsID = ? and SeatNo = ?)"),
                         {grade, cls, m.seat, m.id, m.from.at(0), m.from.at(1), m.from.at(2), m.name, grade, cls, m.seat});
            if (!w) return w;
            // The loop goes on after a mismatch so that every changed row can be named at once;
            // the rollback after it undoes the rows that did succeed.
            if (w.rows_affected != 1) changed << m.shown;
        }
        if (!changed.isEmpty()) return db::roll_back();
        return w;
    });
    // Tested before the general failure because the rollback leaves o not ok. A fault that stops
    // the run takes precedence over the list of changed rows.
    if (!changed.isEmpty() && !o.stops_run()) {
        result.ending = app::Ending::changed_since_listed(changed);
        return result;
    }
    if (!o) return fail(o);
    result.ok = true;
    result.saved = int(moves.size());
    return result;
}

db::Read<QList<QVariantList>> waiting_students(const QString& grade, const QString& cls) {
    QString sql = QStringLiteral("select %1 from KIV7_Student where IncGrd = 0").arg(db::select_list(kWaitingTable));
    QVariantList params;
    // The class counts only together with a grade; with no grade, all waiting students are listed.
    // Each condition adds its parameter in the same step, which keeps the question marks and
    // values in line.
    if (!grade.isEmpty()) {
        sql += QStringLiteral(" and Grade = ?");
        params << int(text::grade_num(grade));
        if (!cls.isEmpty()) {
            sql += QStringLiteral(" and ClsID = ?");
            // The limit is the largest int, so the conversion cannot overflow. A class text
            // without a leading number becomes 0.
            params << int(text::leading_whole(cls, 2147483647).value_or(0));
        }
    }
    sql += QStringLiteral(" order by Grade, ClsID, SeatNo");
    db::Connection c;
    db::Outcome o;
    QList<QVariantList> rows = db::select_rows(c, sql, params, o);
    if (!o) return db::Read<QList<QVariantList>>::failed(o);
    // The rows are sorted by the stored code, not by this text, so the kindergarten grades 13 to
    // 15 come after grade 12.
    for (QVariantList& r : rows) r[kWaitGrade] = text::grade_text(int(db::number(r.at(kWaitGradeCode))));
    return rows;
}

}  // namespace kiv::p6400
