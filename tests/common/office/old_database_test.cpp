// The reader of earlier installations' databases: a real old-format file with
// its Chinese text, NULLs told from empty texts, names without regard to case,
// SQLite files by their first bytes, and damaged files as errors; a child reader
// that crashes, hangs or garbles its output refuses the file and nothing more.
#include "office/old_database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace kiv::office;

namespace {

// The data folder is found relative to the directory in KIV_TEST_DATA, or to the current directory
// when that variable is not set.
QString data_file(const QString& name) {
    return qEnvironmentVariable("KIV_TEST_DATA", QDir::currentPath()) + QStringLiteral("/../../data/") + name;
}

// Row of `rows` whose first value is `key`.
const QVariantList* row_of(const OldRows& rows, const QString& key) {
    // Returns a pointer into the caller's rows, valid only while they live unchanged, or null when
    // no row matches. The key is compared exactly, blanks included.
    for (const QVariantList& r : rows.rows)
        if (r.value(0).toString() == key) return &r;
    return nullptr;
}

QString write_file(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes, bool program = false) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    // Closed before it is made executable and run, because Linux refuses to execute a file that is
    // still open for writing.
    f.close();
    if (program) f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QByteArray sample() {
    QFile f(data_file(QStringLiteral("customer.mdb")));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A database file at `path` made by the engine from `statements`; false when one fails.
bool make_sqlite(const QString& path, const QStringList& statements) {
    bool ok = true;
    {
        // The connection and its query live in an inner block, since Qt requires every object
        // using a connection to be gone before removeDatabase drops it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make_old"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        // After the first failure the remaining statements are skipped, and the result stays
        // false.
        for (const QString& sql : statements) ok = ok && q.exec(sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make_old"));
    return ok;
}

}  // namespace

TEST(OldDatabase, ReadsTheOldFormatWithChineseTextAndNulls) {
    // The old format is read by a separate program. Checking for it first gives a clear message
    // instead of a file that merely fails to open.
    ASSERT_FALSE(old_reader_program().isEmpty()) << "the child reader KivOldRead is not built";
    OldDatabase db(data_file(QStringLiteral("customer.mdb")));
    ASSERT_TRUE(db.is_open()) << db.error().toStdString();
    EXPECT_EQ(db.kind(), OldKind::Jet);
    EXPECT_EQ(db.tables(), QStringList{QStringLiteral("CUSTOMER")});
    // The lookup ignores case but answers with the name as the file spells it.
    EXPECT_EQ(db.find_table(QStringLiteral("customer")), QStringLiteral("CUSTOMER"));
    EXPECT_EQ(db.columns(QStringLiteral("Customer")).size(), 12);

    const OldRows rows =
        db.read(QStringLiteral("customer"), {QStringLiteral("CUSTNO"), QStringLiteral("cusname"), QStringLiteral("Case"),
                                             QStringLiteral("girono"), QStringLiteral("delmark"), QStringLiteral("address")});
    ASSERT_TRUE(rows.ok()) << rows.error.toStdString();
    // Columns come back in the order asked for, but not in the caller's spelling: CUSTNO is
    // answered as custno.
    EXPECT_EQ(rows.columns, (QStringList{"custno", "cusname", "case", "girono", "delmark", "address"}));
    ASSERT_EQ(rows.rows.size(), 27);
    // The file's own order, not sorted.
    EXPECT_EQ(rows.rows[0][0].toString(), QStringLiteral("3051201"));
    EXPECT_EQ(rows.rows[1][0].toString(), QStringLiteral("3051302"));

    const QVariantList* first = row_of(rows, QStringLiteral("3051201"));
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)[1].toString(), QStringLiteral("王小明"));
    EXPECT_EQ((*first)[2].toString(), QStringLiteral("P"));
    // NULL and an empty text both convert to an empty string, so only isNull tells them apart.
    EXPECT_FALSE((*first)[3].isNull()) << "an empty giro number is empty, not NULL";
    EXPECT_EQ((*first)[3].toString(), QString());
    EXPECT_EQ((*first)[4].toString(), QStringLiteral("0"));
    EXPECT_FALSE((*first)[5].toString().isEmpty());

    const QVariantList* nameless = row_of(rows, QStringLiteral("2030212"));
    ASSERT_TRUE(nameless);
    EXPECT_TRUE((*nameless)[1].isNull());
    // old_text turns a NULL into an empty text, and further down it strips the blanks around a
    // number.
    EXPECT_EQ(old_text((*nameless)[1]), QString());

    // The stored key has a blank on each side, and the raw read keeps them, so the search has to
    // include them.
    const QVariantList* padded = row_of(rows, QStringLiteral(" 2050126 "));
    ASSERT_TRUE(padded);
    EXPECT_EQ((*padded)[1].toString(), QStringLiteral("王喆堃"));
    EXPECT_EQ(old_text((*padded)[0]), QStringLiteral("2050126"));

    // One unknown column fails the whole read instead of giving a result without it; an unknown
    // table fails likewise.
    const OldRows bad = db.read(QStringLiteral("CUSTOMER"), {QStringLiteral("custno"), QStringLiteral("nosuch")});
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(db.read(QStringLiteral("KIV7_Student")).ok());
}

TEST(OldDatabase, ReadsSqliteFilesByTheirFirstBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kivi.mdb"));
    ASSERT_TRUE(
        make_sqlite(path, {QStringLiteral("CREATE TABLE Customer (custno TEXT, cusname TEXT, \"case\" TEXT, delmark INTEGER)"),
                           QStringLiteral("INSERT INTO Customer VALUES ('3051201', '王小明', 'P', 0), ('1', NULL, 'G', 1)")}));

    OldDatabase db(path);
    ASSERT_TRUE(db.is_open()) << db.error().toStdString();
    // The name ends in .mdb as for the old format, so the kind can come only from the content.
    EXPECT_EQ(db.kind(), OldKind::Sqlite);
    const OldRows rows =
        db.read(QStringLiteral("CUSTOMER"), {QStringLiteral("CASE"), QStringLiteral("cusname"), QStringLiteral("DelMark")});
    ASSERT_TRUE(rows.ok()) << rows.error.toStdString();
    ASSERT_EQ(rows.rows.size(), 2);
    // Values follow the order of the request, not that of the table: case, name, mark.
    EXPECT_EQ(rows.rows[0], (QVariantList{QStringLiteral("P"), QStringLiteral("王小明"), 0}));
    EXPECT_TRUE(rows.rows[1][1].isNull());
}

// The restore converts a backup's values by their stored kinds: numbers come as
// numbers (no text to parse), a NULL as a null value, bytes as bytes.
TEST(OldDatabase, SqliteValuesComeAsTheyAreStored) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("back.mdb"));
    // Column v has no declared type, so SQLite keeps each value in the kind it was inserted with.
    ASSERT_TRUE(
        make_sqlite(path, {QStringLiteral("CREATE TABLE V (k TEXT, v)"),
                           QStringLiteral("INSERT INTO V VALUES ('whole', 5000000000), ('real', 1.5), ('text', '王小明'), "
                                          "('ascii', '00012'), ('null', NULL), ('bytes', X'00FF')")}));

    OldDatabase db(path);
    const OldRows rows = db.read(QStringLiteral("v"), {QStringLiteral("V")});
    ASSERT_TRUE(rows.ok()) << rows.error.toStdString();
    EXPECT_EQ(rows.columns, QStringList{QStringLiteral("v")});
    // 5000000000 does not fit in 32 bits, and 00012 would lose its zeros if it were taken for a
    // number. The bytes need an explicit length, because the first one is zero and would otherwise
    // end the array.
    const QVariantList want = {QVariant(qint64(5000000000)),      QVariant(1.5), QVariant(QStringLiteral("王小明")),
                               QVariant(QStringLiteral("00012")), QVariant(),    QVariant(QByteArray("\x00\xff", 2))};
    ASSERT_EQ(rows.rows.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        const QVariant& got = rows.rows[i][0];
        // The invalid variant in the expected list stands for NULL. Only isNull is asked of the
        // value read, so a null that carries a type passes too.
        if (!want[i].isValid()) {
            EXPECT_TRUE(got.isNull());
            continue;
        }
        // The type is compared as well, because QVariant treats numbers of different types as
        // equal when their values are.
        EXPECT_EQ(got.typeId(), want[i].typeId());
        EXPECT_EQ(got, want[i]);
    }
}

TEST(OldDatabase, DamagedOrForeignFilesAreErrorsNotCrashes) {
    QTemporaryDir dir;
    QFile source(data_file(QStringLiteral("customer.mdb")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    // The files break off at ever later points, from nothing at all to half of the real file. The
    // last is no old-format file but a 100-byte SQLite header, zeros after its opening 16 bytes,
    // with no content behind it.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"text", QByteArrayLiteral("custno,cusname\r\n3051201,x\r\n")},
        {"header only", whole.left(64)},
        {"first page", whole.left(4096)},
        {"catalog cut", whole.left(3 * 4096 + 100)},
        {"half", whole.left(whole.size() / 2)},
        {"sqlite header only", QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".mdb"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        OldDatabase db(path);
        // The read is made without asking whether the file opened, so it must be harmless on a
        // database that did not.
        const OldRows rows = db.read(QStringLiteral("CUSTOMER"), {QStringLiteral("custno")});
        // A damaged file may be refused or may give some of its rows; it must not pass for the
        // complete table of 27.
        EXPECT_FALSE(rows.ok() && rows.rows.size() == 27);
    }
    OldDatabase missing(dir.filePath(QStringLiteral("nothing.mdb")));
    EXPECT_FALSE(missing.is_open());
    EXPECT_FALSE(missing.error().isEmpty());
}

TEST(OldDatabase, AChildThatCrashesHangsOrGarblesRefusesTheFile) {
    QTemporaryDir dir;
    // A page of zeros where the catalog's neighbour lies crashes the old-format library itself.
    QByteArray torn = sample();
    // Overwrites the second page, bytes 4096 to 8191, and leaves the file's length as it was.
    torn.replace(4096, 4096, QByteArray(4096, '\0'));
    const QString real = write_file(dir, QStringLiteral("torn.mdb"), torn);
    {
        const OldDatabase db(real);
        EXPECT_FALSE(db.is_open());
        EXPECT_EQ(db.error(), QStringLiteral("檔案損壞 ( %1 )").arg(real));
        // Reading a database that did not open repeats the error of the opening.
        EXPECT_EQ(db.read(QStringLiteral("CUSTOMER")).error, db.error());
    }

    // Stand-ins for the child: each must end in the same refusal, soon.
    const QString file = write_file(dir, QStringLiteral("kivi.mdb"), sample());
    // Each script takes the place of the reader while the file itself is good, so a refusal can
    // come only from the child's behaviour. The hanging one uses exec so that sleep replaces the
    // shell and no second process is left when the child is killed.
    const struct {
        const char* name;
        const char* script;
    } children[] = {
        {"hangs", "exec sleep 30"},
        {"crashes", "kill -SEGV $$"},
        {"fails", "exit 3"},
        {"garbles", "printf 'KIVOLD1'"},
        {"stops half-way", "printf '\\007\\000\\000\\000KIVOLD1T\\010\\000\\000\\000CUSTOMER'"},
        {"claims four billion columns", "printf '\\007\\000\\000\\000KIVOLD1T\\001\\000\\000\\000AC\\377\\377\\377\\377'"},
        {"claims a four-gigabyte text", "printf '\\377\\377\\377\\377KIVOLD1'"},
    };
    // Shortens the wait for a child, so the one that sleeps for 30 seconds is given up long before
    // it ends.
    set_old_reader_limit(500);
    for (const auto& c : children) {
        SCOPED_TRACE(c.name);
        kiv::office::testing::set_old_reader_program(
            write_file(dir, QStringLiteral("child.sh"), QByteArray("#!/bin/sh\n") + c.script + "\n", true));
        // Started before the object is made, because the child runs during construction and its
        // time has to be counted.
        QElapsedTimer clock;
        clock.start();
        const OldDatabase db(file);
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_FALSE(db.is_open());
        EXPECT_EQ(db.error(), QStringLiteral("檔案損壞 ( %1 )").arg(file));
        EXPECT_TRUE(db.tables().isEmpty());
    }
    // Both settings outlast the objects made under them and would affect later tests, so they are
    // undone here. The same file then opens, which shows that the refusals were due to the
    // children.
    kiv::office::testing::set_old_reader_program({});
    set_old_reader_limit(0);
    EXPECT_TRUE(OldDatabase(file).is_open());
}

TEST(OldDatabase, OnlyTheTablesAskedForAreRead) {
    const OldDatabase db(data_file(QStringLiteral("customer.mdb")), {QStringLiteral("nosuch")});
    ASSERT_TRUE(db.is_open()) << db.error().toStdString();
    // The table names are listed whatever was asked for, but the rows of a table not asked for
    // cannot be read: that read fails rather than passing for an empty table.
    EXPECT_EQ(db.tables(), QStringList{QStringLiteral("CUSTOMER")});
    EXPECT_FALSE(db.read(QStringLiteral("CUSTOMER")).ok());
    // The names asked for are matched without regard to case as well.
    const OldDatabase asked(data_file(QStringLiteral("customer.mdb")), {QStringLiteral("customer")});
    EXPECT_EQ(asked.read(QStringLiteral("CUSTOMER")).rows.size(), 27);
}
