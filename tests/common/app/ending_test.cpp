// Every ending a run can have reaches the clerk as the same box its old road showed.
#include "app/ending.h"
#include "dialogs/message_box.h"
#include "frame/show_ending.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

using namespace kiv;
using app::Ending;

namespace {

// Builds the outcome of a failed statement by hand. The engine flag decides what the clerk reads:
// with it, the locked database and the missing table below appear as a Chinese sentence, and
// without it the description is shown as it stands, as in the UNIQUE cases.
db::Outcome failed(db::ErrorKind kind, int number, const char* description, bool engine = false) {
    db::Outcome o;
    o.ok = false;
    o.kind = kind;
    o.number = number;
    o.description = QString::fromUtf8(description);
    o.engine = engine;
    return o;
}

}  // namespace

// The rows fix how a box's text is put together. For the same locked database, failure and told
// add the engine's number, (5), while stopped leaves it off; told shows none for a missing table.
// A lead that ends in a colon runs straight into the reason. The icon varies separately from the
// failure: several failed endings carry none.
TEST(Ending, EachConstructorShowsItsBox) {
    const struct {
        const char* name;
        Ending ending;
        const char* text;
        dialogs::Icon icon;
        bool failed;
    } cases[] = {
        {"message", Ending::message(QStringLiteral("轉 檔 完 成")), "轉 檔 完 成", dialogs::Icon::None, false},
        {"warning", Ending::refusal(QStringLiteral("無資料"), Ending::Box::Warning), "無資料", dialogs::Icon::Warning, true},
        {"error", Ending::error(QStringLiteral("磁碟已滿"), 61), "錯誤:磁碟已滿(61)", dialogs::Icon::Critical, true},
        {"file", Ending::file_error(QStringLiteral("無法寫入")), "錯誤:無法寫入(75)", dialogs::Icon::Critical, true},
        {"engine busy", Ending::failure(failed(db::ErrorKind::Other, 5, "database is locked", true)),
         "錯誤:資料庫正由其他程式使用中,請稍後再試(5)", dialogs::Icon::Critical, true},
        {"plain", Ending::plain_failure(failed(db::ErrorKind::Duplicate, 19, "UNIQUE constraint failed")),
         "錯誤:UNIQUE constraint failed", dialogs::Icon::None, true},
        {"insert twice", Ending::write_failure(app::Statement::Insert, failed(db::ErrorKind::Duplicate, 19, "UNIQUE")),
         "新 增 重 覆", dialogs::Icon::None, true},
        {"update twice", Ending::write_failure(app::Statement::Update, failed(db::ErrorKind::Duplicate, 19, "UNIQUE")),
         "修 改 重 覆", dialogs::Icon::None, true},
        // The statement's first word picks the duplicate message; a read has none.
        {"insert text twice",
         Ending::write_failure(QStringLiteral("  insert INTO KIV4_Item VALUES (1)"),
                               failed(db::ErrorKind::Duplicate, 19, "UNIQUE")),
         "新 增 重 覆", dialogs::Icon::None, true},
        {"select text", Ending::write_failure(QStringLiteral("SELECT 1"), failed(db::ErrorKind::Duplicate, 19, "UNIQUE")),
         "錯誤:UNIQUE", dialogs::Icon::None, true},
        {"told with a lead",
         Ending::told(failed(db::ErrorKind::Other, 5, "database is locked", true), QStringLiteral("資料庫錯誤:")),
         "資料庫錯誤:資料庫正由其他程式使用中,請稍後再試(5)", dialogs::Icon::None, true},
        // A lead of its own words stands on its own line, not run into the reason.
        {"told after the window's lead",
         Ending::told(failed(db::ErrorKind::Other, 5, "database is locked", true), QStringLiteral("資料庫發生異常")),
         "資料庫發生異常\n資料庫正由其他程式使用中,請稍後再試(5)", dialogs::Icon::None, true},
        {"stopped after the window's lead",
         Ending::stopped(QStringLiteral("資料庫發生異常"), failed(db::ErrorKind::Other, 5, "database is locked", true)),
         "資料庫發生異常\n資料庫正由其他程式使用中,請稍後再試", dialogs::Icon::None, true},
        {"stopped after a lead with a colon",
         Ending::stopped(QStringLiteral("收據資料寫入錯誤:"), failed(db::ErrorKind::Other, 1, "no such table: KIV9_x", true)),
         "收據資料寫入錯誤:資料庫中沒有資料表 KIV9_x", dialogs::Icon::None, true},
        {"told bare", Ending::told(failed(db::ErrorKind::Other, 1, "no such table: KIV9_x", true)), "資料庫中沒有資料表 KIV9_x",
         dialogs::Icon::None, true},
        {"unnumbered", Ending::unnumbered_failure(failed(db::ErrorKind::Other, 1, "no such table: KIV9_x", true)),
         "錯誤:資料庫中沒有資料表 KIV9_x", dialogs::Icon::Critical, true},
        {"reason", Ending::failed_with(QStringLiteral("找不到路徑")), "錯誤:找不到路徑", dialogs::Icon::Critical, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so the list of shown boxes holds this row's box alone and the
        // count below can be exactly one.
        test::Scripted script;
        frame::show_ending(c.ending);
        // An ASSERT, because first() on an empty list is undefined; the test has to stop if no box
        // came up.
        ASSERT_EQ(dialogs::script::shown().size(), 1);
        EXPECT_EQ(dialogs::script::shown().first().text, QString::fromUtf8(c.text));
        EXPECT_EQ(dialogs::script::shown().first().icon, c.icon);
        // An ending converts to true when it did not fail, so the flag is compared inverted.
        EXPECT_EQ(bool(c.ending), !c.failed);
    }
}

// Covers two edges of showing an ending: one with nothing to say must open no box at all, and a
// title that was set on purpose must survive even when it is empty.
TEST(Ending, SilentShowsNothingAndTitleIsKept) {
    test::Scripted script;
    frame::show_ending(Ending::silent());
    EXPECT_TRUE(dialogs::script::shown().isEmpty());
    // The box recorded here must be the only one, which also confirms that the silent ending above
    // added nothing.
    frame::show_ending(Ending::done(QStringLiteral("完成")).with_title(QString()));
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_EQ(dialogs::script::shown().first().title, QString());
    // done() reports that something was written; the refusal in the next test must leave the same
    // flag unset.
    EXPECT_TRUE(Ending::done(QStringLiteral("完成")).wrote);
}

// A heading and seven rows at five to a line make three lines: the heading, rows 1 to 5, then rows
// 6 and 7. The refusal must also count as failed without having written.
TEST(Ending, ChangedSinceListedNamesTheRowsFiveToALineAndWritesNothing) {
    QStringList rows;
    // One arg() call replaces both places marked %1, so 6 gives 1-1-6 學生6.
    for (int i = 1; i <= 7; ++i) rows << QStringLiteral("1-1-%1 學生%1").arg(i);
    const Ending e = Ending::changed_since_listed(rows);
    EXPECT_TRUE(e.failed);
    EXPECT_FALSE(e.wrote);
    EXPECT_EQ(e.box, Ending::Box::Warning);
    const QStringList lines = e.text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    // Five names have four separators between them; a fifth would mean a sixth name or a trailing
    // mark.
    EXPECT_EQ(lines[1].count(QStringLiteral("、")), 4);
    EXPECT_EQ(lines[2], QStringLiteral("1-1-6 學生6、1-1-7 學生7"));
}
