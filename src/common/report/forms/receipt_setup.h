#pragma once
// The set-up rules every receipt layout shares (transfer and cash receipts):
// collection-date captions, the date switch, school captions, signatory
// titles, signatory marks and the collection stamp. A layout's set-up is an
// ordered list of these steps over its own labels; each layout hands in its
// control names as parameters. The steps run as under one error trap: the
// first failure ends the set-up, and what earlier steps set stays.
//
// A set-up runs afresh for every preview and print, on a freshly opened
// layout, against the context its host hands over at that moment.

#include "report/report.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>

namespace kiv::report::forms {

// What a receipt layout reads of its host when it sets itself up.
struct ReceiptContext {
    std::optional<QVariantMap> school;  // the KIV2_School row; nullopt when there is none
    QString tranday_text;               // the collection-date box's text, ROC "yyy/mm/dd"
    int pay_date = 0;                   // the debit-date switch: 0 collection date, 1 debit date
    QString band_title1, band_title2;   // itemized receipts: the titles of the two sections
};

// A label and the school-row column it takes.
struct LabelColumn {
    QString label;
    QString column;
};

// The head of a receipt: the collection-date label, and the debit-date
// caption and field shown instead when the switch asks for the debit date.
struct DateHead {
    QString date_label, caption, field;
};

// The stamp part of the date switch: the stamp's date label and its debit-date field.
struct StampDate {
    QString date_label, field;
};

// One set of signatory places: three name labels, three signature images,
// the stamp picture and the controls of the collection stamp box.
struct SignatoryMarks {
    std::array<LabelColumn, 3> names;     // label and name column: first, second, third signatory
    std::array<LabelColumn, 3> pictures;  // image and picture column
    LabelColumn stamp_picture;            // the stamp picture's image and column
    QStringList stamp_box;                // hidden in picture mode, in this order
    std::optional<StampDate> stamp_date;  // the stamp part of the date switch (seal and name modes)
    int seal_top = 7140;                  // seal boxes move to this top
};

// A label of a later part and the part-one label whose caption it copies.
struct CaptionCopy {
    QString to, from;
};

// Part two of a two-part receipt: the places that show the first signatory
// set, or the second one when the school row's IsUseSubTitle asks for it. The
// stamp picture is the first set's stamp in every case.
struct SecondPartMarks {
    std::array<QString, 3> names;         // name or seal labels of the three signatories
    std::array<QString, 3> pictures;      // their signature images
    QString stamp_picture;                // the stamp picture's image
    QStringList stamp_box;                // hidden in picture mode
    std::optional<StampDate> stamp_date;  // part two's stamp part of the date switch
    bool stamp_picture_last = false;      // picture mode loads the stamp after the signatures, not before
};

// One part of a three-part receipt: its signatory places and stamp box.
struct PartMarks {
    std::array<QString, 3> names;     // name or seal labels of the three signatories
    std::array<QString, 3> pictures;  // their signature images
    QString stamp_picture;            // the stamp picture's image
    QStringList stamp_box;            // hidden in picture mode, after the part's pictures load
    int seal_top = 7140;              // this part's seal boxes move to this top
};

// The signatories of a three-part receipt, every part showing the first set.
struct ThreePartMarks {
    std::array<PartMarks, 3> parts;
    // The stamp part of the date switch, part by part (seal and name modes).
    // The cash receipts have no date switch and leave it out.
    std::optional<std::array<StampDate, 3>> stamp_dates;
};

// One receipt of an itemized sheet. Such a sheet prints its receipts in
// pairs, the group-1 receipt (items 1 to 14) on the left and the group-2
// receipt (items 15 to 28) on the right of each part; the list of receipts
// runs pair by pair, left before right, the first receipt first.
struct ItemizedReceipt {
    std::array<QString, 3> names;                  // name or seal labels of the three signatories
    std::array<QString, 3> pictures;               // their signature images
    QString stamp_picture;                         // the stamp picture's image
    QStringList stamp_box;                         // hidden in picture mode
    StampDate stamp_date;                          // the stamp part of the date switch (seal and name modes)
    int seal_top = 7160;                           // this receipt's seal boxes move to this top
    std::optional<std::array<QString, 3>> titles;  // title labels, where the layout prints them
    // Where the second signatory set stands when the school uses it.
    bool second_names = false;     // names, seal texts and titles
    bool second_pictures = false;  // signature pictures
};

// The second set's places on an itemized sheet: names, seal texts and titles
// on every receipt but the first; pictures on the group-2 receipts only.
void choose_second_set(QList<ItemizedReceipt>& receipts);

// Title suffixes: the one-part receipt's, and none (multi-part receipts, and
// the three-part receipts before their colon).
inline const QString kTitleSuffix = QStringLiteral(": ");
inline const QString kNoTitleSuffix;

// How a layout's set-up failure reaches the host.
enum class SetupErrors {
    Silent,  // the set-up ends, the receipts print with what it set
    Inform,  // its text is shown (captioned "Morvane"), then the receipts print
    ToHost,  // the host reports it and prints nothing
};

// The signatory marks of the first set, the usual way round.
std::array<LabelColumn, 3> first_signatory_names(const QString& l1, const QString& l2, const QString& l3);
std::array<LabelColumn, 3> first_signatory_pictures(const QString& i1, const QString& i2, const QString& i3);

// A seal impression label: a single red border, 672 x 594 at `top`, red text.
void seal_box(Control& label, int top);

// The trimmed text of a school-row column (a missing value is empty).
QString school_text(const ReceiptContext& cx, const QString& column);

// A filler row: the free half of a sheet after a class of odd size (the
// filler seat and no student). It keeps its half of the sheet, so that the
// next class starts on a new one, and prints nothing there: no receipt for no
// one leaves the office.
bool is_filler_row(const db::RowTable& rows, qsizetype row);

class ReceiptSetup {
public:
    ReceiptSetup(Report& report, const ReceiptContext& context);

    // Rule collection-date captions: "收款日期：" with the ROC year, month and
    // day cut from the host's text, and the stamp date "yyy-mm-dd". A text of
    // another shape leaves both labels alone.
    ReceiptSetup& collection_date_captions(const QString& date_label, const QString& stamp_date_label);
    // Rule date switch, head part: the collection date, or the debit-date caption and field.
    ReceiptSetup& date_switch_head(const DateHead& head);
    // Rule date switch, stamp part: with the switch at 1 the stamp shows the debit date.
    ReceiptSetup& date_switch_stamp(const StampDate& stamp);
    // Rule school captions: each label the trimmed text of its column, in order.
    ReceiptSetup& school_captions(const QList<LabelColumn>& labels);
    // Rule signatory titles: " " for an empty title, else the title and ": " (or `suffix`).
    ReceiptSetup& signatory_titles(const QList<LabelColumn>& labels, const QString& suffix = kTitleSuffix);
    // Rule signatory marks by the school's print_select: "2" seal impressions,
    // "3" pictures (an unreadable one ends the set-up), anything else names.
    ReceiptSetup& signatory_marks(const SignatoryMarks& marks);
    // Rule signatory marks of a two-part receipt, both parts at once: part one
    // shows the first set; part two copies part one's names or seal texts, or
    // shows the second set's (IsUseSubTitle true), and loads the first or the
    // second set's pictures. Seal boxes of both parts take the first part's top.
    ReceiptSetup& two_part_marks(const SignatoryMarks& first, const SecondPartMarks& second);
    // Rule second signatory set, titles: part two copies part one's titles
    // (IsUseSubTitle false), else shows Mast11 to Mast13 by the title rule.
    ReceiptSetup& second_set_titles(const std::array<QString, 3>& part_two, const std::array<QString, 3>& part_one,
                                    const QString& suffix = kNoTitleSuffix);
    // Rule three-part signatories: names, seal texts or pictures of the first
    // set in all three parts, and the stamp date switch where the layout has one.
    ReceiptSetup& three_part_marks(const ThreePartMarks& marks);
    // Rule itemized signatories, every receipt of the sheet at once. The
    // first receipt shows the first set. Seal mode: the others copy its seal
    // texts, and those marked for it take the second set's when IsUseSubTitle
    // is true; every name label becomes a red box at its receipt's top. Name
    // mode: the others copy its names, or (IsUseSubTitle not false) take the
    // second set's where marked. Picture mode hides names and stamp boxes and
    // loads pair by pair: left signatures, left stamp, right stamp, right
    // signatures, the second set's signatures where marked and IsUseSubTitle
    // is not false; an unreadable file ends the set-up there.
    ReceiptSetup& itemized_marks(const QList<ItemizedReceipt>& receipts);
    // Rule itemized titles: the first receipt's titles from mast1 to mast3
    // (bare); the others copy them, or take Mast11 to Mast13 where marked and
    // IsUseSubTitle is not false. Receipts without title labels are passed over.
    ReceiptSetup& itemized_titles(const QList<ItemizedReceipt>& receipts);
    // Rule group titles: the trimmed first title into the group-1 labels,
    // the trimmed second into the group-2 labels.
    ReceiptSetup& group_titles(const QStringList& group1, const QStringList& group2);
    // Rule copies into later parts: each label takes the caption its
    // counterpart holds now, whatever set it (or its design caption); a copy
    // of a mark is a mark.
    ReceiptSetup& copy_captions(const QList<CaptionCopy>& copies);
    // Rule title colon: a caption not blank after trimming gets ":" appended;
    // one already ending in ":" gets a second.
    ReceiptSetup& title_colon(const QStringList& labels);
    // Rule collection stamp: the school name in the stamp box.
    ReceiptSetup& collection_stamp(const QString& school_label);
    // A step of the layout's own; a failed outcome ends the set-up with its text.
    ReceiptSetup& step(const std::function<db::Outcome(Report&, const ReceiptContext&)>& rule);

    // Loads a picture into an image: an empty name gives an empty picture; a
    // file that does not exist or holds no picture ends the set-up.
    bool load_picture(const QString& image, const QString& path);

    bool failed() const { return failed_; }
    const QString& error() const { return error_; }
    // A control a step names that the layout lacks: a fault of the set-up
    // itself, always the host's to report.
    QString missing_controls() const;

    Report& report() { return report_; }
    const ReceiptContext& context() const { return cx_; }

private:
    bool running() const { return !failed_; }
    bool need_school();
    void fail(const QString& error);
    QString mode() const;
    // IsUseSubTitle compared as the steps compare it: Null equals neither.
    bool sub_title_is(bool value) const;
    // A seal text into labels, centred first for a two-character name.
    void seal_text(const QString& name, const QList<QString>& labels);

    Report& report_;
    const ReceiptContext& cx_;
    bool failed_ = false;
    QString error_;
};

// What a finished set-up means for its host, by the layout's error policy.
struct [[nodiscard]] SetupResult {
    // Ok: the host goes on to bind the rows and print. Failed: the host's failure
    // (ToHost, or a control the layout lacks), and nothing prints.
    db::Outcome outcome;
    QString inform;  // shown before printing (Inform policy)
};
SetupResult finish(const ReceiptSetup& setup, SetupErrors policy);

// A receipt layout opened and set up for its host: the report, or why nothing
// prints, and the set-up's message the host shows before printing (empty: none).
struct [[nodiscard]] OpenedReceipt {
    db::Read<Report> report;
    QString inform;
};

}  // namespace kiv::report::forms
