// Every write statement of src/ that puts a row naming another row (an identity
// code, an item, a group, a student) names that row's table in its condition,
// or is exempted by name with the reason its row is proven otherwise.

#include "core/write_references.h"

#include "db/schema.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace kiv;
using namespace kiv::test::writes;

namespace {

// A file that cannot be opened reads as an empty text, the same as an empty file. For the
// exemption list that means no exemptions, so the statements it covered would be told by name.
QString read_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// Copies the schema's references into the form unguarded() takes, so a reference added to the
// schema is checked with no change here. The members are set by position: table and names are both
// strings, columns and keys both lists, so a swapped pair would still compile and hold the wrong
// table to the wrong key.
QList<Named> schema_references() {
    QList<Named> out;
    for (const db::Reference& r : db::references()) out << Named{r.table, r.columns, r.names, r.keys, r.live};
    return out;
}

// The tree's writes held against the schema's references and the exemption list.
QStringList check_references(const QString& root) {
    const Register r = read_register(read_file(root + QStringLiteral("/docs/WRITES.md")));
    QStringList faults;
    // read_exemptions leaves a line it cannot read out of the list and puts it in faults. The
    // statement that line was meant to cover is then told by unguarded() too, so one bad line can
    // show up as two differences.
    const QList<Exemption> exempt =
        read_exemptions(read_file(root + QStringLiteral("/tests/core/write_references_exempt.txt")), &faults);
    QStringList out;
    for (const QString& f : faults) out << QStringLiteral("unreadable exemption: ") + f;
    return out + unguarded(scan_tree(root, r.builders), schema_references(), exempt);
}

QString joined(const QStringList& l) { return l.join(QLatin1Char('\n')); }

}  // namespace

// An empty result says two things: each scanned write of a reference finds its row or has an
// exemption, and each exemption still matches such a write. A write that comes to find its row
// therefore fails here until its exemption is taken out.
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
        // Both pointers are read below, so an unknown table has to end the test here; the trace
        // above names the reference it came from.
        ASSERT_TRUE(from && to);
        ASSERT_EQ(r.columns.size(), r.keys.size());
        for (const QString& c : r.columns) EXPECT_TRUE(from->column(c)) << c.toStdString();
        for (const QString& k : r.keys) EXPECT_TRUE(to->column(k)) << k.toStdString();
        // A live reference is one whose found row must also read DelMark = 0, so the table it
        // names needs that column; for the others the first half of the condition passes without
        // looking.
        EXPECT_TRUE(!r.live || to->column(QStringLiteral("DelMark")));
    }
}

// What the check reads in a statement: the columns it writes, and whether its
// own text finds the row they name.
TEST(WriteReferences, AStatementWritingAReferenceWithoutItsConditionIsTold) {
    // Two references out of one table: StsID names KIV3_Status, whose row need only be found, and
    // StdID names KIV7_Student, whose row must be found alive. A statement that writes both
    // columns can so be told twice, one that writes StsID alone at most once.
    const QList<Named> refs = {{QStringLiteral("KIV14_StuStas"),
                                {QStringLiteral("StsID")},
                                QStringLiteral("KIV3_Status"),
                                {QStringLiteral("StsID")},
                                false},
                               {QStringLiteral("KIV14_StuStas"),
                                {QStringLiteral("StdID")},
                                QStringLiteral("KIV7_Student"),
                                {QStringLiteral("StdID")},
                                true}};
    // told holds what is left of each line once its place is cut off, in sorted order, since the
    // result is sorted before it is compared. An empty list means the statement passes for both
    // references or does not write them.
    struct Case {
        const char* what;
        QString statement;
        QStringList told;  // the tables named without their condition
    };
    // Take the student found but not asked to be alive. The IN group selects StsID, the key
    // itself, from kiv3_status, and table names match in either case, so the code is found.
    // KIV7_Student is read in the statement's own scope: s.StdID = ? compares the key, but no
    // DelMark = 0 stands there, hence the note. An OR spoils a find when it stands at the level of
    // the select or of a group around it; (? = 0 OR ? = 1) is a group beside it, so nothing is
    // told.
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
        {"a row found only where it is not there",
         QStringLiteral(
             "INSERT INTO KIV14_StuStas (StsID) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM KIV3_Status WHERE StsID = ?)"),
         {QStringLiteral("KIV3_Status")}},
        {"a row found inside a condition turned around",
         QStringLiteral("INSERT INTO KIV14_StuStas (StsID) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM KIV4_Item WHERE "
                        "EXISTS (SELECT 1 FROM KIV3_Status WHERE StsID = ?))"),
         {QStringLiteral("KIV3_Status")}},
        {"a code taken from a list it is not in",
         QStringLiteral("INSERT INTO KIV14_StuStas (StsID) SELECT ? WHERE ? NOT IN (SELECT StsID FROM KIV3_Status)"),
         {QStringLiteral("KIV3_Status")}},
        {"the table and DelMark named in strings",
         QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) SELECT ?, ? WHERE ? <> 'from KIV3_Status' AND "
                        "EXISTS (SELECT 1 FROM KIV7_Student WHERE StdID = ? AND 'DelMark = 0' <> '')"),
         {QStringLiteral("KIV3_Status"), QStringLiteral("KIV7_Student (DelMark not read)")}},
        {"the table read, not over its key",
         QStringLiteral("INSERT INTO KIV14_StuStas (StsID) SELECT ? WHERE (SELECT count(*) FROM KIV3_Status) > 0"),
         {QStringLiteral("KIV3_Status")}},
        {"DelMark read beside the sub-select that finds the student",
         QStringLiteral("INSERT INTO KIV14_StuStas (StdID) SELECT ? WHERE EXISTS (SELECT 1 FROM KIV7_Student WHERE StdID = ?) "
                        "AND NOT EXISTS (SELECT 1 FROM KIV14_StuStas WHERE DelMark = 0)"),
         {QStringLiteral("KIV7_Student (DelMark not read)")}},
        {"a row found, or not: an OR beside its EXISTS",
         QStringLiteral(
             "INSERT INTO KIV14_StuStas (StsID) SELECT ? WHERE ? = 0 OR EXISTS (SELECT 1 FROM KIV3_Status WHERE StsID = ?)"),
         {QStringLiteral("KIV3_Status")}},
        {"a row found by its key, or any row",
         QStringLiteral(
             "INSERT INTO KIV14_StuStas (StsID) SELECT ? WHERE EXISTS (SELECT 1 FROM KIV3_Status WHERE StsID = ? OR 1 = 1)"),
         {QStringLiteral("KIV3_Status")}},
        {"an OR inside a condition of its own beside the row found",
         QStringLiteral("INSERT INTO KIV14_StuStas (StsID) SELECT ? WHERE EXISTS (SELECT 1 FROM KIV3_Status WHERE StsID = ?) "
                        "AND (? = 0 OR ? = 1)"),
         {}},
        {"the code compared with itself finds any code",
         QStringLiteral(
             "INSERT INTO KIV14_StuStas (StsID) SELECT ? WHERE EXISTS (SELECT 1 FROM KIV3_Status WHERE StsID = StsID)"),
         {QStringLiteral("KIV3_Status")}},
        {"the code selected under EXISTS finds any code",
         QStringLiteral("INSERT INTO KIV14_StuStas (StsID) SELECT ? WHERE EXISTS (SELECT StsID FROM KIV3_Status)"),
         {QStringLiteral("KIV3_Status")}},
        {"the live students selected, each writing her own key",
         QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) SELECT StdID, ? FROM KIV7_Student WHERE DelMark = 0 "
                        "AND EXISTS (SELECT 1 FROM KIV3_Status k WHERE k.StsID = ?)"),
         {}},
        {"a join over the key, the student live",
         QStringLiteral("INSERT INTO KIV14_StuStas (StdID) SELECT s.StdID FROM KIV1_x x JOIN KIV7_Student s ON s.StdID = x.StdID "
                        "WHERE coalesce(s.DelMark, 0) = 0"),
         {}},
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
}

// An exemption covers one statement, told by its fingerprint, and one table;
// one that matches nothing is told, and so is a line that names no fingerprint
// or gives no sentence for its reason.
TEST(WriteReferences, AnExemptionCoversOneStatementForAReasonGiven) {
    const QList<Named> refs = {{QStringLiteral("KIV14_StuStas"),
                                {QStringLiteral("StsID")},
                                QStringLiteral("KIV3_Status"),
                                {QStringLiteral("StsID")},
                                false}};
    // Both texts get the same function and the same head, INSERT INTO KIV14_StuStas, so an
    // exemption can tell them apart by the fingerprint alone.
    const QString copied = QStringLiteral("INSERT INTO KIV14_StuStas (StsID) VALUES (?)");
    const QString second = QStringLiteral("INSERT INTO KIV14_StuStas (StsID, StdID) VALUES (?, ?)");
    const auto found = [](const QString& text, int line) {
        return Found{QStringLiteral("src/a.cpp"),
                     QStringLiteral("f"),
                     QStringLiteral("INSERT INTO KIV14_StuStas"),
                     line,
                     text,
                     {},
                     {},
                     fingerprint(text)};
    };
    QStringList faults;
    // One arg() fills each %1 with the same fingerprint. The note is skipped. The next two lines
    // can be read; the first has a colon inside its reason, which is joined together again. The
    // other four are faults: no fingerprint after the statement; a reason of one letter, which
    // counts as no word since a word needs two; four such words and no full stop; two parts where
    // five are needed.
    const QList<Exemption> exempt = read_exemptions(
        QStringLiteral("# a note\n"
                       "src/a.cpp: f: insert into KIV14_StuStas %1: KIV3_Status: copied from rows that name the code: and more.\n"
                       "src/a.cpp: g: INSERT INTO KIV14_StuStas %1: KIV3_Status: the run reads the code in its transaction.\n"
                       "src/a.cpp: f: INSERT INTO KIV14_StuStas: KIV3_Status: no fingerprint names the statement it covers.\n"
                       "src/a.cpp: f: INSERT INTO KIV14_StuStas %1: KIV3_Status: x\n"
                       "src/a.cpp: f: INSERT INTO KIV14_StuStas %1: KIV3_Status: a reason without its stop\n"
                       "src/b.cpp: f\n")
            .arg(fingerprint(copied)),
        &faults);
    ASSERT_EQ(exempt.size(), 2);
    EXPECT_EQ(exempt.first().why, QStringLiteral("copied from rows that name the code: and more."));
    EXPECT_EQ(faults.size(), 4) << joined(faults).toStdString();
    // The statement at 3 matches the first exemption, insert into and INSERT INTO being compared
    // in upper case. The one at 4 has another fingerprint and is told. The exemption for g matches
    // no statement, as both stand in f, and follows at the end with its fingerprint and table.
    EXPECT_EQ(joined(unguarded({found(copied, 3), found(second, 4)}, refs, exempt)),
              joined({QStringLiteral("src/a.cpp: f: INSERT INTO KIV14_StuStas: names KIV3_Status ") + fingerprint(second) +
                          QStringLiteral(" (line 4)"),
                      QStringLiteral("exemption without its statement: src/a.cpp: g: INSERT INTO KIV14_StuStas ") +
                          fingerprint(copied) + QStringLiteral(": KIV3_Status")}));
}

namespace {

// What a maintainer does when the register's test names a statement's new
// fingerprint: the entry of that function and statement takes it.
void follow_fingerprints(const QString& root) {
    // A changed statement shows up as two differences: its entry gone with the old fingerprint,
    // and the statement without an entry under the new one. The groups are greedy, so a line is
    // split at its last two colons followed by a space; IdentityLinks::IdentityLinks has none and
    // stays whole.
    static const QRegularExpression gone(QStringLiteral("^statement gone: (.+): (.+): (.+) (#[0-9a-f]{6})$"));
    static const QRegularExpression fresh(QStringLiteral("^no entry \\(line \\d+\\): (.+): (.+): (.+) (#[0-9a-f]{6})$"));
    // Old and new fingerprints meet by file and function, joined with a tab; the statement is no
    // part of the key. QHash::insert replaces the value of a key it already has, so an edit to be
    // followed must change one statement of a function at a time, or the last difference wins.
    QHash<QString, QString> was, now;
    for (const QString& d : check_tree(root)) {
        if (const auto m = gone.match(d); m.hasMatch()) was.insert(m.captured(1) + '\t' + m.captured(2), m.captured(4));
        if (const auto m = fresh.match(d); m.hasMatch()) now.insert(m.captured(1) + '\t' + m.captured(2), m.captured(4));
    }
    const QString path = root + QStringLiteral("/docs/WRITES.md");
    QStringList lines = read_file(path).split(QLatin1Char('\n'));
    QString section;
    for (QString& line : lines) {
        // A heading names the source file whose entries follow, and it holds until the next
        // heading: the same function name under another file is left alone.
        if (line.startsWith(QStringLiteral("## "))) section = line.mid(3).trimmed();
        // A row is changed when its file and function match and a new fingerprint is known for
        // them. The old one is looked for between its backquotes, so rows of that function with
        // another fingerprint stay as they are. A statement that is gone with nothing in its place
        // has no value in now, and its row stays to be told again.
        for (auto it = was.cbegin(); it != was.cend(); ++it) {
            const QString file = it.key().section(QLatin1Char('\t'), 0, 0), function = it.key().section(QLatin1Char('\t'), 1);
            if (section == file && line.startsWith(QStringLiteral("| ") + function + QStringLiteral(" |")) &&
                now.contains(it.key()))
                line.replace(QLatin1Char('`') + it.value() + QLatin1Char('`'),
                             QLatin1Char('`') + now.value(it.key()) + QLatin1Char('`'));
        }
    }
    // The whole register is written again, so its old text is dropped first. ASSERT_TRUE returns
    // from this function only: the caller goes on to its check with the failure noted.
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(lines.join(QLatin1Char('\n')).toUtf8());
}

}  // namespace

namespace {

// Register runs check_tree, References runs check_references; a mutation is held against one of
// them.
enum class Check { Register, References };

// A change of a copy of the tree and what one check tells of it.
struct Mutation {
    const char* what;
    // Each edit gives a file under the root, the text to find and the text to put there, {} taking
    // it out. The text to find is source as it stands in the file, quotes and line ends included,
    // so a change of layout there must be followed here.
    QList<Edit> edits;
    // For the register's check: once the entry carries the new fingerprint, the changed statement
    // is no longer told just for being new, and what is told has to come from its guard.
    bool follow;  // the fingerprints the register's test names put in first
    Check check;
    // Must not be empty, since any text contains the empty one. Two entries spell out a position,
    // 85 and 314, which moves when lines are added above it.
    QString told;  // some words of the difference the check tells
};

// Several mutations leave the words of a condition standing somewhere else, in the delete beside
// the update, in a string, in a count(*), so a check that just searched the function for them
// would pass. They have to be told from the statement itself.
QList<Mutation> tree_mutations() {
    const QString k1600 = QStringLiteral("src/programs/Kiv1600/kiv1600_core.cpp");
    const QString k1800 = QStringLiteral("src/programs/Kiv1800/kiv1800_core.cpp");
    const QString k1200 = QStringLiteral("src/programs/Kiv1200/kiv1200_core.cpp");
    const QString k2210 = QStringLiteral("src/programs/Kiv2210/kiv2210_core.cpp");
    const QString k4100 = QStringLiteral("src/programs/Kiv4100/kiv4100_core.cpp");
    const QString k6400 = QStringLiteral("src/programs/Kiv6400/kiv6400_core.cpp");
    const QString k6500 = QStringLiteral("src/programs/Kiv6500/kiv6500_core.cpp");
    const QString k6700 = QStringLiteral("src/programs/Kiv6700/kiv6700_core.cpp");
    const QString links = QStringLiteral("src/common/collection/identity_links.cpp");
    const QString writes = QStringLiteral("docs/WRITES.md");
    const QString exempt = QStringLiteral("tests/core/write_references_exempt.txt");
    // The start of a function, used as an anchor: the edit puts a new function before it and
    // repeats the anchor after it, so delete_links itself is unchanged.
    const QString end_1800 = QStringLiteral("app::Ending delete_links(");
    // The quotes belong to the text, as this is a piece of a C++ literal in the source. One
    // mutation turns a copy of it with QString::replace, which works in place; two others put a
    // string or a count(*) where it stood. In all three finding() no longer finds the row, so the
    // told line says names KIV3_Status without the DelMark note.
    const QString status_found = QStringLiteral("\"AND EXISTS (SELECT 1 FROM KIV3_Status WHERE StsID = ?2) \"");
    // Take the update's guard: the words "where %1 and ItemAmt is ?" also stand in the delete
    // after it, so the text to find runs on to "const QString remove", which opens the delete, and
    // so picks the update. The delete's own mutation starts at "delete from" instead. With a guard
    // gone or an OR added the statement's text changes, and its fingerprint with it, which is why
    // these are followed.
    return {
        {"an amount insert's item condition taken out",
         {{k1600, QStringLiteral("and exists (select 1 from KIV4_Item where ItemID = ?4) "), {}}},
         true,
         Check::References,
         k1600 + QStringLiteral(": write_amounts: INSERT INTO KIV13_ClsGrpItem: names KIV4_Item")},
        {"an update's guard taken out, the delete beside it holding the same words",
         {{k1600, QStringLiteral("where %1 and ItemAmt is ?\").arg(row);\n    const QString remove"),
           QStringLiteral("where %1\").arg(row);\n    const QString remove")}},
         true,
         Check::Register,
         QStringLiteral("guard `ItemAmt is ?` not in the statement")},
        {"an update's guard kept, an OR beside it",
         {{k1600, QStringLiteral("where %1 and ItemAmt is ?\").arg(row);\n    const QString remove"),
           QStringLiteral("where %1 and ItemAmt is ? or 1 = 1\").arg(row);\n    const QString remove")}},
         true,
         Check::Register,
         QStringLiteral("guard `ItemAmt is ?` beside an OR that writes without it")},
        {"the delete's guard taken out, the update beside it holding the same words",
         {{k1600, QStringLiteral("\"delete from KIV13_ClsGrpItem where %1 and ItemAmt is ?\""),
           QStringLiteral("\"delete from KIV13_ClsGrpItem where %1\"")}},
         true,
         Check::Register,
         QStringLiteral("guard `ItemAmt is ?` not in the statement")},
        {"a named guard's constant loses a condition",
         {{QStringLiteral("src/programs/Kiv2210/kiv2210_core.cpp"),
           QStringLiteral("kRemovable = QStringLiteral(\" AND coalesce(PayStas, 0) = 0 AND PreWay <> ? AND lock_data = ?\")"),
           QStringLiteral("kRemovable = QStringLiteral(\" AND PreWay <> ? AND lock_data = ?\")")}},
         false,
         Check::Register,
         QStringLiteral("remove_students: DELETE FROM KIV8_Payment")},
        {"a named guard's constant left out of its statement, still used beside it",
         {{QStringLiteral("src/programs/Kiv2210/kiv2210_core.cpp"),
           QStringLiteral("\"DELETE FROM KIV8_Payment WHERE TranDay = ? AND GrpID = ? AND StdID = ?\") + kRemovable"),
           QStringLiteral("\"DELETE FROM KIV8_Payment WHERE TranDay = ? AND GrpID = ? AND StdID = ?\")")}},
         false,
         Check::Register,
         QStringLiteral("guard `kRemovable` not in the statement")},
        {"a named guard's constant emptied",
         {{QStringLiteral("src/programs/Kiv2320/kiv2320_core.cpp"),
           QStringLiteral(
               "kStillListed = QStringLiteral(\" AND (coalesce(PayStas, 0) <> 0) = ? AND coalesce(FailFac, '') = ?\")"),
           QStringLiteral("kStillListed = QString()")}},
         false,
         Check::Register,
         QStringLiteral("guard `kStillListed`: the cell names no condition its definition holds")},
        {"a named guard's function loses the listed state",
         {{QStringLiteral("src/programs/Kiv4100/kiv4100_core.cpp"),
           QStringLiteral("QStringLiteral(\" where StdID = ? and TranDay = ? and GrpID = ?\") + page_state(page, {})"),
           QStringLiteral("QStringLiteral(\" where StdID = ? and TranDay = ? and GrpID = ?\")")}},
         false,
         Check::Register,
         QStringLiteral("guard `page_state` not in the statement")},
        {"a second, identical write_changed in a listed function",
         {{QStringLiteral("src/programs/Kiv1400/kiv1400_core.cpp"),
           QStringLiteral("    return db::write_changed(c, loaded, columns_of(f));"),
           QStringLiteral("    return db::write_changed(c, loaded, columns_of(f));\n"
                          "    return db::write_changed(c, loaded, columns_of(f));")}},
         false,
         Check::Register,
         QStringLiteral("a builder used twice alike")},
        {"a second write_changed of other values in a listed function",
         {{QStringLiteral("src/programs/Kiv1400/kiv1400_core.cpp"),
           QStringLiteral("    return db::write_changed(c, loaded, columns_of(f));"),
           QStringLiteral("    static_cast<void>(db::write_changed(c, loaded, {}));\n"
                          "    return db::write_changed(c, loaded, columns_of(f));")}},
         false,
         Check::Register,
         QStringLiteral("no entry (line 85): src/programs/Kiv1400/kiv1400_core.cpp: save: db::write_changed")},
        {"a listed statement filed again as a run without its guard",
         {{QStringLiteral("src/common/app/accounts.cpp"), QStringLiteral("WHERE Userid = ? AND Passwd IS ?\")"),
           QStringLiteral("WHERE Userid = ?\")")},
          {QStringLiteral("src/common/app/accounts.cpp"), QStringLiteral("{hash, account.userid, account.passwd}"),
           QStringLiteral("{hash, account.userid}")},
          {writes, QStringLiteral("`#5ce403` | listed | `Passwd IS ?` |"), QStringLiteral("`#5ce403` | run | |")}},
         true,
         Check::Register,
         QStringLiteral("run outside a transaction, with no condition of its own")},
        {"a function its caller guards run from a new caller",
         {{k1800, end_1800,
           QStringLiteral("db::Outcome again(db::Connection& c, const QStringList& s, const QList<qint64>& p, "
                          "const QList<Link>& l, QStringList& g) {\n    return write_page_links(c, s, p, l, g);\n}\n\n") +
               end_1800}},
         false,
         Check::Register,
         QStringLiteral("run by again (") + k1800},
        {"the identity links used from a new function",
         {{k1800, end_1800,
           QStringLiteral("db::Outcome link_again(db::Connection& c) {\n    collection::IdentityLinks more(c);\n"
                          "    return more.add(QVariant(), 0);\n}\n\n") +
               end_1800}},
         false,
         Check::Register,
         k1800 + QStringLiteral(": link_again: collection::IdentityLinks")},
        {"the identity code's EXISTS turned NOT EXISTS",
         {{links, status_found, QString(status_found).replace(QStringLiteral("AND EXISTS"), QStringLiteral("AND NOT EXISTS"))}},
         true,
         Check::References,
         links + QStringLiteral(": IdentityLinks::IdentityLinks: INSERT INTO KIV14_StuStas: names KIV3_Status")},
        {"the identity code named in a string, no row found",
         {{links, status_found, QStringLiteral("\"AND ?2 <> 'KIV3_Status' \"")}},
         true,
         Check::References,
         QStringLiteral(": names KIV3_Status")},
        {"the identity codes counted, not the code found by its key",
         {{links, status_found, QStringLiteral("\"AND (SELECT count(*) FROM KIV3_Status) > 0 \"")}},
         true,
         Check::References,
         QStringLiteral(": names KIV3_Status")},
        {"the student found, DelMark named outside the sub-select that finds her",
         {{links, QStringLiteral("WHERE StdID = ?1 AND DelMark = 0) "),
           QStringLiteral("WHERE StdID = ?1) AND 'DelMark = 0' <> '' ")}},
         true,
         Check::References,
         QStringLiteral(": names KIV7_Student (DelMark not read)")},
        // A count that refuses a row changed since, made inert each way it can be.
        {"a count taken out of its function",
         {{k2210,
           QStringLiteral("            if (r.rows_affected == 0) {\n                changed << l;\n                continue;\n   "
                          "         }\n"),
           {}}},
         false,
         Check::Register,
         QStringLiteral("count `r.rows_affected == 0` not in the function")},
        {"a count's cell taken out of a counted listed row",
         {{writes, QStringLiteral(" `r.rows_affected == 0` |"), QStringLiteral(" |")}},
         false,
         Check::Register,
         QStringLiteral("listed and counted, its count named nowhere (line 314): ") + k2210},
        {"a count decided by a constant beside it",
         {{k6500, QStringLiteral("if (o.rows_affected != 1) return"),
           QStringLiteral("if (false && o.rows_affected != 1) return")}},
         false,
         Check::Register,
         QStringLiteral("count `o.rows_affected != 1` decided by a constant beside it")},
        {"a helper's count whose branch does nothing",
         {{k4100, QStringLiteral("if (o && o.rows_affected != 1) changed << label_of(r);"),
           QStringLiteral("if (o && o.rows_affected != 1) {}")}},
         false,
         Check::Register,
         QStringLiteral("count `update_listed: o.rows_affected != 1` its branch does nothing")},
        {"a returned count made constant",
         {{QStringLiteral("src/common/collection/item_listing.cpp"), QStringLiteral("{o.rows_affected == 1 ? Finish::Written"),
           QStringLiteral("{true || o.rows_affected == 1 ? Finish::Written")}},
         false,
         Check::Register,
         QStringLiteral("count `PaymentRule::updated: o.rows_affected == 1` decided by a constant beside it")},
        {"a count that reads the outcome of another statement",
         {{k6400,
           QStringLiteral(
               "            w = db::exec(c,\n                         QStringLiteral(\"update KIV7_Student set PreGrd"),
           QStringLiteral("            const db::Outcome moved = db::exec(c,\n                         QStringLiteral(\"update "
                          "KIV7_Student set PreGrd")}},
         false,
         Check::Register,
         QStringLiteral("count `w.rows_affected != 1` `w` is not the statement's outcome there")},
        {"a count read after its outcome was given another's",
         {{k6700, QStringLiteral("            if (o && o.rows_affected != 1) changed << app::gone_beside"),
           QStringLiteral("            o = db::exec(c, QStringLiteral(\"select 1\"));\n"
                          "            if (o && o.rows_affected != 1) changed << app::gone_beside")}},
         false,
         Check::Register,
         QStringLiteral("count `o.rows_affected != 1` `o` is not the statement's outcome there")},
        {"a counting helper no longer handed the outcome",
         {{k1200, QStringLiteral("return tally(db::exec(c, sql, params), name, g);"),
           QStringLiteral("return g.take(db::exec(c, sql, params));")}},
         false,
         Check::Register,
         QStringLiteral("count `tally: o.rows_affected < 1`: `tally` neither takes nor runs the statement")},
        {"an exemption's function gets a second insert",
         {{QStringLiteral("src/programs/Kiv3700/kiv3700_core.cpp"),
           QStringLiteral("run.exec(QStringLiteral(\"INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayWay"),
           QStringLiteral("run.exec(QStringLiteral(\"INSERT INTO KIV8_Payment (StdID, TranDay, GrpID) VALUES (?, ?, ?)\"), {});\n"
                          "run.exec(QStringLiteral(\"INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayWay")}},
         false,
         Check::References,
         QStringLiteral("import_file: INSERT INTO KIV8_Payment: names KIV7_Student")},
        {"an exemption whose reason is no sentence",
         {{exempt, QStringLiteral(": sets the agency row's fee columns only."), QStringLiteral(": x")}},
         false,
         Check::References,
         QStringLiteral("unreadable exemption: src/common/db/upgrade.cpp: checkKIV10_field1")},
    };
}

}  // namespace

// Mutations of a copy of the tree that the two checks must each be failed by:
// a guard lost from one statement while its words stand beside it, a named
// guard emptied, a builder used again, a guarded statement filed again as a
// run, a guarded function run from a caller its entry does not name, and a
// reference's condition turned around or only named. Where the register's test
// names a new fingerprint, it is put in first, as a maintainer would.
TEST(WriteReferences, EachMutationOfACopyOfTheTreeFailsACheck) {
    const QString root = QStringLiteral(KIV_SOURCE_DIR);
    // The unchanged tree must pass both checks first. Otherwise the words looked for below might
    // come from a difference that was there before the mutation.
    ASSERT_TRUE(check_tree(root).isEmpty());
    ASSERT_TRUE(check_references(root).isEmpty());
    for (const Mutation& c : tree_mutations()) {
        SCOPED_TRACE(c.what);
        // A new directory for each mutation, removed when the turn ends, so edits do not add up
        // from one to the next.
        QTemporaryDir copy;
        ASSERT_TRUE(copy.isValid());
        const QStringList undone = copy_tree(root, copy.path(), c.edits);
        // An edit that was not made would leave the copy as it was in that place, and the mutation
        // would test nothing. It ends the test here, along with the mutations after it.
        ASSERT_TRUE(undone.isEmpty()) << joined(undone).toStdString();
        // Runs after the edits, as it reads the differences they made, and before the check. In
        // the entry filed again as a run the edit keeps #5ce403, and this step then puts the new
        // fingerprint in its place.
        if (c.follow) follow_fingerprints(copy.path());
        const QStringList told = c.check == Check::Register ? check_tree(copy.path()) : check_references(copy.path());
        // The words may stand in any of the told lines, and more lines may be told beside them. An
        // EXPECT lets the mutations after this one run.
        EXPECT_TRUE(joined(told).contains(c.told)) << "told:\n" << joined(told).toStdString();
    }
}
