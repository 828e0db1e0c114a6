// The class batch tab driven as the office uses it: a class loaded, new rows
// appended and typed, refused or saved with their identifiers.

#include "KIV1200F1.h"

#include "app/clock.h"
#include "app/ending.h"
#include "dialogs/message_box.h"
#include "support/file_faults.h"
#include "support/grid.h"
#include "support/held_file.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "ui/code_grid.h"
#include "ui/refill_combo.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QVariant& v, std::ostream* os) { *os << v.toString().toStdString(); }

using namespace kiv;
using kiv::dialogs::Answer;
using kiv::ui::CodeGrid;
using namespace kiv::p1200;

namespace {

const QString kOffNo = QStringLiteral("0001236");
const QString kAcctNo = QStringLiteral("1234569");
const QString kId = QStringLiteral("K204813578");

class Kiv1200Batch : public test::ProgramTest<KIV1200F1> {
protected:
    void SetUp() override {
        test::ProgramTest<KIV1200F1>::SetUp();
        test::seed_school();
        test::seed_status(1, QStringLiteral("原住民"));
        app::clock::set(QDateTime(QDate(2024, 8, 20), QTime(8, 30)));
        sql("update KIV2_School set StdYr = '4', StdMaxNum = '0016', StdYr1 = '2'");
        sql("delete from KIV15_Grade where Grade = 3");
        sql("insert into KIV15_Grade (Grade, Grade_name) values (3, '')");
        test::seed_student({.id = "40001", .grade = 3, .cls = 5, .seat = 1, .name = "甲"});
        test::seed_student({.id = "40002", .grade = 3, .cls = 5, .seat = 2, .name = "乙", .giro = true});
    }

    CodeGrid* grid() { return w_->batch_tab->DGrd_Student; }
    ui::GridModel* model() { return grid()->grid(); }

    QStringList press(const char* button) {
        dialogs::script::clear_shown();
        test::click(w_.get(), QLatin1String(button));
        QApplication::processEvents();
        return dialogs::script::texts();
    }

    // Opens the window on the batch tab with grade 3 class 5 loaded.
    void load() {
        open();
        w_->activateWindow();
        w_->SST_Single->setCurrentIndex(1);
        QApplication::processEvents();
        w_->batch_tab->CBO_Grade2->setEditText("3");
        w_->batch_tab->CBO_ClsID2->setEditText("5");
        dialogs::script::clear_shown();
        ASSERT_EQ(press("Cmd_search"), QStringList{});
        ASSERT_EQ(w_->state().loaded_grid, LoadedGrid::Batch);
        w_->batch_tab->Txt_Clsid_name2->setText("忠班");
        w_->batch_tab->Txt_Grade_name2->setText("三年級");
    }

    // Types a cell and leaves it with Tab.
    void cell(int row, int column, const QString& text) {
        test::type_cell(grid(), row, column, text);
        test::grid_key(grid(), Qt::Key_Tab);
    }

    // A transfer row typed in full; Enter in its account number appends the next row.
    void type_row(int row, const QString& name, const QString& sex) {
        cell(row, bStdName, name);
        cell(row, bStdSex, sex);
        cell(row, bAcctID, kId);
        cell(row, bOffNo, kOffNo);
        test::type_cell(grid(), row, bAcctNo, kAcctNo);
        test::grid_key(grid(), Qt::Key_Return);
    }

    // Enter at the end of the last loaded row appends the first new one.
    void append_first() {
        grid()->setFocus();
        grid()->set_current(model()->data_rows() - 1, bAcctNo);
        test::grid_key(grid(), Qt::Key_Return);
    }

    QString counter() {
        const auto r = rows("select StdYr, StdMaxNum, StdYr1 from KIV2_School");
        return db::text(r[0][0]) + "," + db::text(r[0][1]) + "," + db::text(r[0][2]);
    }
};

TEST_F(Kiv1200Batch, RowsAppendedByEnterAreSavedWithConsecutiveIdentifiers) {
    load();
    // Right after the load nothing can be typed.
    test::type_cell(grid(), 0, bStdName, "X");
    test::grid_key(grid(), Qt::Key_Tab);
    EXPECT_EQ(model()->text(0, bStdName), "甲");

    append_first();
    ASSERT_EQ(model()->data_rows(), 3);
    EXPECT_EQ(grid()->current_row(), 2);
    EXPECT_EQ(grid()->current_column(), bStdName);
    EXPECT_EQ(model()->text(2, bSeatNo), "3");
    type_row(2, "丙", "1");
    ASSERT_EQ(model()->data_rows(), 4);
    EXPECT_EQ(model()->text(2, bAcctName), "丙");  // the name copied to the holder
    EXPECT_EQ(model()->text(2, bStdSex), "男");
    EXPECT_EQ(model()->text(3, bSeatNo), "4");
    type_row(3, "丁", "2");
    type_row(4, "戊", "1");
    ASSERT_EQ(model()->data_rows(), 6);  // the last appended row stays empty and is dropped
    // KIV_SHOT=folder keeps a picture of the tab as the clerk sees it.
    if (qEnvironmentVariableIsSet("KIV_SHOT"))
        w_->grab().save(qEnvironmentVariable("KIV_SHOT") + QStringLiteral("/kiv1200_batch.png"));

    EXPECT_EQ(press("Cmd_confirm2"), QStringList{"新 增 成 功"});
    EXPECT_EQ(rows("select StdID, SeatNo, StdName, StdSex, Deposit, Check_Giro from KIV7_Student where StdID > '40002' "
                   "order by StdID"),
              (QList<QVariantList>{
                  {"40017", 3, "丙", "男", "P", " "}, {"40018", 4, "丁", "女", "P", " "}, {"40019", 5, "戊", "男", "P", " "}}));
    EXPECT_EQ(counter(), "4,0019,2");
    EXPECT_EQ(rows("select ClsID_name from KIV11_Class where Grade = 3 and ClsID = 5"), (QList<QVariantList>{{"忠班"}}));
    EXPECT_EQ(rows("select Grade_name from KIV15_Grade where Grade = 3"), (QList<QVariantList>{{"三年級"}}));
    ASSERT_EQ(model()->data_rows(), 5);
    EXPECT_EQ(model()->text(4, bStdID), "40019");
    EXPECT_EQ(w_->state().loaded_rows, 5);
    EXPECT_EQ(w_->state().edit_state, EditState::None);
    // Confirm again: nothing changed, nothing written, and the save's success told.
    const QByteArray before = test::database_bytes();
    EXPECT_EQ(press("Cmd_confirm2"), QStringList{"存 檔 成 功"});
    EXPECT_EQ(test::database_bytes(), before);
}

TEST_F(Kiv1200Batch, RefusedRowsWriteNothingAndOnlyTheLowestIsNamed) {
    struct Case {
        const char* what;
        std::function<void(ui::GridModel*)> change;  // on the two new rows 2 and 3
        QStringList said;
        bool saved;
    };
    const QList<Case> cases = {
        {"two new rows on one seat", [](ui::GridModel* m) { m->set_value(3, bSeatNo, 3); }, {"3號 座 號 重 複"}, false},
        {"the seat of a loaded row", [](ui::GridModel* m) { m->set_value(2, bSeatNo, 1); }, {"1號 座 號 重 複"}, false},
        {"no post office on a transfer row",
         [](ui::GridModel* m) { m->set_value(3, bOffNo, QString()); },
         {"立 帳 局 號 必 須 輸 入"},
         false},
        {"the same row counter-only",
         [](ui::GridModel* m) {
             m->set_value(3, bOffNo, QString());
             m->set_value(3, bGiro, 1);
             m->set_value(3, bCheckGiro, "V");
         },
         {"新 增 成 功"},
         true},
        {"seat 256", [](ui::GridModel* m) { m->set_value(3, bSeatNo, 256); }, {"座 號 錯 誤"}, false},
        {"seat -1", [](ui::GridModel* m) { m->set_value(3, bSeatNo, -1); }, {"座 號 錯 誤"}, false},
        {"seats 0 and 255",
         [](ui::GridModel* m) {
             m->set_value(2, bSeatNo, 0);
             m->set_value(3, bSeatNo, 255);
         },
         {"新 增 成 功"},
         true},
        {"several invalid rows",
         [](ui::GridModel* m) {
             m->set_value(2, bAcctName, QString());
             m->set_value(3, bSeatNo, 300);
         },
         {"座 號 錯 誤"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql("delete from KIV7_Student where StdID > '40002'");
        sql("update KIV2_School set StdYr = '4', StdMaxNum = '0016', StdYr1 = '2'");
        w_.reset();
        load();
        append_first();
        type_row(2, "丙", "1");
        type_row(3, "丁", "2");
        c.change(model());
        EXPECT_EQ(press("Cmd_confirm2"), c.said);
        EXPECT_EQ(rows("select count(*) from KIV7_Student")[0][0].toInt(), c.saved ? 4 : 2);
        EXPECT_EQ(counter(), c.saved ? "4,0018,2" : "4,0016,2");
    }
}

TEST_F(Kiv1200Batch, ASeatTakenSinceTheLoadStoresNoneOfTheNewRows) {
    load();
    append_first();
    type_row(2, "丙", "1");
    type_row(3, "丁", "2");
    test::seed_student({.id = "40010", .grade = 3, .cls = 5, .seat = 4});
    EXPECT_EQ(press("Cmd_confirm2"), QStringList{"新 增 重 複"});
    EXPECT_EQ(rows("select count(*) from KIV7_Student")[0][0].toInt(), 3);
    EXPECT_EQ(grid()->current_row(), 3);
    EXPECT_EQ(w_->state().edit_state, EditState::Grid);
}

// A save stands on the class as the search listed it: a listing the file refused
// lists nothing to save over. The save writes only its new rows, so a listed
// student another program changed since refuses nothing: the new row is stored,
// the other program's change kept, and the grid shows the class as stored.
TEST_F(Kiv1200Batch, ASaveStandsOnTheClassAsItWasListed) {
    load();
    append_first();
    type_row(2, "丙", "1");
    QStringList shown;
    {
        test::HeldFile held(test::HeldFile::By::Exclusive);
        shown = press("Cmd_search");
    }
    ASSERT_EQ(shown.size(), 1) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.first().contains(QStringLiteral("資料庫正由其他程式使用中"))) << shown.first().toStdString();
    EXPECT_EQ(model()->data_rows(), 0);
    const QByteArray before = test::database_bytes();
    EXPECT_EQ(press("Cmd_confirm2"), QStringList{"請 先 查 出 再 確 認"});
    EXPECT_EQ(test::database_bytes(), before);

    const struct {
        const char* what;
        const char* change;
        QList<QVariantList> first;  // 40001 as stored after the save: StdName, SeatNo, StdNo, Giro, DelMark
        QStringList names;          // the grid's names after the save
    } changes[] = {
        {"renamed",
         "update KIV7_Student set StdName = '甲乙' where StdID = '40001'",
         {{"甲乙", 1, "", 0, 0}},
         {"甲乙", "乙", "丙"}},
        {"given a student number",
         "update KIV7_Student set StdNo = '0815' where StdID = '40001'",
         {{"甲", 1, "0815", 0, 0}},
         {"甲", "乙", "丙"}},
        {"deleted", "update KIV7_Student set DelMark = 1 where StdID = '40001'", {{"甲", 1, "", 0, 1}}, {"乙", "丙"}},
        {"moved to another seat",
         "update KIV7_Student set SeatNo = 9 where StdID = '40001'",
         {{"甲", 9, "", 0, 0}},
         {"乙", "丙", "甲"}},
        {"made a counter payer",
         "update KIV7_Student set Giro = 1 where StdID = '40001'",
         {{"甲", 1, "", 1, 0}},
         {"甲", "乙", "丙"}},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        sql("delete from KIV7_Student where StdID > '40002'");
        sql("update KIV7_Student set StdName = '甲', DelMark = 0, SeatNo = 1, StdNo = '', Giro = 0 where StdID = '40001'");
        load();
        append_first();
        type_row(2, "丙", "1");
        sql(c.change);
        EXPECT_EQ(press("Cmd_confirm2"), QStringList{"新 增 成 功"});
        EXPECT_EQ(rows("select StdName, SeatNo, StdNo, Giro, DelMark from KIV7_Student where StdID = '40001'"), c.first);
        EXPECT_EQ(rows("select StdName, SeatNo from KIV7_Student where StdID > '40002' and DelMark = 0"),
                  (QList<QVariantList>{{"丙", 3}}));
        QStringList names;
        for (int r = 0; r < model()->data_rows(); ++r) names << model()->text(r, bStdName);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(w_->state().loaded_rows, c.names.size());
    }
}

TEST_F(Kiv1200Batch, RemovingANewRowFreesItsSeat) {
    load();
    EXPECT_EQ(press("Cmd_delete2"), QStringList{"只 能 刪 除 新 增 部 份"});
    append_first();
    type_row(2, "丙", "1");
    type_row(3, "丁", "2");
    type_row(4, "戊", "1");
    model()->set_value(4, bSeatNo, 3);  // the seat of the row about to go
    grid()->set_current(2, bSeatNo);
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(press("Cmd_delete2"), QStringList{"請 確 定 要 刪 除 此 筆 資 料 嗎?"});
    ASSERT_EQ(model()->data_rows(), 5);
    EXPECT_EQ(press("Cmd_confirm2"), QStringList{"新 增 成 功"});
    EXPECT_EQ(rows("select StdName, SeatNo from KIV7_Student where StdID > '40002' order by StdID"),
              (QList<QVariantList>{{"丁", 4}, {"戊", 3}}));
}

TEST_F(Kiv1200Batch, ASaveWhoseOnlyNewRowWasRemovedWritesTheNamesOnly) {
    load();
    append_first();
    cell(2, bStdName, "丙");
    dialogs::script::queue(Answer::Yes);
    grid()->set_current(2, bSeatNo);
    press("Cmd_delete2");
    EXPECT_EQ(press("Cmd_confirm2"), QStringList{"新 增 成 功"}) << "no student added: the grid's save tells its success";
    EXPECT_EQ(counter(), "4,0016,2");
    EXPECT_EQ(rows("select ClsID_name from KIV11_Class where Grade = 3 and ClsID = 5"), (QList<QVariantList>{{"忠班"}}));
}

// A grade's or class's name typed into the header with no row typed is stored and
// told; a save with nothing typed writes nothing and tells its success too. Each name is written over the one the
// header read when its grade or class was left, so another program's name since is
// never overwritten: the save is refused, naming the class, and writes nothing.
TEST_F(Kiv1200Batch, NamesTypedAloneAreStoredOverTheOnesRead) {
    const struct Road {
        const char* what;
        const char* before;      // the class 3-2 as the office has it
        const char* grade_name;  // typed; nullptr: left as read
        const char* class_name;
        const char* meanwhile;  // another program, after the header was read
        QStringList shown;
        QStringList stored;  // the grade's name, then the class's (a Null as "")
    } roads[] = {
        {"a class an import made without a name",
         "insert into KIV11_Class (Grade, ClsID) values (3, 2)",
         nullptr,
         "忠",
         nullptr,
         {"存 檔 成 功"},
         {"", "忠"}},
        {"the grade's name alone",
         "insert into KIV11_Class (Grade, ClsID) values (3, 2)",
         "三年級",
         nullptr,
         nullptr,
         {"存 檔 成 功"},
         {"三年級", ""}},
        {"a class with no row yet", nullptr, nullptr, "孝", nullptr, {"存 檔 成 功"}, {"", "孝"}},
        {"nothing typed",
         "insert into KIV11_Class (Grade, ClsID, ClsID_name) values (3, 2, '仁')",
         nullptr,
         nullptr,
         nullptr,
         {"存 檔 成 功"},
         {"", "仁"}},
        {"nothing typed over a class an import made without a name",
         "insert into KIV11_Class (Grade, ClsID) values (3, 2)",
         nullptr,
         nullptr,
         nullptr,
         {"存 檔 成 功"},
         {"", ""}},
        {"renamed by another program since",
         "insert into KIV11_Class (Grade, ClsID, ClsID_name) values (3, 2, '仁')",
         "三年級",
         "忠",
         "update KIV11_Class set ClsID_name = '愛' where Grade = 3 and ClsID = 2",
         {app::Ending::changed_since_listed({"3-2 仁"}).text},
         {"", "愛"}},
        {"made by another program since",
         nullptr,
         nullptr,
         "忠",
         "insert into KIV11_Class (Grade, ClsID, ClsID_name) values (3, 2, '愛')",
         {app::Ending::changed_since_listed({"3-2"}).text},
         {"", "愛"}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        sql("delete from KIV11_Class where Grade = 3 and ClsID = 2");
        sql("update KIV15_Grade set Grade_name = '' where Grade = 3");
        if (road.before) sql(road.before);
        open();
        w_->activateWindow();
        w_->SST_Single->setCurrentIndex(1);
        QApplication::processEvents();
        BatchTab* b = w_->batch_tab;
        // By keys, as the office does: each list left with Tab reads its name.
        for (QComboBox* list : {static_cast<QComboBox*>(b->CBO_Grade2), static_cast<QComboBox*>(b->CBO_ClsID2)}) {
            test::focus(list);
            test::type_keys(list, list == b->CBO_Grade2 ? "3" : "2");
            test::key(list, Qt::Key_Tab);
            QApplication::processEvents();
        }
        if (road.grade_name) b->Txt_Grade_name2->setText(QString::fromUtf8(road.grade_name));
        if (road.class_name) b->Txt_Clsid_name2->setText(QString::fromUtf8(road.class_name));
        ASSERT_EQ(press("Cmd_search"), QStringList{});
        if (road.meanwhile) sql(road.meanwhile);
        const QByteArray before = test::database_bytes();
        EXPECT_EQ(press("Cmd_confirm2"), road.shown);
        const bool typed = road.grade_name || road.class_name;
        if (road.shown.first() != QStringLiteral("存 檔 成 功") || !typed) {
            EXPECT_EQ(test::database_bytes(), before);
        }
        QStringList stored;
        for (const QVariantList& r : rows("select Grade_name from KIV15_Grade where Grade = 3 union all "
                                          "select ClsID_name from KIV11_Class where Grade = 3 and ClsID = 2"))
            stored << db::text(r.value(0));
        EXPECT_EQ(stored, road.stored);
        if (road.shown.first() == QStringLiteral("存 檔 成 功")) {
            const QByteArray stored_once = test::database_bytes();
            EXPECT_EQ(press("Cmd_confirm2"), QStringList{"存 檔 成 功"});
            EXPECT_EQ(test::database_bytes(), stored_once) << "stored once, then nothing to store";
        }
    }
}

TEST_F(Kiv1200Batch, CellRules) {
    struct Case {
        const char* what;
        int column;
        QString typed;
        QString cell;
        QStringList said;
        Answer answer = Answer::Yes;
    };
    const QList<Case> cases = {
        {"sex 1", bStdSex, "1", "男", {}},
        {"sex 2", bStdSex, "2", "女", {}},
        // A value that is no sex is refused as typed, not emptied without a word.
        {"sex 3", bStdSex, "3", "", {"性 別 輸 入 錯 誤"}},
        {"sex 12", bStdSex, "12", "", {"性 別 輸 入 錯 誤"}},
        {"short identity kept", bAcctID, "A12", "A12", {"身 分 證 編 號 輸 入 錯 誤 , 是 否 保 留"}},
        {"short identity not kept", bAcctID, "A12", "", {"身 分 證 編 號 輸 入 錯 誤 , 是 否 保 留"}, Answer::No},
        {"six-digit post office", bOffNo, "123456", "", {"局 號 錯 誤"}},
        {"wrong account check digit", bAcctNo, "1234560", "", {"帳 號 錯 誤"}},
        {"a seat already held", bSeatNo, "1", "1", {"1號 座 號 重 複"}},
        {"name cut at twelve bytes", bStdName, "一二三四五六七", "一二三四五六", {}},
    };
    load();
    append_first();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model()->set_value(2, c.column, QString());
        dialogs::script::clear_shown();
        const bool question = !c.said.isEmpty() && c.said.first().startsWith("身");
        if (question) dialogs::script::queue(c.answer);
        cell(2, c.column, c.typed);
        EXPECT_EQ(model()->text(2, c.column), c.cell);
        EXPECT_EQ(dialogs::script::texts(), c.said);
        if (c.column == bAcctID && c.cell.isEmpty()) {
            EXPECT_EQ(grid()->current_column(), bAcctID);
        }
        grid()->commit_edit();
    }
    // The toggle on an added row only; the account cells cannot be entered while it is set.
    test::double_click_cell(grid(), 0, bCheckGiro);
    EXPECT_EQ(model()->text(0, bCheckGiro), "");
    test::double_click_cell(grid(), 2, bCheckGiro);
    EXPECT_EQ(model()->text(2, bCheckGiro), "V");
    model()->set_value(2, bAcctName, QString());
    cell(2, bStdName, "庚");
    EXPECT_EQ(model()->text(2, bAcctName), "");  // no copy on a counter-only row
    cell(2, bOffNo, "0001236");
    EXPECT_EQ(model()->text(2, bOffNo), "");
    // Changing the grade empties the grid without a question.
    dialogs::script::clear_shown();
    w_->batch_tab->CBO_Grade2->setEditText("4");
    EXPECT_EQ(model()->data_rows(), 0);
    EXPECT_EQ(w_->state().loaded_grid, LoadedGrid::None);
    EXPECT_EQ(dialogs::script::texts(), QStringList{});
}

// Rows copied in from a class list: a value pasted (or committed by the input
// method) into a cell not yet open opens it with that value, and Tab goes one
// column on, so every value is stored in its own column.
TEST_F(Kiv1200Batch, PastedAndCommittedValuesAreSavedInTheirOwnColumns) {
    const auto at = [this]() -> QWidget* { return grid()->open_editor() ? grid()->open_editor() : grid(); };
    const auto paste = [&](const QString& text) {
        QGuiApplication::clipboard()->setText(text + "\r\n");
        QTest::keyClick(at(), Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    };
    const auto commit = [&](const QString& text) {
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(at(), &e);
        QApplication::processEvents();
    };
    const auto tab = [this] { test::grid_key(grid(), Qt::Key_Tab); };
    load();
    append_first();
    ASSERT_EQ(grid()->open_editor(), nullptr);
    paste("丙");
    tab();
    test::type_cell(grid(), 2, bStdSex, "1");
    tab();
    paste("S1130001");
    tab();
    paste("丙父");
    tab();
    paste(kId);
    tab();
    paste(kOffNo);
    tab();
    paste(kAcctNo);
    test::grid_key(grid(), Qt::Key_Return);  // the next row, its name not open
    ASSERT_EQ(model()->data_rows(), 4);
    ASSERT_EQ(grid()->current_column(), bStdName);
    ASSERT_EQ(grid()->open_editor(), nullptr);
    commit("丁");
    tab();
    test::type_cell(grid(), 3, bStdSex, "2");
    tab();
    grid()->commit_edit();  // as after a click: the number cell current, not open
    paste("S1130002");
    tab();
    commit("丁母");
    tab();
    EXPECT_EQ(grid()->current_column(), bAcctID);
    test::double_click_cell(grid(), 3, bCheckGiro);  // paid at the counter: no account

    EXPECT_EQ(press("Cmd_confirm2"), QStringList{"新 增 成 功"});
    EXPECT_EQ(rows("select StdName, StdSex, StdNo, AcctName, AcctID, OffNo, AcctNo from KIV7_Student "
                   "where StdID > '40002' order by StdID"),
              (QList<QVariantList>{{"丙", "男", "S1130001", "丙父", kId, kOffNo, kAcctNo},
                                   {"丁", "女", "S1130002", "丁母", "", "", ""}}));
}

// One Ctrl+V, one box: the cells the window's checks refuse are named in the
// paste's own box with what the check said, and no box comes up for each.
TEST_F(Kiv1200Batch, APastesRefusedCellsAreToldInOneBox) {
    load();
    append_first();
    ASSERT_EQ(grid()->current_column(), bStdName);
    dialogs::script::clear_shown();
    QGuiApplication::clipboard()->setText(QStringLiteral("丙\t1\t\t丙父\t") + kId + QStringLiteral("\t0001234\t1234560\r\n"));
    QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(dialogs::script::texts(),
              QStringList{QStringLiteral("貼上的資料有 2 欄未能放入:\n第 1 行第 6 欄「0001234」:局 號 錯 誤\n"
                                         "第 1 行第 7 欄「1234560」:帳 號 錯 誤")});
    EXPECT_EQ(model()->text(2, bStdName), "丙");
    EXPECT_EQ(model()->text(2, bAcctID), kId);
    EXPECT_EQ(model()->text(2, bOffNo), "");
    EXPECT_EQ(model()->text(2, bAcctNo), "");
}

// The same paste's box tells a question with the answer Enter gives the clerk (the
// number kept, as typed), a value that is no sex refused, and a cell cut to its
// length apart from the fields left out, with what the cell now holds.
TEST_F(Kiv1200Batch, APasteTellsItsQuestionsAnswerARefusedSexAndACutCell) {
    load();
    append_first();
    ASSERT_EQ(grid()->current_column(), bStdName);
    dialogs::script::clear_shown();
    QGuiApplication::clipboard()->setText(QStringLiteral("丙\t3\tS11300012345\t丙父\tA12\t") + kOffNo + QStringLiteral("\t") +
                                          kAcctNo);
    QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(dialogs::script::texts(),
              QStringList{QStringLiteral("貼上的資料有 1 欄未能放入:\n第 1 行第 2 欄「3」:性 別 輸 入 錯 誤\n"
                                         "貼上的資料有 1 欄只放入一部分:\n第 1 行第 3 欄「S11300012345」:已放入「S113000123」\n"
                                         "已放入的資料有 1 欄另有說明:\n"
                                         "第 1 行第 5 欄「A12」:身 分 證 編 號 輸 入 錯 誤 , 是 否 保 留:是")});
    EXPECT_EQ(model()->text(2, bStdSex), "");
    EXPECT_EQ(model()->text(2, bStdNo), "S113000123");
    EXPECT_EQ(model()->text(2, bAcctID), "A12");
    EXPECT_EQ(model()->text(2, bAcctNo), kAcctNo);
}

TEST_F(Kiv1200Batch, AnEmptyClassBeginsAtTheNewRecordLine) {
    open();
    w_->SST_Single->setCurrentIndex(1);
    w_->batch_tab->CBO_Grade2->setEditText("3");
    w_->batch_tab->CBO_ClsID2->setEditText("7");
    EXPECT_EQ(press("Cmd_search"), QStringList{});
    ASSERT_EQ(model()->data_rows(), 0);
    test::type_cell(grid(), 0, bStdName, "甲");
    test::grid_key(grid(), Qt::Key_Tab);
    ASSERT_EQ(model()->data_rows(), 1);
    EXPECT_EQ(model()->text(0, bStdName), "甲");
    EXPECT_EQ(model()->text(0, bSeatNo), "1");
    model()->set_value(0, bGiro, 1);
    model()->set_value(0, bCheckGiro, "V");
    EXPECT_EQ(press("Cmd_confirm2"), QStringList{"新 增 成 功"});
    EXPECT_EQ(rows("select StdName, Grade, ClsID, SeatNo, Giro from KIV7_Student where ClsID = 7"),
              (QList<QVariantList>{{"甲", 3, 7, 1, 1}}));
}

}  // namespace

namespace {

// Shift+Tab walks the tab's ring back the way Tab walks it: from the tab bar to
// 離開 E and on to the header, never straight to the class list. The grid is
// crossed as a clerk does, by Ctrl+End then Tab and Ctrl+Home then Shift+Tab.
TEST_F(Kiv1200Batch, ShiftTabWalksTheTabsRingBackTheWayTabWalksIt) {
    load();
    w_->show();
    QApplication::setActiveWindow(w_.get());
    QWidget* bar = w_->SST_Single->tabBar();
    const auto ring = [&](bool forward) {
        bar->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QStringList met;
        for (int i = 0; i < 20; ++i) {
            QWidget* f = QApplication::focusWidget();
            if (f == grid()) QTest::keyClick(f, forward ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                            forward ? Qt::NoModifier : Qt::ShiftModifier);
            QApplication::processEvents();
            if (QApplication::focusWidget() == bar) break;
            met << QApplication::focusWidget()->objectName();
        }
        return met;
    };
    const QStringList forward = ring(true);
    EXPECT_EQ(forward, (QStringList{"CBO_Grade2", "Txt_Grade_name2", "CBO_ClsID2", "Txt_Clsid_name2", "Cmd_search",
                                    "DGrd_Student", "Cmd_confirm2", "Cmd_delete2", "Cmd_exit2"}));
    QStringList reversed(forward.rbegin(), forward.rend());
    EXPECT_EQ(ring(false), reversed);
}

}  // namespace
