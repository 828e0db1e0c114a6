#pragma once
// The set-up of the deposit slip layouts (programs 3600, 3500, 2900, 3900).
// Every slip fills the same kinds of captions from the school: the receiving
// account, year and term, the item-group titles, the seals, the fee basis,
// the deadlines, the names, the signatory titles and the part titles. A
// layout's set-up is an ordered list of these steps over its own labels; the
// steps run in the list's order, so a seal picture that fails stops the
// set-up where the layout's own order puts it.
//
// The set-up reads only what its host hands over (the print row, the school
// row, the two item-group titles), never a window.

#include "report/report.h"
#include "report/seals.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <initializer_list>
#include <optional>
#include <variant>

namespace kiv::report::forms {

struct SlipSetupContext {
    // The school row as selected for this print (a host may blank the school
    // name or the account in it): account, names, year, term, fee basis, titles.
    QVariantMap print_row;
    // The school row with the deadlines the host has just stored: deadlines,
    // signatory titles and seals.
    QVariantMap school;
    // The titles of the two item groups of a split slip, as typed for this print.
    QString band_title1, band_title2;
    // Tells a small seal that is not found (the window's box).
    Notify notify;

    // A host whose print row is the school row itself.
    static SlipSetupContext of_school(const QVariantMap& school, const QString& title1 = {}, const QString& title2 = {}) {
        return {school, school, title1, title2};
    }
};

// Seven labels that read top to bottom: caption, ROC year, 年, month, 月, day, 日.
using DeadlineLabels = std::array<QString, 7>;

namespace step {

// The account `Girono`: one character per digit box (eight boxes; a box past the end
// stays empty), or the whole account in one text, and the account barcode.
// An empty account empties them all, asterisks included.
struct Account {
    QStringList digit_boxes;
    QString text;
    QString barcode;
};
// The year and term: `Annual` and `Term`.
struct YearTerm {
    QStringList year, term;
};
// The band titles: the titles of the two item groups.
struct BandTitles {
    QStringList first, second;
};
// The seals: the signatories' marks and the small seal, from the school row (or the
// print row where the layout reads it there).
struct Seals {
    SealPlacement placement;
    bool from_print_row = false;
};
// The fee basis: `PayBasis`.
struct FeeBasis {
    QStringList labels;
};
// A deadline: a deadline column of the school row (`Deadline`, `Deadline_post`)
// with its caption; without a date the seven labels stay empty.
struct Deadline {
    QString column;
    QString caption;
    DeadlineLabels labels;
};
// The names: `SchName` and `GiroName`.
struct Names {
    QStringList school, account;
};
// The signatory titles: `mast1` to `mast3`; the `second` labels show
// `Mast11` to `Mast13` instead while the school uses its second set.
struct SignatoryTitles {
    std::array<QStringList, 3> first;
    std::array<QStringList, 3> second;
};
// The titles: the heading ("學期收費" and `Title_kiv`, or "學期收費收據") and the part
// titles `second_kiv` and `third_kiv`, with the layout's texts for blank ones.
struct Titles {
    QStringList heading;
    QStringList second, third;
    QString default_second = QStringLiteral("學生註冊聯");
    QString default_third = QStringLiteral("學生存根聯");
    // Printed after the heading (a reprint's "(補印)").
    QString heading_suffix;
    // The heading is the word alone (`Title_kiv` or "收據"), for a layout
    // that prints "學期收費" as a fixed caption before it.
    bool word_only = false;
};

}  // namespace step

using SlipStep = std::variant<step::Account, step::YearTerm, step::BandTitles, step::Seals, step::FeeBasis, step::Deadline,
                              step::Names, step::SignatoryTitles, step::Titles>;
using SlipSetup = QList<SlipStep>;

// The store deadline and the post-office counter deadline with their captions.
step::Deadline store_deadline(const DeadlineLabels& labels);
step::Deadline counter_deadline(const DeadlineLabels& labels);
// The one payment deadline of a slip without a counter deadline.
step::Deadline payment_deadline(const DeadlineLabels& labels);

// The slip layouts were drawn from one form: a caption stands under the same
// label on each of them. These are its label sets and the step lists that
// programs 2900, 3100, 3500, 3600 and 3900 share.
namespace slip {

QStringList labels(std::initializer_list<const char*> names);
DeadlineLabels column(std::initializer_list<const char*> names);

// The account in eight digit boxes, or in one line (the slips with the store
// section); its barcode either way.
step::Account boxed_account();
step::Account one_line_account();
// The store deadline's column down the right edge.
DeadlineLabels store_column();
// The store and the post-office counter deadlines of a counter slip; the
// counter column stands elsewhere on each of the four forms.
QList<step::Deadline> counter_slip_deadlines(bool split, bool store_section);

// All items: two receipt parts.
step::YearTerm two_part_year();
step::FeeBasis two_part_basis();
step::Names two_part_names();
// The second part shows the first signatory set, the third the second set
// while the school uses it.
step::SignatoryTitles two_part_signatories();
step::Titles two_part_titles();

// Item split: two bands of two receipt parts each, group 1 above.
step::YearTerm four_part_year();
step::BandTitles band_titles();
step::FeeBasis four_part_basis();
step::Names four_part_names();
step::SignatoryTitles four_part_signatories();
step::Titles four_part_titles();

// Account, year and term, seals, fee basis, the deadlines in order, names.
SlipSetup all_items(const step::Account& account, const step::Seals& seals, const QList<step::Deadline>& deadlines);
// The same over four parts, with the group titles and the four-block seals.
SlipSetup split(const step::Account& account, const QList<step::Deadline>& deadlines);

}  // namespace slip

// Runs the steps in order. A seal picture that cannot be loaded, or a label the
// layout does not have, fails with its text.
db::Outcome run_slip_setup(Report& report, const SlipSetup& steps, const SlipSetupContext& context);

// Opens the compiled-in layout and runs its set-up; no steps (a name the
// program has no set-up for) fails.
db::Read<Report> open_slip(const QString& report_name, const SlipSetup& steps, const SlipSetupContext& context);

}  // namespace kiv::report::forms
