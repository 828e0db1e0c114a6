#pragma once
// What 2800's receipt layout tests share: the school row and a student's row
// their set-ups and runs read, and the look-ups into an opened layout and a
// printed page. Each test file names only the values its own cases turn on.

#include "kiv2800_layouts.h"

#include "report/page.h"
#include "report/report.h"

#include <QDate>
#include <QImage>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace kiv::p2800::layouts {

using report::forms::ReceiptContext;

inline QString u(const char* s) { return QString::fromUtf8(s); }

// `row` with the columns of `over` set (added or replaced).
inline QVariantMap with(QVariantMap row, const QVariantMap& over) {
    for (auto it = over.cbegin(); it != over.cend(); ++it) row[it.key()] = it.value();
    return row;
}

// A school row with both sets of signatories, no seal pictures, seals as names:
// `mine` is what a test file's school differs in, `over` what one case changes.
inline QVariantMap school_row(const QVariantMap& mine = {}, const QVariantMap& over = {}) {
    const QVariantMap base{{"SchName", u("測試國民小學")},
                           {"Term", u("一")},
                           {"Annual", u("102")},
                           {"PayBasis", u("教育部函")},
                           {"print_select", u("1")},
                           {"Presidet", u("王大明")},
                           {"Treasure", u("李四")},
                           {"Cashier", u("陳小華")},
                           {"mast1", u("校長")},
                           {"mast2", u("會計")},
                           {"mast3", u("出納")},
                           {"mast_pic1", u("")},
                           {"mast_pic2", u("")},
                           {"mast_pic3", u("")},
                           {"mast_pic4", u("")},
                           {"IsUseSubTitle", 0},
                           {"Mast11", u("董事長")},
                           {"Mast12", u("  ")},
                           {"Mast13", u("")},
                           {"Mast11_Name", u("張三")},
                           {"Mast12_Name", u("")},
                           {"Mast13_Name", u("趙六七")},
                           {"Mast11_Pic", u("")},
                           {"Mast12_Pic", u("")},
                           {"Mast13_Pic", u("")}};
    return with(with(base, mine), over);
}

// A student's row of the receipt table: seat `seat` of grade 3 class 1 with a
// serial; `items` gives the debit date, the items and the totals.
inline QVariantMap student_row(int seat, const QVariantMap& items) {
    return with({{"Grade", 3},
                 {"Grade_name", u("三")},
                 {"Clsid", 1},
                 {"Clsid_NAME", u("1")},
                 {"Seatno", seat},
                 {"Stdname", u("王小明")},
                 {"autonum", u("A 00001")}},
                items);
}

// The layout opened and set up for the context; it must open, and with a school
// row it tells nothing first.
inline report::Report opened(const QString& name, const ReceiptContext& cx = {}) {
    OpenedReceipt o = open_receipt(name, cx);
    EXPECT_TRUE(o.report) << name.toStdString() << ": " << o.report.outcome().description.toStdString();
    if (cx.school) {
        EXPECT_TRUE(o.inform.isEmpty()) << name.toStdString() << ": " << o.inform.toStdString();
    }
    return o.report ? std::move(*o.report) : report::Report(report::Layout{});
}
inline report::Report opened(const char* name, const ReceiptContext& cx = {}) { return opened(QLatin1String(name), cx); }

inline QSet<QString> names(const report::Report& r) {
    QSet<QString> s;
    for (const report::Control& c : r.layout().detail.controls) s.insert(c.name);
    return s;
}

inline QSet<QString> hidden(const report::Report& r) {
    QSet<QString> s;
    for (const report::Control& c : r.layout().detail.controls)
        if (!c.visible) s.insert(c.name);
    return s;
}

inline QString caption(const report::Report& r, const QString& name) {
    const report::Control* c = r.find(name);
    return c ? c->caption : QStringLiteral("<none>");
}

// The text a printed page shows for the named control.
inline QString text_of(const report::Page& p, const QString& name) {
    const report::Item* it = p.find(name);
    return it ? it->text() : QStringLiteral("<none>");
}

// A small picture file `name`.png in `dir`, to stand for a seal.
inline QString picture_file(const QTemporaryDir& dir, const QString& name) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::darkRed);
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(img.save(path)) << path.toStdString();
    return path;
}

}  // namespace kiv::p2800::layouts
