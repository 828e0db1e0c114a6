#include "kivaddcol_core.h"
#include "app/sql_messages.h"

#include "db/upgrade.h"

namespace kiv::paddcol {

namespace {

using db::Outcome;
namespace up = db::upgrade;

// Step 1: the receipt table's payment date, the slip table's totals afresh, the identity work table.
Outcome step1(db::Connection& c) {
    const QString slips = QStringLiteral("KIV3500_tmp");
    const QStringList totals = {QStringLiteral("ToTalamt1"), QStringLiteral("ToTalName"), QStringLiteral("AllTotalname")};
    if (Outcome o = up::add_column(c, QStringLiteral("KIV2800_tmp"), QStringLiteral("payday")); !o) return o;
    for (const QString& t : totals)
        if (Outcome o = up::drop_column(c, slips, t); !o) return o;
    for (const QString& t : totals)
        if (Outcome o = up::add_column(c, slips, t); !o) return o;
    // The identity work table as the suite defines it, so the restore's markers know it.
    return up::create_table(c, QStringLiteral("KIV1800_tmp"));
}

Outcome step2(db::Connection& c) {
    for (const char* t : {"KIV3_Status", "KIV4_Item", "KIV6_Group"})
        if (Outcome o = up::add_column(c, QLatin1String(t), QStringLiteral("Can_del")); !o) return o;
    return {};
}

Outcome step3(db::Connection& c) {
    for (int i = 21; i <= 30; ++i)
        if (Outcome o = up::add_column(c, QStringLiteral("Kiv_item_group"), QStringLiteral("Item%1").arg(i)); !o) return o;
    return {};
}

}  // namespace

AddColRun kiv_addcol_exe1() {
    AddColRun run;
    db::Connection c;
    struct Step {
        int number;
        const char* table;
        const char* probe;
        Outcome (*apply)(db::Connection&);
    } steps[] = {
        {1, "KIV2800_tmp", "payday", step1},
        {2, "KIV3_Status", "Can_del", step2},
        {3, "Kiv_item_group", "Item21", step3},
    };
    for (const Step& s : steps) {
        Outcome o = c.is_open() ? Outcome{} : db::open_failure(c);
        if (o) {
            const db::Check has = up::has_column(c, QLatin1String(s.table), QLatin1String(s.probe));
            if (has && *has) continue;
            o = has ? s.apply(c) : has.outcome();
        }
        if (!o) {
            run.ending = app::Ending::refusal(app::outcome_words(o)).written(!run.steps_run.isEmpty());
            run.ending.number = o.number;
            return run;
        }
        run.steps_run << s.number;
        run.ending = run.ending.written();
    }
    return run;
}

}  // namespace kiv::paddcol
