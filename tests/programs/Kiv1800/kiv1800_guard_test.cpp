// A page's save over a listing: links written by someone else in between, or a
// student or code deleted that a new link names, refuse the whole save and name
// the students; what is off the page, or the same link in another case, lets it through.
#include "kiv1800_core.h"

#include "db/database.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace {

QStringList links_now() {
    db::Connection c;
    db::Outcome o;
    QStringList out;
    for (const QVariantList& r :
         db::select_rows(c, QStringLiteral("select upper(StdID) || '-' || StsID from KIV14_StuStas order by 1"), {}, o))
        out << db::text(r[0]);
    EXPECT_TRUE(o.ok) << o.description.toStdString();
    return out;
}

TEST(Kiv1800Guard, ChangedLinksRefuseTheSaveAndNameTheirStudents) {
    struct Case {
        const char* what;
        const char* between;       // written after the listing
        QStringList named;         // ids of the students named, in the listing's order; none: the save goes through
        const char* gone = "";     // what the refusal names gone beside each student
        QStringList gone_at = {};  // the students it is named beside; none: all that are named
    } cases[] = {
        {"nothing written", "", {}},
        {"a link added", "insert into KIV14_StuStas values ('30001', 2)", {"30001"}},
        {"a link removed", "delete from KIV14_StuStas where StdID = '30002' and StsID = 2", {"30002"}},
        {"a link moved to another identity", "update KIV14_StuStas set StsID = 2 where StdID = '30001'", {"30001"}},
        {"two students",
         "insert into KIV14_StuStas values ('30003', 1); delete from KIV14_StuStas where StdID = '30002' and StsID = 2",
         {"30002", "30003"}},
        {"an identity off the page", "delete from KIV14_StuStas where StsID = 3", {}},
        {"the same link in another case", "update KIV14_StuStas set StdID = 'A0004' where StdID = 'a0004'", {}},
        // What a ticked link names is gone: its students are named with what is gone, no
        // link names a row gone.
        {"a ticked code deleted", "delete from KIV3_Status where StsID = 2", {"30001", "a0004"}, "身分別 2 身分2"},
        {"a ticked student deleted", "update KIV7_Student set DelMark = 1 where StdID = '30003'", {"30003"}, "學生"},
        {"a ticked student removed", "delete from KIV7_Student where StdID = '30003'", {"30003"}, "學生"},
        {"a ticked student and her code deleted",
         "delete from KIV7_Student where StdID = '30003'; delete from KIV3_Status where StsID = 1",
         {"30003"},
         "學生、身分別 1 身分1"},
        // The code removed as the suite removes it, its links with it: the students whose
        // listed links went are named, and beside them the one whose tick names the code gone.
        {"a ticked code deleted with its links",
         "delete from KIV14_StuStas where StsID = 1; delete from KIV3_Status where StsID = 1",
         {"30001", "30003", "a0004"},
         "身分別 1 身分1",
         {"30003"}},
    };
    const QList<qint64> page{1, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempRoot root;
        for (int s = 1; s <= 3; ++s) test::seed_status(s, QStringLiteral("身分%1").arg(s));
        test::seed_student({.id = QStringLiteral("30001"), .grade = 3, .seat = 1, .name = QStringLiteral("甲")});
        test::seed_student({.id = QStringLiteral("30002"), .grade = 3, .seat = 2, .name = QStringLiteral("乙")});
        test::seed_student({.id = QStringLiteral("30003"), .grade = 3, .seat = 3, .name = QStringLiteral("丙")});
        test::seed_student({.id = QStringLiteral("a0004"), .grade = 3, .seat = 4, .name = QStringLiteral("丁")});
        db::Connection conn;
        ASSERT_TRUE(db::exec(conn, QStringLiteral("insert into KIV14_StuStas values ('30001', 1), ('30002', 2), "
                                                  "('30002', 3), ('a0004', 1)"))
                        .ok);
        const p1800::PageBuild built = p1800::build_page(conn, {}, page);
        ASSERT_TRUE(built.outcome.ok);
        const p1800::ListedPage listed =
            p1800::listed_page(built, page, {{1, QStringLiteral("身分1")}, {2, QStringLiteral("身分2")}});
        ASSERT_EQ(listed.students.size(), 4);
        for (const QString& statement : QString::fromUtf8(c.between).split(u';', Qt::SkipEmptyParts))
            ASSERT_TRUE(db::exec(conn, statement).ok) << statement.toStdString();
        const QStringList before = links_now();

        const app::Ending e = p1800::save_page(
            conn, listed, page, {{QStringLiteral("30001"), 2}, {QStringLiteral("30003"), 1}, {QStringLiteral("a0004"), 2}});

        if (c.named.isEmpty()) {
            EXPECT_FALSE(e.failed) << e.text.toStdString();
            QStringList want{QStringLiteral("30001-2"), QStringLiteral("30003-1"), QStringLiteral("A0004-2")};
            if (before.contains(QStringLiteral("30002-3"))) want << QStringLiteral("30002-3");
            want.sort();
            EXPECT_EQ(links_now(), want);
        } else {
            QStringList labels;
            for (const QString& id : c.named)
                labels << (*c.gone && (c.gone_at.isEmpty() || c.gone_at.contains(id))
                               ? listed.labels.value(id) + QStringLiteral("(%1 已刪除)").arg(QString::fromUtf8(c.gone))
                               : listed.labels.value(id));
            EXPECT_EQ(e.text, app::Ending::changed_since_listed(labels).text);
            EXPECT_EQ(links_now(), before);
        }
    }
}

}  // namespace
