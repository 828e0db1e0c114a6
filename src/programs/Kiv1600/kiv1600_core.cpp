#include "kiv1600_core.h"

#include "app/gone.h"
#include "collection/owner_items.h"
#include "text/grades.h"
#include "text/number.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

namespace kiv::p1600 {

namespace {

QList<QVariantList> read(db::Connection& con, const QString& sql, const QVariantList& params, db::Outcome* out) {
    return db::select_rows(con, sql, params, *out);
}

// The items a group offers: GrpID, ItemID, ItemName.
db::Read<QList<QVariantList>> group_items(db::Connection& con, qint64 group) {
    return db::read_rows(con,
                         QStringLiteral("select distinct g.GrpID, g.ItemID, i.ItemName "
                                        "from KIV16_Group_Item g inner join KIV4_Item i "
                                        "on g.ItemID = i.ItemID where g.GrpID = ? order by g.ItemID"),
                         {group});
}

// An amount row's key beside its group: grade, class (0 the whole grade), item.
struct AmountKey {
    int grade = 0;
    qint64 cls = 0;
    qint64 item = 0;
    bool operator<(const AmountKey& o) const { return std::tie(grade, cls, item) < std::tie(o.grade, o.cls, o.item); }
};

// "1 年級", or the kindergarten year as it is called.
QString grade_name(int grade) {
    const QString t = text::grade_text(grade);
    return grade >= 1 && grade <= 12 ? t + QStringLiteral(" 年級") : t;
}

// Brings the group's amount rows from what a listing read (`listed`) to `target`,
// writing only the rows that differ: a change over its listed value, a new amount
// only while the row is still absent, a removal only while still as listed; each
// counted. A row that no longer matches is named and the whole write rolls back,
// but for an amount absent when listed: a 0 over it keeps another program's amount
// there since, and another amount goes over a 0 stored since (the grid's own form).
// With `whole_grades` the class rows of items a grade no longer has go too, in the
// same transaction (read there, so a grade amount another window added is seen).
db::Guarded write_amounts(db::Connection& con, qint64 group, const QString& group_name, const QList<StoredAmount>& listed,
                          const std::map<AmountKey, qint64>& target, const std::function<QString(const AmountKey&)>& name,
                          bool whole_grades) {
    // The listing's rows; of two rows with one key the later read stands, as it was shown.
    std::map<AmountKey, QVariant> was;
    for (const StoredAmount& a : listed) was[{a.grade, a.cls, a.item}] = a.amount;
    struct Write {
        AmountKey key;
        std::optional<QVariant> was;  // none: absent when listed
        std::optional<qint64> now;    // none: to be removed
    };
    std::vector<Write> writes;
    for (const auto& [key, amount] : was) {
        const auto t = target.find(key);
        if (t == target.end())
            writes.push_back({key, amount, std::nullopt});
        else if (db::text(amount) != QString::number(t->second))
            writes.push_back({key, amount, t->second});
    }
    for (const auto& [key, amount] : target)
        if (!was.contains(key)) writes.push_back({key, std::nullopt, amount});
    if (writes.empty()) return db::Guarded::unchanged();

    const QString row = QStringLiteral("Grade = ? and ClsID = ? and GrpID = ? and ItemID = ?");
    // A new amount only while its item, its group and (for a class's amount; a grade's is
    // class 0) its class still exist: none names a row deleted since the listing. Its
    // values go in once, by number.
    const QString insert = QStringLiteral(
        "insert into KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) select ?1, ?2, ?3, ?4, ?5 "
        "where not exists (select 1 from KIV13_ClsGrpItem where Grade = ?1 and ClsID = ?2 and GrpID = ?3 and ItemID = ?4) "
        "and exists (select 1 from KIV4_Item where ItemID = ?4) "
        "and exists (select 1 from KIV6_Group where GrpID = ?3) "
        "and (?2 = 0 or exists (select 1 from KIV11_Class where Grade = ?1 and ClsID = ?2))");
    const QString present = QStringLiteral("select count(*) from KIV13_ClsGrpItem where %1").arg(row);
    // An amount typed over one absent when listed, where another window has since left
    // the 0 its grid showed: the same amount as listed, so the clerk's goes over it.
    const QString over_zero = QStringLiteral("update KIV13_ClsGrpItem set ItemAmt = ? where %1 and ItemAmt = 0").arg(row);
    const QString update = QStringLiteral("update KIV13_ClsGrpItem set ItemAmt = ? where %1 and ItemAmt is ?").arg(row);
    const QString remove = QStringLiteral("delete from KIV13_ClsGrpItem where %1 and ItemAmt is ?").arg(row);
    // What of a row not written is gone, beside its name; nothing gone: changed since.
    const auto refused_name = [&](const AmountKey& k) -> db::Read<QString> {
        const auto stand =
            db::read_rows(con,
                          QStringLiteral("select exists (select 1 from KIV4_Item where ItemID = ?), "
                                         "exists (select 1 from KIV6_Group where GrpID = ?), "
                                         "? = 0 or exists (select 1 from KIV11_Class where Grade = ? and ClsID = ?)"),
                          {k.item, group, k.cls, k.grade, k.cls});
        if (!stand) return db::Read<QString>::failed(stand);
        const QVariantList now = stand->value(0);
        QStringList gone;
        if (db::number(now.value(0)) == 0) gone << app::kGoneItem;
        if (db::number(now.value(1)) == 0) gone << app::gone_thing(app::kGoneGroup, group_name);
        if (db::number(now.value(2)) == 0) gone << app::kGoneClass;
        return app::gone_beside(name(k), gone);
    };
    QStringList changed;
    int written = 0;
    const db::Outcome o = db::in_transaction(con, [&]() -> db::Outcome {
        for (const Write& w : writes) {
            const QVariantList at = {w.key.grade, w.key.cls, group, w.key.item};
            db::Outcome done;
            if (!w.was)
                done = db::exec(con, insert, at + QVariantList{*w.now});
            else if (w.now)
                done = db::exec(con, update, QVariantList{*w.now} + at + QVariantList{*w.was});
            else
                done = db::exec(con, remove, at + QVariantList{*w.was});
            if (!done) return done;
            if (done.rows_affected >= 1) {
                ++written;
                continue;
            }
            // An absent amount shows as 0: a 0 left over it is no change, so one another
            // program stored since stays and refuses nothing.
            if (!w.was && *w.now == 0) {
                const QVariant there = db::scalar(con, present, at, done);
                if (!done) return done;
                if (db::number(there) > 0) continue;
            } else if (!w.was) {
                done = db::exec(con, over_zero, QVariantList{*w.now} + at);
                if (!done) return done;
                if (done.rows_affected >= 1) {
                    ++written;
                    continue;
                }
            }
            const db::Read<QString> named = refused_name(w.key);
            if (!named) return named.outcome();
            changed << named.value();
        }
        if (!changed.isEmpty()) return db::roll_back();
        if (!whole_grades) return {};
        return db::exec(con,
                        QStringLiteral("delete from KIV13_ClsGrpItem where GrpID = ? and ClsID <> 0 and not exists "
                                       "(select 1 from KIV13_ClsGrpItem w where w.Grade = KIV13_ClsGrpItem.Grade "
                                       "and w.GrpID = KIV13_ClsGrpItem.GrpID and w.ItemID = KIV13_ClsGrpItem.ItemID "
                                       "and w.ClsID = 0)"),
                        {group});
    });
    if (!changed.isEmpty()) return db::Guarded::refused(changed);
    if (!o) return db::Guarded::failed(o);
    return db::Guarded::written(written);
}

}  // namespace

std::optional<qint64> leading_number(const QString& raw) {
    return text::leading_whole(raw, std::numeric_limits<qint32>::max());  // beyond what an amount column holds: none
}

db::Read<ItemLists> read_item_lists(db::Connection& con, qint64 group) {
    db::Outcome out;
    ItemLists lists;
    lists.left = read(con,
                      QStringLiteral("select ItemID, ItemName from KIV4_Item where ItemID not in "
                                     "(select ItemID from KIV16_Group_Item where GrpID = ?) order by ItemID"),
                      {group}, &out);
    if (!out) return db::Read<ItemLists>::failed(out);
    db::Read<QList<QVariantList>> right = group_items(con, group);
    if (!right) return db::Read<ItemLists>::failed(right);
    lists.right = std::move(right).value();
    return lists;
}

db::Guarded save_group_items(db::Connection& con, qint64 group, const QList<QVariantList>& listed, const QList<QVariant>& items,
                             const collection::OwnerNames& names) {
    QList<QVariantMap> rows;
    for (const QVariant& item : items) rows << QVariantMap{{QStringLiteral("ItemID"), item}};
    return collection::replace_items(
        con,
        {QStringLiteral("KIV16_Group_Item"), QStringLiteral("KIV6_Group"), QStringLiteral("GrpID"), group, names,
         app::kGoneGroup},
        listed, [group](db::Connection& c) { return group_items(c, group); }, rows);
}

db::Read<GradeGrid> load_grade_grid(db::Connection& con, qint64 group) {
    using Read = db::Read<GradeGrid>;
    GradeGrid g;
    g.group = group;
    // The items and their amounts in one statement, so one snapshot of the file: a save
    // compares with amounts read together with the items the grid shows. A read writes
    // nothing, so a file that cannot be written still lists.
    db::Outcome out;
    const QList<QVariantList> read_rows =
        read(con,
             QStringLiteral("select distinct 0, g.ItemID, i.ItemName, null, null from KIV16_Group_Item g "
                            "inner join KIV4_Item i on g.ItemID = i.ItemID where g.GrpID = ? "
                            "union all "
                            "select 1, c.Grade, c.ItemID, c.ItemAmt, i.ItemName from KIV13_ClsGrpItem c "
                            "left join KIV4_Item i on c.ItemID = i.ItemID where c.ClsID = 0 and c.GrpID = ? "
                            "order by 1, 2, 3, 5"),
             {group, group}, &out);
    if (!out) return Read::failed(out);
    QList<QVariantList> amounts;
    for (const auto& r : read_rows) {
        if (db::number(r[0]) != 0) {
            amounts << QVariantList{r[1], r[2], r[3], r[4]};
            continue;
        }
        // The grid has room for thirty items.
        if (int(g.items.size()) < kWorkColumns) g.items.emplace_back(db::text(r[1]), db::text(r[2]));
    }
    if (g.items.empty()) return g;

    std::array<std::array<QString, kWorkColumns + 1>, 16> grade_amt{};
    for (const auto& r : amounts) {
        const qint64 grade = db::number(r[0]);
        g.stored.append({int(grade), 0, db::number(r[1]), r[2], db::text(r[3])});
        // Only the items the grid shows, of a grade it has a row for; the others stay listed.
        if (grade < 0 || grade > 15) continue;
        const QString code = db::text(r[1]);
        for (size_t j = 0; j < g.items.size(); ++j) {
            if (g.items[j].first == code) {
                grade_amt[size_t(grade)][j + 1] = db::text(r[2]);
                break;
            }
        }
    }
    // One row per grade: its text, then each item's amount as a whole number (0 for none).
    for (int grade = 1; grade <= 15; ++grade) {
        QVariantList row = {text::grade_text(grade)};
        for (size_t j = 1; j <= g.items.size(); ++j) row << leading_number(grade_amt[size_t(grade)][j]).value_or(0);
        g.rows << row;
    }
    return g;
}

QString check_grade_rows(const QList<QStringList>& amounts) {
    for (int r = 0; r < amounts.size(); ++r) {
        const int positive = int(std::count_if(amounts[r].begin(), amounts[r].end(),
                                               [](const QString& a) { return leading_number(a).value_or(0) > 0; }));
        if (positive > kMaxGroupItems)
            return QStringLiteral("第 ") + QString::number(r + 1) + QStringLiteral(" 年 級 所 選 項 目 超 過 15 個, 不 能 存 檔");
    }
    return {};
}

QString overflow_text(const QString& grade, const QString& item) {
    return kOverflow + QStringLiteral(":") + grade.trimmed() + QLatin1Char(' ') + item.trimmed();
}

db::Guarded save_grade_amounts(db::Connection& con, const GradeGrid& listed, const QList<QStringList>& amounts,
                               const QStringList& grades) {
    const std::vector<Item>& items = listed.items;
    const int n = int(items.size());
    // What the rows store: every item of a grade with a positive amount, nothing of the others.
    std::map<AmountKey, qint64> target;
    for (int r = 0; r < amounts.size(); ++r) {
        std::vector<qint64> values;
        bool any_positive = false;
        for (int j = 0; j < n; ++j) {
            const auto v = leading_number(amounts[r].value(j));
            if (!v)
                return db::Guarded::failed(
                    db::failed(grades.isEmpty() ? kOverflow : overflow_text(grades.value(r), items[size_t(j)].second)));
            values.push_back(*v);
            any_positive = any_positive || *v > 0;
        }
        if (!any_positive) continue;
        const int grade = r + 1;  // rows stand in grade order, one per grade code
        for (int j = 0; j < n; ++j) target[{grade, 0, items[size_t(j)].first.toLongLong()}] = values[size_t(j)];
    }
    QHash<qint64, QString> names;
    for (const Item& i : items) names.insert(i.first.toLongLong(), i.second);
    for (const StoredAmount& a : listed.stored)
        if (!names.contains(a.item)) names.insert(a.item, a.item_name);
    const auto name = [&](const AmountKey& k) { return grade_name(k.grade) + QLatin1Char(' ') + names.value(k.item); };
    return write_amounts(con, listed.group, listed.group_name, listed.stored, target, name, true);
}

QString class_condition(const QString& col, const QString& from_text, const QString& to_text, QVariantList* params) {
    const qint64 f = leading_number(from_text).value_or(0);
    if (to_text.trimmed().isEmpty()) {
        *params << f;
        return col + QStringLiteral(" >= ?");
    }
    const qint64 t = leading_number(to_text).value_or(0);
    if (f > 0 && t > 0) {
        *params << f << t;
        return col + QStringLiteral(" >= ? and ") + col + QStringLiteral(" <= ?");
    }
    return {};
}

ClassQuery query_classes(db::Connection& con, int grade, qint64 group, const QString& from, const QString& to) {
    ClassQuery q;
    QVariantList class_params;
    const QString cond = class_condition(QStringLiteral("ClsID"), from, to, &class_params);
    if (cond.isEmpty()) {
        q.result = ClassQuery::NoClasses;
        return q;
    }
    QVariantList cc_params;
    const QString class_cond = class_condition(QStringLiteral("c.ClsID"), from, to, &cc_params);
    // Everything the grid shows and the save writes over in one statement, so one
    // snapshot of the file: the range's class count (0), its classes beside the
    // group's items (1), and what the classes store (2). A read writes nothing, so a
    // file that cannot be written still lists.
    db::Outcome out;
    const QList<QVariantList> read_rows = read(
        con,
        QStringLiteral("select 0, count(*), null, null from KIV11_Class where Grade = ? and ") + cond +
            QStringLiteral(" union all "
                           "select 1, c.ClsID, g.ItemID, i.ItemName from KIV11_Class c, KIV16_Group_Item g "
                           "inner join KIV4_Item i on g.ItemID = i.ItemID where c.Grade = ? and ") +
            class_cond +
            QStringLiteral(" and g.GrpID = ? union all "
                           "select 2, ClsID, ItemID, ItemAmt from KIV13_ClsGrpItem where Grade = ? and GrpID = ? and ") +
            cond + QStringLiteral(" order by 1, 2, 3"),
        QVariantList{grade} + class_params + QVariantList{grade} + cc_params + QVariantList{group, grade, group} + class_params,
        &out);
    if (!out) {
        q.out = out;
        return q;
    }
    struct Staged {
        qint64 cls_id = 0;
        qint64 item_id = 0;
        QString item_name;
        QString amount;
    };
    qint64 class_count = 0;
    std::vector<Staged> rows;
    QList<QVariantList> stored;  // ClsID, ItemID, ItemAmt
    for (const QVariantList& r : read_rows) {
        switch (db::number(r[0])) {
            case 0: class_count = db::number(r[1]); break;
            case 1: rows.push_back({db::number(r[1]), db::number(r[2]), db::text(r[3]), {}}); break;
            default: stored << QVariantList{r[1], r[2], r[3]}; break;
        }
    }
    if (class_count == 0) {
        q.result = ClassQuery::NoClasses;
        return q;
    }
    if (int(rows.size()) > kMaxStagedRows) {
        q.result = ClassQuery::TooMany;
        return q;
    }
    if (rows.empty()) {
        q.result = ClassQuery::NoItems;
        return q;
    }

    // Stored amounts are offered only when every class of the range has the same ones:
    // each item stored as many times as there are classes, its amounts (Null aside) alike.
    bool uniform = !stored.isEmpty();
    {
        struct Spread {
            qint64 count = 0;
            QVariant first;
            bool alike = true;
        };
        std::map<qint64, Spread> spread;
        for (const QVariantList& r : stored) {
            Spread& x = spread[db::number(r[1])];
            ++x.count;
            if (r[2].isNull()) continue;
            if (x.first.isNull())
                x.first = r[2];
            else if (!(x.first == r[2]))
                x.alike = false;
        }
        for (const auto& [item, x] : spread) uniform = uniform && x.count == class_count && x.alike;
    }
    if (uniform)
        for (const auto& r : stored)
            for (auto& row : rows)
                if (row.item_id == db::number(r[1])) row.amount = db::text(r[2]);

    // The listing: the classes and items listed, and what each class stored of those items.
    ClassListing& l = q.listed;
    l.grade = grade;
    l.group = group;
    for (const Staged& r : rows) {
        if (!l.classes.contains(r.cls_id)) l.classes << r.cls_id;
        if (!l.items.contains(r.item_id)) {
            l.items << r.item_id;
            l.item_names << r.item_name;
        }
    }
    for (const auto& r : stored) {
        const qint64 item = db::number(r[1]);
        const qsizetype at = l.items.indexOf(item);
        if (at >= 0) l.stored.append({grade, db::number(r[0]), item, r[2], l.item_names.at(at)});
    }

    // The grid: each item once, in code order, with its amount as a whole number.
    for (const Staged& r : rows) {
        const QString amount = r.amount.trimmed();
        const QStringList shown{QString::number(r.item_id), r.item_name,
                                amount.isEmpty() ? QString() : QString::number(leading_number(amount).value_or(0))};
        if (!q.rows.contains(shown)) q.rows << shown;
    }
    std::stable_sort(q.rows.begin(), q.rows.end(),
                     [](const QStringList& a, const QStringList& b) { return a[0].toLongLong() < b[0].toLongLong(); });
    q.result = ClassQuery::Shown;
    return q;
}

db::Guarded save_class_amounts(db::Connection& con, const ClassListing& listed, const QList<QPair<QString, QString>>& amounts,
                               const QString& grade, const QStringList& item_names) {
    std::map<AmountKey, qint64> target;
    for (int r = 0; r < amounts.size(); ++r) {
        const QString text = amounts[r].second.trimmed();
        const auto amount = text.isEmpty() ? std::optional<qint64>(0) : leading_number(text);
        if (!amount)
            return db::Guarded::failed(db::failed(item_names.isEmpty() ? kOverflow : overflow_text(grade, item_names.value(r))));
        const qint64 item = amounts[r].first.toLongLong();
        // An item the query did not list has no class to go to.
        if (!listed.items.contains(item)) continue;
        for (const qint64 cls : listed.classes) target[{listed.grade, cls, item}] = *amount;
    }
    // Rows of items the grid does not hold stay as they are.
    QList<StoredAmount> over;
    for (const StoredAmount& a : listed.stored)
        if (target.contains({a.grade, a.cls, a.item})) over << a;
    const auto name = [&](const AmountKey& k) {
        return QStringLiteral("%1 年 %2 班 ").arg(text::grade_text(k.grade)).arg(k.cls) +
               listed.item_names.value(listed.items.indexOf(k.item));
    };
    return write_amounts(con, listed.group, listed.group_name, over, target, name, false);
}

db::Outcome clear_amounts(db::Connection& con, qint64 group, int grade) {
    return db::in_transaction(con, [&] {
        return db::exec(con, QStringLiteral("delete from KIV13_ClsGrpItem where GrpID = ? and Grade = ?"), {group, grade});
    });
}

}  // namespace kiv::p1600
