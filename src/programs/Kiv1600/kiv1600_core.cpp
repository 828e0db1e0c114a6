#include "kiv1600_core.h"

#include "collection/owner_items.h"
#include "text/grades.h"
#include "text/number.h"

#include <algorithm>
#include <array>
#include <limits>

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

db::OwnedWrite save_group_items(db::Connection& con, qint64 group, const QList<QVariantList>& listed,
                                const QList<QVariant>& items) {
    QList<QVariantMap> rows;
    for (const QVariant& item : items) rows << QVariantMap{{QStringLiteral("ItemID"), item}};
    return collection::replace_items(
        con, {QStringLiteral("KIV16_Group_Item"), QStringLiteral("KIV6_Group"), QStringLiteral("GrpID"), group}, listed,
        [group](db::Connection& c) { return group_items(c, group); }, rows);
}

db::Read<GradeGrid> load_grade_grid(db::Connection& con, qint64 group) {
    using Read = db::Read<GradeGrid>;
    GradeGrid g;
    GradeGrid* grid = &g;
    db::Outcome out;
    const QList<QVariantList> items = read(con,
                                           QStringLiteral("select distinct g.ItemID, i.ItemName from KIV16_Group_Item g "
                                                          "inner join KIV4_Item i on g.ItemID = i.ItemID "
                                                          "where g.GrpID = ? order by g.ItemID"),
                                           {group}, &out);
    if (!out) return Read::failed(out);
    // The work table has room for thirty items.
    for (const auto& r : items) {
        if (int(grid->items.size()) == kWorkColumns) break;
        grid->items.emplace_back(db::text(r[0]), db::text(r[1]));
    }
    if (grid->items.empty()) return g;

    const QList<QVariantList> amounts = read(con,
                                             QStringLiteral("select c.Grade, c.ItemID, c.ItemAmt from KIV13_ClsGrpItem c "
                                                            "inner join KIV4_Item i on c.ItemID = i.ItemID "
                                                            "where c.ClsID = 0 and c.GrpID = ? "
                                                            "order by c.Grade, c.ItemID, i.ItemName"),
                                             {group}, &out);
    if (!out) return Read::failed(out);
    std::array<std::array<QString, kWorkColumns + 1>, 16> grade_amt{};
    for (const auto& r : amounts) {
        const qint64 grade = db::number(r[0]);
        if (grade < 0 || grade > 15) continue;
        const QString code = db::text(r[1]);
        for (size_t j = 0; j < grid->items.size(); ++j) {
            if (grid->items[j].first == code) {
                grade_amt[size_t(grade)][j + 1] = db::text(r[2]);
                break;
            }
        }
    }

    QString columns = QStringLiteral("Grade, GrpID");
    QString marks = QStringLiteral("?, ?");
    for (int j = 1; j <= kWorkColumns; ++j) {
        columns += QStringLiteral(", Item%1").arg(j);
        marks += QStringLiteral(", ?");
    }
    const QString insert = QStringLiteral("insert into Kiv_item_group (%1, Grade_Order) values (%2, ?)").arg(columns, marks);
    out = db::in_transaction(con, [&] {
        auto o = db::exec(con, QStringLiteral("delete from Kiv_item_group"));
        for (int grade = 1; o && grade <= 15; ++grade) {
            QVariantList params = {text::grade_text(grade), group};
            for (int j = 1; j <= kWorkColumns; ++j) params << leading_number(grade_amt[size_t(grade)][size_t(j)]).value_or(0);
            params << grade;
            o = db::exec(con, insert, params);
        }
        return o;
    });
    if (!out) return Read::failed(out);

    QString shown = QStringLiteral("Grade");
    for (int j = 1; j <= int(grid->items.size()); ++j) shown += QStringLiteral(", Item%1").arg(j);
    grid->rows = read(con, QStringLiteral("select %1 from Kiv_item_group order by Grade_Order").arg(shown), {}, &out);
    if (!out) return Read::failed(out);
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

db::Outcome save_grade_amounts(db::Connection& con, qint64 group, const std::vector<Item>& items,
                               const QList<QStringList>& amounts, const QStringList& grades) {
    const int n = int(items.size());
    return db::in_transaction(con, [&] {
        auto out = db::exec(con, QStringLiteral("delete from KIV13_ClsGrpItem where GrpID = ? and ClsID = 0"), {group});
        for (int r = 0; out && r < amounts.size(); ++r) {
            std::vector<qint64> values;
            bool any_positive = false;
            for (int j = 0; j < n; ++j) {
                const auto v = leading_number(amounts[r].value(j));
                if (!v) return db::failed(grades.isEmpty() ? kOverflow : overflow_text(grades.value(r), items[size_t(j)].second));
                values.push_back(*v);
                any_positive = any_positive || *v > 0;
            }
            if (!any_positive) continue;
            const int grade = r + 1;  // rows stand in grade order, one per grade code
            for (int j = 0; out && j < n; ++j)
                out = db::exec(con,
                               QStringLiteral("insert into KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) "
                                              "values (?, 0, ?, ?, ?)"),
                               {grade, group, items[size_t(j)].first.toLongLong(), values[size_t(j)]});
        }
        if (out)
            out = db::exec(con,
                           QStringLiteral("delete from KIV13_ClsGrpItem where GrpID = ? and ClsID <> 0 and not exists "
                                          "(select 1 from KIV13_ClsGrpItem w where w.Grade = KIV13_ClsGrpItem.Grade "
                                          "and w.GrpID = KIV13_ClsGrpItem.GrpID and w.ItemID = KIV13_ClsGrpItem.ItemID "
                                          "and w.ClsID = 0)"),
                           {group});
        return out;
    });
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
    qint64 class_count = 0;
    if (!cond.isEmpty()) {
        const auto n = read(con, QStringLiteral("select count(*) from KIV11_Class where Grade = ? and ") + cond,
                            QVariantList{grade} + class_params, &q.out);
        if (!q.out) return q;
        class_count = n.isEmpty() ? 0 : db::number(n.first().value(0));
    }
    if (class_count == 0) {
        q.result = ClassQuery::NoClasses;
        return q;
    }

    struct Staged {
        qint64 cls_id = 0;
        qint64 item_id = 0;
        QString item_name;
        QString amount;
    };
    QVariantList cc_params;
    const QString class_cond = class_condition(QStringLiteral("c.ClsID"), from, to, &cc_params);
    const auto staged = read(con,
                             QStringLiteral("select c.ClsID, g.ItemID, i.ItemName from KIV11_Class c, KIV16_Group_Item g "
                                            "inner join KIV4_Item i on g.ItemID = i.ItemID "
                                            "where c.Grade = ? and ") +
                                 class_cond + QStringLiteral(" and g.GrpID = ? order by c.ClsID, g.ItemID"),
                             QVariantList{grade} + cc_params + QVariantList{group}, &q.out);
    if (!q.out) return q;
    if (int(staged.size()) > kMaxStagedRows) {
        q.result = ClassQuery::TooMany;
        return q;
    }
    std::vector<Staged> rows;
    for (const auto& r : staged) rows.push_back({db::number(r[0]), db::number(r[1]), db::text(r[2]), {}});
    if (rows.empty()) {
        q.result = ClassQuery::NoItems;
        return q;
    }

    // Stored amounts are offered only when every class of the range has the same ones.
    const QVariantList stored_params = QVariantList{grade, group} + class_params;
    const auto spread = read(con,
                             QStringLiteral("select ItemID, count(*), max(ItemAmt), min(ItemAmt) from KIV13_ClsGrpItem "
                                            "where Grade = ? and GrpID = ? and ") +
                                 cond + QStringLiteral(" group by ItemID"),
                             stored_params, &q.out);
    if (!q.out) return q;
    const bool uniform = !spread.isEmpty() && std::all_of(spread.begin(), spread.end(), [&](const QVariantList& r) {
        return db::number(r[1]) == class_count && r[2] == r[3];
    });
    if (uniform) {
        const auto stored =
            read(con,
                 QStringLiteral("select ItemID, ItemAmt from KIV13_ClsGrpItem where Grade = ? and GrpID = ? and ") + cond +
                     QStringLiteral(" order by Grade, ClsID, GrpID, ItemID"),
                 stored_params, &q.out);
        if (!q.out) return q;
        for (const auto& r : stored)
            for (auto& row : rows)
                if (row.item_id == db::number(r[0])) row.amount = db::text(r[1]);
    }

    q.out = db::in_transaction(con, [&] {
        auto out = db::exec(con, QStringLiteral("delete from KIV1600_tmp"));
        for (size_t i = 0; out && i < rows.size(); ++i) {
            const Staged& r = rows[i];
            const QString amount = r.amount.trimmed();
            out = db::exec(con,
                           QStringLiteral("insert into KIV1600_tmp (Grade, ClsID, GrpID, ItemID, ItemName, ItemAmt) "
                                          "values (?, ?, ?, ?, ?, ?)"),
                           {grade, r.cls_id, group, r.item_id, r.item_name,
                            amount.isEmpty() ? QVariant() : QVariant(leading_number(amount).value_or(0))});
        }
        return out;
    });
    if (!q.out) return q;

    const auto shown = read(
        con, QStringLiteral("select distinct GrpID, ItemID, ItemName, ItemAmt from KIV1600_tmp order by ItemID"), {}, &q.out);
    if (!q.out) return q;
    for (const QVariantList& row : shown) q.rows.append({db::text(row[1]), db::text(row[2]), db::text(row[3])});
    q.result = ClassQuery::Shown;
    return q;
}

db::Outcome save_class_amounts(db::Connection& con, const QList<QPair<QString, QString>>& amounts, const QString& grade,
                               const QStringList& item_names) {
    return db::in_transaction(con, [&] {
        auto out = db::exec(con, QStringLiteral("delete from KIV13_ClsGrpItem where exists (select 1 from KIV1600_tmp t "
                                                "where t.Grade = KIV13_ClsGrpItem.Grade and t.ClsID = KIV13_ClsGrpItem.ClsID "
                                                "and t.GrpID = KIV13_ClsGrpItem.GrpID and t.ItemID = KIV13_ClsGrpItem.ItemID)"));
        for (int r = 0; out && r < amounts.size(); ++r) {
            const QString text = amounts[r].second.trimmed();
            const auto amount = text.isEmpty() ? std::optional<qint64>(0) : leading_number(text);
            if (!amount) return db::failed(item_names.isEmpty() ? kOverflow : overflow_text(grade, item_names.value(r)));
            out = db::exec(con,
                           QStringLiteral("insert into KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) "
                                          "select distinct Grade, ClsID, GrpID, ItemID, ? from KIV1600_tmp where ItemID = ?"),
                           {*amount, amounts[r].first.toLongLong()});
        }
        return out;
    });
}

db::Outcome clear_amounts(db::Connection& con, qint64 group, int grade) {
    return db::in_transaction(con, [&] {
        return db::exec(con, QStringLiteral("delete from KIV13_ClsGrpItem where GrpID = ? and Grade = ?"), {group, grade});
    });
}

}  // namespace kiv::p1600
