#include "report/forms/slip_setup.h"

#include "report/school_row.h"

namespace kiv::report::forms {
namespace {

void put(Report& r, const QStringList& labels, const QString& text) {
    for (const QString& n : labels) r[n].caption = text;
}

struct Runner {
    Report& r;
    const SlipSetupContext& cx;
    QString* error;
    QWidget* parent;

    bool operator()(const step::Account& s) {
        const QString g = text_of(cx.print_row, QStringLiteral("Girono"));
        for (int i = 0; i < s.digit_boxes.size(); ++i) r[s.digit_boxes[i]].caption = i < g.size() ? QString(g.at(i)) : QString();
        if (!s.text.isEmpty()) r[s.text].caption = g;
        if (!s.barcode.isEmpty()) r[s.barcode].caption = g.isEmpty() ? QString() : QLatin1Char('*') + g + QLatin1Char('*');
        return true;
    }
    bool operator()(const step::YearTerm& s) {
        put(r, s.year, text_of(cx.print_row, QStringLiteral("Annual")));
        put(r, s.term, text_of(cx.print_row, QStringLiteral("Term")));
        return true;
    }
    bool operator()(const step::BandTitles& s) {
        put(r, s.first, cx.band_title1);
        put(r, s.second, cx.band_title2);
        return true;
    }
    bool operator()(const step::Seals& s) {
        return place_seals(r, s.from_print_row ? cx.print_row : cx.school, s.placement, error, parent);
    }
    bool operator()(const step::FeeBasis& s) {
        put(r, s.labels, text_of(cx.print_row, QStringLiteral("PayBasis")));
        return true;
    }
    bool operator()(const step::Deadline& s) {
        const QDate d = date_of(cx.school, s.column);
        const std::array<QString, 7> texts =
            d.isValid() ? std::array<QString, 7>{s.caption,
                                                 QString::number(d.year() - 1911),
                                                 QStringLiteral("年"),
                                                 QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')),
                                                 QStringLiteral("月"),
                                                 QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0')),
                                                 QStringLiteral("日")}
                        : std::array<QString, 7>{};
        for (int i = 0; i < 7; ++i) r[s.labels[i]].caption = texts[i];
        return true;
    }
    bool operator()(const step::Names& s) {
        put(r, s.school, text_of(cx.print_row, QStringLiteral("SchName")));
        put(r, s.account, text_of(cx.print_row, QStringLiteral("GiroName")));
        return true;
    }
    bool operator()(const step::SignatoryTitles& s) {
        const bool use_second = flag_of(cx.school, QStringLiteral("IsUseSubTitle"));
        for (int i = 0; i < 3; ++i) {
            const QString first = text_of(cx.school, QStringLiteral("mast%1").arg(i + 1));
            put(r, s.first[i], first);
            put(r, s.second[i], use_second ? text_of(cx.school, QStringLiteral("Mast1%1").arg(i + 1)) : first);
        }
        return true;
    }
    bool operator()(const step::Titles& s) {
        const QString title = text_of(cx.print_row, QStringLiteral("Title_kiv"));
        const QString word = title.isEmpty() ? QStringLiteral("收據") : title;
        put(r, s.heading, (s.word_only ? word : QStringLiteral("學期收費") + word) + s.heading_suffix);
        const QString second = text_of(cx.print_row, QStringLiteral("second_kiv"));
        const QString third = text_of(cx.print_row, QStringLiteral("third_kiv"));
        put(r, s.second, second.isEmpty() ? s.default_second : second);
        put(r, s.third, third.isEmpty() ? s.default_third : third);
        return true;
    }
};

}  // namespace

step::Deadline store_deadline(const DeadlineLabels& labels) {
    return {QStringLiteral("Deadline"), QStringLiteral("超商繳費期限 ："), labels};
}

step::Deadline counter_deadline(const DeadlineLabels& labels) {
    return {QStringLiteral("Deadline_post"), QStringLiteral("郵局臨櫃繳費截止日期："), labels};
}

bool run_slip_setup(Report& r, const SlipSetup& steps, const SlipSetupContext& cx, QString* error, QWidget* parent) {
    Runner run{r, cx, error, parent};
    for (const SlipStep& s : steps)
        if (!std::visit(run, s)) return false;
    if (r.missing().isEmpty()) return true;
    if (error) *error = QStringLiteral("%1: no control named %2").arg(r.layout().name, r.missing().join(QStringLiteral(", ")));
    return false;
}

std::optional<Report> open_slip(const QString& report_name, const SlipSetup& steps, const SlipSetupContext& cx, QString* error,
                                QWidget* parent) {
    auto r = Report::open(report_name, error);
    if (!r || !run_slip_setup(*r, steps, cx, error, parent)) return std::nullopt;
    return r;
}

}  // namespace kiv::report::forms
