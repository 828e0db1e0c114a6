/*
 * Fills a notice layout in a single pass and judges it only at the end. The layout's own name
 * picks a table of element names, and each list in that table is written with one text from the
 * school row or the host's context. A seal that cannot be shown is hidden and does not stop the
 * notice, while a name the layout lacks turns the whole run into a failure. Opening a notice runs
 * this pass on a fresh report and hands the report over only when it succeeds.
 */
#include "report/forms/notice_setup.h"

#include "report/school_row.h"

#include <QFileInfo>

namespace kiv::report::forms {
namespace {

// Each list names the elements that receive the same value. In a split form the lists run in
// parallel, one entry per part, except part1 and part2, which hold one title element each.
struct Parts {
    QStringList school, year, term, title, name, seal, part1, part2;
};

// A form that is not split has empty part1 and part2 lists, so the loops over them do nothing and
// the typed part titles are ignored.
Parts parts_of(bool split) {
    if (!split)
        return {{QStringLiteral("Label3")},
                {QStringLiteral("Label13")},
                {QStringLiteral("Label15")},
                {QStringLiteral("Label35")},
                {QStringLiteral("Label12")},
                {QStringLiteral("Image9")},
                {},
                {}};
    return {{QStringLiteral("Label3"), QStringLiteral("Label27")},
            {QStringLiteral("Label13"), QStringLiteral("Label28")},
            {QStringLiteral("Label15"), QStringLiteral("Label30")},
            {QStringLiteral("Label35"), QStringLiteral("Label24")},
            {QStringLiteral("Label12"), QStringLiteral("Label25")},
            {QStringLiteral("Image9"), QStringLiteral("Image1")},
            {QStringLiteral("Label32")},
            {QStringLiteral("Label33")}};
}

}  // namespace

bool is_split_notice(const QString& name) {
    return name.compare(kFailureNoticeSplit, Qt::CaseInsensitive) == 0 ||
           name.compare(kTransferNoticeSplit, Qt::CaseInsensitive) == 0;
}

QStringList notice_setup_labels(const QString& report_name) {
    const Parts p = parts_of(is_split_notice(report_name));
    return p.school + p.year + p.term + p.title + p.name + p.seal + p.part1 + p.part2;
}

db::Outcome run_notice_setup(Report& r, const NoticeContext& cx) {
    const Parts p = parts_of(is_split_notice(r.layout().name));
    auto put = [&](const QStringList& labels, const QString& text) {
        for (const QString& n : labels) r[n].caption = text;
    };
    put(p.school, text_of(cx.school, QStringLiteral("SchName")));
    put(p.term, text_of(cx.school, QStringLiteral("Term")));
    put(p.year, text_of(cx.school, QStringLiteral("Annual")));
    // Visibility is set both ways, so the result does not depend on the layout's initial state.
    // The captions of hidden labels are left alone.
    for (const QString& n : p.title + p.name) r[n].visible = cx.signatory;
    if (cx.signatory) {
        put(p.name, text_of(cx.school, QStringLiteral("Presidet")));
        put(p.title, text_of(cx.school, QStringLiteral("mast1")));
    }
    put(p.part2, cx.part_title2.trimmed());
    put(p.part1, cx.part_title1.trimmed());

    const QString seal = text_of(cx.school, QStringLiteral("mast_pic5"));
    bool shown = false;
    if (!seal.isEmpty()) {
        if (QFileInfo::exists(seal)) {
            // A file that holds no picture: the notices print without the seal.
            shown = true;
            // The load stands before the && so that every image is tried even after one fails. One
            // failure hides them all: if Image9 fails and Image1 loads, both end up hidden.
            for (const QString& n : p.seal) shown = r.load_picture(n, seal).ok && shown;
        } else if (cx.notify) {
            cx.notify(QStringLiteral("找不到小官章檔案路徑") + seal);
        }
    }
    for (const QString& n : p.seal) r[n].visible = shown;

    // This has to come after the last element access, because the report collects the missing
    // names as the elements are looked up.
    if (r.missing().isEmpty()) return {};
    return db::failed(r.missing_text());
}

db::Read<Report> open_notice(const QString& report_name, const NoticeContext& cx) {
    auto r = Report::open(report_name);
    if (!r) return r;
    Report report = std::move(r).value();
    if (db::Outcome o = run_notice_setup(report, cx); !o) return db::Read<Report>::failed(o);
    return report;
}

}  // namespace kiv::report::forms
