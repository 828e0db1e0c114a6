#include "report/forms/kiv3600_slips.h"

#include "report/school_row.h"
#include "report/seals.h"

#include <array>

namespace kiv::report::forms {
namespace {

struct DeadlineColumn {
    std::array<const char*, 7> labels;  // caption, year, 年, month, 月, day, 日
};

struct SlipLabels {
    QList<QString> digit_boxes;  // R1: eight boxes; R3: none
    QString account_text;        // R3: the whole account as text
    QString account_barcode;
    std::array<const char*, 2> year, term, basis, school_name, headings;
    const char* account_name;
    std::array<const char*, 3> titles2, titles3;
    DeadlineColumn store, counter;
    const char* title2;
    const char* title3;
};

// The receiving account: one digit per box on the plain slip (or the whole
// account as one text on the store slip), and as a Code 39 barcode.
void receiving_account(Report& r, const QVariantMap& s, const SlipLabels& l) {
    const QString g = text_of(s, QStringLiteral("Girono"));
    for (int i = 0; i < l.digit_boxes.size(); ++i) r[l.digit_boxes[i]].caption = i < g.size() ? QString(g.at(i)) : QString();
    if (!l.account_text.isEmpty()) r[l.account_text].caption = g;
    r[l.account_barcode].caption = g.isEmpty() ? QString() : QStringLiteral("*") + g + QStringLiteral("*");
}

// The school year and term on every part that shows them.
void year_and_term(Report& r, const QVariantMap& s, const SlipLabels& l) {
    for (const char* n : l.year) r[QLatin1String(n)].caption = text_of(s, QStringLiteral("Annual"));
    for (const char* n : l.term) r[QLatin1String(n)].caption = text_of(s, QStringLiteral("Term"));
}

// The school's stated basis for the fees, as stored.
void fee_basis(Report& r, const QVariantMap& s, const SlipLabels& l) {
    for (const char* n : l.basis) r[QLatin1String(n)].caption = text_of(s, QStringLiteral("PayBasis"));
}

// One deadline as a column read top to bottom: caption, ROC year, 年, month,
// 月, day, 日. Without a date the column stays empty, caption included.
void deadline(Report& r, const QDate& d, const DeadlineColumn& c, const QString& caption) {
    const std::array<QString, 7> texts =
        d.isValid() ? std::array<QString, 7>{caption,
                                             QString::number(d.year() - 1911),
                                             QStringLiteral("年"),
                                             QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')),
                                             QStringLiteral("月"),
                                             QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0')),
                                             QStringLiteral("日")}
                    : std::array<QString, 7>{};
    for (int i = 0; i < 7; ++i) r[QLatin1String(c.labels[i])].caption = texts[i];
}

// The last day to pay at a convenience store.
void store_deadline(Report& r, const QVariantMap& s, const SlipLabels& l) {
    deadline(r, date_of(s, QStringLiteral("Deadline")), l.store, QStringLiteral("超商繳費期限 ："));
}

// The last day to pay at a post office counter.
void counter_deadline(Report& r, const QVariantMap& s, const SlipLabels& l) {
    deadline(r, date_of(s, QStringLiteral("Deadline_post")), l.counter, QStringLiteral("郵局臨櫃繳費截止日期："));
}

// The school's name and the name of the receiving account.
void names(Report& r, const QVariantMap& s, const SlipLabels& l) {
    for (const char* n : l.school_name) r[QLatin1String(n)].caption = text_of(s, QStringLiteral("SchName"));
    r[QLatin1String(l.account_name)].caption = text_of(s, QStringLiteral("GiroName"));
}

// The signatories' titles: the second part always shows the first set; the
// third part shows the second set only when the school uses it.
void signatory_titles(Report& r, const QVariantMap& s, const SlipLabels& l) {
    static const std::array<QString, 3> first = {QStringLiteral("mast1"), QStringLiteral("mast2"), QStringLiteral("mast3")};
    static const std::array<QString, 3> second = {QStringLiteral("Mast11"), QStringLiteral("Mast12"), QStringLiteral("Mast13")};
    const bool use_second = flag_of(s, QStringLiteral("IsUseSubTitle"));
    for (int i = 0; i < 3; ++i) {
        r[QLatin1String(l.titles2[i])].caption = text_of(s, first[i]);
        r[QLatin1String(l.titles3[i])].caption = text_of(s, use_second ? second[i] : first[i]);
    }
}

// The slip's heading and the names of its second and third parts, with the
// standard texts where the school left them blank.
void titles(Report& r, const QVariantMap& s, const SlipLabels& l) {
    const QString title = text_of(s, QStringLiteral("Title_kiv"));
    const QString heading = title.isEmpty() ? QStringLiteral("學期收費收據") : QStringLiteral("學期收費") + title;
    for (const char* n : l.headings) r[QLatin1String(n)].caption = heading;
    const QString second = text_of(s, QStringLiteral("second_kiv"));
    const QString third = text_of(s, QStringLiteral("third_kiv"));
    r[QLatin1String(l.title2)].caption = second.isEmpty() ? QStringLiteral("學生註冊聯") : second;
    r[QLatin1String(l.title3)].caption = third.isEmpty() ? QStringLiteral("學生存根聯") : third;
}

// The seal pictures of the school's signatories, in their two blocks.
bool seals(Report& r, const QVariantMap& s, QString* error, QWidget* parent) {
    return place_seals(r, s, two_block_seals(), error, parent);
}

// A control the set-up filled that the layout does not have is an error.
bool finish(const Report& r, QString* error) {
    if (r.missing().isEmpty()) return true;
    if (error) *error = QStringLiteral("%1: no control named %2").arg(r.layout().name, r.missing().join(QStringLiteral(", ")));
    return false;
}

// The controls both slips name alike.
SlipLabels common_labels() {
    SlipLabels l;
    l.year = {"Label67", "Label68"};
    l.term = {"Label69", "Label70"};
    l.basis = {"Label71", "Label72"};
    l.school_name = {"Label82", "Label83"};
    l.account_name = "Label114";
    l.titles2 = {"Label35", "Label36", "Label37"};
    l.titles3 = {"Label51", "Label52", "Label53"};
    l.headings = {"Label21", "Label39"};
    l.title2 = "Label119";
    l.title3 = "Label120";
    l.store = {{"Label79", "Label80", "Label81", "Label87", "Label88", "Label89", "Label90"}};
    l.account_barcode = QStringLiteral("Label10");
    return l;
}

// The labels of the item-split slips, each receipt's in the order L3, L2, U2, U3
// (as the set-up fills them).
struct SplitLabels {
    QList<QString> digit_boxes;
    QString account_text;
    DeadlineColumn counter;
};

void split_setup_fill(Report& r, const QVariantMap& s, const QString& t1, const QString& t2) {
    auto put = [&](std::initializer_list<const char*> names, const QString& v) {
        for (const char* n : names) r[QLatin1String(n)].caption = v;
    };
    // S2 year and term
    put({"Label67", "Label142", "Label52", "Label105"}, text_of(s, QStringLiteral("Annual")));
    put({"Label69", "Label143", "Label53", "Label106"}, text_of(s, QStringLiteral("Term")));
    // G the titles of the two item groups: the first band's on the upper pair
    put({"Label22", "Label39"}, t2);
    put({"Label70", "Label111"}, t1);
}

void split_setup_rest(Report& r, const QVariantMap& s, const SplitLabels& l) {
    auto put = [&](std::initializer_list<const char*> names, const QString& v) {
        for (const char* n : names) r[QLatin1String(n)].caption = v;
    };
    // S4 fee basis
    put({"Label71", "Label145", "Label72", "Label112"}, text_of(s, QStringLiteral("PayBasis")));
    // S5, S6 deadlines
    deadline(r, date_of(s, QStringLiteral("Deadline")),
             {{"Label79", "Label80", "Label81", "Label87", "Label88", "Label89", "Label90"}}, QStringLiteral("超商繳費期限 ："));
    deadline(r, date_of(s, QStringLiteral("Deadline_post")), l.counter, QStringLiteral("郵局臨櫃繳費截止日期："));
    // S7 school and account name
    put({"Label82", "Label54", "Label107"}, text_of(s, QStringLiteral("SchName")));
    r[QStringLiteral("Label114")].caption = text_of(s, QStringLiteral("GiroName"));
    put({"Label144"}, text_of(s, QStringLiteral("SchName")));
    // S8 signatory titles: the upper pair always the first set, the lower pair the
    // second set when the school uses it
    const bool use_second = flag_of(s, QStringLiteral("IsUseSubTitle"));
    const std::array<std::array<const char*, 2>, 3> upper = {
        {{"Label92", "Label33"}, {"Label93", "Label98"}, {"Label94", "Label128"}}};
    const std::array<std::array<const char*, 2>, 3> lower = {
        {{"Label122", "Label35"}, {"Label123", "Label36"}, {"Label124", "Label37"}}};
    for (int i = 0; i < 3; ++i) {
        const QString first = text_of(s, QStringLiteral("mast%1").arg(i + 1));
        const QString second = use_second ? text_of(s, QStringLiteral("Mast1%1").arg(i + 1)) : first;
        for (const char* n : upper[i]) r[QLatin1String(n)].caption = first;
        for (const char* n : lower[i]) r[QLatin1String(n)].caption = second;
    }
    // S9 titles
    const QString title = text_of(s, QStringLiteral("Title_kiv"));
    put({"Label21", "Label51", "Label104", "Label138"},
        title.isEmpty() ? QStringLiteral("學期收費收據") : QStringLiteral("學期收費") + title);
    const QString second = text_of(s, QStringLiteral("second_kiv"));
    const QString third = text_of(s, QStringLiteral("third_kiv"));
    put({"Label31", "Label30"}, second.isEmpty() ? QStringLiteral("第二聯學生註冊聯︵送交學校︶") : second);
    put({"Label74", "Label113"}, third.isEmpty() ? QStringLiteral("第三聯學生收執聯") : third);
}

bool split_setup(Report& r, const SlipSetupContext& cx, const SplitLabels& l, QString* error, QWidget* parent) {
    const QVariantMap& s = cx.school;
    // S1 receiving account
    SlipLabels account;
    account.digit_boxes = l.digit_boxes;
    account.account_text = l.account_text;
    account.account_barcode = QStringLiteral("Label10");
    receiving_account(r, s, account);
    split_setup_fill(r, s, cx.band_title1, cx.band_title2);
    // S3 the four signatory blocks and the small seal
    if (!place_seals(r, s, four_block_seals(), error, parent)) return false;
    split_setup_rest(r, s, l);
    return finish(r, error);
}

}  // namespace

bool setup_kiv3600r4(Report& r, const SlipSetupContext& cx, QString* error, QWidget* parent) {
    SplitLabels l;
    for (const char* n : {"Label19", "Label50", "Label57", "Label58", "Label59", "Label60", "Label61", "Label62"})
        l.digit_boxes.append(QLatin1String(n));
    l.counter = {{"Label152", "Label146", "Label147", "Label148", "Label149", "Label150", "Label151"}};
    return split_setup(r, cx, l, error, parent);
}

bool setup_kiv3600r5(Report& r, const SlipSetupContext& cx, QString* error, QWidget* parent) {
    SplitLabels l;
    l.account_text = QStringLiteral("Label32");
    l.counter = {{"Label1", "Label16", "Label17", "Label19", "Label48", "Label50", "Label56"}};
    return split_setup(r, cx, l, error, parent);
}

std::optional<Report> open_kiv3600(const QString& report_name, const SlipSetupContext& cx, QString* error, QWidget* parent) {
    auto is = [&](const char* n) { return report_name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (!is("Kiv3600R4") && !is("Kiv3600R5")) return open_kiv3600(report_name, cx.school, error, parent);
    auto r = Report::open(report_name, error);
    if (!r) return std::nullopt;
    const bool ok = is("Kiv3600R4") ? setup_kiv3600r4(*r, cx, error, parent) : setup_kiv3600r5(*r, cx, error, parent);
    if (!ok) return std::nullopt;
    return r;
}

bool setup_kiv3600r1(Report& r, const QVariantMap& s, QString* error, QWidget* parent) {
    SlipLabels l = common_labels();
    for (const char* n : {"Label19", "Label50", "Label57", "Label58", "Label59", "Label60", "Label61", "Label62"})
        l.digit_boxes.append(QLatin1String(n));
    l.counter = {{"Label31", "Label47", "Label66", "Label91", "Label92", "Label93", "Label94"}};
    receiving_account(r, s, l);
    year_and_term(r, s, l);
    if (!seals(r, s, error, parent)) return false;
    fee_basis(r, s, l);
    store_deadline(r, s, l);
    counter_deadline(r, s, l);
    names(r, s, l);
    signatory_titles(r, s, l);
    titles(r, s, l);
    return finish(r, error);
}

bool setup_kiv3600r3(Report& r, const QVariantMap& s, QString* error, QWidget* parent) {
    SlipLabels l = common_labels();
    l.account_text = QStringLiteral("Label32");
    l.counter = {{"Label1", "Label2", "Label16", "Label17", "Label19", "Label47", "Label48"}};
    receiving_account(r, s, l);
    year_and_term(r, s, l);
    if (!seals(r, s, error, parent)) return false;
    fee_basis(r, s, l);
    signatory_titles(r, s, l);
    store_deadline(r, s, l);
    counter_deadline(r, s, l);
    names(r, s, l);
    titles(r, s, l);
    return finish(r, error);
}

std::optional<Report> open_kiv3600(const QString& report_name, const QVariantMap& school, QString* error, QWidget* parent) {
    if (report_name.compare(QLatin1String("Kiv3600R4"), Qt::CaseInsensitive) == 0 ||
        report_name.compare(QLatin1String("Kiv3600R5"), Qt::CaseInsensitive) == 0)
        return open_kiv3600(report_name, SlipSetupContext{school, {}, {}}, error, parent);
    auto r = Report::open(report_name, error);
    if (!r) return std::nullopt;
    bool ok = false;
    if (report_name.compare(QLatin1String("Kiv3600R1"), Qt::CaseInsensitive) == 0)
        ok = setup_kiv3600r1(*r, school, error, parent);
    else if (report_name.compare(QLatin1String("Kiv3600R3"), Qt::CaseInsensitive) == 0)
        ok = setup_kiv3600r3(*r, school, error, parent);
    else if (error)
        *error = QStringLiteral("no set-up for ") + report_name;
    if (!ok) return std::nullopt;
    return r;
}

}  // namespace kiv::report::forms
