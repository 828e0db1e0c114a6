// The engine's results that say something about the file reach the clerk in
// Chinese with the engine's number; everything else keeps its own words.
#include "frame/sql_messages.h"
#include "app/paths.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "frame/show_ending.h"
#include "support/held_file.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

using namespace kiv;
using app::EngineFault;

namespace {

db::Outcome failed(int number, const char* description, bool engine) {
    db::Outcome o;
    o.ok = false;
    o.kind = db::ErrorKind::Other;
    o.number = number;
    o.description = QString::fromUtf8(description);
    o.engine = engine;
    return o;
}

}  // namespace

TEST(EngineFaults, ResultCodesByTheirPrimaryCode) {
    const struct {
        int number;
        EngineFault fault;
    } cases[] = {
        {5, EngineFault::Busy},     {6, EngineFault::Busy},        {517, EngineFault::Busy},    // BUSY_SNAPSHOT
        {8, EngineFault::ReadOnly}, {1032, EngineFault::ReadOnly},                              // READONLY_DBMOVED
        {10, EngineFault::Io},      {266, EngineFault::Io},                                     // IOERR_READ
        {11, EngineFault::Damaged}, {779, EngineFault::Damaged},   {26, EngineFault::Damaged},  // CORRUPT_INDEX, NOTADB
        {13, EngineFault::Full},    {14, EngineFault::CantOpen},   {0, EngineFault::None},
        {1, EngineFault::None},     {19, EngineFault::None},       {2067, EngineFault::None},
    };
    for (const auto& c : cases) EXPECT_EQ(app::engine_fault(c.number), c.fault) << c.number;
}

TEST(EngineFaults, OutcomesAreToldInChineseKeepingTheNumber) {
    test::TempRoot root;
    const QString damaged_tail = QStringLiteral("\n") + app::database_path() + QStringLiteral("\n") + app::kRestoreRoad;
    const struct {
        db::Outcome outcome;
        QString text;
    } cases[] = {
        {failed(5, "database is locked", true), QStringLiteral("資料庫正由其他程式使用中,請稍後再試(5)")},
        {failed(6, "database table is locked", true), QStringLiteral("資料庫正由其他程式使用中,請稍後再試(6)")},
        {failed(13, "database or disk is full", true), QStringLiteral("磁碟空間已滿,資料無法寫入(13)")},
        {failed(8, "attempt to write a readonly database", true), QStringLiteral("資料庫檔案唯讀,無法寫入(8)")},
        {failed(266, "disk I/O error", true), QStringLiteral("資料庫檔案讀寫錯誤(266)")},
        {failed(11, "database disk image is malformed", true), QStringLiteral("資料庫檔案已損壞(11)") + damaged_tail},
        // The engine's text copied from a connection that did not open, its number lost.
        {failed(0, "file is not a database", false), QStringLiteral("資料庫檔案已損壞(26)") + damaged_tail},
        {failed(0, "database is locked", false), QStringLiteral("資料庫正由其他程式使用中,請稍後再試(5)")},
        // Not the engine's: a file's errno 13 is no full disk but no access, a 75 no result code.
        {failed(13, "Permission denied", false), QStringLiteral("沒有存取檔案或資料夾的權限(13)")},
        {failed(75, "路徑/檔案存取錯誤", false), QStringLiteral("路徑/檔案存取錯誤")},
        {failed(1, "no such table: KIV9_x", true), QStringLiteral("資料庫中沒有資料表 KIV9_x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome.description.toStdString());
        EXPECT_EQ(app::outcome_text(c.outcome), c.text);
        const bool mapped = app::engine_fault(c.outcome) != EngineFault::None;
        EXPECT_EQ(app::error_text(c.outcome),
                  QStringLiteral("錯誤:") + (mapped ? c.text : c.text + QStringLiteral("(%1)").arg(c.outcome.number)));
    }
    EXPECT_EQ(app::outcome_text(failed(26, "file is not a database", true), QStringLiteral("/x/mdb/KIV.mdb")),
              QStringLiteral("資料庫檔案已損壞(26)\n/x/mdb/KIV.mdb\n") + app::kRestoreRoad)
        << "another installation's database is named as it is";
}

// Real results of the engine, through the executor, to the boxes the windows show.
TEST(EngineFaults, TheEnginesOwnResultsReachTheBoxesInChinese) {
    test::TempRoot root;
    const auto shown = [](const std::function<void()>& act) {
        test::Scripted scripted;
        act();
        return dialogs::script::texts().value(0);
    };
    const QString insert = QStringLiteral("INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (?, ?)");
    {
        test::HeldFile held(test::HeldFile::By::Writer);
        db::Connection c;
        const db::Outcome o = db::in_transaction(c, [&] { return db::exec(c, insert, {1, QStringLiteral("學費")}); });
        EXPECT_EQ(app::engine_fault(o), EngineFault::Busy) << o.number << o.description.toStdString();
        EXPECT_EQ(shown([&] { frame::show_ending(app::Ending::write_failure(app::Statement::Insert, o)); }),
                  QStringLiteral("錯誤:資料庫正由其他程式使用中,請稍後再試(%1)").arg(o.number));
    }
    {
        db::Connection c;
        ASSERT_TRUE(db::exec(c, QStringLiteral("PRAGMA query_only = 1")));
        const db::Outcome o = db::exec(c, insert, {2, QStringLiteral("雜費")});
        EXPECT_EQ(app::engine_fault(o), EngineFault::ReadOnly) << o.number << o.description.toStdString();
        EXPECT_EQ(shown([&] { frame::show_ending(app::Ending::failure(o)); }),
                  QStringLiteral("錯誤:資料庫檔案唯讀,無法寫入(%1)").arg(o.number));
        // The error box of a description and number says the same.
        EXPECT_EQ(shown([&] { frame::show_ending(app::Ending::error(o.description, o.number)); }),
                  QStringLiteral("錯誤:資料庫檔案唯讀,無法寫入(%1)").arg(o.number));
    }
    {
        db::Connection c;
        const int pages = test::scalar(c, QStringLiteral("PRAGMA page_count")).toInt();
        ASSERT_TRUE(db::exec(c, QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
        const db::Outcome o = db::in_transaction(c, [&] {
            db::Outcome w;
            for (int i = 10; i < 5000 && w.ok; ++i) w = db::exec(c, insert, {i, QStringLiteral("費用%1").arg(i % 100)});
            return w;
        });
        EXPECT_EQ(app::engine_fault(o), EngineFault::Full) << o.number << o.description.toStdString();
        EXPECT_EQ(shown([&] { frame::show_ending(app::Ending::write_failure(QStringLiteral("INSERT"), o)); }),
                  QStringLiteral("錯誤:磁碟空間已滿,資料無法寫入(%1)").arg(o.number));
    }
}

// Every result of the engine and of the file system the offices met reads in Chinese:
// nothing of the engine's or the system's English is left once the file named, the
// number and the step code are taken out.
TEST(EngineFaults, WhatTheOfficesMetReadsInChinese) {
    test::TempRoot root;
    const QString back = root.file("backup/back.mdb");
    const auto system = [](int number) {
        return failed(number, QString::fromLocal8Bit(std::strerror(number)).toUtf8().constData(), false);
    };
    db::Outcome duplicate = failed(2067, "UNIQUE constraint failed: KIV1_userid.Userid", true);
    duplicate.kind = db::ErrorKind::Duplicate;
    // The engine's own words for a copy into a folder it cannot write.
    const QString temp = root.file("mdb/gone/kiv6400tmp.mdb");
    db::Outcome cant_open;
    {
        db::Connection c;
        cant_open = db::exec(c, QStringLiteral("VACUUM INTO ?"), {temp});
    }
    ASSERT_FALSE(cant_open.ok);
    ASSERT_TRUE(cant_open.description.contains(QStringLiteral("unable to open database"))) << cant_open.description.toStdString();
    const auto compaction = [](const db::Outcome& o, const char* step) {
        db::Compaction c;
        c.ok = false;
        c.description = o.description;
        c.number = o.number;
        c.engine = o.engine;
        c.step = QString::fromLatin1(step);
        return c;
    };
    const QString damaged = QStringLiteral("資料庫檔案已損壞\n") + back;
    const struct {
        const char* what;
        QString shown;
        QString text;
    } cases[] = {
        // The restore's refusals of a backup.
        {"malformed", app::backup_words(failed(11, "database disk image is malformed", true), back), damaged},
        {"unique", app::backup_words(duplicate, back), damaged},
        {"no such table", app::backup_words(failed(1, "no such table: KIV16_Group_Item", true), back), damaged},
        {"read-only disk", app::backup_words(system(EROFS), back), QStringLiteral("磁碟為唯讀,無法寫入")},
        {"disk full", app::backup_words(system(ENOSPC), back), QStringLiteral("磁碟空間已滿,資料無法寫入")},
        {"no access", app::backup_words(system(EACCES), back), QStringLiteral("沒有存取檔案或資料夾的權限")},
        // The standard error box of the same file-system results.
        {"read-only disk box", app::error_text(system(EROFS)), QStringLiteral("錯誤:磁碟為唯讀,無法寫入(%1)").arg(EROFS)},
        {"disk full box", app::error_text(system(ENOSPC)), QStringLiteral("錯誤:磁碟空間已滿,資料無法寫入(%1)").arg(ENOSPC)},
        // The compaction's boxes.
        {"compaction copy", app::compaction_text(compaction(cant_open, "A002-01"), db::CompactReport::Standard),
         QStringLiteral("錯誤:資料庫檔案無法開啟:%1(%2)").arg(temp).arg(cant_open.number)},
        {"compaction rename", app::compaction_text(compaction(system(EROFS), "A004"), db::CompactReport::Batch),
         QStringLiteral("錯 誤:磁碟為唯讀,無法寫入(%1)(A004)").arg(EROFS)},
    };
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression step(QStringLiteral(R"(\(A\d{3}(-\d+)?\))"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.shown, c.text);
        EXPECT_FALSE(QString(c.shown).remove(back).remove(temp).remove(step).contains(latin)) << c.shown.toStdString();
    }
}

// The engine's and the system's English of a failure that is no fault of the file (a
// table or column missing, a value a column refuses, a file not found) reaches the box
// in the suite's words, the names it holds kept.
TEST(EngineFaults, TheOtherEnglishOfTheEngineAndTheSystemIsToldInChinese) {
    test::TempRoot root;
    db::Connection c;
    ASSERT_TRUE(db::exec(c, QStringLiteral("CREATE TEMP TABLE t (a INTEGER NOT NULL UNIQUE, b INTEGER CHECK (b > 0))")));
    ASSERT_TRUE(db::exec(c, QStringLiteral("INSERT INTO t (a, b) VALUES (1, 1)")));
    const struct {
        const char* sql;
        const char* box;
    } statements[] = {
        {"SELECT * FROM KIV99_None", "錯誤:資料庫中沒有資料表 KIV99_None(1)"},
        {"SELECT NoColumn FROM KIV4_Item", "錯誤:資料庫中沒有欄位 NoColumn(1)"},
        {"INSERT INTO t (a, c) VALUES (2, 1)", "錯誤:資料表 t 中沒有欄位 c(1)"},
        {"INSERT INTO t (a, b) VALUES (NULL, 1)", "錯誤:欄位 t.a 不可空白(1299)"},
        {"INSERT INTO t (a, b) VALUES (1, 1)", "錯誤:資料重複(t.a)(2067)"},
        {"INSERT INTO t (a, b) VALUES (3, 0)", "錯誤:資料不符合欄位的限制(b > 0)(275)"},
    };
    for (const auto& s : statements) {
        SCOPED_TRACE(s.sql);
        const db::Outcome o = db::exec(c, QString::fromUtf8(s.sql));
        ASSERT_FALSE(o.ok);
        EXPECT_EQ(app::error_text(o), QString::fromUtf8(s.box));
    }
    // A duplicate met by a statement that is neither an insert nor an update.
    ASSERT_TRUE(db::exec(c, QStringLiteral("INSERT INTO t (a, b) VALUES (2, 2)")));
    const db::Outcome clash = db::exec(c, QStringLiteral("UPDATE t SET a = 1 WHERE a = 2"));
    ASSERT_EQ(clash.kind, db::ErrorKind::Duplicate);
    EXPECT_EQ(app::Ending::write_failure(app::Statement::Other, clash).text, QStringLiteral("錯誤:資料重複(t.a)"));
    // A file not found, as Qt's file classes report it.
    QFile missing(root.file("mdb/none.txt"));
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_EQ(app::error_text(failed(75, missing.errorString().toUtf8().constData(), false)),
              QStringLiteral("錯誤:找不到檔案或資料夾(75)"));
    // Texts that carry their fault without a number, and Qt's own of a file, in a reason told alone.
    const struct {
        const char* reason;
        const char* box;
    } reasons[] = {
        {"database is locked", "錯誤:資料庫正由其他程式使用中,請稍後再試"},
        {"unable to open database file", "錯誤:資料庫檔案無法開啟"},
        {"table \"KIV1800_tmp\" already exists", "錯誤:資料表 KIV1800_tmp 已存在"},
        {"Filename refers to a directory", "錯誤:所指的是資料夾,不是檔案"},
        {"no such table: KIV6_Group", "錯誤:資料庫中沒有資料表 KIV6_Group"},
    };
    for (const auto& r : reasons)
        EXPECT_EQ(app::Ending::failed_with(QString::fromUtf8(r.reason)).text, QString::fromUtf8(r.box)) << r.reason;
    EXPECT_EQ(app::system_words(ENOSPC), QStringLiteral("磁碟空間已滿,資料無法寫入"));
    EXPECT_EQ(app::system_words(EISDIR), QStringLiteral("所指的是資料夾,不是檔案"));
    // A text of the suite's own is kept as it is.
    EXPECT_EQ(app::failure_words(QStringLiteral("資料表 KIV4_Item 有資料缺少必要的值")),
              QStringLiteral("資料表 KIV4_Item 有資料缺少必要的值"));
}

TEST(LeadWith, ALeadOfItsOwnWordsStandsOnItsOwnLine) {
    const struct {
        const char* lead;
        const char* reason;
        const char* text;
    } cases[] = {
        {"資料庫發生異常", "資料庫正由其他程式使用中", "資料庫發生異常\n資料庫正由其他程式使用中"},
        {"錯誤:", "找不到路徑", "錯誤:找不到路徑"},
        {"收據資料寫入錯誤:", "磁碟空間已滿", "收據資料寫入錯誤:磁碟空間已滿"},
        {"第一行\n", "原因", "第一行\n原因"},
        {"資料庫發生異常", "", "資料庫發生異常"},
        {"", "原因", "原因"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(app::lead_with(QString::fromUtf8(c.lead), QString::fromUtf8(c.reason)), QString::fromUtf8(c.text));
    }
}
