#pragma once
// The fixed layouts of the suite as kiv-render reaches them: every layout
// compiled into the suite, listed by name, and opened by name with the set-up
// its program runs.

#include "report/report.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace kiv::render {

// Every layout compiled into the suite, by name ("Kiv2800R1", "Kiv4200R4-4100"), sorted.
QStringList layout_names();

// What a set-up reads besides the school row, as a host hands it over.
struct Host {
    QString tranday = QStringLiteral("108/12/31");  // the collection date, ROC "yyy/mm/dd"
    int pay_date = 0;                               // receipts: 0 collection date, 1 debit date
    QString title1 = QStringLiteral("學生註冊核定代收代付款項");
    QString title2 = QStringLiteral("學生註冊自行代收代付款項");
};

// Opens a layout by name. Without a school row the design is laid out as it
// stands; with one, the layout's own set-up fills it first, as its program
// does. "Kiv4200R4-4100" (and R5, R6) are the cash payment window's copies.
// Fails when the layout is unknown or its set-up refuses.
db::Read<report::Report> open_layout(const QString& name, const std::optional<QVariantMap>& school, const Host& host = {});

}  // namespace kiv::render
