#include "kiv6600_core.h"
#include "app/sql_messages.h"
#include "db/guarded.h"

#include "app/clock.h"
#include "collection/student_record.h"
#include "office/old_database.h"
#include "text/number.h"

#include <QRegularExpression>
#include <QSet>

#include <set>
#include <tuple>

namespace kiv::p6600 {

namespace {

const QString kCustomer = QStringLiteral("CUSTOMER");
const QStringList kColumns = {QStringLiteral("custno"), QStringLiteral("idno"),   QStringLiteral("cusname"),
                              QStringLiteral("case"),   QStringLiteral("girono"), QStringLiteral("acctoff"),
                              QStringLiteral("acctno"), QStringLiteral("telno"),  QStringLiteral("address"),
                              QStringLiteral("delmark")};
enum Column { kCustno, kIdno, kName, kCase, kGirono, kAcctoff, kAcctno, kTelno, kAddress, kDelmark };

// A group of the customer number: `first` 1-based, shorter or empty past the end.
QString group(const QString& custno, int first, int last) {
    if (first < 1 || last < first) return {};
    return custno.mid(first - 1, last - first + 1);
}

// The old engine's whole-number reading of a group: its leading number, rounded.
qint64 whole(const QString& text) { return text::leading_whole(text).value_or(0); }

// A text the database takes as a whole number ("05", " 7"); "5A" it refuses.
bool plain_whole(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    return re.match(text).hasMatch();
}

// A key the database would not take as a number: its text, without the old engine's code.
const app::Ending kTypeMismatch = app::Ending::failed_with(QStringLiteral("準則運算式的資料類型不符合。"));

// A record's failure. A text too long for its column names the field as the student's record
// calls it (the database's refusal does), without the engine's number, which tells the clerk nothing.
app::Ending failure_of(const db::Outcome& o) {
    if (o.kind != db::ErrorKind::TooLong) return app::Ending::failure(o);
    return app::Ending::refusal(QStringLiteral("錯誤:") + o.description, app::Ending::Box::Critical);
}

bool is_live(const QVariant& delmark) {
    bool ok = false;
    const double v = delmark.toString().trimmed().toDouble(&ok);
    return !delmark.isNull() && ok && v == 0;
}

// "241054" -> "0241054"; empty and non-numbers stay as they are.
QString seven_digits(const QString& text) {
    if (text.isEmpty()) return text;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok) return text;
    return QStringLiteral("%1").arg(qint64(std::nearbyint(v)), 7, 10, QLatin1Char('0'));
}

}  // namespace

CutNumber cut_number(const QString& custno, const Layout& l) {
    CutNumber n;
    const qint64 d = whole(group(custno, l.grade1, l.grade2));
    n.grade = l.ascending ? d - l.value + 1 : l.value - d + 1;
    n.grade_text = QString::number(n.grade);
    n.cls = group(custno, l.cls1, l.cls2);
    n.seat = group(custno, l.seat1, l.seat2);
    if (l.no1 >= 1 && l.no2 >= 1) n.std_no = group(custno, l.no1, l.no2);
    return n;
}

NextId next_id(const QString& std_yr, const QString& max_num, int year) {
    const QString d = QString::number(year % 10);
    if (!std_yr.isEmpty() && !max_num.isEmpty() && std_yr == d)
        return {d, QStringLiteral("%1").arg(whole(max_num) + 1, 4, 10, QLatin1Char('0'))};
    return {d, QStringLiteral("0001")};
}

FileCheck check_datadbase(const QString& path, const Layout& layout, const std::function<void(int)>& counted) {
    FileCheck check;
    const office::OldDatabase old(path, {kCustomer});
    const office::OldRows rows = old.read(kCustomer, kColumns);
    if (!rows.ok()) {
        check.ending = app::Ending::failed_with(rows.error);
        return check;
    }
    for (const QVariantList& r : rows.rows) {
        if (!is_live(r[kDelmark])) continue;
        ++check.rows;
        check.live << r;
        // A grade group starting before the first character cannot be cut.
        if (layout.grade1 < 1) {
            check.ending = app::Ending::failed_with(QStringLiteral("無效的程序呼叫或引數"));
            check.live.clear();
            return check;
        }
        const qint64 grade = cut_number(office::old_text(r[kCustno]), layout).grade;
        if (grade < 1 || grade > 6) {
            ++check.erroneous;
            if (counted) counted(check.erroneous);
        }
    }
    return check;
}

db::Read<std::optional<bool>> get_oldtran(db::Connection& c) {
    if (!c.is_open()) return db::Read<std::optional<bool>>::failed(db::open_failure(c));
    db::Outcome o;
    const QList<QVariantList> rows = db::select_rows(c, QStringLiteral("SELECT OldTran FROM KIV2_School"), {}, o);
    if (!o.ok) return db::Read<std::optional<bool>>::failed(o);
    if (rows.isEmpty() || rows[0][0].isNull()) return std::optional<bool>{};
    return std::optional<bool>{rows[0][0].toLongLong() != 0};
}

db::Outcome del_alltable(db::Connection& c) {
    db::Outcome o;
    for (const char* table : {"KIV7_Student", "KIV8_Payment", "KIV9_PayItem", "KIV10_Agency", "KIV14_StuStas"})
        if (!(o = db::exec(c, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))))) return o;
    return o;
}

namespace {

namespace student = collection::student;

// A row's refusal as this program words it.
QString fault_text(student::RecordFault f, const QString& label) {
    return student::import_fault_text(
        f, label,
        QStringLiteral(" 之 { 轉 帳 戶 名 | 轉 帳 戶 身 分 證 字 號 | 轉 帳 戶 名 及 轉 帳 戶 身 分 證 字 號 } 為 空 白 "));
}

// One row of the file as its checks and question left it.
struct Step {
    CutNumber n;
    QVariantList values;  // as the row stores them
    QString label;
    int row = 0;             // its number in the file
    bool add_class = false;  // its class is not there yet
    bool store = false;      // passed its checks: stored as a new student
};

// One conversion run: first every row is checked and every question asked on reads alone,
// so that no box waits while the file is held; then the wipe and the students in one
// transaction, each student whole or not at all, so a failed run takes nothing away and
// what was stored stays when the window stops the run.
class Run {
public:
    Run(const Layout& layout, const Hooks& hooks) : layout_(layout), hooks_(hooks) {}

    RunResult go(const QList<QVariantList>& live);

private:
    void error(const app::Ending& f) {
        if (hooks_.error) hooks_.error(f);
    }
    // A row's own failure is told after the run; a fault of the file ends the run, told
    // once at its end.
    void failed(const db::Outcome& o) {
        if (!o.stops_run())
            refused_ << failure_of(o);
        else if (!fault_)
            fault_ = o;
    }
    void inform(const QString& text) {
        if (hooks_.inform) hooks_.inform(text);
    }
    std::optional<db::Outcome> read_office();
    // The checks and the question of one row: its step, when it adds or stores anything.
    std::optional<Step> row(const QVariantList& r);
    void chk_grade_clsid(const CutNumber& n);
    bool insert_1(const CutNumber& n, const QVariantList& values);
    db::Outcome write(const QList<Step>& steps, bool stopped, QStringList& changed, bool& wipe_failed);

    const Layout& layout_;
    const Hooks& hooks_;
    std::unique_ptr<db::Connection> c_;
    int stored_ = 0;
    std::optional<db::Outcome> fault_;  // the fault of the file that ended the run
    QList<app::Ending> refused_;        // rows the table refused, told after the run
    // What the checks read of the office: whether a school row is there, the classes,
    // and the places the rows before take (the wipe leaves no other).
    bool school_ = false;
    QSet<QPair<qint64, qint64>> classes_;
    std::set<std::tuple<qint64, qint64, qint64>> places_;
};

std::optional<db::Outcome> Run::read_office() {
    db::Outcome o;
    school_ = !db::select_rows(*c_, QStringLiteral("SELECT StdYr FROM KIV2_School"), {}, o).isEmpty();
    if (!o.ok) return o;
    o = db::each_row(*c_, QStringLiteral("SELECT Grade, ClsID FROM KIV11_Class"), {}, [this](const db::RowView& r) {
        classes_.insert({r.number(0), r.number(1)});
    });
    if (!o.ok) return o;
    return std::nullopt;
}

void Run::chk_grade_clsid(const CutNumber& n) {
    const QVariantList key{n.grade, n.cls.trimmed().toLongLong()};
    db::Outcome o;
    const QVariant found =
        db::scalar(*c_, QStringLiteral("SELECT count(*) FROM KIV11_Class WHERE Grade = ? AND ClsID = ?"), key, o);
    if (o.ok && found.toLongLong() == 0)
        o = db::exec(*c_, QStringLiteral("INSERT INTO KIV11_Class (Grade, ClsID) VALUES (?, ?)"), key);
    if (!o.ok) failed(o);
}

bool Run::insert_1(const CutNumber& n, const QVariantList& v) {
    db::Outcome o;
    const QList<QVariantList> school = db::select_rows(*c_, QStringLiteral("SELECT StdYr, StdMaxNum FROM KIV2_School"), {}, o);
    if (!o.ok) {
        failed(o);
        return false;
    }
    const NextId id = next_id(db::text(school[0][0]), db::text(school[0][1]), app::today().year());
    o = db::in_transaction(*c_, [&] {
        db::Outcome o = db::exec(
            *c_,
            QStringLiteral(
                "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, AcctName, AcctID, "
                "Deposit, OffNo, AcctNo, GiroNo, StdTel, StdAddr) VALUES (?, ?, ?, ?, ?, '', ?, 0, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id.stdid(), n.grade, n.cls.trimmed().toLongLong(), n.seat.trimmed().toLongLong(), v[kName], n.std_no, v[kName],
             v[kIdno], v[kCase], v[kAcctoff], v[kAcctno], v[kGirono], v[kTelno], v[kAddress]});
        if (o.ok) o = db::exec(*c_, QStringLiteral("UPDATE KIV2_School SET StdYr = ?, StdMaxNum = ?"), {id.yr, id.serial});
        return o;
    });
    if (!o.ok) {
        failed(o);
        return false;
    }
    ++stored_;
    return true;
}

std::optional<Step> Run::row(const QVariantList& r) {
    Step step;
    for (const QVariant& value : r) step.values << office::old_text(value);
    QVariantList& v = step.values;
    const QString custno = v[kCustno].toString();
    const QString name = v[kName].toString();
    v[kAcctoff] = seven_digits(v[kAcctoff].toString());
    v[kAcctno] = seven_digits(v[kAcctno].toString());
    step.n = cut_number(custno, layout_);
    const CutNumber& n = step.n;
    step.label = n.grade_text + QStringLiteral(" 年 ") + n.cls + QStringLiteral(" 班 ") + n.seat + QStringLiteral(" 號 ") + name;
    const QString& label = step.label;
    // The class is added even when the row is refused below.
    const auto refuse = [&](const QString& text) -> std::optional<Step> {
        inform(text);
        if (step.add_class) return step;
        return std::nullopt;
    };

    if (n.grade < 1 || n.grade > 9 || whole(n.cls) < 1 || whole(n.seat) < 1) {
        inform(QStringLiteral("原號碼 ") + custno +
               QStringLiteral(" 之 { 年 級 、 班 級 、 座 號  } 錯 誤\r\n\r\n不 可 新 增 ！！"));
        return std::nullopt;
    }
    if (const student::RecordFault f = student::place_fault(n.grade_text, n.cls, n.seat, name); f != student::RecordFault::None) {
        inform(fault_text(f, label));
        return std::nullopt;
    }
    if (!plain_whole(n.cls))
        error(kTypeMismatch);
    else if (const QPair<qint64, qint64> cls{n.grade, n.cls.trimmed().toLongLong()}; !classes_.contains(cls))
        step.add_class = true, classes_.insert(cls);
    QString idno = v[kIdno].toString();
    if (const student::RecordFault f = student::holder_fault(name, idno); f != student::RecordFault::None)
        return refuse(fault_text(f, label));
    const bool valid = student::holder_id_valid(idno, student::IdForm::National);
    v[kIdno] = idno;
    if (!valid && !(hooks_.ask && hooks_.ask(label + QStringLiteral(" 之 身 分 證 字 號 有 誤\r\n\r\n確 定 要 輸 入 嗎 ？"))))
        return step.add_class ? std::optional<Step>(step) : std::nullopt;
    // Anything but a passbook is a giro account here.
    const student::RecordFault account = v[kCase].toString() == QLatin1String("P")
                                             ? student::passbook_fault(v[kAcctoff].toString(), v[kAcctno].toString())
                                             : student::giro_fault(v[kGirono].toString());
    if (account != student::RecordFault::None) return refuse(fault_text(account, label));
    const bool keys = plain_whole(n.cls) && plain_whole(n.seat);
    const std::tuple<qint64, qint64, qint64> place{n.grade, n.cls.trimmed().toLongLong(), n.seat.trimmed().toLongLong()};
    if (!keys) {
        error(kTypeMismatch);
    } else if (places_.count(place) > 0) {
        return refuse(label + QStringLiteral(" 之 學 生 已 存 在\r\n\r\n不 可 新 增 ！！"));
    }
    if (!school_) return refuse(kNoSchool);
    if (!keys) {
        error(kTypeMismatch);
        return step.add_class ? std::optional<Step>(step) : std::nullopt;
    }
    places_.insert(place);
    step.store = true;
    return step;
}

db::Outcome Run::write(const QList<Step>& steps, bool stopped, QStringList& changed, bool& wipe_failed) {
    return db::in_transaction(*c_, [&]() -> db::Outcome {
        // Only the school row decided a question: the students and collections go in the wipe.
        db::Outcome o;
        const bool school = !db::select_rows(*c_, QStringLiteral("SELECT StdYr FROM KIV2_School"), {}, o).isEmpty();
        if (!o.ok) return o;
        if (school != school_) {
            for (const Step& s : steps)
                if (s.store) changed << s.label;
            if (changed.isEmpty()) changed << QStringLiteral("KIV2_School");
            return db::roll_back();
        }
        if (o = del_alltable(*c_); !o) {
            wipe_failed = true;
            return o;
        }
        for (const Step& s : steps) {
            if (fault_) break;
            if (hooks_.repaint) hooks_.repaint(s.row);
            if (s.add_class) chk_grade_clsid(s.n);
            if (s.store && !fault_) insert_1(s.n, s.values);
        }
        if (!stopped && !fault_) {
            o = db::exec(*c_, QStringLiteral("UPDATE KIV2_School SET OldTran = 1"));
            if (!o.ok) failed(o);
        }
        // The wipe and every student go back: the office's data stays as it was.
        if (fault_) return *fault_;
        return {};
    });
}

RunResult Run::go(const QList<QVariantList>& live) {
    RunResult result;
    if (live.isEmpty()) {
        result.ending = app::Ending::refusal(QStringLiteral("查 無 資 料 ( CUSTOMER )"), app::Ending::Box::Information);
        return result;
    }
    c_ = std::make_unique<db::Connection>();
    if (!c_->is_open()) {
        result.ending = failure_of(db::open_failure(*c_));
        return result;
    }
    if (const std::optional<db::Outcome> o = read_office()) {
        result.ending = failure_of(*o);
        return result;
    }
    QList<Step> steps;
    int n = 0;
    bool stopped = false;
    for (const QVariantList& r : live) {
        if (hooks_.progress) hooks_.progress(++n);
        if (hooks_.stop_requested && hooks_.stop_requested()) {
            stopped = true;
            break;
        }
        if (std::optional<Step> s = row(r)) {
            s->row = n;
            steps << std::move(*s);
        }
    }
    QStringList changed;
    const db::Outcome o = write(steps, stopped, changed, result.wipe_failed);
    if (!o.ok) {
        result.ending = !changed.isEmpty() && !o.stops_run() ? app::Ending::changed_since_listed(changed) : failure_of(o);
        return result;
    }
    for (const app::Ending& e : refused_) error(e);
    // What a stopped run stored stays, with the wipe; nothing is said.
    result.ending = stopped ? app::Ending::silent().written() : app::Ending::done(kImported, app::Ending::Box::Information);
    result.stored = stored_;
    return result;
}

}  // namespace

RunResult process_data(const FileCheck& check, const Layout& layout, const Hooks& hooks) {
    if (check.ending.failed) return {.ending = check.ending};
    return Run(layout, hooks).go(check.live);
}

}  // namespace kiv::p6600
