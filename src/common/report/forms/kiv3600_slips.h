#pragma once
// Set-up of the counter deposit slips of program 3600, all items:
// Kiv3600R1 (plain) and Kiv3600R3 (with the convenience-store section).
// The set-up fills what comes from the school row; the rows of KIV3500_tmp
// fill the rest when the report runs.

#include "report/report.h"

#include <QString>
#include <QVariantMap>
#include <optional>

class QWidget;

namespace kiv::report::forms {

// What a slip layout's set-up reads from its host: the print row re-read for
// the run (the deadlines just stored included) and the titles of the two item
// groups of a split slip, as typed for this print.
struct SlipSetupContext {
    QVariantMap school;
    QString band_title1, band_title2;
};

// `school` is the KIV2_School row as the host holds it for this run (the
// deadlines it has just stored included). A failure (a seal picture that
// cannot be loaded, a control missing from the layout) returns false with *error.
bool setup_kiv3600r1(Report& report, const QVariantMap& school, QString* error = nullptr, QWidget* parent = nullptr);
bool setup_kiv3600r3(Report& report, const QVariantMap& school, QString* error = nullptr, QWidget* parent = nullptr);

// The item-split slips: Kiv3600R4 (plain) and Kiv3600R5 (with the store section).
bool setup_kiv3600r4(Report& report, const SlipSetupContext& context, QString* error = nullptr, QWidget* parent = nullptr);
bool setup_kiv3600r5(Report& report, const SlipSetupContext& context, QString* error = nullptr, QWidget* parent = nullptr);

// Opens the layout by name (Kiv3600R1, R3, R4 or R5) and runs its set-up.
std::optional<Report> open_kiv3600(const QString& report_name, const SlipSetupContext& context, QString* error = nullptr,
                                   QWidget* parent = nullptr);

// Opens the layout by name ("Kiv3600R1" or "Kiv3600R3") and runs its set-up.
std::optional<Report> open_kiv3600(const QString& report_name, const QVariantMap& school, QString* error = nullptr,
                                   QWidget* parent = nullptr);

}  // namespace kiv::report::forms
