// Every write statement of src/ has its entry in docs/WRITES.md, and every entry
// its statement; an entry whose write is still a fault is pending by name.

#include "core/write_register.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kiv::test::writes;

namespace {

const QList<Builder> kBuilders = {{QStringLiteral("db::write_listed"), {QStringLiteral("src/db/listed.cpp")}},
                                  {QStringLiteral("slips::SlipWriter"), {QStringLiteral("src/slips/rows.h")}}};

QStringList statements(const QString& source) {
    QStringList out;
    for (const Found& f : scan_source(QStringLiteral("src/a.cpp"), source, kBuilders))
        out << named(f.path, f.function, f.statement);
    return out;
}

void write(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

QString joined(const QStringList& l) { return l.join(QLatin1Char('\n')); }

}  // namespace

TEST(WriteRegister, EveryWriteOfTheSourceHasItsEntryAndEveryEntryItsWrite) {
    const QStringList differences = check_tree(QStringLiteral(KIV_SOURCE_DIR));
    EXPECT_TRUE(differences.isEmpty()) << "docs/WRITES.md and src/ differ:\n" << joined(differences).toStdString();
}

// How a source's statements are found and named: the form of the literal never
// hides a statement, and nothing but a literal (or a builder) is one.
TEST(WriteRegister, StatementsAreFoundWhateverTheirLiteralsForm) {
    struct Case {
        const char* what;
        QString source;
        QStringList found;
    };
    const QString a = QStringLiteral("src/a.cpp: ");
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
    for (const Case& c : cases) EXPECT_EQ(statements(c.source), c.found) << c.what;
    EXPECT_TRUE(scan_source(QStringLiteral("src/db/listed.cpp"),
                            QStringLiteral("ListedWrite write_listed(Connection& c) { return write_listed(c); }"), kBuilders)
                    .isEmpty())
        << "a builder's own file holds its statements, not its uses";
}

// A fixture tree: a source and its register, changed one way at a time; the
// check tells each difference by its path, function and statement.
TEST(WriteRegister, AWriteWithoutAnEntryAndAnEntryWithoutItsWriteFail) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    const QString source = QStringLiteral(
        "namespace kiv::p9 {\n\ndb::Outcome save(db::Connection& c, int id) {\n"
        "    exec(c, QStringLiteral(\"UPDATE KIV1_Student SET StdName=? WHERE StdID=? \"\n"
        "                           \"AND StdName IS ?\"));\n"
        "    return exec(c, QStringLiteral(\"update KIV1_Student set StdName=? \"));\n}\n\n"
        "}  // namespace kiv::p9\n");
    const QString head = QStringLiteral(
        "# Writes\n\n## Builders\n\n| builder | defined in |\n| --- | --- |\n"
        "| db::write_listed | src/common/db/listed_edits.cpp |\n\n## src/p9/save.cpp\n\n"
        "| function | statement | kind | why |\n| --- | --- | --- | --- |\n");
    const QString entry = QStringLiteral("| save | `UPDATE KIV1_Student` | listed | Over the loaded name, counted. |\n");
    write(root + QStringLiteral("/src/p9/save.cpp"), source);
    write(root + QStringLiteral("/docs/WRITES.md"), head + entry);
    EXPECT_EQ(check_tree(root), QStringList()) << "two identical statements in one function share one entry";

    write(root + QStringLiteral("/src/p9/save.cpp"),
          QString(source).replace(QStringLiteral("}\n\n}"),
                                  QStringLiteral("}\n\nvoid purge(db::Connection& c) {\n    db::write_listed(c, "
                                                 "QStringLiteral(\"KIV4_Item\"), e);\n    exec(c, \"DELETE FROM KIV4_Item\");\n}"
                                                 "\n\n}")));
    EXPECT_EQ(check_tree(root),
              QStringList({QStringLiteral("no entry (line 10): src/p9/save.cpp: purge: db::write_listed"),
                           QStringLiteral("no entry (line 11): src/p9/save.cpp: purge: DELETE FROM KIV4_Item")}));

    write(root + QStringLiteral("/src/p9/save.cpp"), source);
    write(root + QStringLiteral("/docs/WRITES.md"),
          head + entry + QStringLiteral("| save | INSERT INTO KIV3_Status | run | Read again in its transaction. |\n"));
    EXPECT_EQ(check_tree(root), QStringList({QStringLiteral("statement gone: src/p9/save.cpp: save: INSERT INTO KIV3_Status")}));

    write(root + QStringLiteral("/docs/WRITES.md"),
          head + QStringLiteral("| save | UPDATE KIV1_Student | fault | Writes by the key alone. |\n"));
    EXPECT_EQ(check_tree(root), QStringList({QStringLiteral("fault not pending: src/p9/save.cpp: save: UPDATE KIV1_Student")}));
    write(root + QStringLiteral("/tests/core/write_register_pending.txt"),
          QStringLiteral("# mended in another branch\nsrc/p9/save.cpp: save: UPDATE KIV1_Student\n"));
    EXPECT_EQ(check_tree(root), QStringList()) << "a fault held pending by name";

    write(root + QStringLiteral("/docs/WRITES.md"), head + entry);
    EXPECT_EQ(check_tree(root),
              QStringList({QStringLiteral("pending, but no fault in the register: src/p9/save.cpp: save: UPDATE KIV1_Student")}))
        << "a mended fault leaves the pending list";

    write(root + QStringLiteral("/tests/core/write_register_pending.txt"), {});
    write(root + QStringLiteral("/docs/WRITES.md"),
          head + entry + QStringLiteral("| save | UPDATE KIV1_Student | safe | Twice. |\n"));
    EXPECT_EQ(check_tree(root), QStringList({QStringLiteral("entry given twice: src/p9/save.cpp: save: UPDATE KIV1_Student"),
                                             QStringLiteral("kind \"safe\" is none of listed, run, own, fault: "
                                                            "src/p9/save.cpp: save: UPDATE KIV1_Student")}));
}
