#include "kiv6600_core.h"
#include "app/sql_messages.h"

#include "app/clock.h"
#include "office/old_database.h"
#include "text/check_digits.h"
#include "text/idno.h"
#include "text/number.h"

#include <QRegularExpression>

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

const app::Ending kTypeMismatch = app::Ending::error(QStringLiteral("準則運算式的資料類型不符合。"), -2147217913);

app::Ending failure_of(const db::Outcome& o) { return app::Ending::failure(o); }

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
        check.ending = app::Ending::error(rows.error, old.is_open() ? -2147217865 : -2147467259);
        return check;
    }
    for (const QVariantList& r : rows.rows) {
        if (!is_live(r[kDelmark])) continue;
        ++check.rows;
        check.live << r;
        // A grade group starting before the first character cannot be cut.
        if (layout.grade1 < 1) {
            check.ending = app::Ending::error(QStringLiteral("無效的程序呼叫或引數"), 5);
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

// One conversion run on one connection: the wipe and the whole run are one
// transaction and each student a savepoint of it, so a student is stored whole or
// not at all, a failed run takes nothing away, and what was stored stays when the
// window stops the run.
class Run {
public:
    Run(const Layout& layout, const Hooks& hooks) : layout_(layout), hooks_(hooks) {}

    RunResult go(const QList<QVariantList>& live);

private:
    void error(const app::Ending& f) {
        if (hooks_.error) hooks_.error(f);
    }
    // A row's own failure gets its box and the run goes on; a fault of the file ends
    // the run, told once at its end.
    void failed(const db::Outcome& o) {
        if (!o.stops_run()) return error(failure_of(o));
        if (!fault_) fault_ = o;
    }
    void inform(const QString& text) {
        if (hooks_.inform) hooks_.inform(text);
    }
    void row(const QVariantList& r);
    void chk_grade_clsid(const CutNumber& n);
    bool find_data(const CutNumber& n);
    bool insert_1(const CutNumber& n, const QVariantList& values);

    const Layout& layout_;
    const Hooks& hooks_;
    std::unique_ptr<db::Connection> c_;
    int stored_ = 0;
    std::optional<db::Outcome> fault_;  // the fault of the file that ended the run
};

void Run::chk_grade_clsid(const CutNumber& n) {
    if (!plain_whole(n.cls)) return error(kTypeMismatch);
    const QVariantList key{n.grade, n.cls.trimmed().toLongLong()};
    db::Outcome o;
    const QVariant found =
        db::scalar(*c_, QStringLiteral("SELECT count(*) FROM KIV11_Class WHERE Grade = ? AND ClsID = ?"), key, o);
    if (o.ok && found.toLongLong() == 0)
        o = db::exec(*c_, QStringLiteral("INSERT INTO KIV11_Class (Grade, ClsID) VALUES (?, ?)"), key);
    if (!o.ok) failed(o);
}

bool Run::find_data(const CutNumber& n) {
    if (!plain_whole(n.cls) || !plain_whole(n.seat)) {
        error(kTypeMismatch);
        return false;
    }
    db::Outcome o;
    const QVariant found = db::scalar(
        *c_, QStringLiteral("SELECT count(*) FROM KIV7_Student WHERE Grade = ? AND ClsID = ? AND SeatNo = ? AND DelMark = 0"),
        {n.grade, n.cls.trimmed().toLongLong(), n.seat.trimmed().toLongLong()}, o);
    if (!o.ok) {
        failed(o);
        return false;
    }
    return found.toLongLong() > 0;
}

bool Run::insert_1(const CutNumber& n, const QVariantList& v) {
    db::Outcome o;
    const QList<QVariantList> school = db::select_rows(*c_, QStringLiteral("SELECT StdYr, StdMaxNum FROM KIV2_School"), {}, o);
    if (!o.ok) {
        failed(o);
        return false;
    }
    if (school.isEmpty()) {
        inform(kNoSchool);
        return false;
    }
    if (!plain_whole(n.cls) || !plain_whole(n.seat)) {
        error(kTypeMismatch);
        return false;
    }
    const NextId id = next_id(db::text(school[0][0]), db::text(school[0][1]), app::today().year());
    db::Transaction student(*c_);
    o = db::exec(*c_,
                 QStringLiteral(
                     "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, AcctName, AcctID, "
                     "Deposit, OffNo, AcctNo, GiroNo, StdTel, StdAddr) VALUES (?, ?, ?, ?, ?, '', ?, 0, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id.stdid(), n.grade, n.cls.trimmed().toLongLong(), n.seat.trimmed().toLongLong(), v[kName], n.std_no, v[kName],
                  v[kIdno], v[kCase], v[kAcctoff], v[kAcctno], v[kGirono], v[kTelno], v[kAddress]});
    if (o.ok) o = db::exec(*c_, QStringLiteral("UPDATE KIV2_School SET StdYr = ?, StdMaxNum = ?"), {id.yr, id.serial});
    if (o.ok) o = student.commit();
    if (!o.ok) {
        failed(o);
        return false;
    }
    ++stored_;
    return true;
}

void Run::row(const QVariantList& r) {
    QVariantList v;
    for (const QVariant& value : r) v << office::old_text(value);
    const QString custno = v[kCustno].toString();
    const QString name = v[kName].toString();
    v[kAcctoff] = seven_digits(v[kAcctoff].toString());
    v[kAcctno] = seven_digits(v[kAcctno].toString());
    const CutNumber n = cut_number(custno, layout_);
    const QString label =
        n.grade_text + QStringLiteral(" 年 ") + n.cls + QStringLiteral(" 班 ") + n.seat + QStringLiteral(" 號 ") + name;

    if (n.grade < 1 || n.grade > 9 || whole(n.cls) < 1 || whole(n.seat) < 1)
        return inform(QStringLiteral("原號碼 ") + custno +
                      QStringLiteral(" 之 { 年 級 、 班 級 、 座 號  } 錯 誤\r\n\r\n不 可 新 增 ！！"));
    if (n.cls.isEmpty() || n.grade_text.isEmpty() || n.seat.isEmpty() || name.isEmpty())
        return inform(QStringLiteral("年 級 、 班 級 代 號 、 座 號 、 學 生 姓 名 不 可 有 任 一 為 空 白 !!"));
    chk_grade_clsid(n);
    if (fault_) return;
    QString idno = v[kIdno].toString();
    if (idno.isEmpty())
        return inform(
            label +
            QStringLiteral(" 之 { 轉 帳 戶 名 | 轉 帳 戶 身 分 證 字 號 | 轉 帳 戶 名 及 轉 帳 戶 身 分 證 字 號 } 為 空 白 "));
    const bool valid = text::chk_idno_citizen(idno);
    v[kIdno] = idno;
    if (!valid && !(hooks_.ask && hooks_.ask(label + QStringLiteral(" 之 身 分 證 字 號 有 誤\r\n\r\n確 定 要 輸 入 嗎 ？"))))
        return;
    if (v[kCase].toString() == QLatin1String("P")) {
        const QString off = v[kAcctoff].toString(), acct = v[kAcctno].toString();
        if (off.isEmpty() || acct.isEmpty())
            return inform(label + QStringLiteral(" 之 { 立 帳 局 號 | 存 簿 帳 號 | 立 帳 局 號 及 存 簿 帳 號 } 為 空 白"));
        if (!text::chk_acctno(off, 7)) return inform(label + QStringLiteral(" 之 立 帳 局 號 錯 誤 ！！"));
        if (!text::chk_acctno(acct, 7)) return inform(label + QStringLiteral(" 之 存 簿 帳 號 錯 誤 ！！"));
    } else {
        const QString giro = v[kGirono].toString();
        if (giro.isEmpty()) return inform(label + QStringLiteral(" 之 劃 撥 帳 號 為 空 白 ！！"));
        if (!text::chk_acctno(giro, 8)) return inform(label + QStringLiteral(" 之 劃 撥 帳 號 錯 誤 ！！"));
    }
    if (find_data(n)) return inform(label + QStringLiteral(" 之 學 生 已 存 在\r\n\r\n不 可 新 增 ！！"));
    if (fault_) return;
    insert_1(n, v);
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
    db::Transaction run(*c_);
    if (!run.active()) {
        result.ending = failure_of(run.commit());
        return result;
    }
    if (const db::Outcome o = del_alltable(*c_); !o) {
        result.ending = failure_of(o);
        result.wipe_failed = true;
        return result;
    }
    int n = 0;
    bool stopped = false;
    for (const QVariantList& r : live) {
        if (fault_) break;
        if (hooks_.progress) hooks_.progress(++n);
        if (hooks_.stop_requested && hooks_.stop_requested()) {
            stopped = true;
            break;
        }
        row(r);
    }
    if (!stopped && !fault_) {
        const db::Outcome o = db::exec(*c_, QStringLiteral("UPDATE KIV2_School SET OldTran = 1"));
        if (!o.ok) failed(o);
    }
    // The wipe and every student go back: the office's data stays as it was.
    if (fault_) {
        result.ending = failure_of(*fault_);
        return result;
    }
    // What a stopped run stored stays, with the wipe; nothing is said.
    result.ending = stopped ? app::Ending::silent().written() : app::Ending::done(kImported, app::Ending::Box::Information);
    const db::Outcome o = run.commit();
    if (!o.ok) {
        result.ending = failure_of(o);
        stored_ = 0;
    }
    result.stored = stored_;
    return result;
}

}  // namespace

RunResult process_data(const FileCheck& check, const Layout& layout, const Hooks& hooks) {
    if (check.ending.failed) return {.ending = check.ending};
    return Run(layout, hooks).go(check.live);
}

}  // namespace kiv::p6600
