// Every write statement of src/ that puts a row naming another row (an identity
// code, an item, a group, a student) names that row's table in its condition,
// or is exempted by name with the reason its row is proven otherwise.

#include "core/write_references.h"

#include "db/schema.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

using namespace kiv;
using namespace kiv::test::writes;

namespace {

QString read_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QList<Named> schema_references() {
    QList<Named> out;
    for (const db::Reference& r : db::references()) out << Named{r.table, r.columns, r.names, r.live};
    return out;
}

// The tree's writes held against the schema's references and the exemption list.
QStringList check_references(const QString& root) {
    const Register r = read_register(read_file(root + QStringLiteral("/docs/WRITES.md")));
    QStringList faults;
    const QList<Exemption> exempt =
        read_exemptions(read_file(root + QStringLiteral("/tests/core/write_references_exempt.txt")), &faults);
    QStringList out;
    for (const QString& f : faults) out << QStringLiteral("unreadable exemption: ") + f;
    return out + unguarded(scan_tree(root, r.builders), schema_references(), exempt);
}

QString joined(const QStringList& l) { return l.join(QLatin1Char('\n')); }

}  // namespace

TEST(WriteReferences, EveryWriteOfAReferenceFindsTheRowItNames) {
    const QStringList faults = check_references(QStringLiteral(KIV_SOURCE_DIR));
    EXPECT_TRUE(faults.isEmpty()) << "writes that name a row they do not find:\n" << joined(faults).toStdString();
}

// Each table and column of a reference is one the schema has, and so is its key.
TEST(WriteReferences, TheSchemasReferencesNameItsColumnsAndKeys) {
    for (const db::Reference& r : db::references()) {
        SCOPED_TRACE(r.table.toStdString() + " -> " + r.names.toStdString());
        const db::Table* from = db::find_table(r.table);
        const db::Table* to = db::find_table(r.names);
        ASSERT_TRUE(from && to);
        ASSERT_EQ(r.columns.size(), r.keys.size());
        for (const QString& c : r.columns) EXPECT_TRUE(from->column(c)) << c.toStdString();
        for (const QString& k : r.keys) EXPECT_TRUE(to->column(k)) << k.toStdString();
        EXPECT_TRUE(!r.live || to->column(QStringLiteral("DelMark")));
    }
}

// What the check reads in a statement: the columns it writes, and whether its
// own text finds the row they name.
TEST(WriteReferences, AStatementWritingAReferenceWithoutItsConditionIsTold) {
    const QList<Named> refs = {
        {QStringLiteral("KIV14_StuStas"), {QStringLiteral("StsID")}, QStringLiteral("KIV3_Status"), false},
        {QStringLiteral("KIV14_StuStas"), {QStringLiteral("StdID")}, QStringLiteral("KIV7_Student"), true}};
    struct Case {
        const char* what;
        QString statement;
        QStringList told;  // the tables named without their condition
    };
    const QList<Case> cases = {
        {"values alone",
         QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES (?, ?)"),
         {QStringLiteral("KIV3_Status"), QStringLiteral("KIV7_Student")}},
        {"a column list put in at run time may hold any column",
         QStringLiteral("INSERT INTO KIV14_StuStas (%1) VALUES (%2)"),
         {QStringLiteral("KIV3_Status"), QStringLiteral("KIV7_Student")}},
        {"no column list writes every column",
         QStringLiteral("insert into KIV14_StuStas values (?, ?)"),
         {QStringLiteral("KIV3_Status"), QStringLiteral("KIV7_Student")}},
        {"both rows found, the student alive",
         QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) SELECT ?, ? WHERE EXISTS (SELECT 1 FROM KIV3_Status WHERE "
                        "StsID = ?) AND EXISTS (SELECT 1 FROM KIV7_Student WHERE StdID = ? AND DelMark = 0)"),
         {}},
        {"a student found but not asked to be alive",
         QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) SELECT s.StdID, ? FROM KIV7_Student s WHERE s.StdID = ? "
                        "AND ? IN (SELECT StsID FROM kiv3_status)"),
         {QStringLiteral("KIV7_Student (DelMark not read)")}},
        {"an update that moves a reference",
         QStringLiteral("UPDATE KIV14_StuStas SET StsID = ? WHERE StdID = ?"),
         {QStringLiteral("KIV3_Status")}},
        {"another table's update", QStringLiteral("update KIV8_Payment set StsID = ? where StdID = ?"), {}},
        {"a table's name only in the head is no condition",
         QStringLiteral("INSERT INTO KIV14_StuStas (StsID) VALUES (?)"),
         {QStringLiteral("KIV3_Status")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const QList<Found> found = {{QStringLiteral("src/a.cpp"), QStringLiteral("f"), QStringLiteral("X"), 1, k.statement}};
        QStringList told;
        for (const QString& line : unguarded(found, refs, {}))
            told << line.section(QStringLiteral(": names "), 1).section(QStringLiteral(" (line"), 0, 0);
        told.sort();
        EXPECT_EQ(joined(told).toStdString(), joined(k.told).toStdString());
    }
    // An exemption covers its statement and table only, and one that matches nothing is told.
    const QList<Found> found = {{QStringLiteral("src/a.cpp"), QStringLiteral("f"), QStringLiteral("INSERT INTO KIV14_StuStas"), 3,
                                 QStringLiteral("INSERT INTO KIV14_StuStas (StsID) VALUES (?)")}};
    const QList<Exemption> exempt = {
        {QStringLiteral("src/a.cpp"), QStringLiteral("f"), QStringLiteral("insert into KIV14_StuStas"),
         QStringLiteral("KIV3_Status"), QStringLiteral("copied")},
        {QStringLiteral("src/a.cpp"), QStringLiteral("g"), QStringLiteral("INSERT INTO KIV14_StuStas"),
         QStringLiteral("KIV3_Status"), QStringLiteral("gone")}};
    EXPECT_EQ(
        unguarded(found, refs, exempt),
        QStringList{QStringLiteral("exemption without its statement: src/a.cpp: g: INSERT INTO KIV14_StuStas: KIV3_Status")});
    QStringList faults;
    EXPECT_EQ(read_exemptions(QStringLiteral("# a note\nsrc/a.cpp: f: INSERT INTO T: KIV4_Item: why: and more\nsrc/b.cpp: f\n"),
                              &faults)
                  .size(),
              1);
    EXPECT_EQ(faults, QStringList{QStringLiteral("src/b.cpp: f")});
}

// On a copy of the tree, the amount insert that finds its item loses that
// condition: the check fails on it, by name.
TEST(WriteReferences, ACopyOfTheTreeWithAConditionTakenOutFails) {
    const QString root = QStringLiteral(KIV_SOURCE_DIR);
    QTemporaryDir copy;
    ASSERT_TRUE(copy.isValid());
    const QStringList wanted = {QStringLiteral("docs/WRITES.md"), QStringLiteral("tests/core/write_references_exempt.txt")};
    QStringList files = wanted;
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
    const QString target = QStringLiteral("src/programs/Kiv1600/kiv1600_core.cpp");
    const QString condition = QStringLiteral("and exists (select 1 from KIV4_Item where ItemID = ?4) ");
    bool changed = false;
    for (const QString& f : files) {
        QString text = read_file(root + QLatin1Char('/') + f);
        if (f == target) {
            ASSERT_EQ(text.count(condition), 1) << "the item condition of a new amount moved";
            text.remove(condition);
            changed = true;
        }
        const QString to = copy.path() + QLatin1Char('/') + f;
        QDir().mkpath(QFileInfo(to).path());
        QFile out(to);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
    }
    ASSERT_TRUE(changed);
    EXPECT_TRUE(check_references(root).isEmpty());
    const QStringList faults = check_references(copy.path());
    ASSERT_EQ(faults.size(), 1) << joined(faults).toStdString();
    EXPECT_TRUE(faults.first().startsWith(target)) << faults.first().toStdString();
    EXPECT_TRUE(faults.first().contains(QStringLiteral(": names KIV4_Item"))) << faults.first().toStdString();
}
