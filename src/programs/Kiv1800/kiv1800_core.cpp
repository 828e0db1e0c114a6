#include "kiv1800_core.h"

#include "text/grades.h"

#include <QHash>

namespace kiv::p1800 {

namespace {

// Students go into statements as bound parameters, a bounded number at a time.
constexpr int kChunk = 400;

QString placeholders(int n) {
    QStringList marks;
    marks.reserve(n);
    for (int i = 0; i < n; ++i) marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// Runs `statement` (with "%1" for the student placeholders) for each chunk of students.
db::Outcome for_student_chunks(db::Connection& c, const QStringList& students, const QString& statement,
                               const QVariantList& tail) {
    for (qsizetype from = 0; from < students.size(); from += kChunk) {
        const QStringList part = students.mid(from, kChunk);
        QVariantList params;
        for (const QString& s : part) params << s;
        params << tail;
        const db::Outcome o = db::exec(c, statement.arg(placeholders(int(part.size()))), params);
        if (!o) return o;
    }
    return {};
}

qint64 leading_number(const QString& text) {
    const QString t = text.trimmed();
    qsizetype j = 0;
    while (j < t.size() && t.at(j).isDigit() && t.at(j).unicode() < 128) ++j;
    return t.left(j).toLongLong();
}

}  // namespace

QList<Identity> all_identities(db::Outcome* out) {
    db::Connection c;
    QList<Identity> list;
    for (const QVariantList& r :
         db::select_rows(c, QStringLiteral("select StsID, StsName from KIV3_Status order by rowid"), {}, nullptr, out))
        list.append({db::number(r[0]), db::text(r[1])});
    return list;
}

IdentityPage read_identity_page(qint64 first_id) {
    IdentityPage page;
    db::Connection c;
    const auto rows =
        db::select_rows(c, QStringLiteral("select StsID, StsName from KIV3_Status where StsID >= ? order by StsID limit ?"),
                        {first_id, kPageColumns + 1}, nullptr, &page.outcome);
    if (!page.outcome) return page;
    for (const QVariantList& r : rows) {
        if (page.identities.size() == kPageColumns) {
            page.has_next = true;
            page.next_first = db::number(r[0]);
            break;
        }
        page.identities.append({db::number(r[0]), db::text(r[1])});
    }
    return page;
}

StudentFilter student_filter(const QString& grade_text, const QString& class_text) {
    StudentFilter f;
    const int grade = text::grade_num(grade_text.trimmed());
    if (grade > 0) {
        f.grade = grade;
        const qint64 cls = leading_number(class_text);
        if (cls >= 1) f.cls = int(cls);
    }
    return f;
}

PageBuild build_page(const StudentFilter& filter, const QList<qint64>& page_ids) {
    PageBuild b;
    db::Connection c;
    QString sql = QStringLiteral(
        "select s.StdID, s.SeatNo, s.StdName, s.Grade, s.ClsID, l.StsID from KIV7_Student s "
        "left join KIV14_StuStas l on l.StdID = s.StdID where s.DelMark = 0 and s.Grade >= ?");
    QVariantList params{filter.grade > 0 ? filter.grade : 0};
    if (filter.grade > 0) {
        sql += QStringLiteral(" and s.Grade = ?");
        params << filter.grade;
        if (filter.cls >= 1) {
            sql += QStringLiteral(" and s.ClsID = ?");
            params << filter.cls;
        }
    }
    sql += QStringLiteral(" order by s.Grade, s.ClsID, s.SeatNo, s.StdID, l.StsID");
    const auto rows = db::select_rows(c, sql, params, nullptr, &b.outcome);
    if (!b.outcome) return b;

    QHash<qint64, int> column_of;
    for (int i = 0; i < page_ids.size(); ++i) column_of.insert(page_ids[i], i);
    for (const QVariantList& r : rows) {
        const QString id = db::text(r[0]);
        // A new row whenever the student changes (not the seat: two classes may share one).
        if (b.rows.isEmpty() || b.rows.last().std_id != id) {
            GridRow g;
            g.std_id = id;
            g.seat = db::number(r[1]);
            g.name = db::text(r[2]);
            g.grade = int(db::number(r[3]));
            g.cls = db::number(r[4]);
            g.marks = QList<bool>(page_ids.size(), false);
            b.rows.append(g);
        }
        if (!r[5].isNull()) {
            const auto it = column_of.constFind(db::number(r[5]));
            if (it != column_of.constEnd()) b.rows.last().marks[*it] = true;
        }
    }

    QStringList mark_columns;
    for (int i = 1; i <= kPageColumns; ++i) mark_columns << QStringLiteral("Stsid%1").arg(i);
    const QString insert =
        QStringLiteral("insert into KIV1800_tmp (StdID, SeatNo, StdName, Grade, Str_Grade, ClsID, %1) values (?,?,?,?,?,?,%2)")
            .arg(mark_columns.join(QLatin1Char(',')), placeholders(kPageColumns));
    b.outcome = db::in_transaction(c, [&]() -> db::Outcome {
        db::Outcome o = db::exec(c, QStringLiteral("delete from KIV1800_tmp"));
        if (!o) return o;
        for (const GridRow& g : b.rows) {
            QVariantList p{g.std_id, g.seat, g.name, g.grade, text::grade_text(g.grade), g.cls};
            for (int i = 0; i < kPageColumns; ++i)
                p << (i < g.marks.size() && g.marks[i] ? QVariant(QStringLiteral("V")) : QVariant(QMetaType(QMetaType::QString)));
            o = db::exec(c, insert, p);
            if (!o) return o;
        }
        return {};
    });
    if (!b.outcome) b.rows.clear();
    return b;
}

QList<QVariantList> work_rows(int page_size, db::Outcome* out) {
    QString columns = QStringLiteral("StdID, Str_Grade, ClsID, SeatNo, StdName");
    for (int i = 1; i <= page_size; ++i) columns += QStringLiteral(", Stsid%1").arg(i);
    db::Connection c;
    // rowid keeps the build's order among students of the same seat.
    return db::select_rows(c, QStringLiteral("select %1 from KIV1800_tmp order by Grade, ClsID, SeatNo, rowid").arg(columns), {},
                           nullptr, out);
}

db::Outcome save_page(const QStringList& students, const QList<qint64>& page_ids, const QList<Link>& links) {
    db::Connection c;
    return db::in_transaction(c, [&]() -> db::Outcome {
        if (!page_ids.isEmpty()) {
            QVariantList ids;
            for (qint64 id : page_ids) ids << id;
            const db::Outcome o =
                for_student_chunks(c, students,
                                   QStringLiteral("delete from KIV14_StuStas where StdID in (%1) and StsID in (") +
                                       placeholders(int(page_ids.size())) + QStringLiteral(")"),
                                   ids);
            if (!o) return o;
        }
        for (const Link& l : links) {
            const db::Outcome o =
                db::exec(c, QStringLiteral("insert into KIV14_StuStas (StdID, StsID) values (?, ?)"), {l.std_id, l.sts_id});
            if (!o) return o;
        }
        return {};
    });
}

db::Outcome delete_links(const QStringList& students) {
    db::Connection c;
    return db::in_transaction(c, [&]() {
        return for_student_chunks(c, students, QStringLiteral("delete from KIV14_StuStas where StdID in (%1)"), {});
    });
}

RuleKind rule_kind(const QString& allsub, qint64 reviserate, qint64 subamt, qint64 addamt) {
    // Compared here, case included: the column's collation would take "v" as well.
    if (allsub.trimmed() == QLatin1String("V")) return RuleKind::Waived;
    if (reviserate > 0) return RuleKind::Percentage;
    if (subamt > 0) return RuleKind::AmountOff;
    if (addamt > 0) return RuleKind::Surcharge;
    return RuleKind::None;
}

qint64 change_of(RuleKind kind, qint64 value, qint64 amount) {
    if (amount < 0) return 0;
    switch (kind) {
        case RuleKind::Waived: return -amount;
        case RuleKind::AmountOff: return amount >= value ? -value : -amount;
        case RuleKind::Percentage: {
            if (amount == 0) return 0;
            const qint64 n = (value - 100) * amount;
            // Rounded toward minus infinity.
            return n >= 0 ? n / 100 : -((-n + 99) / 100);
        }
        case RuleKind::Surcharge: return value;
        case RuleKind::None: break;
    }
    return 0;
}

}  // namespace kiv::p1800
