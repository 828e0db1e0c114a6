/*
 * Lists the layouts compiled into the program and opens one by name, running the set-up that goes
 * with its name. Both entry points register the resource bundles first, since a layout can be
 * found only once its bundle is in Qt's resource tree. Listing reads that tree; opening picks a
 * form helper by name, gives it the school row and the host's values, and passes its report or
 * failure back.
 */
#include "render_layouts.h"

#include "kiv2800_layouts.h"
#include "kiv2900_layouts.h"
#include "kiv3100_layouts.h"
#include "kiv3500_layouts.h"
#include "kiv3600_layouts.h"
#include "kiv3900_layouts.h"
#include "report/forms/cash_receipts.h"
#include "report/forms/notice_setup.h"
#include "report/forms/slip_setup.h"

#include <QDir>

// Each library registers its layouts when it first opens one; listing them
// needs them all registered at once. A library missing here shows as layouts
// missing from the list, which the render test compares with the sources.
static void register_layouts() {
    // Q_INIT_RESOURCE must not be used inside a namespace, so this function has to stay outside
    // kiv::render.
    Q_INIT_RESOURCE(report_layouts);
    Q_INIT_RESOURCE(cash_receipt_layouts);
    Q_INIT_RESOURCE(kiv2800_layouts);
    Q_INIT_RESOURCE(kiv2900_layouts);
    Q_INIT_RESOURCE(kiv3100_layouts);
    Q_INIT_RESOURCE(kiv3500_layouts);
    Q_INIT_RESOURCE(kiv3600_layouts);
    Q_INIT_RESOURCE(kiv3900_layouts);
}

namespace kiv::render {

namespace {

bool named(const QString& name, const char* prefix) { return name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive); }

const char* const kPaymentsCopy = "-4100";

}  // namespace

QStringList layout_names() {
    register_layouts();
    QStringList names;
    // The filter guarantees the five characters cut off below: Kiv2800R1.json becomes Kiv2800R1.
    for (const QString& file : QDir(QStringLiteral(":/report/layouts")).entryList({QStringLiteral("*.json")}, QDir::Files))
        names << file.chopped(5);
    names.sort(Qt::CaseInsensitive);
    return names;
}

db::Read<report::Report> open_layout(const QString& name, const std::optional<QVariantMap>& school, const Host& host) {
    register_layouts();
    // Returns ahead of the choice by name, so a layout that has no set-up below can still be
    // opened this way.
    if (!school) return report::Report::open(name);
    using namespace report::forms;
    const QVariantMap& row = *school;
    if (named(name, "Kiv2800")) {
        ReceiptContext cx{row, host.tranday, host.pay_date};
        cx.band_title1 = host.title1;
        cx.band_title2 = host.title2;
        return p2800::open_receipt(name, cx).report;
    }
    if (named(name, "Kiv4200")) {
        // Kiv4200R4-4100 loses its suffix and opens as Kiv4200R4 for CashHost::Payments; plain
        // Kiv4200R4 opens for CashHost::Receipts.
        const bool payments = name.endsWith(QLatin1String(kPaymentsCopy), Qt::CaseInsensitive);
        return open_cash_receipt(payments ? name.chopped(int(qstrlen(kPaymentsCopy))) : name, row,
                                 payments ? CashHost::Payments : CashHost::Receipts)
            .report;
    }
    if (named(name, "Kiv2310") || name.compare(kFailureNotice, Qt::CaseInsensitive) == 0 ||
        name.compare(kFailureNoticeSplit, Qt::CaseInsensitive) == 0)
        return open_notice(name, NoticeContext{row, true, host.title1, host.title2});
    // Shared by the slip and receipt helpers below; Kiv3100 takes the bare row instead.
    const SlipSetupContext slip = SlipSetupContext::of_school(row, host.title1, host.title2);
    if (named(name, "Kiv2900")) return p2900::open_slip(name, slip);
    if (named(name, "Kiv3100")) return p3100::open_template(name, row);
    if (named(name, "Kiv3500")) return p3500::open_slip(name, slip);
    if (named(name, "Kiv3600")) return p3600::open_slip(name, slip);
    if (named(name, "Kiv3900")) return p3900::open_receipt(name, slip);
    return db::Read<report::Report>::failed(db::failed(QStringLiteral("no set-up for layout ") + name));
}

}  // namespace kiv::render
