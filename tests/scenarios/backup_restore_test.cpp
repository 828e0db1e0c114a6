// A term's backups and a bad day: program 6200 backs the school up to a USB
// folder and then onto the removable medium; the office goes on changing
// students and a collection; program 6300 brings the medium's backup back, and
// then the folder's. Every table must read as it did at backup time.

#include "KIV6200F1.h"
#include "KIV6300F1.h"
#include "kiv6300_core.h"

#include "app/clock.h"
#include "db/schema.h"
#include "dialogs/file_dialogs.h"
#include "support/reads.h"
#include "support/scenario.h"
#include "support/seed.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

using namespace kiv;
using dialogs::Answer;

namespace {

class BackupRestoreScenario : public test::Scenario {
protected:
    void SetUp() override {
        app::clock::set(QDateTime(QDate(2026, 12, 15), QTime(17, 10)));
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(2, QStringLiteral("雜費"));
        test::seed_amount(1, 1, 1, 1000);
        for (int i = 1; i <= 6; ++i)
            test::seed_student({.id = QStringLiteral("0000%1").arg(i), .seat = i, .name = QStringLiteral("學生%1").arg(i)});
        QList<test::PaymentSeed> payments;
        for (int i = 1; i <= 6; ++i)
            payments << test::PaymentSeed{.id = QStringLiteral("0000%1").arg(i), .items = {{1, 1000}, {2, 300}}};
        test::seed_collection({.day = QDate(2026, 9, 1), .payments = payments});
        QDir().mkpath(root.file("usb"));
        QDir().mkpath(root.file("a"));
    }

    // Every row of every table of the model, as text.
    static QStringList everything() {
        QStringList out;
        db::Connection c;
        for (const db::Table& t : db::schema()) {
            db::Outcome o;
            const bool exists = db::table_exists(c, t.name, o);
            EXPECT_TRUE(o.ok) << o.description.toStdString();
            if (!exists) continue;
            // A table of one column is ordered by it alone.
            const QString order = t.columns.size() > 1 ? QStringLiteral("1, 2") : QStringLiteral("1");
            for (const QVariantList& r :
                 test::select_rows(c, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(t.name, order))) {
                QStringList fields;
                for (const QVariant& v : r) fields << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                out << t.name + u':' + fields.join(u',');
            }
        }
        return out;
    }
    QStringList backup_files() { return QDir(root.file("backup")).entryList(QDir::Files | QDir::Hidden); }
};

}  // namespace

TEST_F(BackupRestoreScenario, BackUpTwiceChangeThingsAndRestoreBoth) {
    const QStringList at_backup = everything();

    // 6200: a folder chosen with the browse button, then the medium.
    open<p6200::KIV6200F1>();
    dialogs::file_script::queue(root.file("usb"));
    press("Cmd_showfile");
    EXPECT_EQ(f<QLineEdit>("txt_path")->text(), root.file("usb/backup_612151710.zip"));
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{"備 份 成 功"});
    EXPECT_TRUE(QFileInfo::exists(root.file("usb/backup_612151710.zip")));
    EXPECT_TRUE(f<QRadioButton>("Opt1")->isChecked());
    dialogs::script::queue(Answer::No, "是 否 要 格 式 化 磁 片 ？");
    EXPECT_EQ(press("Cmd_confirm"), (QStringList{"需 要 1 張 空 白 磁 片\r\n\r\n請 放 入 第 1 張 磁 片 ！",
                                                 "是 否 要 格 式 化 磁 片 ？", "備 份 成 功"}));
    EXPECT_TRUE(QFileInfo::exists(root.file("a/backup.zip")));
    EXPECT_EQ(backup_files(), QStringList{"backup.zip"});
    dialogs::file_script::queue(root.file("usb"));
    press("Cmd_showfile");
    leave("Cmd_exit");
    EXPECT_EQ(rows("SELECT BackDir FROM KIV2_School"), QStringList{root.file("usb/")});

    // The office goes on.
    {
        db::Connection c;
        ASSERT_TRUE(db::exec(c, "UPDATE KIV7_Student SET StdName = '改名' WHERE StdID = '00001'"));
        ASSERT_TRUE(db::exec(c, "DELETE FROM KIV7_Student WHERE StdID = '00006'"));
        ASSERT_TRUE(db::exec(c, "UPDATE KIV8_Payment SET PayStas = 1, PayDay = '2026-09-20'"));
        ASSERT_TRUE(db::exec(c, "DELETE FROM KIV9_PayItem WHERE ItemID = 2"));
    }
    ASSERT_NE(everything(), at_backup);

    // 6300 from the medium: everything as it was.
    open<p6300::KIV6300F1>();
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{p6300::restored_text(true)});
    EXPECT_EQ(everything(), at_backup);
    EXPECT_TRUE(backup_files().isEmpty() || backup_files() == QStringList{"backup.zip"})
        << backup_files().join(",").toStdString();

    // Changed again, then the folder's archive.
    {
        db::Connection c;
        ASSERT_TRUE(db::exec(c, "DELETE FROM KIV8_Payment"));
    }
    dialogs::file_script::queue(root.file("usb/backup_612151710.zip"));
    press("Cmd_showfile");
    EXPECT_EQ(press("Cmd_confirm"), QStringList{p6300::restored_text(true)});
    EXPECT_EQ(everything(), at_backup);
    EXPECT_FALSE(QFileInfo::exists(root.file("backup/back.mdb")));
    EXPECT_TRUE(QDir(root.file("backup")).entryList({"backup.zip.*"}, QDir::Files).isEmpty());
    EXPECT_EQ(f<QLineEdit>("txt_path")->text(), root.file("backup"));
    dialogs::file_script::queue(root.file("usb/backup_612151710.zip"));
    press("Cmd_showfile");
    leave("Cmd_exit");
    EXPECT_EQ(rows("SELECT RecoDir FROM KIV2_School"), QStringList{root.file("usb/")});
}
