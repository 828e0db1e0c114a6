/*
 * Drives the school record window as a clerk does, by typing into named fields, clicking and
 * pressing Alt+S or Alt+E, and compares the boxes shown, the widgets and the stored KIV2_School
 * row. Most tests seed a row or none, open the window, clear the recorded boxes, act, and then
 * read the row back. The order matters: what is seeded before open() is what the window compares
 * with when it saves, and what is written after open() plays the part of another program. Answers
 * and chosen files are queued before the click or key that asks for them.
 */
#include "KIV1100F1.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include "app/ending.h"
#include "app/paths.h"
#include "app/session.h"
#include "db/database.h"
#include "support/held_file.h"
#include "support/program_fixture.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/temp_root.h"
#include "support/widgets.h"
#include "ui/ime.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>
#include <memory>

using namespace kiv;
using dialogs::Answer;
using p1100::KIV1100F1;

namespace {

// Valid accounts: post-office number, two giro accounts.
const QString kAcctno = QStringLiteral("7052807");
// Columns hold the bare digits, while the masked field shows a dash before the last one: 30169529
// appears as 3016952-9.
const QString kGirono = QStringLiteral("30169529");
const QString kFeeGirono = QStringLiteral("20950710");

using test::type_keys;

// The fixture for all tests of this window. The helpers are public because the case tables call
// them through a School pointer, and a derived test class has no protected access through a
// pointer to its base.
class School : public test::ProgramTest<KIV1100F1> {
public:
    // Hides the base class's open() to activate the window as well and let pending events run. The
    // tests ask which widget has the focus, and that is settled only in an active window.
    KIV1100F1* open() {
        ProgramTest::open()->activateWindow();
        QApplication::processEvents();
        return w_.get();
    }

    // Finds a widget by its object name. Line edits are the default, other types are named at the
    // call.
    template <typename T = QLineEdit>
    T* f(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }

    // Sends the key to the focused widget, as a keyboard would, and to the window itself when
    // nothing has the focus.
    void alt(Qt::Key k) { test::key(QApplication::focusWidget() ? QApplication::focusWidget() : w_.get(), k, Qt::AltModifier); }

    // Types into a field and leaves it with Tab, as a user does.
    void enter(const char* name, const QString& text) {
        // The old text is removed with the Delete key and the new one typed, so the field's own
        // key handling runs, which setText() would pass by. The caret is put at the start because
        // a masked field would otherwise take the characters from wherever it stands. The final
        // Tab sets off whatever the window does on leaving a field. An empty text just empties the
        // field.
        QLineEdit* e = f(name);
        test::focus(e);
        e->selectAll();
        test::key(e, Qt::Key_Delete);
        e->setCursorPosition(0);
        type_keys(e, text);
        test::key(e, Qt::Key_Tab);
    }

    void show_second_tab() {
        // Fields of the second tab must be shown before they can take the focus, so this comes
        // before any typing into them.
        f<QTabWidget>("SSTab1")->setCurrentIndex(1);
        QApplication::processEvents();
    }

    // Makes a small real PNG, or a file with the same kind of name whose content is no picture,
    // and returns its path.
    QString picture(const char* name, bool valid = true) {
        const QString path = root_.file(QStringLiteral("pic/") + QLatin1String(name));
        if (valid) {
            QImage img(40, 30, QImage::Format_RGB32);
            img.fill(Qt::red);
            img.save(path, "PNG");
        } else {
            root_.write(QStringLiteral("pic/") + QLatin1String(name), "not a picture");
        }
        return path;
    }

    QVariantMap row() {
        // A connection of its own sees only what the window has committed. With no row the map is
        // empty, and its columns then read as empty text.
        db::Connection c;
        const auto rows = test::select(c, QStringLiteral("SELECT * FROM KIV2_School"));
        return rows.isEmpty() ? QVariantMap{} : rows.first();
    }
    qint64 row_count() {
        db::Connection c;
        return db::number(test::scalar(c, QStringLiteral("SELECT COUNT(*) FROM KIV2_School")));
    }
    void seed(const QString& set_sql, const QVariantList& params = {}) {
        // Inserts a row with a name, a valid payout account and a unit code, then applies the
        // caller's assignments. The parameters fill the question marks in set_sql in order. An
        // empty set_sql skips the update, which would not be valid SQL without assignments.
        sql(QStringLiteral("INSERT INTO KIV2_School (SchName, Girono, unitno) VALUES ('測試國小', ?, '0000')"), {kGirono});
        if (!set_sql.isEmpty()) sql(QStringLiteral("UPDATE KIV2_School SET ") + set_sql, params);
    }

    // The least a first save needs: a school name and a payout giro account.
    void fill_minimum() {
        // Leaving these two fields also fills the empty account name and the empty fee account, so
        // after this call more than two fields hold text.
        enter("T_Schname", QStringLiteral("測試國小"));
        enter("Msk_Girono", kGirono);
    }
};

TEST_F(School, NewRootOpensEmptyInInsertModeWithTheProposals) {
    open();
    EXPECT_EQ(w_->mode(), QStringLiteral("新增"));
    EXPECT_FALSE(w_->modified());
    EXPECT_EQ(f("T_Schname")->text(), QString());
    EXPECT_EQ(f("T_unitno")->text(), QStringLiteral("0000"));
    // An empty masked field still displays its blanks and the dash: six and one for the post
    // office, seven and one for giro accounts.
    EXPECT_EQ(f("Msk_Acctno")->displayText(), QStringLiteral("______-_"));
    EXPECT_EQ(f("Msk_Girono")->displayText(), QStringLiteral("_______-_"));
    // The first three belong to the first set of signatories, the others to the second. Names are
    // matched by case, hence T_mast1 beside T_Mast11.
    const char* titles[] = {"T_mast1", "T_mast2", "T_mast3", "T_Mast11", "T_Mast12", "T_Mast13"};
    const char* proposed[] = {"校長", "會計主任", "出納組長", "理事主席", "經理", "司庫"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f(titles[i])->text(), QString::fromUtf8(proposed[i]));
    EXPECT_FALSE(f<QGroupBox>("fra_flow")->isEnabled());
    EXPECT_FALSE(f<QPushButton>("cmd_flownumber")->isEnabled());
    EXPECT_TRUE(f<QRadioButton>("Option1")->isChecked());
    // isHidden() tells whether the widget itself was hidden, so the answer does not depend on
    // which tab is in front. Picture5 is shown even with Option1, under which Picture1 is not.
    EXPECT_TRUE(f<QLabel>("Picture1")->isHidden());
    EXPECT_FALSE(f<QLabel>("Picture5")->isHidden());
    EXPECT_FALSE(f<QPushButton>("Cmd_showpath6")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f<QPushButton>("Cmd_confirm"));
}

TEST_F(School, CompleteRecordSavesAndReloadsFieldByField) {
    // The files are made first because choosing one makes the window load it. Their order is that
    // of the picture numbers 1 to 8.
    const QString pics[8] = {picture("p1.png"), picture("p2.png"), picture("p3.png"), picture("p4.png"),
                             picture("p5.png"), picture("p6.png"), picture("p7.png"), picture("p8.png")};
    open();
    // The blanks around the name and the small letters of the station code below are typed on
    // purpose: the row must hold the trimmed name and AB12.
    enter("T_Schname", QStringLiteral("  市立和平國民小學 "));
    enter("T_Schid", QStringLiteral("123"));
    enter("T_Stopid", QStringLiteral("ab12"));
    enter("T_unitno", QStringLiteral("5678"));
    enter("Msk_Acctno", kAcctno);
    enter("T_Acctoff", QStringLiteral("台北郵局"));
    enter("T_GiroName", QStringLiteral("和平國小代收專戶"));
    enter("Msk_Girono", kGirono);
    enter("Msk_FeeGirono", kFeeGirono);
    enter("T_sublimit", QStringLiteral("50000"));
    enter("T_sendcode", QStringLiteral("SC123456"));
    enter("T_SchTel", QStringLiteral("02-2345-6789"));
    enter("T_SchFax", QStringLiteral("02-2345-6780"));
    enter("T_SchAdd", QStringLiteral("台北市和平東路一段1號"));
    test::click(w_.get(), QStringLiteral("Chk_GATM"));
    show_second_tab();
    enter("T_Presidet", QStringLiteral("王大明"));
    enter("T_Treasure", QStringLiteral("李會計"));
    enter("T_Cashier", QStringLiteral("張出納"));
    // Puts the second set of signatories to use. Without the tick its picture buttons stay
    // disabled.
    test::click(w_.get(), QStringLiteral("Chk_IsUseSubTitle"));
    enter("T_Mast11_Name", QStringLiteral("陳主席"));
    enter("T_Mast12_Name", QStringLiteral("林經理"));
    enter("T_Mast13_Name", QStringLiteral("黃司庫"));
    // Shows the picture buttons, which have to be visible for the clicks below.
    test::click(w_.get(), QStringLiteral("Option3"));
    const char* choose[8] = {"Cmd_showpath",  "Cmd_showpath2", "Cmd_showpath3", "Cmd_showpath4",
                             "Cmd_showpath5", "Cmd_showpath6", "Cmd_showpath7", "Cmd_showpath8"};
    for (int k = 0; k < 8; ++k) {
        // The path is queued before the click, since the chooser takes its answer while the click
        // is being handled. Each chooser must start in the picture folder.
        dialogs::file_script::queue(pics[k]);
        test::click(w_.get(), QLatin1String(choose[k]));
        EXPECT_EQ(dialogs::file_script::last_dir(), app::pic_dir());
    }
    test::click(w_.get(), QStringLiteral("Option2"));  // paths are kept while hidden
    dialogs::script::clear_shown();
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("新 增 成 功")});
    EXPECT_EQ(w_->mode(), QStringLiteral("修改"));

    const QVariantMap r = row();
    const std::pair<const char*, QVariant> expected[] = {{"SchName", QStringLiteral("市立和平國民小學")},
                                                         {"Schid", QStringLiteral("123")},
                                                         {"Stopid", QStringLiteral("AB12")},
                                                         {"unitno", QStringLiteral("5678")},
                                                         {"Acctno", kAcctno},
                                                         {"Acctoff", QStringLiteral("台北郵局")},
                                                         {"GiroName", QStringLiteral("和平國小代收專戶")},
                                                         {"Girono", kGirono},
                                                         {"FeeGirono", kFeeGirono},
                                                         {"sublimit", 50000},
                                                         {"sendcode", QStringLiteral("SC123456")},
                                                         {"SchTel", QStringLiteral("02-2345-6789")},
                                                         {"SchFax", QStringLiteral("02-2345-6780")},
                                                         {"SchAdd", QStringLiteral("台北市和平東路一段1號")},
                                                         {"CheckGATM", 1},
                                                         {"mast1", QStringLiteral("校長")},
                                                         {"mast2", QStringLiteral("會計主任")},
                                                         {"mast3", QStringLiteral("出納組長")},
                                                         {"Presidet", QStringLiteral("王大明")},
                                                         {"Treasure", QStringLiteral("李會計")},
                                                         {"Cashier", QStringLiteral("張出納")},
                                                         {"print_select", QStringLiteral("2")},
                                                         {"IsUseSubTitle", 1},
                                                         {"Mast11", QStringLiteral("理事主席")},
                                                         {"Mast12", QStringLiteral("經理")},
                                                         {"Mast13", QStringLiteral("司庫")},
                                                         {"Mast11_Name", QStringLiteral("陳主席")},
                                                         {"Mast12_Name", QStringLiteral("林經理")},
                                                         {"Mast13_Name", QStringLiteral("黃司庫")},
                                                         {"mast_pic1", pics[0]},
                                                         {"mast_pic2", pics[1]},
                                                         {"mast_pic3", pics[2]},
                                                         {"mast_pic4", pics[3]},
                                                         {"mast_pic5", pics[4]},
                                                         {"Mast11_Pic", pics[5]},
                                                         {"Mast12_Pic", pics[6]},
                                                         {"Mast13_Pic", pics[7]}};
    // Both sides are compared as text, so the number 50000 matches whatever type the column gives
    // back, and the column's name is shown on failure.
    for (const auto& [column, value] : expected) EXPECT_EQ(r.value(QLatin1String(column)).toString(), value.toString()) << column;

    // A second window shows the same record, field by field.
    w_.reset();
    // The first window is gone by now, so what this one shows can come only from the stored row.
    open();
    EXPECT_EQ(w_->mode(), QStringLiteral("修改"));
    EXPECT_FALSE(w_->modified());
    const std::pair<const char*, QString> shown[] = {{"T_Schname", QStringLiteral("市立和平國民小學")},
                                                     {"T_Schid", QStringLiteral("123")},
                                                     {"T_Stopid", QStringLiteral("AB12")},
                                                     {"T_unitno", QStringLiteral("5678")},
                                                     {"Msk_Acctno", QStringLiteral("705280-7")},
                                                     {"Msk_Girono", QStringLiteral("3016952-9")},
                                                     {"Msk_FeeGirono", QStringLiteral("2095071-0")},
                                                     {"T_sublimit", QStringLiteral("50000")},
                                                     {"T_Presidet", QStringLiteral("王大明")},
                                                     {"T_Mast13_Name", QStringLiteral("黃司庫")},
                                                     {"T_SchAdd", QStringLiteral("台北市和平東路一段1號")}};
    for (const auto& [field, text] : shown) EXPECT_EQ(f(field)->text(), text) << field;
    EXPECT_TRUE(f<QRadioButton>("Option2")->isChecked());
    EXPECT_TRUE(f<QCheckBox>("Chk_GATM")->isChecked());
    EXPECT_TRUE(f<QCheckBox>("Chk_IsUseSubTitle")->isChecked());
    // picture_path() counts from 1, the array from 0.
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(w_->picture_path(k), pics[k - 1]);
    EXPECT_FALSE(f<QLabel>("Picture1")->pixmap().isNull());

    // Confirming again with nothing changed tells the update's success; a change updates the one row.
    dialogs::script::clear_shown();
    test::click(w_.get(), QStringLiteral("Cmd_confirm"));
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("修 改 成 功")});
    dialogs::script::clear_shown();
    enter("T_SchTel", QStringLiteral("02-2345-0000"));
    test::click(w_.get(), QStringLiteral("Cmd_confirm"));
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("修 改 成 功")});
    EXPECT_EQ(row_count(), 1);
}

// Another program changes the row between the window's load and its save: a
// field the clerk changed too refuses the whole save, naming it; any other
// change of the other program is kept; only what the clerk changed is written.
TEST_F(School, ASaveWritesOnlyTheClerksChangesOverWhatTheWindowRead) {
    struct Case {
        const char* name;
        const char* meanwhile;                     // another program's statement, after the load
        std::function<void(School*)> clerk;        // the clerk's change
        QStringList shown;                         // the boxes
        std::pair<const char*, const char*> kept;  // a column and what it holds after the save
        // A second column to look at. In the refused cases it shows that nothing was written, as
        // with 舊地址 in the first.
        std::pair<const char*, const char*> written;
    };
    const QString refused = QStringLiteral("資料在讀取後已被其他程式異動,本次未存檔,請重新開啟後再修改:\n");
    const std::vector<Case> cases = {
        {"the same field",
         "UPDATE KIV2_School SET SchTel = '02-1111-1111'",
         [](School* s) {
             // Two edits, of which only the telephone number collides. The address must stay
             // unwritten too, because the save is refused as a whole and not field by field.
             s->enter("T_SchTel", QStringLiteral("02-2222-2222"));
             s->enter("T_SchAdd", QStringLiteral("新地址"));
         },
         {refused + QStringLiteral("學校電話")},
         {"SchTel", "02-1111-1111"},
         {"SchAdd", "舊地址"}},
        {"a field of the second tab",
         "UPDATE KIV2_School SET Presidet = '林校長'",
         [](School* s) {
             s->show_second_tab();
             s->enter("T_Presidet", QStringLiteral("陳校長"));
         },
         {refused + QStringLiteral("主管章第一列姓名")},
         {"Presidet", "林校長"},
         {"SchName", "測試國小"}},
        {"another shown field",
         "UPDATE KIV2_School SET SchTel = '02-1111-1111'",
         [](School* s) { s->enter("T_SchAdd", QStringLiteral("新地址")); },
         {QStringLiteral("修 改 成 功")},
         {"SchTel", "02-1111-1111"},
         {"SchAdd", "新地址"}},
        {"a tick",
         "UPDATE KIV2_School SET IsUseSubTitle = 1",
         [](School* s) { s->f<QCheckBox>("Chk_GATM")->click(); },
         {QStringLiteral("修 改 成 功")},
         {"IsUseSubTitle", "1"},
         {"CheckGATM", "1"}},
        {"a field not shown",
         "UPDATE KIV2_School SET Annual = '114', Flow_number = 9",
         [](School* s) { s->enter("T_SchAdd", QStringLiteral("新地址")); },
         {QStringLiteral("修 改 成 功")},
         {"Annual", "114"},
         {"SchAdd", "新地址"}},
        {"nothing changed by the clerk",
         "UPDATE KIV2_School SET SchTel = '02-1111-1111', sublimit = 7",
         [](School*) {},
         {QStringLiteral("修 改 成 功")},
         {"SchTel", "02-1111-1111"},
         {"sublimit", "7"}},
        {"the row gone",
         "DELETE FROM KIV2_School",
         [](School* s) { s->enter("T_SchAdd", QStringLiteral("新地址")); },
         {refused + QStringLiteral("學校基本資料")},
         {"SchName", ""},
         {"SchAdd", ""}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts from one freshly seeded row, whatever the case before left in the
        // table.
        sql(QStringLiteral("DELETE FROM KIV2_School"));
        seed(QStringLiteral(
            "SchTel = '02-0000-0000', SchAdd = '舊地址', Presidet = '王校長', mast1 = '校長', sublimit = 0, print_select = '1'"));
        open();
        dialogs::script::clear_shown();
        // Runs after the window has read the row and before the clerk edits and saves, the only
        // span in which the two can collide.
        sql(QString::fromUtf8(k.meanwhile));
        k.clerk(this);
        alt(Qt::Key_S);
        EXPECT_EQ(dialogs::script::texts(), k.shown);
        const QVariantMap r = row();
        // For the deleted row the map is empty and both columns read as empty text, which shows
        // that the save did not put the row back.
        EXPECT_EQ(db::text(r.value(QLatin1String(k.kept.first))), QString::fromUtf8(k.kept.second));
        EXPECT_EQ(db::text(r.value(QLatin1String(k.written.first))), QString::fromUtf8(k.written.second));
    }
}

// Leaving 學校名稱 or 撥款劃撥帳號 fills an empty 劃撥戶名 or 扣手續費帳號: the window's
// own value, so another program's value of the field, written after the fill, is
// kept and refuses nothing, and the clerk's change of another field is stored.
TEST_F(School, AFillOnLeavingAFieldKeepsAnotherProgramsValueOfIt) {
    const struct {
        const char* name;
        const char* left;  // the field the clerk leaves, as loaded
        QString text;
        const char* column;  // the field filled
        const char* other;   // what another program stores in it
    } cases[] = {
        {"劃撥戶名 from 學校名稱", "T_Schname", QStringLiteral("測試國小"), "GiroName", "別的戶名"},
        {"扣手續費帳號 from 撥款劃撥帳號", "Msk_Girono", kGirono, "FeeGirono", "20950710"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        sql(QStringLiteral("DELETE FROM KIV2_School"));
        seed(QStringLiteral("SchTel = '02-0000-0000', sublimit = 0, print_select = '1'"));
        open();
        // Enters the text that was loaded, so the field itself does not change, but leaving it
        // still fills the empty one beside it.
        enter(k.left, k.text);
        // Without a fill the rest would pass without testing anything, so the test stops here if
        // the field is still empty.
        ASSERT_FALSE(f(k.column == QLatin1String("GiroName") ? "T_GiroName" : "Msk_FeeGirono")->text().isEmpty());
        // The column name is put into the text because SQL takes parameters only for values. The
        // value itself is bound.
        sql(QStringLiteral("UPDATE KIV2_School SET %1 = ?").arg(QLatin1String(k.column)), {QString::fromUtf8(k.other)});
        enter("T_SchTel", QStringLiteral("02-2222-2222"));
        dialogs::script::clear_shown();
        alt(Qt::Key_S);
        EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("修 改 成 功")});
        const QVariantMap r = row();
        // The filled value must neither overwrite the other program's nor count as the clerk's
        // change, which would have refused the save.
        EXPECT_EQ(db::text(r.value(QLatin1String(k.column))), QString::fromUtf8(k.other));
        EXPECT_EQ(db::text(r.value(QStringLiteral("SchTel"))), QStringLiteral("02-2222-2222"));
    }
}

// Two windows on the school row, 學校傳真號碼 Null: the first one's save stores its
// empty box over the Null, which to the second window is the same empty box, so
// the second one's 學校傳真號碼 is stored.
TEST_F(School, TwoWindowsBothSaveOverAnEmptyFieldTheFirstStoredAsEmpty) {
    seed(QStringLiteral("SchTel = '02-0000-0000', SchFax = NULL, sublimit = 0, print_select = '1'"));
    open();
    // The second window is opened before the first one saves, so it has read the Null.
    auto second = std::make_unique<KIV1100F1>();
    second->show();
    QApplication::processEvents();
    enter("T_SchAdd", QStringLiteral("新地址"));
    alt(Qt::Key_S);
    // The first save turned the Null into an empty text, though the clerk never touched the fax
    // field.
    ASSERT_EQ(rows(QStringLiteral("SELECT SchFax IS NULL, SchFax FROM KIV2_School")), (QList<QVariantList>{{0, ""}}));
    // The helpers act on w_, so the swap makes them drive the second window while the first stays
    // open.
    std::swap(w_, second);
    w_->activateWindow();
    QApplication::processEvents();
    enter("T_SchFax", QStringLiteral("02-3333-3333"));
    alt(Qt::Key_S);
    // Two successes: had Null and empty text counted as different, the second save would have been
    // refused over the fax number.
    EXPECT_EQ(dialogs::script::texts(), (QStringList{QStringLiteral("修 改 成 功"), QStringLiteral("修 改 成 功")}));
    const QVariantMap r = row();
    EXPECT_EQ(db::text(r.value(QStringLiteral("SchFax"))), QStringLiteral("02-3333-3333"));
    EXPECT_EQ(db::text(r.value(QStringLiteral("SchAdd"))), QStringLiteral("新地址"));
}

// A confirm stores the form as it shows the row (blanks around a text not
// shown, an empty box over Null); once stored so, a confirm commits nothing: no
// other connection sees a write.
TEST_F(School, AnUnchangedSaveStoresTheFormOnceThenWritesNothing) {
    // The row differs from the form on purpose: blanks around the telephone number, and no title
    // where the window shows its proposed one. The first save therefore has something to write.
    seed(QStringLiteral("sublimit = 0, SchTel = ' 02 ', print_select = '1', mast1 = NULL, mast_pic1 = NULL"));
    open();
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("修 改 成 功")});
    const QVariantMap r = row();
    EXPECT_EQ(r.value(QStringLiteral("SchTel")).toString(), QStringLiteral("02"));
    EXPECT_EQ(r.value(QStringLiteral("mast1")), QVariant(f("T_mast1")->text()));
    // SQLite changes data_version for a connection when another one commits, and values can be
    // compared only within one connection. This one therefore stays open for both reads.
    db::Connection watch;
    const QVariant before = test::scalar(watch, QStringLiteral("PRAGMA data_version"));
    dialogs::script::clear_shown();
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("修 改 成 功")});
    EXPECT_EQ(test::scalar(watch, QStringLiteral("PRAGMA data_version")), before);
}

// One way to fail the save. The spoil function sets texts directly instead of typing and leaving
// the field, so the check on leaving stays silent and the message comes from the save.
struct CheckCase {
    const char* name;
    std::function<void(School*)> spoil;
    QString message;
    const char* focus;  // field that gets the focus, or nullptr when it stays
};

TEST_F(School, EachCheckGivesItsMessageAndSavesNothing) {
    const QString pic = picture("seal.png");
    const std::vector<CheckCase> cases = {
        {"empty name", [](School* s) { s->f("T_Schname")->clear(); }, QStringLiteral("學 校 名 稱 必 須 輸 入"), "T_Schname"},
        {"short unit code", [](School* s) { s->f("T_unitno")->setText(QStringLiteral("12")); },
         QStringLiteral("單位代號(ATM)必須輸入4位"), "T_unitno"},
        {"post-office check digit", [](School* s) { s->f("Msk_Acctno")->setText(QStringLiteral("7052806")); },
         QStringLiteral("局 號 錯 誤"), "Msk_Acctno"},
        {"partial post-office number", [](School* s) { s->f("Msk_Acctno")->setText(QStringLiteral("70528")); },
         QStringLiteral("局 號 錯 誤"), "Msk_Acctno"},
        {"no payout account", [](School* s) { s->f("Msk_Girono")->clear(); }, QStringLiteral("撥 款 劃 撥 帳 號 必 需 輸 入"),
         nullptr},
        {"payout check digit", [](School* s) { s->f("Msk_Girono")->setText(QStringLiteral("30169528")); },
         QStringLiteral("撥 款 劃 撥 帳 號 錯 誤"), "Msk_Girono"},
        {"fee account check digit", [](School* s) { s->f("Msk_FeeGirono")->setText(QStringLiteral("20950711")); },
         QStringLiteral("扣 手 續 費 帳 號 錯 誤"), "Msk_FeeGirono"},
        {"picture of the first signatory",
         [](School* s) {
             // The title is emptied and no name stands beside it, yet the message still says 校長.
             s->f<QRadioButton>("Option3")->click();
             s->f("T_mast1")->clear();
         },
         QStringLiteral("校長圖檔須輸入"), nullptr},
        {"picture of the second signatory, own title",
         [pic](School* s) {
             s->f<QRadioButton>("Option3")->click();
             // Supplies the first picture, so that the check moves on to the second one, which is
             // named by the title the clerk gave it.
             dialogs::file_script::queue(pic);
             s->f<QPushButton>("Cmd_showpath")->click();
             s->f("T_mast2")->setText(QStringLiteral("主計"));
         },
         QStringLiteral("主計圖檔須輸入"), nullptr},
        {"picture of the receipt stamp",
         [pic](School* s) {
             s->f<QRadioButton>("Option3")->click();
             // With the three signatories' pictures there, the stamp is the first one missing.
             for (const char* b : {"Cmd_showpath", "Cmd_showpath2", "Cmd_showpath3"}) {
                 dialogs::file_script::queue(pic);
                 s->f<QPushButton>(b)->click();
             }
         },
         QStringLiteral("收款章圖檔須輸入"), nullptr},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        fill_minimum();
        // Gives the focus a known place first, so that the cases without a field can show that it
        // did not move.
        test::focus(f<QPushButton>("Cmd_confirm"));
        c.spoil(this);
        dialogs::script::clear_shown();
        alt(Qt::Key_S);
        EXPECT_EQ(dialogs::script::texts(), QStringList{c.message});
        QWidget* expected_focus = c.focus ? static_cast<QWidget*>(f(c.focus)) : f<QPushButton>("Cmd_confirm");
        EXPECT_EQ(QApplication::focusWidget(), expected_focus);
        // A failed check leaves no row, so the next case opens in insert mode again.
        EXPECT_EQ(row_count(), 0);
        EXPECT_EQ(w_->mode(), QStringLiteral("新增"));
    }
}

// A picture too large for a report to draw, by its size or only by what its header
// claims, or one that does not decode, is refused with a message; the earlier path stays.
TEST_F(School, APictureTooLargeOrBrokenIsRefusedAndTheEarlierOneKept) {
    const QString good = picture("seal.png");
    const QString wide = root_.file(QStringLiteral("pic/wide.png"));
    // One pixel high, so the file is tiny and the width alone must be enough to refuse it.
    QImage(4001, 1, QImage::Format_RGB32).save(wide, "PNG");
    // A PNG signature and a header claiming 60000 x 60000, and nothing behind it.
    QByteArray claim = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    claim += QByteArray::fromHex("0000ea600000ea600806000000");
    claim += QByteArray(4, '\0');
    // 16, 13 and 4 bytes make 33 so far, so 41 zero bytes are added to reach 74.
    claim += QByteArray(74 - claim.size(), '\0');
    root_.write(QStringLiteral("pic/claim.png"), claim);
    const QString broken = root_.file(QStringLiteral("pic/broken.png"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The picture is encoded in memory first, so that only its first half reaches the file.
        // The start of the file is a valid PNG, and the fault shows only on decoding. The block
        // closes the file before the window reads it.
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        QImage(40, 30, QImage::Format_RGB32).save(&b, "PNG");
        f.write(png.left(png.size() / 2));  // cut halfway
    }
    // The good picture is stored and loaded first: it is the earlier choice that each refused file
    // must leave in place.
    seed(QStringLiteral("mast_pic1 = ?"), {good});
    open();
    for (const QString& path : {wide, root_.file(QStringLiteral("pic/claim.png")), broken}) {
        SCOPED_TRACE(path.toStdString());
        dialogs::script::clear_shown();
        dialogs::file_script::queue(path);
        test::click(w_.get(), QStringLiteral("Cmd_showpath"));
        ASSERT_EQ(dialogs::script::texts().size(), 1);
        EXPECT_TRUE(dialogs::script::texts().first().startsWith(QStringLiteral("錯誤:")));
    }
    alt(Qt::Key_S);
    EXPECT_EQ(row().value(QStringLiteral("mast_pic1")).toString(), good);
}

TEST_F(School, PicturesOfTheSmallSealAndTheSecondSetAreNotRequired) {
    const QString pic = picture("seal.png");
    open();
    fill_minimum();
    test::click(w_.get(), QStringLiteral("Option3"));
    // These are the pictures of the three signatories and the stamp, just what the save asks for
    // with Option3. The fifth picture and the second set are left out.
    for (const char* b : {"Cmd_showpath", "Cmd_showpath2", "Cmd_showpath3", "Cmd_showpath4"}) {
        dialogs::file_script::queue(pic);
        test::click(w_.get(), QLatin1String(b));
    }
    dialogs::script::clear_shown();
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("新 增 成 功")});
    EXPECT_EQ(row().value(QStringLiteral("print_select")).toString(), QStringLiteral("3"));
    EXPECT_EQ(row().value(QStringLiteral("mast_pic5")).toString(), QString());
}

TEST_F(School, SaveTidiesDefaultsAndValuesBeforeStoring) {
    open();
    fill_minimum();
    show_second_tab();
    enter("T_Presidet", QStringLiteral("王大明"));
    f("T_mast1")->clear();   // name without title: the title is proposed again
    f("T_mast2")->clear();   // neither title nor name: both stay empty
    f("T_unitno")->clear();  // empty unit code is stored as 0000
    // Typing the payout account filled this field, so it has to be emptied to show that an empty
    // fee account is stored as empty.
    f("Msk_FeeGirono")->clear();
    // Letters cannot stay in an amount: the digits before the first one count, so 12A is stored as
    // 12.
    f("T_sublimit")->setText(QStringLiteral("12A"));
    // The apostrophe would end an SQL text early if the name were pasted into the statement. It
    // must arrive unchanged.
    f("T_Schname")->setText(QStringLiteral("O'Brien 小學"));
    alt(Qt::Key_S);
    const QVariantMap r = row();
    EXPECT_EQ(r.value(QStringLiteral("mast1")).toString(), QStringLiteral("校長"));
    // The title put in by the save appears in the form too, so the window and the row agree
    // afterwards.
    EXPECT_EQ(f("T_mast1")->text(), QStringLiteral("校長"));
    EXPECT_EQ(r.value(QStringLiteral("mast2")).toString(), QString());
    EXPECT_EQ(r.value(QStringLiteral("Treasure")).toString(), QString());
    EXPECT_EQ(r.value(QStringLiteral("unitno")).toString(), QStringLiteral("0000"));
    // The masked field was never filled, and what is stored is an empty text, not the blanks and
    // dash of the mask.
    EXPECT_EQ(r.value(QStringLiteral("Acctno")).toString(), QString());
    EXPECT_EQ(r.value(QStringLiteral("FeeGirono")).toString(), QString());
    EXPECT_EQ(r.value(QStringLiteral("sublimit")).toLongLong(), 12);
    EXPECT_EQ(r.value(QStringLiteral("SchName")).toString(), QStringLiteral("O'Brien 小學"));
    EXPECT_EQ(r.value(QStringLiteral("print_select")).toString(), QStringLiteral("1"));
    EXPECT_EQ(r.value(QStringLiteral("CheckGATM")).toInt(), 0);

    f("T_sublimit")->clear();
    alt(Qt::Key_S);
    // An emptied amount is stored as 0. This is the second save of the same window, so it updates
    // the row it inserted before.
    EXPECT_EQ(row().value(QStringLiteral("sublimit")).toLongLong(), 0);
    EXPECT_EQ(row_count(), 1);
}

TEST_F(School, TextFieldsAreHeldToTheirBig5Bytes) {
    open();
    // The save at the end needs a valid payout account. The fields under test are all text fields.
    enter("Msk_Girono", kGirono);
    // 30 letters fit a 30-byte field, 16 double-byte characters do not: 15 stay.
    enter("T_Schname", QString(30, QLatin1Char('A')));
    EXPECT_EQ(f("T_Schname")->text().size(), 30);
    enter("T_Schname", QStringLiteral("一二三四五六七八九十一二三四五六"));
    EXPECT_EQ(f("T_Schname")->text(), QStringLiteral("一二三四五六七八九十一二三四五"));
    // The address takes 128 characters but 64 bytes.
    enter("T_SchAdd", QString(40, QChar(0x8DEF)));
    // Forty characters would take 80 bytes in Big5, and 32 of them fill the 64.
    EXPECT_EQ(f("T_SchAdd")->text(), QString(32, QChar(0x8DEF)));
    show_second_tab();
    enter("T_mast1", QStringLiteral("一二三四五"));
    // Four characters make 8 bytes and a fifth would make 10, which a title does not take. The
    // name below holds five.
    EXPECT_EQ(f("T_mast1")->text(), QStringLiteral("一二三四"));
    enter("T_Presidet", QStringLiteral("一二三四五六"));
    EXPECT_EQ(f("T_Presidet")->text(), QStringLiteral("一二三四五"));
    // A mixed text is cut where the next character would pass the limit.
    enter("T_Treasure", QStringLiteral("AB一二三四五"));
    // Two letters and four characters make 10 bytes. The fifth character would bring it to 12, so
    // it is left out whole and not cut in half.
    EXPECT_EQ(f("T_Treasure")->text(), QStringLiteral("AB一二三四"));

    alt(Qt::Key_S);
    EXPECT_EQ(row().value(QStringLiteral("SchName")).toString(), QStringLiteral("一二三四五六七八九十一二三四五"));
    EXPECT_EQ(row().value(QStringLiteral("SchAdd")).toString(), QString(32, QChar(0x8DEF)));
    EXPECT_EQ(row().value(QStringLiteral("Treasure")).toString(), QStringLiteral("AB一二三四"));
}

TEST_F(School, AccountFieldsAreCheckedOnLeaving) {
    open();
    // The last digit is the wrong check digit. Leaving with Tab gives the message, and the focus
    // is back in the field.
    enter("Msk_Acctno", QStringLiteral("7052806"));
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("局 號 錯 誤")});
    EXPECT_EQ(QApplication::focusWidget(), f("Msk_Acctno"));

    dialogs::script::clear_shown();
    enter("Msk_Acctno", kAcctno);
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), f("T_Acctoff"));

    // A valid payout account fills an empty fee account, never a filled one.
    enter("Msk_Girono", kGirono);
    // The payout account is copied only into an empty field. After the clerk has entered another
    // fee account, leaving the payout field again changes nothing.
    EXPECT_EQ(f("Msk_FeeGirono")->text(), QStringLiteral("3016952-9"));
    enter("Msk_FeeGirono", kFeeGirono);
    enter("Msk_Girono", QStringLiteral("30169529"));
    EXPECT_EQ(f("Msk_FeeGirono")->text(), QStringLiteral("2095071-0"));

    // An emptied field is not checked when left.
    dialogs::script::clear_shown();
    enter("Msk_FeeGirono", QString());
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
}

TEST_F(School, TwoWrongAccountFieldsDoNotPassTheFocusBackAndForth) {
    // The wrong fee account comes from the row, so neither account is valid once the payout field
    // is spoiled below.
    seed(QStringLiteral("FeeGirono = '11111111'"));
    open();
    test::focus(f("Msk_Girono"));
    f("Msk_Girono")->setText(QStringLiteral("1234"));
    test::key(f("Msk_Girono"), Qt::Key_Tab);
    // One message only: the focus returns to the payout field without the fee field being checked
    // on the way. A check there would add a second message and pull the focus over.
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("撥 款 劃 撥 帳 號 錯 誤")});
    EXPECT_EQ(QApplication::focusWidget(), f("Msk_Girono"));
}

TEST_F(School, FieldKeysAdvancingAndLeaving) {
    open();
    // Three characters with the caret at the end move on to the station code.
    test::focus(f("T_Schid"));
    type_keys(f("T_Schid"), QStringLiteral("12"));
    EXPECT_EQ(QApplication::focusWidget(), f("T_Schid"));
    type_keys(f("T_Schid"), QStringLiteral("3"));
    EXPECT_EQ(QApplication::focusWidget(), f("T_Stopid"));
    // Editing in the middle of a full field does not move on.
    test::focus(f("T_Schid"));
    // The Delete takes the 2 out of 123, and the 9 typed in its place gives 193. The field is full
    // again, but the caret stands before the 3, so the focus stays.
    f("T_Schid")->setCursorPosition(1);
    test::key(f("T_Schid"), Qt::Key_Delete);
    type_keys(f("T_Schid"), QStringLiteral("9"));
    EXPECT_EQ(f("T_Schid")->text(), QStringLiteral("193"));
    EXPECT_EQ(QApplication::focusWidget(), f("T_Schid"));

    // Station code: letters arrive as capitals.
    f("T_Stopid")->clear();
    test::focus(f("T_Stopid"));
    // The percent sign is dropped and the letters become capitals, which leaves AB.
    type_keys(f("T_Stopid"), QStringLiteral("a%b"));
    EXPECT_EQ(f("T_Stopid")->text(), QStringLiteral("AB"));

    // Unit code: digits and blanks only; full at four.
    f("T_unitno")->clear();
    test::focus(f("T_unitno"));
    // The letter, the percent sign and the dot are refused. What is left, 12 3, counts four
    // characters with its blank, so the field is full and the focus moves on.
    type_keys(f("T_unitno"), QStringLiteral("1a%.2 3"));
    EXPECT_EQ(f("T_unitno")->text(), QStringLiteral("12 3"));
    EXPECT_EQ(QApplication::focusWidget(), f<QCheckBox>("Chk_GATM"));
    // A real keyboard's Delete carries the DEL character: a key, not one the key set refuses.
    test::focus(f("T_unitno"));
    f("T_unitno")->setCursorPosition(0);
    QTest::sendKeyEvent(QTest::Click, f("T_unitno"), Qt::Key_Delete, QString(QChar(0x7f)), Qt::NoModifier);
    EXPECT_EQ(f("T_unitno")->text(), QStringLiteral("2 3"));

    // Leaving the school name trims it and names the giro account after it.
    enter("T_Schname", QStringLiteral("  和平國小  "));
    EXPECT_EQ(f("T_Schname")->text(), QStringLiteral("和平國小"));
    // The account name was empty and takes the trimmed school name. Once it holds a text of its
    // own, a new school name leaves it alone.
    EXPECT_EQ(f("T_GiroName")->text(), QStringLiteral("和平國小"));
    enter("T_GiroName", QStringLiteral("代收專戶"));
    enter("T_Schname", QStringLiteral("新名"));
    EXPECT_EQ(f("T_GiroName")->text(), QStringLiteral("代收專戶"));

    // Arrows move between fields; Enter moves on.
    test::focus(f("T_Acctoff"));
    test::key(f("T_Acctoff"), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), f("T_GiroName"));
    test::key(f("T_GiroName"), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), f("T_Acctoff"));
    test::key(f("T_Acctoff"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f("T_GiroName"));

    // Entering a field switches the input method by what it takes and puts the caret at its start.
    f("T_Acctoff")->setText(QStringLiteral("台北郵局"));
    // Fields are entered with Tab from the one before, so that the window's own handling on
    // entering takes place.
    test::focus(f("T_Schname"));
    test::key(f("T_Schname"), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f("T_Schid"));
    EXPECT_FALSE(ui::ime_enabled(f("T_Schid")));
    test::focus(f("Msk_Acctno"));
    test::key(f("Msk_Acctno"), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f("T_Acctoff"));
    EXPECT_TRUE(ui::ime_enabled(f("T_Acctoff")));
    // The text was set beforehand, so a caret at 0 with nothing selected is the work of entering
    // the field, not just the state of an empty one.
    EXPECT_EQ(f("T_Acctoff")->cursorPosition(), 0);
    EXPECT_FALSE(f("T_Acctoff")->hasSelectedText());

    // Titles lose their blanks when left, names keep them.
    show_second_tab();
    enter("T_mast2", QStringLiteral(" 主任 "));
    EXPECT_EQ(f("T_mast2")->text(), QStringLiteral("主任"));
    enter("T_Treasure", QStringLiteral(" 李 "));
    EXPECT_EQ(f("T_Treasure")->text(), QStringLiteral(" 李 "));
}

// A stored picture that is not one shows its message and an empty box; the rest of
// the record loads, and a save keeps every column it did not change.
TEST_F(School, APictureThatIsNotOneLeavesNothingToOverwrite) {
    const QString bad = picture("bad.png", false);
    seed(QStringLiteral("mast_pic1 = ?, Mast11 = ?, Mast11_Name = ?, IsUseSubTitle = 1, CheckGATM = 1"),
         {bad, QStringLiteral("副校長"), QStringLiteral("王大明")});
    open();
    // On loading, the box gives the bare text, without the prefix that a failed choice in the
    // window shows.
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("無效的圖片")});
    EXPECT_EQ(w_->mode(), QStringLiteral("修改"));
    EXPECT_EQ(f("T_Schname")->text(), QStringLiteral("測試國小"));
    dialogs::script::clear_shown();
    enter("T_Schname", QStringLiteral("更名國小"));
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("修 改 成 功")});
    EXPECT_EQ(row_count(), 1);
    const QVariantMap r = row();
    EXPECT_EQ(r.value(QStringLiteral("SchName")).toString(), QStringLiteral("更名國小"));
    // The picture box is empty, but the stored path is still the field's value. Taking the empty
    // box for a cleared picture would wipe the column.
    EXPECT_EQ(r.value(QStringLiteral("mast_pic1")).toString(), bad);
    EXPECT_EQ(r.value(QStringLiteral("Mast11")).toString(), QStringLiteral("副校長"));
    EXPECT_EQ(r.value(QStringLiteral("Mast11_Name")).toString(), QStringLiteral("王大明"));
    EXPECT_EQ(r.value(QStringLiteral("IsUseSubTitle")).toInt(), 1);
    EXPECT_EQ(r.value(QStringLiteral("CheckGATM")).toInt(), 1);
}

// A record that could not be read at all (another program held the file) is never
// overwritten by the form's blanks: the save is refused until it loads.
TEST_F(School, ARecordThatCouldNotBeReadIsNotSaved) {
    seed(QStringLiteral("Mast11 = ?"), {QStringLiteral("副校長")});
    // The window's read is meant to fail, so it gives up after a short wait instead of the usual
    // one, which is put back below.
    kiv::db::testing::set_busy_timeout(100);
    {
        kiv::db::Connection holder;  // another program writing: nobody reads until it is done
        ASSERT_TRUE(kiv::db::exec(holder, QStringLiteral("BEGIN EXCLUSIVE")).ok);
        open();
        // The lock ends only after the window has failed to read. From here on the file is free,
        // so the refusal below comes from the failed load and not from the lock.
        kiv::test::exec(holder, QStringLiteral("ROLLBACK"));
    }
    kiv::db::testing::set_busy_timeout(kiv::db::kDefaultBusyWaitMs);
    ASSERT_EQ(dialogs::script::texts().size(), 1);
    dialogs::script::clear_shown();
    enter("T_Schname", QStringLiteral("更名國小"));
    alt(Qt::Key_S);
    // The form shows blanks where the row has values, so even a valid edit must not be saved from
    // it.
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("學校資料未能讀取,不能存檔")});
    EXPECT_EQ(row().value(QStringLiteral("SchName")).toString(), QStringLiteral("測試國小"));
    EXPECT_EQ(row().value(QStringLiteral("Mast11")).toString(), QStringLiteral("副校長"));
}

TEST_F(School, ASaveWhileAnotherProgramHoldsTheFileShowsWhy) {
    seed(QString());
    open();
    // Typed once, before the locks. The edit has to survive both failed saves, because the last
    // save stores it without typing it again.
    enter("T_Schname", QStringLiteral("更名國小"));
    for (const auto by : {test::HeldFile::By::Writer, test::HeldFile::By::Reader}) {
        // Lives for one round, so the file is released before the next holder takes it and before
        // the save after the loop.
        test::HeldFile held(by);
        dialogs::script::clear_shown();
        alt(Qt::Key_S);
        ASSERT_EQ(dialogs::script::texts().size(), 1);
        EXPECT_TRUE(dialogs::script::texts().first().startsWith(QStringLiteral("錯誤:資料庫正由其他程式使用中,請稍後再試(")))
            << dialogs::script::texts().first().toStdString();
    }
    EXPECT_EQ(row().value(QStringLiteral("SchName")).toString(), QStringLiteral("測試國小"));
    dialogs::script::clear_shown();
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("修 改 成 功")});
}

TEST_F(School, MissingPictureFileIsReportedAndItsPathKept) {
    const QString gone = root_.file(QStringLiteral("pic/gone.png"));
    const QString no_dir = root_.file(QStringLiteral("nowhere/seal.png"));
    // Two ways to be missing: the first path lacks only the file, the second its folder as well.
    // They give different messages, in the order of the picture numbers.
    seed(QStringLiteral("mast_pic2 = ?, Mast12_Pic = ?, print_select = '3'"), {gone, no_dir});
    open();
    EXPECT_EQ(dialogs::script::texts(), (QStringList{QStringLiteral("找不到檔案"), QStringLiteral("找不到路徑")}));
    EXPECT_EQ(w_->mode(), QStringLiteral("修改"));
    EXPECT_TRUE(f<QLabel>("Picture2")->pixmap().isNull());
    EXPECT_EQ(w_->picture_path(2), gone);
    EXPECT_TRUE(f<QRadioButton>("Option3")->isChecked());
    EXPECT_FALSE(f<QLabel>("Picture2")->isHidden());

    // Hiding the pictures must not drop their paths, so both columns still hold them after the
    // save.
    f<QRadioButton>("Option1")->click();
    EXPECT_TRUE(f<QLabel>("Picture2")->isHidden());
    alt(Qt::Key_S);
    EXPECT_EQ(row().value(QStringLiteral("mast_pic2")).toString(), gone);
    EXPECT_EQ(row().value(QStringLiteral("Mast12_Pic")).toString(), no_dir);
}

TEST_F(School, PictureChoiceCancelErrorAndClear) {
    const QString good = picture("good.png");
    const QString bad = picture("bad.png", false);
    open();
    show_second_tab();
    // The small official seal can be chosen whatever the print option.
    dialogs::file_script::queue(good);
    test::click(w_.get(), QStringLiteral("Cmd_showpath5"));
    EXPECT_EQ(w_->picture_path(5), good);
    // Choosing a picture does not mark the record as modified. At the end of the test this still
    // holds after clearing, the option and the tick.
    EXPECT_FALSE(w_->modified());

    // An empty path stands for a cancelled chooser, which leaves the earlier picture as it was.
    dialogs::file_script::queue(QString());  // cancel
    test::click(w_.get(), QStringLiteral("Cmd_showpath5"));
    EXPECT_EQ(w_->picture_path(5), good);

    dialogs::file_script::queue(bad);
    test::click(w_.get(), QStringLiteral("Cmd_showpath5"));
    // Just one box in all, so neither the good choice nor the cancelled one showed anything.
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_EQ(dialogs::script::shown()[0].text, QStringLiteral("錯誤:無效的圖片(481)"));
    EXPECT_EQ(dialogs::script::shown()[0].title, QString());
    EXPECT_EQ(dialogs::script::shown()[0].icon, dialogs::Icon::Critical);
    EXPECT_EQ(w_->picture_path(5), good);
    EXPECT_FALSE(f<QLabel>("Picture5")->pixmap().isNull());

    test::click(w_.get(), QStringLiteral("Cmd_clear5"));
    // Clearing drops the path and the image together, unlike a refused choice, which keeps both.
    EXPECT_EQ(w_->picture_path(5), QString());
    EXPECT_TRUE(f<QLabel>("Picture5")->pixmap().isNull());

    // With the second set not in use its buttons stay disabled even when shown.
    test::click(w_.get(), QStringLiteral("Option3"));
    // Two separate conditions: the print option decides whether the button is shown, the tick
    // decides whether it can be used.
    EXPECT_FALSE(f<QPushButton>("Cmd_showpath6")->isHidden());
    EXPECT_FALSE(f<QPushButton>("Cmd_showpath6")->isEnabled());
    test::click(w_.get(), QStringLiteral("Chk_IsUseSubTitle"));
    EXPECT_TRUE(f<QPushButton>("Cmd_showpath6")->isEnabled());
    EXPECT_FALSE(w_->modified());
}

TEST_F(School, SerialIsShownAndResetToZero) {
    seed(QStringLiteral("Flow_abc = 'B', Flow_number = 7"));
    open();
    EXPECT_EQ(f<QLabel>("Label9")->text(), QStringLiteral("B00007"));
    ASSERT_TRUE(f<QPushButton>("cmd_flownumber")->isEnabled());
    show_second_tab();
    enter("T_Presidet", QStringLiteral("王"));  // unsaved edits stay in the window

    // No, the default answer, changes nothing.
    script_.answer_by_default();
    test::click(w_.get(), QStringLiteral("cmd_flownumber"));
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_EQ(dialogs::script::shown()[0].text,
              QStringLiteral("確 定 要 將 收 據 ( 包 含 轉 帳 、 臨 櫃 及 現 金 ) 流 水 號 歸 零 嗎 ?"));
    EXPECT_EQ(dialogs::script::shown()[0].answer, Answer::No);
    EXPECT_EQ(row().value(QStringLiteral("Flow_number")).toInt(), 7);

    dialogs::script::clear_shown();
    dialogs::script::queue(Answer::Yes);
    test::click(w_.get(), QStringLiteral("cmd_flownumber"));
    // The question is recorded before this text, so the result is the last entry and not the only
    // one.
    EXPECT_EQ(dialogs::script::texts().last(), QStringLiteral("流 水 號 歸 零 設 定 完 成"));
    EXPECT_EQ(row().value(QStringLiteral("Flow_number")).toInt(), 0);
    EXPECT_EQ(row().value(QStringLiteral("Flow_abc")).toString(), QStringLiteral("B"));
    // The prefix is still stored, but the window empties its label and disables the button, so the
    // reset cannot be repeated from here.
    EXPECT_EQ(f<QLabel>("Label9")->text(), QString());
    EXPECT_FALSE(f<QPushButton>("cmd_flownumber")->isEnabled());
    // The name typed before the reset is still unsaved: the reset writes its own column and
    // neither saves nor reloads the form.
    EXPECT_TRUE(w_->modified());
}

TEST_F(School, SerialFrameIsDisabledWithoutAPrefix) {
    // The number alone is not enough. Without Flow_abc the frame and its button stay disabled.
    seed(QStringLiteral("Flow_number = 7"));
    open();
    EXPECT_FALSE(f<QGroupBox>("fra_flow")->isEnabled());
    EXPECT_FALSE(f<QPushButton>("cmd_flownumber")->isEnabled());
}

TEST_F(School, LeavingAsksOnlyAfterAChange) {
    seed(QString());
    open();
    // Nothing was changed, so the menu program starts without a question.
    alt(Qt::Key_E);
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_TRUE(dialogs::process_script::started()[0].program.endsWith(QStringLiteral("Kiv0000P1")));

    open();
    enter("T_SchTel", QStringLiteral("123"));
    dialogs::script::queue(Answer::No);
    alt(Qt::Key_E);
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_EQ(dialogs::script::shown()[0].text, QStringLiteral("資 料 已 修 改 , 離 開 不 儲 存?"));
    EXPECT_EQ(dialogs::script::shown()[0].title, QString());
    // The count runs on from the first window, so it stays at 1 after No and reaches 2 only after
    // Yes.
    EXPECT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_EQ(f("T_SchTel")->text(), QStringLiteral("123"));

    dialogs::script::queue(Answer::Yes);
    alt(Qt::Key_E);
    EXPECT_EQ(dialogs::process_script::started().size(), 2);
}

}  // namespace
