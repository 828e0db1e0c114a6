// Every write statement of src/ has its entry in docs/WRITES.md, and every entry
// its statement; an entry whose write is still a fault is pending by name.

#include "core/write_register.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kiv::test::writes;

namespace {

// The scans below are given these two builders, whatever the tree's register lists. Each carries
// the file that defines it, because a use counts as a write only outside that file: a call of
// db::write_listed in src/a.cpp is found, the same call in src/db/listed.cpp is not.
const QList<Builder> kBuilders = {{QStringLiteral("db::write_listed"), {QStringLiteral("src/db/listed.cpp")}},
                                  {QStringLiteral("slips::SlipWriter"), {QStringLiteral("src/slips/rows.h")}}};

// Scans a source as if it were src/a.cpp, a path that defines neither builder, so that uses of
// both count. Only path, function and statement are kept; line numbers and fingerprints are held
// by the fixture tree tests further down.
QStringList statements(const QString& source) {
    QStringList out;
    for (const Found& f : scan_source(QStringLiteral("src/a.cpp"), source, kBuilders))
        out << named(f.path, f.function, f.statement);
    return out;
}

// Puts one file of a fixture tree in place, replacing what an earlier step wrote there. It returns
// void because ASSERT_TRUE needs that; a failed open ends only this helper, and the calling test
// runs on with the failure recorded. The file is closed when f goes out of scope, so its text is
// on disk before check_tree reads it.
void write(const QString& path, const QString& text) {
    // QFile::open makes no directories, so the parents come first: for src/p9/save.cpp under a new
    // root, both src and p9.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // Truncate matters because the same path is written several times in one test; the tail of a
    // longer register would otherwise stay behind a shorter one.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// One string with a difference a line, so that a single comparison holds their number, their
// wording and their order. An empty list gives an empty string, which equals QString().
QString joined(const QStringList& l) { return l.join(QLatin1Char('\n')); }

}  // namespace

TEST(WriteRegister, EveryWriteOfTheSourceHasItsEntryAndEveryEntryItsWrite) {
    // KIV_SOURCE_DIR must come from the build as a string literal, since QStringLiteral takes
    // nothing else. This is the one test that reads the real tree; the others use text of their
    // own.
    const QStringList differences = check_tree(QStringLiteral(KIV_SOURCE_DIR));
    EXPECT_TRUE(differences.isEmpty()) << "docs/WRITES.md and src/ differ:\n" << joined(differences).toStdString();
}

// How a source's statements are found and named: the form of the literal never
// hides a statement, and nothing but a literal (or a builder) is one.
TEST(WriteRegister, StatementsAreFoundWhateverTheirLiteralsForm) {
    struct Case {
        const char* what;
        QString source;
        // The expected names in source order, since the lists are compared element by element; an
        // empty list says that nothing in the source may be taken for a statement.
        QStringList found;
    };
    // A QString, not a character array, so that a + "f: UPDATE T" builds a QString.
    const QString a = QStringLiteral("src/a.cpp: ");
    // The names show how a statement is normalised: the verb is put in capitals while the table
    // keeps its spelling, so the pieces "  ", "delete " and "from KIV4_Item where ID=?" give
    // DELETE FROM KIV4_Item. A literal that ends before its table, as "update " does, is named
    // (built), while a placeholder stays as %1. A verb alone is not enough: "insert coin" and
    // "update the list" are no statements. A constant that no function uses, such as kSql, is
    // found under its own name.
    const QList<Case> cases = {
        {"a plain literal", QStringLiteral("void f() { exec(c, \"UPDATE T SET a=1\"); }"), {a + "f: UPDATE T"}},
        {"QStringLiteral over lines and adjacent literals",
         QStringLiteral("namespace kiv {\nbool save(int x) {\n    return exec(c, QStringLiteral(\"  \"\n"
                        "                                   \"delete \"   \"from KIV4_Item where ID=?\"), {x});\n}\n}\n"),
         {a + "save: DELETE FROM KIV4_Item"}},
        {"a raw string over lines",
         QStringLiteral("void f() {\n    q(R\"sql(\n    insert or replace into T2 (a)\n"
                        "    values (1))sql\");\n}\n"),
         {a + "f: INSERT OR REPLACE INTO T2"}},
        {"a table put in at run time",
         QStringLiteral("void f(const QString& t) {\n    exec(c, QStringLiteral(\"INSERT INTO %1 (a) VALUES (?)\").arg(t));\n"
                        "    exec(c, \"update \" + t + \" set a = 1\");\n}\n"),
         {a + "f: INSERT INTO %1", a + "f: UPDATE (built)"}},
        {"comments are no statements",
         QStringLiteral("// exec(c, \"UPDATE T SET a=1\");\nvoid f() {\n    /* \"DELETE FROM T\" */ q(\"x // y\");\n"
                        "    q(\"select 1\"); // \"REPLACE INTO T\"\n}\n"),
         {}},
        {"text that only starts like a verb",
         QStringLiteral(
             "void f() { t(\"update the list\"); t(\"Deleted\"); t(\"insert coin\"); t(\"a UPDATE T SET\"); t(\"UPDATE\"); }"),
         {}},
        {"a quote in a character or a digit separator does not open a literal",
         QStringLiteral("void f() { q('\"'); int n = 1'000; q(\"DELETE FROM T\"); }"),
         {a + "f: DELETE FROM T"}},
        {"the function a statement stands in",
         QStringLiteral(
             "namespace kiv::p {\nnamespace {\nconst QString kSql = QStringLiteral(\"UPDATE K SET a=1\");\n}\n"
             "Window::Window(int a) : x_(a), y_{a} {\n    if (a) {\n        q(\"DELETE FROM W\");\n    }\n}\n"
             "db::Outcome save(db::Connection& c) {\n    return db::in_transaction(c, [&] {\n"
             "        return exec(c, \"INSERT INTO S (a) VALUES (1)\");\n    });\n}\n"
             "struct Row {\n    int f() const { return q(\"UPDATE R SET a=2\"); }\n"
             "    db::Statement add_{c_, QStringLiteral(\"INSERT INTO R (a) VALUES (?)\")};\n};\n}  // namespace kiv::p\n"),
         {a + "kSql: UPDATE K", a + "Window::Window: DELETE FROM W", a + "save: INSERT INTO S", a + "f: UPDATE R",
          a + "add_: INSERT INTO R"}},
        {"builders are writes where they are used, not where they are defined",
         QStringLiteral("class SlipWriter;\nvoid f() {\n    slips::SlipWriter w(c, cols);\n"
                        "    const auto r = db::write_listed(c, QStringLiteral(\"KIV3_Status\"), edits);\n"
                        "    // db::write_listed(c, t, e);\n}\n"),
         {a + "f: slips::SlipWriter", a + "f: db::write_listed"}},
    };
    // EXPECT_EQ lets the remaining cases run after a failure, and the case's label tells which one
    // failed.
    for (const Case& c : cases) EXPECT_EQ(statements(c.source), c.found) << c.what;
    // The path is what makes the difference here: it is the defining file listed for
    // db::write_listed, so neither the definition nor the call inside its body is reported.
    EXPECT_TRUE(scan_source(QStringLiteral("src/db/listed.cpp"),
                            QStringLiteral("ListedWrite write_listed(Connection& c) { return write_listed(c); }"), kBuilders)
                    .isEmpty())
        << "a builder's own file holds its statements, not its uses";
}

// A fixture tree: a source and its register, changed one way at a time; the
// check tells each difference by its path, function and statement.
TEST(WriteRegister, AWriteWithoutAnEntryAndAnEntryWithoutItsWriteFail) {
    // The tree lives as long as this object and is removed with it. The steps below share it, so
    // each one has to put back whatever the step before changed.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    const QString update = QStringLiteral("UPDATE KIV1_Student SET StdName=? WHERE StdID=? AND StdName IS ?");
    // Computed with the function the check itself uses, so the rows and expected messages follow
    // the statement's text and no hex digits are written out here.
    const QString fp = fingerprint(update);
    // save holds the same update twice, once as two adjacent literals and once as a single one.
    // Joined, both give the text of update above and so the same fingerprint, which is why one
    // entry answers for both.
    const QString source = QStringLiteral(
        "namespace kiv::p9 {\n\ndb::Outcome save(db::Connection& c, int id) {\n"
        "    exec(c, QStringLiteral(\"UPDATE KIV1_Student SET StdName=? WHERE StdID=? \"\n"
        "                           \"AND StdName IS ?\"));\n"
        "    return exec(c, QStringLiteral(\"UPDATE KIV1_Student SET StdName=? WHERE StdID=? AND StdName IS ?\"));\n}\n\n"
        "}  // namespace kiv::p9\n");
    // The text ends inside the table of src/p9/save.cpp, so rows can be appended directly, and the
    // section's heading gives them their path. The builders table is needed too: it makes the
    // db::write_listed call added later count as a write.
    const QString head = QStringLiteral(
        "# Writes\n\n## Builders\n\n| builder | defined in |\n| --- | --- |\n"
        "| db::write_listed | src/common/db/listed_edits.cpp |\n\n## src/p9/save.cpp\n\n"
        "| function | statement | kind | guard | why |\n| --- | --- | --- | --- | --- |\n");
    const QString entry =
        QStringLiteral("| save | `UPDATE KIV1_Student` `%1` | listed | `StdName IS ?` | Over the loaded name. |\n").arg(fp);
    // The name without a fingerprint. Messages about pending faults and lines of the pending list
    // use it as it stands; the messages for a duplicate and for an unknown kind add a blank and
    // the fingerprint.
    const QString named_update = QStringLiteral("src/p9/save.cpp: save: UPDATE KIV1_Student");
    write(root + QStringLiteral("/src/p9/save.cpp"), source);
    write(root + QStringLiteral("/docs/WRITES.md"), head + entry);
    EXPECT_EQ(joined(check_tree(root)), QString()) << "two identical statements in one function share one entry";

    write(root + QStringLiteral("/src/p9/save.cpp"),
          QString(source).replace(QStringLiteral("}\n\n}"),
                                  QStringLiteral("}\n\nvoid purge(db::Connection& c) {\n    db::write_listed(c, "
                                                 "QStringLiteral(\"KIV4_Item\"), e);\n    exec(c, \"DELETE FROM KIV4_Item\");\n}"
                                                 "\n\n}")));
    // The two fingerprints are taken from different things: for the builder's use it is the whole
    // call as written, without its semicolon, and for the delete it is the literal's text.
    EXPECT_EQ(joined(check_tree(root)),
              joined({QStringLiteral("no entry (line 10): src/p9/save.cpp: purge: db::write_listed ") +
                          fingerprint(QStringLiteral("db::write_listed(c, QStringLiteral(\"KIV4_Item\"), e)")),
                      QStringLiteral("no entry (line 11): src/p9/save.cpp: purge: DELETE FROM KIV4_Item ") +
                          fingerprint(QStringLiteral("DELETE FROM KIV4_Item"))}));

    // The source goes back first, so that the register is the only side that differs in the next
    // step.
    write(root + QStringLiteral("/src/p9/save.cpp"), source);
    // The fingerprint of a statement the source never holds; its row must be reported as gone,
    // while the entry for the update beside it still matches.
    const QString insert_fp = fingerprint(QStringLiteral("INSERT INTO KIV3_Status (a) VALUES (1)"));
    write(root + QStringLiteral("/docs/WRITES.md"),
          head + entry +
              QStringLiteral("| save | `INSERT INTO KIV3_Status` `%1` | run | | Read again in its transaction. |\n")
                  .arg(insert_fp));
    EXPECT_EQ(joined(check_tree(root)),
              QStringLiteral("statement gone: src/p9/save.cpp: save: INSERT INTO KIV3_Status ") + insert_fp);

    // The entry finds its statement, so its kind is all there is to report. No pending file has
    // been written yet, which counts as a list with nothing in it.
    write(root + QStringLiteral("/docs/WRITES.md"),
          head + QStringLiteral("| save | `UPDATE KIV1_Student` `%1` | fault | | Writes by the key alone. |\n").arg(fp));
    EXPECT_EQ(joined(check_tree(root)), QStringLiteral("fault not pending: ") + named_update);
    // A pending line is the bare name, without a fingerprint, and the line starting with # is
    // passed over as a comment.
    write(root + QStringLiteral("/tests/core/write_register_pending.txt"),
          QStringLiteral("# mended in another branch\n") + named_update + QLatin1Char('\n'));
    EXPECT_EQ(joined(check_tree(root)), QString()) << "a fault held pending by name";

    // The pending file is left as it was on purpose: the entry is listed again, so now the pending
    // line is the one without a partner.
    write(root + QStringLiteral("/docs/WRITES.md"), head + entry);
    EXPECT_EQ(joined(check_tree(root)), QStringLiteral("pending, but no fault in the register: ") + named_update)
        << "a mended fault leaves the pending list";

    // Emptied so that its old line does not add a difference to the next step.
    write(root + QStringLiteral("/tests/core/write_register_pending.txt"), {});
    // One added row gives two differences: it repeats the key and fingerprint of the entry above
    // it, and its kind is unknown. The duplicate is told first.
    write(root + QStringLiteral("/docs/WRITES.md"),
          head + entry + QStringLiteral("| save | `UPDATE KIV1_Student` `%1` | safe | | Twice. |\n").arg(fp));
    EXPECT_EQ(joined(check_tree(root)), joined({QStringLiteral("entry given twice: ") + named_update + QLatin1Char(' ') + fp,
                                                QStringLiteral("kind \"safe\" is none of listed, run, own, command, fault: ") +
                                                    named_update + QLatin1Char(' ') + fp}));
}

// The check reads more than an entry's key: a listed statement's guard, the
// text of each statement under a key, and the function a constant runs in.
// Each case changes the fixture tree one way and is told by what it names.
TEST(WriteRegister, AnEntryIsHeldToItsGuardItsStatementsTextAndWhereItRuns) {
    const QString guarded = QStringLiteral("UPDATE KIV1_userid SET Passwd = ? WHERE Userid = ? AND Passwd IS ?");
    // The guarded text without its last condition. Replacing one by the other changes a single
    // line and moves no others, so the line numbers expected below hold.
    const QString bare = QStringLiteral("UPDATE KIV1_userid SET Passwd = ? WHERE Userid = ?");
    const QString unlock = QStringLiteral("UPDATE KIV8_Payment SET lock_data = '0' WHERE PayStas = 0");
    const QString source =
        QStringLiteral(
            "namespace kiv::p9 {\nnamespace {\nconst QString kUnlock = QStringLiteral(\"%1\");\n}\n\n"
            "void upgrade(db::Connection& c) {\n    exec(c, QStringLiteral(\"%2\"));\n}\n\n"
            "void unlock(db::Connection& c) { exec(c, kUnlock); }\n\n"
            "void write_links(db::Connection& c) {\n    exec(c, \"DELETE FROM KIV14_StuStas WHERE StdID = ?\");\n}\n\n"
            "void save_page(db::Connection& c) {\n    while_listed(c, [&] { write_links(c); });\n}\n\n"
            "}  // namespace kiv::p9\n\nnamespace kiv::p9 {\n\n"
            "void while_listed(db::Connection& c, const std::function<void()>& work) {\n"
            "    if (!links_changed(c)) work();\n}\n\n}  // kiv::p9's guards\n")
            .arg(unlock, guarded);
    const QString del = QStringLiteral("DELETE FROM KIV14_StuStas WHERE StdID = ?");
    const QString head = QStringLiteral(
        "# Writes\n\n## src/p9/pass.cpp\n\n| function | statement | kind | guard | why |\n| --- | --- | --- | --- | --- |\n");
    const QString upgrade_row =
        QStringLiteral("| upgrade | `UPDATE KIV1_userid` `%1` | listed | `Passwd IS ?` | Over the password read. |\n")
            .arg(fingerprint(guarded));
    const QString unlock_row =
        QStringLiteral("| unlock (kUnlock) | `UPDATE KIV8_Payment` `%1` | run | `PayStas = 0` | One statement. |\n")
            .arg(fingerprint(unlock));
    // The delete has no condition of its own, so its guard is named in two parts: the caller and
    // the function it wraps the call in, then the condition that function must hold. while_listed
    // is defined in the fixture for this reason, with !links_changed(c) in its body.
    const QString links_row = QStringLiteral(
                                  "| write_links | `DELETE FROM KIV14_StuStas` `%1` | listed | `save_page: while_listed` "
                                  "`!links_changed(c)` | As listed. |\n")
                                  .arg(fingerprint(del));
    const QString p = QStringLiteral("src/p9/pass.cpp: ");
    // Each case edits its own copy, as the functions take their text by value, so no change
    // reaches the next case. An empty function means that side stays as registered. The lambdas
    // hold the texts above by reference, which is sound because they run only in the loop below,
    // within the same scope.
    const struct {
        const char* what;
        std::function<QString(QString)> source;
        std::function<QString(QString)> rows;  // of upgrade_row + unlock_row + links_row
        // In the order the check tells them: when a guard is taken out and the old fingerprint
        // left, the entry's missing statement comes before the statement without an entry.
        QStringList differences;
    } cases[] = {
        {"as registered", {}, {}, {}},
        {"a guard taken out of a registered statement (its fingerprint brought along)",
         [&](QString s) { return s.replace(guarded, bare); },
         [&](QString r) { return r.replace(fingerprint(guarded), fingerprint(bare)); },
         {QStringLiteral("guard `Passwd IS ?` not in the statement (line 7): ") + p + "upgrade: UPDATE KIV1_userid " +
          fingerprint(bare)}},
        {"a guard taken out, the fingerprint left",
         [&](QString s) { return s.replace(guarded, bare); },
         {},
         {QStringLiteral("statement gone: ") + p + "upgrade: UPDATE KIV1_userid " + fingerprint(guarded),
          QStringLiteral("no entry (line 7): ") + p + "upgrade: UPDATE KIV1_userid " + fingerprint(bare)}},
        {"a second, unguarded statement of the same verb and table in a listed function",
         [&](QString s) {
             return s.replace(QStringLiteral("\"%1\"));\n}").arg(guarded),
                              QStringLiteral("\"%1\"));\n    exec(c, \"%2\");\n}").arg(guarded, bare));
         },
         {},
         {QStringLiteral("no entry (line 8): ") + p + "upgrade: UPDATE KIV1_userid " + fingerprint(bare)}},
        {"a statement constant run from a new function",
         [&](QString s) {
             return s.replace(QStringLiteral("}  // namespace kiv::p9"),
                              QStringLiteral("void again(db::Connection& c) { exec(c, kUnlock); }\n\n}  // namespace kiv::p9"));
         },
         {},
         {QStringLiteral("no entry (line 20): ") + p + "again (kUnlock): UPDATE KIV8_Payment " + fingerprint(unlock)}},
        {"a listed entry that names no guard",
         {},
         [](QString r) { return r.replace(QStringLiteral("| `Passwd IS ?` |"), QStringLiteral("| |")); },
         {QStringLiteral("listed without a guard (line 7): ") + p + "upgrade: UPDATE KIV1_userid " + fingerprint(guarded)}},
        {"a guard named outside the listed kind is held too",
         [&](QString s) { return s.replace(QStringLiteral("WHERE PayStas = 0"), QStringLiteral("WHERE 1 = 1")); },
         [&](QString r) {
             // The row's fingerprint is moved to the changed text so that the entry still finds
             // its statement; otherwise the case would report a missing statement and not the
             // guard. The kind here is run, which shows that a guard once named is checked there
             // as well.
             return r.replace(fingerprint(unlock),
                              fingerprint(QString(unlock).replace(QStringLiteral("PayStas = 0"), QStringLiteral("1 = 1"))));
         },
         {QStringLiteral("guard `PayStas = 0` not in the statement (line 10): ") + p + "unlock (kUnlock): UPDATE KIV8_Payment " +
          fingerprint(QString(unlock).replace(QStringLiteral("PayStas = 0"), QStringLiteral("1 = 1")))}},
        {"a guard its caller holds, the caller no longer running it",
         [](QString s) { return s.replace(QStringLiteral("{ write_links(c); }"), QStringLiteral("{ }")); },
         {},
         {QStringLiteral("guard held by a caller, but nothing in src/ runs write_links (line 13): ") + p +
          "write_links: DELETE FROM KIV14_StuStas " + fingerprint(del)}},
        {"a function its caller guards run from another caller too",
         [](QString s) {
             // save_page still runs write_links inside its guard, but one call outside it is
             // enough to be told. The message gives two lines: 20 for the new call and 13 for the
             // delete it reaches.
             return s.replace(QStringLiteral("}  // namespace kiv::p9"),
                              QStringLiteral("void again(db::Connection& c) { write_links(c); }\n\n}  // namespace kiv::p9"));
         },
         {},
         {QStringLiteral("run by again (src/p9/pass.cpp line 20) outside a guard its entry names (line 13): ") + p +
          "write_links: DELETE FROM KIV14_StuStas " + fingerprint(del)}},
        {"the caller runs it beside its guard, not inside it",
         [](QString s) {
             return s.replace(QStringLiteral("while_listed(c, [&] { write_links(c); });"),
                              QStringLiteral("while_listed(c, [&] {});\n    write_links(c);"));
         },
         {},
         {QStringLiteral("run by save_page (src/p9/pass.cpp line 18) outside a guard its entry names (line 13): ") + p +
          "write_links: DELETE FROM KIV14_StuStas " + fingerprint(del)}},
        {"a run alone on its own connection, read by a condition of its own",
         [](QString s) {
             // The connection is now a local of unlock and not handed in by a caller. The row
             // still names PayStas = 0, which stands in the statement itself, so nothing is told.
             return s.replace(QStringLiteral("void unlock(db::Connection& c) { exec(c, kUnlock); }"),
                              QStringLiteral("void unlock() { db::Connection c; exec(c, kUnlock); }"));
         },
         {},
         {}},
        {"a run alone on its own connection, no condition of its own named",
         [](QString s) {
             // The same source as in the case before; only the row differs, with its guard cell
             // emptied, and that is what turns the run into a difference.
             return s.replace(QStringLiteral("void unlock(db::Connection& c) { exec(c, kUnlock); }"),
                              QStringLiteral("void unlock() { db::Connection c; exec(c, kUnlock); }"));
         },
         [](QString r) { return r.replace(QStringLiteral("| run | `PayStas = 0` |"), QStringLiteral("| run | |")); },
         {QStringLiteral("run outside a transaction, with no condition of its own (line 10): ") + p +
          "unlock (kUnlock): UPDATE KIV8_Payment " + fingerprint(unlock)}},
        {"a named guard defined nowhere",
         {},
         [](QString r) { return r.replace(QStringLiteral("| `Passwd IS ?` |"), QStringLiteral("| `Passwd IS ?` `kGone` |")); },
         {QStringLiteral("guard `kGone` is defined nowhere in src/ (line 7): ") + p + "upgrade: UPDATE KIV1_userid " +
          fingerprint(guarded)}},
        {"an entry of the form without a fingerprint",
         {},
         [&](QString r) { return r.replace(QStringLiteral(" `%1`").arg(fingerprint(guarded)), QString()); },
         {QStringLiteral("entry without its statement's fingerprint (%1): ").arg(fingerprint(guarded)) + p +
          "upgrade: UPDATE KIV1_userid"}},
    };
    // A new tree for each case, with no pending file in it. A directory that cannot be made ends
    // the whole test, as no later case could be relied on.
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString rows = upgrade_row + unlock_row + links_row;
        // The test for an empty function is needed, since calling an empty std::function throws.
        write(dir.path() + QStringLiteral("/src/p9/pass.cpp"), c.source ? c.source(source) : source);
        write(dir.path() + QStringLiteral("/docs/WRITES.md"), head + (c.rows ? c.rows(rows) : rows));
        // Compared as std::string, which gtest prints as readable text when a case fails.
        EXPECT_EQ(joined(check_tree(dir.path())).toStdString(), joined(c.differences).toStdString()) << c.what;
    }
}
