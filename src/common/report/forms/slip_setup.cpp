/*
 * Fills the captions of a deposit slip from the school's data by running an ordered list of steps.
 * open_slip opens the layout and passes it to run_slip_setup, which visits the steps in turn with
 * one Runner; the Runner writes into the Report from the print row, the school row and the band
 * titles of the context. The functions in the slip namespace build the label sets and step lists
 * that go in. The first failing step ends the run, while labels the layout lacks are reported only
 * after the last step.
 */
#include "report/forms/slip_setup.h"

#include "report/school_row.h"

namespace kiv::report::forms {
namespace {

// One text may stand under several labels, one per receipt part. An empty list writes nothing, so
// a step can leave a group of labels out.
void put(Report& r, const QStringList& labels, const QString& text) {
    for (const QString& n : labels) r[n].caption = text;
}

// Each step answers its outcome; all but the seals always go through.
struct Runner {
    // Both members refer to the caller's objects, so a Runner must not outlive the run_slip_setup
    // call that builds it.
    Report& r;
    const SlipSetupContext& cx;

    // The overloads all return an Outcome, even where nothing can fail, because std::visit needs
    // one return type. A new alternative in SlipStep needs its overload here before run_slip_setup
    // compiles.
    db::Outcome operator()(const step::Account& s) {
        const QString g = text_of(cx.print_row, QStringLiteral("Girono"));
        // Boxes past the end are written too, which clears any caption the layout drew in them:
        // with eight boxes, the account 123456 fills six and blanks the last two. A ninth
        // character would have no box.
        for (int i = 0; i < s.digit_boxes.size(); ++i) r[s.digit_boxes[i]].caption = i < g.size() ? QString(g.at(i)) : QString();
        if (!s.text.isEmpty()) r[s.text].caption = g;
        // Code 39 text starts and stops with an asterisk, so 12345678 becomes *12345678*. The
        // empty case is kept apart because the two asterisks alone would still be printed.
        if (!s.barcode.isEmpty()) r[s.barcode].caption = g.isEmpty() ? QString() : QLatin1Char('*') + g + QLatin1Char('*');
        return {};
    }
    db::Outcome operator()(const step::YearTerm& s) {
        put(r, s.year, text_of(cx.print_row, QStringLiteral("Annual")));
        put(r, s.term, text_of(cx.print_row, QStringLiteral("Term")));
        return {};
    }
    db::Outcome operator()(const step::BandTitles& s) {
        put(r, s.first, cx.band_title1);
        put(r, s.second, cx.band_title2);
        return {};
    }
    db::Outcome operator()(const step::Seals& s) {
        // The outcome of place_seals is passed on as it is, so a failure here stops run_slip_setup
        // before the later steps.
        return place_seals(r, s.from_print_row ? cx.print_row : cx.school, s.placement, cx.notify);
    }
    db::Outcome operator()(const step::FeeBasis& s) {
        put(r, s.labels, text_of(cx.print_row, QStringLiteral("PayBasis")));
        return {};
    }
    db::Outcome operator()(const step::Deadline& s) {
        const QDate d = date_of(cx.school, s.column);
        // The ROC year is the Gregorian year less 1911, and month and day are padded to two
        // digits: 5 March 2024 gives 113, 年, 03, 月, 05, 日 after the caption. Without a valid date
        // the caption is blanked as well, so it never stands alone.
        const std::array<QString, 7> texts =
            d.isValid() ? std::array<QString, 7>{s.caption,
                                                 QString::number(d.year() - 1911),
                                                 QStringLiteral("年"),
                                                 QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')),
                                                 QStringLiteral("月"),
                                                 QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0')),
                                                 QStringLiteral("日")}
                        : std::array<QString, 7>{};
        // Texts and labels are paired by index, so the order above must stay that of
        // DeadlineLabels.
        for (int i = 0; i < 7; ++i) r[s.labels[i]].caption = texts[i];
        return {};
    }
    db::Outcome operator()(const step::Names& s) {
        put(r, s.school, text_of(cx.print_row, QStringLiteral("SchName")));
        put(r, s.account, text_of(cx.print_row, QStringLiteral("GiroName")));
        return {};
    }
    db::Outcome operator()(const step::SignatoryTitles& s) {
        const bool use_second = flag_of(cx.school, QStringLiteral("IsUseSubTitle"));
        // For i = 0 the columns are mast1 and Mast11. The second labels are filled even when
        // IsUseSubTitle is off; they then repeat the first set.
        for (int i = 0; i < 3; ++i) {
            const QString first = text_of(cx.school, QStringLiteral("mast%1").arg(i + 1));
            put(r, s.first[i], first);
            put(r, s.second[i], use_second ? text_of(cx.school, QStringLiteral("Mast1%1").arg(i + 1)) : first);
        }
        return {};
    }
    db::Outcome operator()(const step::Titles& s) {
        const QString title = text_of(cx.print_row, QStringLiteral("Title_kiv"));
        const QString word = title.isEmpty() ? QStringLiteral("收據") : title;
        // With a blank Title_kiv the heading is 學期收費收據, or 收據 under word_only; the suffix follows
        // in both cases.
        put(r, s.heading, (s.word_only ? word : QStringLiteral("學期收費") + word) + s.heading_suffix);
        const QString second = text_of(cx.print_row, QStringLiteral("second_kiv"));
        const QString third = text_of(cx.print_row, QStringLiteral("third_kiv"));
        put(r, s.second, second.isEmpty() ? s.default_second : second);
        put(r, s.third, third.isEmpty() ? s.default_third : third);
        return {};
    }
};

}  // namespace

step::Deadline store_deadline(const DeadlineLabels& labels) {
    return {QStringLiteral("Deadline"), QStringLiteral("超商繳費期限 ："), labels};
}

step::Deadline counter_deadline(const DeadlineLabels& labels) {
    return {QStringLiteral("Deadline_post"), QStringLiteral("郵局臨櫃繳費截止日期："), labels};
}

// Reads the same column as store_deadline; only the caption differs.
step::Deadline payment_deadline(const DeadlineLabels& labels) {
    return {QStringLiteral("Deadline"), QStringLiteral("繳費期限 ："), labels};
}

namespace slip {

QStringList labels(std::initializer_list<const char*> names) {
    QStringList l;
    for (const char* n : names) l.append(QLatin1String(n));
    return l;
}

// Pass no more than seven names, the size of DeadlineLabels. Position decides meaning: the first
// label gets the caption, the second the year.
DeadlineLabels column(std::initializer_list<const char*> names) {
    DeadlineLabels d;
    int i = 0;
    for (const char* n : names) d[i++] = QLatin1String(n);
    return d;
}

// The empty middle member is the one-line text, which the Account step then skips.
step::Account boxed_account() {
    return {labels({"Label19", "Label50", "Label57", "Label58", "Label59", "Label60", "Label61", "Label62"}),
            {},
            QStringLiteral("Label10")};
}

step::Account one_line_account() { return {{}, QStringLiteral("Label32"), QStringLiteral("Label10")}; }

DeadlineLabels store_column() { return column({"Label79", "Label80", "Label81", "Label87", "Label88", "Label89", "Label90"}); }

// Label19 in the store-section columns is also the first digit box of boxed_account. Those columns
// therefore belong with one_line_account; otherwise the later deadline step would overwrite part
// of the account.
QList<step::Deadline> counter_slip_deadlines(bool split, bool store_section) {
    DeadlineLabels counter;
    if (!split)
        counter = store_section ? column({"Label1", "Label2", "Label16", "Label17", "Label19", "Label47", "Label48"})
                                : column({"Label31", "Label47", "Label66", "Label91", "Label92", "Label93", "Label94"});
    else
        counter = store_section ? column({"Label1", "Label16", "Label17", "Label19", "Label48", "Label50", "Label56"})
                                : column({"Label152", "Label146", "Label147", "Label148", "Label149", "Label150", "Label151"});
    return {store_deadline(store_column()), counter_deadline(counter)};
}

// Two-part and four-part sets must not be mixed in one list, because the same label has another
// role in each: Label70 shows the term here but a group title in band_titles.
step::YearTerm two_part_year() { return {labels({"Label67", "Label68"}), labels({"Label69", "Label70"})}; }
step::FeeBasis two_part_basis() { return {labels({"Label71", "Label72"})}; }
step::Names two_part_names() { return {labels({"Label82", "Label83"}), labels({"Label114"})}; }

step::SignatoryTitles two_part_signatories() {
    return {{labels({"Label35"}), labels({"Label36"}), labels({"Label37"})},
            {labels({"Label51"}), labels({"Label52"}), labels({"Label53"})}};
}

step::Titles two_part_titles() {
    step::Titles t;
    t.heading = labels({"Label21", "Label39"});
    t.second = labels({"Label119"});
    t.third = labels({"Label120"});
    return t;
}

step::YearTerm four_part_year() {
    return {labels({"Label67", "Label142", "Label52", "Label105"}), labels({"Label69", "Label143", "Label53", "Label106"})};
}
step::BandTitles band_titles() { return {labels({"Label70", "Label111"}), labels({"Label22", "Label39"})}; }
step::FeeBasis four_part_basis() { return {labels({"Label71", "Label145", "Label72", "Label112"})}; }
step::Names four_part_names() { return {labels({"Label82", "Label54", "Label107", "Label144"}), labels({"Label114"})}; }

// Each inner list is one signatory's title under two labels, so mast1 goes to both Label92 and
// Label33.
step::SignatoryTitles four_part_signatories() {
    return {{labels({"Label92", "Label33"}), labels({"Label93", "Label98"}), labels({"Label94", "Label128"})},
            {labels({"Label122", "Label35"}), labels({"Label123", "Label36"}), labels({"Label124", "Label37"})}};
}

// Each in the order lower third, lower second, upper second, upper third part.
step::Titles four_part_titles() {
    step::Titles t;
    t.heading = labels({"Label21", "Label51", "Label104", "Label138"});
    t.second = labels({"Label31", "Label30"});
    t.third = labels({"Label74", "Label113"});
    t.default_second = QStringLiteral("第二聯學生註冊聯︵送交學校︶");
    t.default_third = QStringLiteral("第三聯學生收執聯");
    return t;
}

// Signatory titles and part titles are not in this list; a layout that shows them has to append
// those steps itself.
SlipSetup all_items(const step::Account& account, const step::Seals& seals, const QList<step::Deadline>& deadlines) {
    SlipSetup s{account, two_part_year(), seals, two_part_basis()};
    for (const step::Deadline& d : deadlines) s << d;
    return s << two_part_names();
}

// Takes no seals argument: the four-block placement is fixed, and the seals are read from the
// school row because from_print_row keeps its default of false.
SlipSetup split(const step::Account& account, const QList<step::Deadline>& deadlines) {
    SlipSetup s{account, four_part_year(), band_titles(), step::Seals{four_block_seals()}, four_part_basis()};
    for (const step::Deadline& d : deadlines) s << d;
    return s << four_part_names();
}

}  // namespace slip

db::Outcome run_slip_setup(Report& r, const SlipSetup& steps, const SlipSetupContext& cx) {
    Runner run{r, cx};
    for (const SlipStep& s : steps)
        if (db::Outcome o = std::visit(run, s); !o) return o;
    // Checked after the loop, so the message covers the labels of the whole set-up. A step that
    // fails returns earlier, and its own text is the one reported.
    if (r.missing().isEmpty()) return {};
    return db::failed(r.missing_text());
}

db::Read<Report> open_slip(const QString& report_name, const SlipSetup& steps, const SlipSetupContext& cx) {
    // Without this check an empty list would succeed and return the layout with its captions as
    // drawn.
    if (steps.isEmpty()) return db::Read<Report>::failed(db::failed(QStringLiteral("報表格式 %1 沒有設定程序").arg(report_name)));
    auto r = Report::open(report_name);
    if (!r) return r;
    Report report = std::move(r).value();
    // The set-up works on a local Report, so on failure the half-filled one is dropped and only
    // the error goes back.
    if (db::Outcome o = run_slip_setup(report, steps, cx); !o) return db::Read<Report>::failed(o);
    return report;
}

}  // namespace kiv::report::forms
