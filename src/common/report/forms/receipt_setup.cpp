/*
 * Dresses a receipt layout through a chain of steps that each change controls of one report and
 * return the set-up itself. A step does nothing once an earlier one has failed, so the first error
 * is the one kept, and whatever was already set stays. The print_select column decides how
 * signatories appear: "2" gives boxed red name stamps, "3" gives pictures, and other values give
 * plain names. Steps that copy captions read them back from the report, so the source part must be
 * filled before the copy. The closing function turns missing controls and the kept error into the
 * result for the host.
 */
#include "report/forms/receipt_setup.h"

#include "report/school_row.h"
#include "report/seals.h"
#include "slips/receipt_rows.h"

#include <QFileInfo>
#include <QImageReader>

namespace kiv::report::forms {
namespace {

const QColor kSealRed(255, 0, 0);

// The four arrays run in parallel: index i is the same signatory position in each. The loops below
// use one index for labels, names and pictures, so a change of order must be made in all four.
const std::array<QString, 3> kFirstSetNames = {QStringLiteral("Presidet"), QStringLiteral("Treasure"), QStringLiteral("Cashier")};
const std::array<QString, 3> kSecondSetNames = {QStringLiteral("Mast11_Name"), QStringLiteral("Mast12_Name"),
                                                QStringLiteral("Mast13_Name")};
const std::array<QString, 3> kFirstSetPictures = {QStringLiteral("mast_pic1"), QStringLiteral("mast_pic2"),
                                                  QStringLiteral("mast_pic3")};
const std::array<QString, 3> kSecondSetPictures = {QStringLiteral("Mast11_Pic"), QStringLiteral("Mast12_Pic"),
                                                   QStringLiteral("Mast13_Pic")};

// A picture column is handed to the loader as stored, blanks and all; Null
// counts as an empty name.
QString picture_name(const QVariantMap& school, const QString& column_name) {
    // The null test keeps a Null column on the same path as an empty one, which load_picture
    // treats as "no picture" and not as a failure.
    const QVariant v = column(school, column_name);
    return v.isNull() ? QString() : v.toString();
}

}  // namespace

std::array<LabelColumn, 3> first_signatory_names(const QString& l1, const QString& l2, const QString& l3) {
    return {{{l1, QStringLiteral("Presidet")}, {l2, QStringLiteral("Treasure")}, {l3, QStringLiteral("Cashier")}}};
}

std::array<LabelColumn, 3> first_signatory_pictures(const QString& i1, const QString& i2, const QString& i3) {
    return {{{i1, QStringLiteral("mast_pic1")}, {i2, QStringLiteral("mast_pic2")}, {i3, QStringLiteral("mast_pic3")}}};
}

// Size, border and colours are the same for every stamp; only the top edge varies by layout. It
// overrides the height, width and top from the layout, while the left edge stays as designed.
void seal_box(Control& c, int top) {
    c.border_style = 1;
    c.height = 594;
    c.width = 672;
    c.top = top;
    c.border_color = kSealRed;
    c.font.color = kSealRed;
}

// Without a school row this yields an empty text and no error. Steps that depend on the row
// therefore call need_school first, which records the failure.
QString school_text(const ReceiptContext& cx, const QString& column_name) {
    return cx.school ? text_of(*cx.school, column_name) : QString();
}

bool is_filler_row(const db::RowTable& rows, qsizetype row) {
    bool number = false;
    // The flag is tested as well as the value because a failed conversion returns 0, which alone
    // could not be told from a real number. A row with the filler seat but a name in it still
    // counts as a real row.
    if (rows.value(row, u"Seatno").toLongLong(&number) != slips::kFillerSeat || !number) return false;
    const QVariant name = rows.value(row, u"Stdname");
    return !name.isValid() || name.isNull() || name.toString().trimmed().isEmpty();
}

ReceiptSetup::ReceiptSetup(Report& report, const ReceiptContext& context) : report_(report), cx_(context) {
    // The filler test is registered at construction, so it applies to the report whichever steps
    // follow.
    report_.set_bare_rows(is_filler_row);
}

void ReceiptSetup::fail(const QString& error) {
    failed_ = true;
    error_ = error;
}

// The missing row becomes an error only when a step needs it, so a chain made only of date or
// group title steps can run without one.
bool ReceiptSetup::need_school() {
    if (cx_.school) return true;
    fail(QStringLiteral("查 無 學 校 資 料"));
    return false;
}

QString ReceiptSetup::mode() const { return school_text(cx_, QStringLiteral("print_select")); }

ReceiptSetup& ReceiptSetup::collection_date_captions(const QString& date_label, const QString& stamp_date_label) {
    if (!running()) return *this;
    const QString& t = cx_.tranday_text;
    // The position of the first slash gives the year's length. For "112/03/05" the slash is at
    // index 3, so p is 4 and y is 3, and month and day are read from 4 and 7. For "99/03/05" p is
    // 3 and y is 2, so they are read from 3 and 6. Month and day must have two digits each.
    // Without a slash p is 0, and a four-digit year gives 5, so both are turned away.
    const qsizetype p = t.indexOf(QLatin1Char('/')) + 1;
    if (p != 3 && p != 4) return *this;  // another shape: both keep what they had
    const int y = int(p) - 1;            // year digits
    const QString year = t.mid(0, y);
    const QString month = t.mid(y + 1, 2);
    const QString day = t.mid(y + 4, 2);
    report_[date_label].caption =
        QStringLiteral("收款日期：") + year + QStringLiteral("年") + month + QStringLiteral("月") + day + QStringLiteral("日");
    report_[stamp_date_label].caption = year + QLatin1Char('-') + month + QLatin1Char('-') + day;
    return *this;
}

ReceiptSetup& ReceiptSetup::date_switch_head(const DateHead& head) {
    if (!running()) return *this;
    // Only 0 shows the collection date; any other value shows the caption and field instead. All
    // three controls are set each time, so the outcome does not depend on the layout's defaults.
    const bool collection = cx_.pay_date == 0;
    report_[head.date_label].visible = collection;
    report_[head.caption].visible = !collection;
    report_[head.field].visible = !collection;
    return *this;
}

ReceiptSetup& ReceiptSetup::date_switch_stamp(const StampDate& stamp) {
    if (!running()) return *this;
    // The stamp reacts to the value 1 alone. With any other value both controls keep the
    // visibility the layout gave them.
    if (cx_.pay_date != 1) return *this;
    report_[stamp.date_label].visible = false;
    report_[stamp.field].visible = true;
    return *this;
}

ReceiptSetup& ReceiptSetup::school_captions(const QList<LabelColumn>& labels) {
    if (!running() || !need_school()) return *this;
    for (const LabelColumn& l : labels) report_[l.label].caption = school_text(cx_, l.column);
    return *this;
}

ReceiptSetup& ReceiptSetup::signatory_titles(const QList<LabelColumn>& labels, const QString& suffix) {
    if (!running() || !need_school()) return *this;
    for (const LabelColumn& l : labels) {
        const QString s = school_text(cx_, l.column);
        // A blank title becomes a single space and takes no suffix, so no lone separator is
        // printed. title_colon trims before it tests, so it passes over such a label too.
        report_[l.label].caption = s.isEmpty() ? QStringLiteral(" ") : s + suffix;
    }
    return *this;
}

// An empty path clears the picture and counts as success, since a school may have none. A path
// that names no file and a file that cannot be decoded both record an error and return false, and
// the control then keeps the picture it had.
bool ReceiptSetup::load_picture(const QString& image, const QString& path) {
    Control& c = report_[image];
    if (path.isEmpty()) {
        c.picture = QImage();
        c.picture_path.clear();
        return true;
    }
    if (!QFileInfo(path).isFile()) {
        fail(QStringLiteral("找不到檔案 ") + path);
        return false;
    }
    QImageReader reader(path);
    const QImage img = reader.read();
    if (img.isNull()) {
        fail(QStringLiteral("無效的圖片 ") + path);
        return false;
    }
    c.picture = img;
    c.picture_path = path;
    return true;
}

// Marks the signatories of a one-part layout. Stamp and plain modes hide the pictures and may
// switch the stamp date; picture mode hides the names and the drawn stamp box, then loads the
// images.
ReceiptSetup& ReceiptSetup::signatory_marks(const SignatoryMarks& m) {
    if (!running() || !need_school()) return *this;
    const QString how = mode();
    const auto hide_images = [&] {
        for (const LabelColumn& p : m.pictures) report_[p.label].visible = false;
        report_[m.stamp_picture.label].visible = false;
    };
    if (how == QLatin1String("2")) {
        for (const LabelColumn& n : m.names) {
            const QString name = school_text(cx_, n.column);
            Control& label = report_[n.label];
            // The length is tested on the stored name, before stamp_text reshapes it. Alignment is
            // only ever set to centre here; names of other lengths keep the layout's alignment.
            if (name.size() == 2) label.align = HAlign::Center;
            label.caption = stamp_text(name);
        }
        hide_images();
        for (const LabelColumn& n : m.names) seal_box(report_[n.label], m.seal_top);
        if (m.stamp_date) date_switch_stamp(*m.stamp_date);
    } else if (how == QLatin1String("3")) {
        for (const LabelColumn& n : m.names) report_[n.label].visible = false;
        for (const QString& c : m.stamp_box) report_[c].visible = false;
        for (const LabelColumn& p : m.pictures)
            if (!load_picture(p.label, picture_name(*cx_.school, p.column))) return *this;
        load_picture(m.stamp_picture.label, picture_name(*cx_.school, m.stamp_picture.column));
    } else {
        for (const LabelColumn& n : m.names) report_[n.label].caption = school_text(cx_, n.column);
        hide_images();
        if (m.stamp_date) date_switch_stamp(*m.stamp_date);
    }
    return *this;
}

// The flag has three states. With no row, or with the column absent or Null, the answer is false
// for both questions, so sub_title_is(false) is not the opposite of sub_title_is(true). Callers
// pick the question by where an unset flag should fall.
bool ReceiptSetup::sub_title_is(bool value) const {
    if (!cx_.school) return false;
    const QVariant v = column(*cx_.school, QStringLiteral("IsUseSubTitle"));
    if (!v.isValid() || v.isNull()) return false;
    return flag_of(*cx_.school, QStringLiteral("IsUseSubTitle")) == value;
}

void ReceiptSetup::seal_text(const QString& name, const QList<QString>& labels) {
    if (name.size() == 2)
        for (const QString& l : labels) report_[l].align = HAlign::Center;
    const QString text = stamp_text(name);
    for (const QString& l : labels) report_[l].caption = text;
}

// Marks both parts of a two-part layout. The second part has labels but no columns of its own: it
// repeats the first part's signatories or takes the second set, depending on the school's flag.
ReceiptSetup& ReceiptSetup::two_part_marks(const SignatoryMarks& first, const SecondPartMarks& second) {
    if (!running() || !need_school()) return *this;
    const QString how = mode();
    const auto hide_images = [&] {
        for (const LabelColumn& p : first.pictures) report_[p.label].visible = false;
        report_[first.stamp_picture.label].visible = false;
        for (const QString& p : second.pictures) report_[p].visible = false;
        report_[second.stamp_picture].visible = false;
    };
    const auto stamp_dates = [&] {
        if (first.stamp_date) date_switch_stamp(*first.stamp_date);
        if (second.stamp_date) date_switch_stamp(*second.stamp_date);
    };
    if (how == QLatin1String("2")) {
        for (int i = 0; i < 3; ++i) {
            const QString name = school_text(cx_, first.names[i].column);
            if (name.size() == 2) {
                report_[first.names[i].label].align = HAlign::Center;
                report_[second.names[i]].align = HAlign::Center;
            }
            report_[first.names[i].label].caption = stamp_text(name);
        }
        // The second part first receives the first set, and the flag then replaces it. Asking for
        // true means that an unset flag keeps the first set in this mode.
        for (int i = 0; i < 3; ++i) report_[second.names[i]].caption = report_[first.names[i].label].caption;
        if (sub_title_is(true))
            for (int i = 0; i < 3; ++i) seal_text(school_text(cx_, kSecondSetNames[i]), {second.names[i]});
        hide_images();
        for (const LabelColumn& n : first.names) seal_box(report_[n.label], first.seal_top);
        // The second part's boxes use the first part's top edge as well.
        for (const QString& n : second.names) seal_box(report_[n], first.seal_top);
        stamp_dates();
    } else if (how == QLatin1String("3")) {
        for (const LabelColumn& n : first.names) report_[n.label].visible = false;
        for (const QString& n : second.names) report_[n].visible = false;
        for (const QString& c : first.stamp_box) report_[c].visible = false;
        for (const QString& c : second.stamp_box) report_[c].visible = false;
        const QVariantMap& school = *cx_.school;
        for (const LabelColumn& p : first.pictures)
            if (!load_picture(p.label, picture_name(school, p.column))) return *this;
        if (!load_picture(first.stamp_picture.label, picture_name(school, first.stamp_picture.column))) return *this;
        const QString stamp = picture_name(school, first.stamp_picture.column);
        // The flag stamp_picture_last moves the second part's stamp behind its signatures. The
        // order matters when a file fails, because it decides which error is reported and which
        // images are already in place.
        if (!second.stamp_picture_last && !load_picture(second.stamp_picture, stamp)) return *this;
        const bool first_set = sub_title_is(false);
        for (int i = 0; i < 3; ++i)
            if (!load_picture(second.pictures[i],
                              picture_name(school, first_set ? first.pictures[i].column : kSecondSetPictures[i])))
                return *this;
        if (second.stamp_picture_last) load_picture(second.stamp_picture, stamp);
    } else {
        for (const LabelColumn& n : first.names) report_[n.label].caption = school_text(cx_, n.column);
        // Here an unset flag answers false, so the second part takes the second set's names. The
        // first part's captions must already be written, since the other case copies them.
        const bool first_set = sub_title_is(false);
        for (int i = 0; i < 3; ++i)
            report_[second.names[i]].caption =
                first_set ? report_[first.names[i].label].caption : school_text(cx_, kSecondSetNames[i]);
        hide_images();
        stamp_dates();
    }
    return *this;
}

ReceiptSetup& ReceiptSetup::second_set_titles(const std::array<QString, 3>& part_two, const std::array<QString, 3>& part_one,
                                              const QString& suffix) {
    if (!running() || !need_school()) return *this;
    // The copied captions already carry their suffix, so it is not added again. This needs part
    // one's titles to be set by an earlier step. When the flag is set or absent, the second set's
    // columns are read instead.
    if (sub_title_is(false)) {
        for (int i = 0; i < 3; ++i) report_[part_two[i]].caption = report_[part_one[i]].caption;
        return *this;
    }
    return signatory_titles({{part_two[0], QStringLiteral("Mast11")},
                             {part_two[1], QStringLiteral("Mast12")},
                             {part_two[2], QStringLiteral("Mast13")}},
                            suffix);
}

// All three parts show the first set of signatories; the second-set flag is not consulted.
ReceiptSetup& ReceiptSetup::three_part_marks(const ThreePartMarks& m) {
    if (!running() || !need_school()) return *this;
    static const std::array<QString, 4> kPictures = {QStringLiteral("mast_pic1"), QStringLiteral("mast_pic2"),
                                                     QStringLiteral("mast_pic3"), QStringLiteral("mast_pic4")};
    const QString how = mode();
    const auto stamp_dates = [&] {
        if (!m.stamp_dates) return;
        if (cx_.pay_date != 1) return;
        for (const StampDate& d : *m.stamp_dates) report_[d.date_label].visible = false;
        for (const StampDate& d : *m.stamp_dates) report_[d.field].visible = true;
    };
    if (how == QLatin1String("2")) {
        for (int i = 0; i < 3; ++i)
            seal_text(school_text(cx_, kFirstSetNames[i]), {m.parts[0].names[i], m.parts[1].names[i], m.parts[2].names[i]});
        for (const PartMarks& p : m.parts) {
            for (const QString& image : p.pictures) report_[image].visible = false;
            report_[p.stamp_picture].visible = false;
        }
        for (const PartMarks& p : m.parts)
            for (const QString& n : p.names) seal_box(report_[n], p.seal_top);
        stamp_dates();
    } else if (how == QLatin1String("3")) {
        const QVariantMap& school = *cx_.school;
        // Each part is finished before the next begins. If a picture fails in the second part, the
        // first is complete and the third still shows its names and stamp box.
        for (const PartMarks& p : m.parts) {
            for (const QString& n : p.names) report_[n].visible = false;
            for (int i = 0; i < 3; ++i)
                if (!load_picture(p.pictures[i], picture_name(school, kPictures[i]))) return *this;
            if (!load_picture(p.stamp_picture, picture_name(school, kPictures[3]))) return *this;
            for (const QString& c : p.stamp_box) report_[c].visible = false;
        }
    } else {
        for (const PartMarks& p : m.parts) {
            for (int i = 0; i < 3; ++i) report_[p.names[i]].caption = school_text(cx_, kFirstSetNames[i]);
            for (const QString& image : p.pictures) report_[image].visible = false;
            report_[p.stamp_picture].visible = false;
        }
        stamp_dates();
    }
    return *this;
}

// Names and pictures follow different rules. For four receipts, second_names is false, true, true,
// true, while second_pictures is false, true, false, true. The third receipt may thus carry
// second-set names but first-set pictures.
void choose_second_set(QList<ItemizedReceipt>& receipts) {
    for (qsizetype i = 0; i < receipts.size(); ++i) {
        receipts[i].second_names = i > 0;
        receipts[i].second_pictures = i % 2 == 1;
    }
}

// Marks any number of receipts on one page. The first always shows the first set and is the source
// the others copy from; an empty list leaves the report untouched.
ReceiptSetup& ReceiptSetup::itemized_marks(const QList<ItemizedReceipt>& receipts) {
    if (!running() || !need_school() || receipts.isEmpty()) return *this;
    const ItemizedReceipt& first = receipts.first();
    const QList<ItemizedReceipt> others = receipts.mid(1);
    const QString how = mode();
    const auto hide_images = [&] {
        for (const ItemizedReceipt& r : receipts) {
            for (const QString& image : r.pictures) report_[image].visible = false;
            report_[r.stamp_picture].visible = false;
        }
    };
    const auto stamp_dates = [&] {
        if (cx_.pay_date != 1) return;
        for (const ItemizedReceipt& r : receipts) report_[r.stamp_date.date_label].visible = false;
        for (const ItemizedReceipt& r : receipts) report_[r.stamp_date.field].visible = true;
    };
    if (how == QLatin1String("2")) {
        for (int i = 0; i < 3; ++i) seal_text(school_text(cx_, kFirstSetNames[i]), {first.names[i]});
        for (const ItemizedReceipt& r : others) {
            for (int i = 0; i < 3; ++i) report_[r.names[i]].caption = report_[first.names[i]].caption;
            // The first set's caption is already in place, so a receipt that may use the second
            // set changes only when the flag is truly set.
            if (r.second_names && sub_title_is(true))
                for (int i = 0; i < 3; ++i) seal_text(school_text(cx_, kSecondSetNames[i]), {r.names[i]});
        }
        hide_images();
        for (const ItemizedReceipt& r : receipts)
            for (const QString& n : r.names) seal_box(report_[n], r.seal_top);
        stamp_dates();
    } else if (how == QLatin1String("3")) {
        for (const ItemizedReceipt& r : receipts)
            for (const QString& n : r.names) report_[n].visible = false;
        for (const ItemizedReceipt& r : receipts)
            for (const QString& c : r.stamp_box) report_[c].visible = false;
        const QVariantMap& school = *cx_.school;
        const QString stamp = picture_name(school, QStringLiteral("mast_pic4"));
        const auto signatures = [&](const ItemizedReceipt& r) {
            // A receipt marked for second pictures returns to the first set only when the flag is
            // stored as false; an unset flag leaves it on the second.
            const bool second = r.second_pictures && !sub_title_is(false);
            for (int i = 0; i < 3; ++i)
                if (!load_picture(r.pictures[i], picture_name(school, second ? kSecondSetPictures[i] : kFirstSetPictures[i])))
                    return false;
            return true;
        };
        // Receipts are loaded in pairs: the left one takes signatures and then stamp, the right
        // one stamp and then signatures. With three receipts, k = 0 handles the first two and k =
        // 2 handles the third alone, where the break avoids reading past the end.
        for (qsizetype k = 0; k < receipts.size(); k += 2) {
            const ItemizedReceipt& left = receipts[k];
            if (!signatures(left) || !load_picture(left.stamp_picture, stamp)) return *this;
            if (k + 1 == receipts.size()) break;
            const ItemizedReceipt& right = receipts[k + 1];
            if (!load_picture(right.stamp_picture, stamp) || !signatures(right)) return *this;
        }
    } else {
        // These captions must come first, because the loop below reads them back for each receipt
        // that keeps the first set.
        for (int i = 0; i < 3; ++i) report_[first.names[i]].caption = school_text(cx_, kFirstSetNames[i]);
        const bool first_set = sub_title_is(false);
        for (const ItemizedReceipt& r : others)
            for (int i = 0; i < 3; ++i)
                report_[r.names[i]].caption =
                    r.second_names && !first_set ? school_text(cx_, kSecondSetNames[i]) : report_[first.names[i]].caption;
        hide_images();
        stamp_dates();
    }
    return *this;
}

ReceiptSetup& ReceiptSetup::itemized_titles(const QList<ItemizedReceipt>& receipts) {
    // The first receipt's titles are the source for the others, so without them the whole step is
    // skipped. A later receipt without titles is passed over on its own.
    if (!running() || !need_school() || receipts.isEmpty() || !receipts.first().titles) return *this;
    const std::array<QString, 3>& first = *receipts.first().titles;
    signatory_titles(
        {{first[0], QStringLiteral("mast1")}, {first[1], QStringLiteral("mast2")}, {first[2], QStringLiteral("mast3")}},
        kNoTitleSuffix);
    for (const ItemizedReceipt& r : receipts.mid(1)) {
        if (!r.titles) continue;
        if (r.second_names)
            second_set_titles(*r.titles, first);
        else
            for (int i = 0; i < 3; ++i) report_[(*r.titles)[i]].caption = report_[first[i]].caption;
    }
    return *this;
}

ReceiptSetup& ReceiptSetup::group_titles(const QStringList& group1, const QStringList& group2) {
    if (!running()) return *this;
    // Group 2 is written before group 1, so a label named in both lists ends with the first title.
    // No school row is needed, as the titles come from the context.
    for (const QString& l : group2) report_[l].caption = cx_.band_title2.trimmed();
    for (const QString& l : group1) report_[l].caption = cx_.band_title1.trimmed();
    return *this;
}

ReceiptSetup& ReceiptSetup::copy_captions(const QList<CaptionCopy>& copies) {
    if (!running()) return *this;
    // Copies run in list order, so one entry may use a caption that an earlier entry has just
    // written.
    for (const CaptionCopy& c : copies) report_[c.to].caption = report_[c.from].caption;
    return *this;
}

ReceiptSetup& ReceiptSetup::title_colon(const QStringList& labels) {
    if (!running()) return *this;
    for (const QString& l : labels) {
        Control& c = report_[l];
        // The colon is appended to whatever is there, so running this twice on a label would give
        // two. Blank captions stay as they are.
        if (!c.caption.trimmed().isEmpty()) c.caption += QLatin1Char(':');
    }
    return *this;
}

ReceiptSetup& ReceiptSetup::collection_stamp(const QString& school_label) {
    if (!running() || !need_school()) return *this;
    report_[school_label].caption = school_text(cx_, QStringLiteral("SchName"));
    return *this;
}

ReceiptSetup& ReceiptSetup::step(const std::function<db::Outcome(Report&, const ReceiptContext&)>& rule) {
    if (!running()) return *this;
    // A failed rule enters the chain like any built-in failure: its description becomes the kept
    // error and later steps are skipped.
    if (const db::Outcome o = rule(report_, cx_); !o) fail(o.description);
    return *this;
}

QString ReceiptSetup::missing_controls() const { return report_.missing_text(); }

// Call this after the last step, since controls are found missing only when a step names them. A
// missing control fails the result under every policy and hides any set-up error. Otherwise the
// policy decides: Silent drops the error, Inform passes its text along as a note, and ToHost makes
// it the failed outcome.
SetupResult finish(const ReceiptSetup& setup, SetupErrors policy) {
    SetupResult r;
    const QString missing = setup.missing_controls();
    if (!missing.isEmpty()) {
        r.outcome = db::failed(missing);
        return r;
    }
    if (!setup.failed()) return r;
    switch (policy) {
        case SetupErrors::Silent: break;
        case SetupErrors::Inform: r.inform = setup.error(); break;
        case SetupErrors::ToHost: r.outcome = db::failed(setup.error()); break;
    }
    return r;
}

}  // namespace kiv::report::forms
