/*
 * Builds the main window in code, from the decorations at the back to the menus and the coloured
 * button frames, and then decides which commands may be used. Two helpers create menu items and
 * buttons and bind each to a program name, so a click ends in call_exe whichever of the two was
 * used. The enabled state comes from two database checks made once, at the end of the constructor.
 * leave_question_ links the exit paths: whoever has settled the question clears it, and closeEvent
 * then lets the window go. Widgets belong to their Qt parents, so nothing is deleted by hand.
 */
#include "kiv001.h"

#include "app/frame.h"
#include "app/paths.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "ui/place.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace kiv::launcher {
namespace {

// Qt tries the families in this order, so the same face is found under its Chinese or its English
// name, with a third font where neither is installed.
QFont ming() {
    QFont f;
    f.setFamilies({QStringLiteral("新細明體"), QStringLiteral("PMingLiU"), QStringLiteral("AR PL UMing TW")});
    f.setPointSize(12);
    return f;
}

QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption, const QString& colour, int left, int top,
                 int width, int height) {
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    // The selector carries the object name, so the colour and border apply to this box alone and
    // the buttons inside keep their normal look. The name set above must therefore match the first
    // argument of arg. The title rule puts the caption inside the box instead of across its
    // border.
    g->setStyleSheet(QStringLiteral("QGroupBox#%1 { background-color: %2; border: 1px solid #808080; margin: 0; }"
                                    "QGroupBox#%1::title { subcontrol-origin: padding; left: 6px; top: 2px; }")
                         .arg(name, colour));
    kiv::ui::place(g, left, top, width, height);
    return g;
}

void decoration(QWidget* parent, const QString& name, const QString& style, int left, int top, int width, int height) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setStyleSheet(style);
    kiv::ui::place(f, left, top, width, height);
    // Goes behind its siblings, so a decoration cannot cover a button frame wherever the two
    // overlap.
    f->lower();
}

}  // namespace

Kiv001::Kiv001(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Kiv001"));
    setWindowTitle(QStringLiteral("[郵政Morvane]"));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    // A plain child widget does not paint its own background by default; without this the white
    // set in the palette below would not be certain to show.
    central->setAutoFillBackground(true);
    QPalette p = central->palette();
    p.setColor(QPalette::Window, Qt::white);
    central->setPalette(p);
    setCentralWidget(central);
    // Room for the pictures and frames even where the window is not maximized.
    central->setMinimumSize(kiv::ui::twips(11880), kiv::ui::twips(8400));

    // Decorative strip down the left edge, banners at the top and the bottom.
    decoration(central, QStringLiteral("Image1"),
               QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1f4e9c, stop:1 #8fb3e8);"),
               0, 120, 1290, 7890);
    decoration(central, QStringLiteral("Image2"),
               QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4e9c, stop:1 #8fb3e8);"),
               1440, 120, 10305, 1365);
    decoration(central, QStringLiteral("Image3"),
               QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #8fb3e8, stop:1 #1f4e9c);"),
               1440, 6960, 10305, 1275);

    QMenuBar* bar = menuBar();
    // Gives each menu its object name as well as its caption, so that it can be looked up by name
    // independently of the displayed text.
    const auto menu = [&](const QString& name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(name);
        return m;
    };
    // From here on the last argument of item is the program to start. It does not always follow
    // the item number, so take it from the call and do not derive it from the caption.
    mmu1 = menu(QStringLiteral("mmu1"), QStringLiteral("  基本資料設定(&S)"));
    mmu11 = item(mmu1, QStringLiteral("mmu11"), QStringLiteral("1.1 學校基本資料設定"), QStringLiteral("KIV1100P1"));
    mmu12 = item(mmu1, QStringLiteral("mmu12"), QStringLiteral("1.2 學生基本資料設定"), QStringLiteral("KIV1200P1"));
    mmu13 = item(mmu1, QStringLiteral("mmu13"), QStringLiteral("1.3 繳費項目資料設定"), QStringLiteral("KIV1300P1"));
    mmu14 = item(mmu1, QStringLiteral("mmu14"), QStringLiteral("1.4 轉帳及臨櫃之手續費設定"), QStringLiteral("KIV1400P1"));
    mmu141 = item(mmu1, QStringLiteral("mmu141"), QStringLiteral("1.41 超商手續費設定"), QStringLiteral("KIV1410P1"));
    mmu15 = item(mmu1, QStringLiteral("mmu15"), QStringLiteral("1.5 各項身分調整費用設定"), QStringLiteral("KIV1500P1"));
    mmu16 = item(mmu1, QStringLiteral("mmu16"), QStringLiteral("1.6 繳費金額設定"), QStringLiteral("KIV1600P1"));
    mmu17 = item(mmu1, QStringLiteral("mmu17"), QStringLiteral("1.7 各年級名冊列印"), QStringLiteral("KIV1700P1"));
    mmu18 = item(mmu1, QStringLiteral("mmu18"), QStringLiteral("1.8 學生身分別異動調查表列印"), QStringLiteral("KIV1800P1"));
    mmu19 = item(mmu1, QStringLiteral("mmu19"), QStringLiteral("1.9 學生轉帳資料異動調查表列印"), QStringLiteral("KIV1900P1"));
    mmu1A = item(mmu1, QStringLiteral("mmu1A"), QStringLiteral("1.A 測試檔案製作"), QStringLiteral("KIV1A00P1"));

    mmu2 = menu(QStringLiteral("mmu2"), QStringLiteral("轉帳作業(&A)  "));
    mmu21 = item(mmu2, QStringLiteral("mmu21"), QStringLiteral("2.1 轉帳同意書列印"), QStringLiteral("KIV2100P1"));
    mmu22 = item(mmu2, QStringLiteral("mmu22"), QStringLiteral("2.2 轉帳\\臨櫃資料整批產生"), QStringLiteral("KIV2200P1"));
    mmu221 = item(mmu2, QStringLiteral("mmu221"), QStringLiteral("2.21 轉帳\\臨櫃資料新增刪除作業"), QStringLiteral("KIV2210P1"));
    mmu23 = item(mmu2, QStringLiteral("mmu23"), QStringLiteral("2.3 轉帳\\臨櫃費用調整"), QStringLiteral("KIV2300P1"));
    mmu231 = item(mmu2, QStringLiteral("mmu231"), QStringLiteral("2.31 轉帳通知單列印"), QStringLiteral("KIV2310P1"));
    mmu232 = item(mmu2, QStringLiteral("mmu232"), QStringLiteral("2.32 銷帳期間轉帳\\臨櫃費用調整"), QStringLiteral("KIV2320P1"));
    mmu24 = item(mmu2, QStringLiteral("mmu24"), QStringLiteral("2.4 媒體檔案製作"), QStringLiteral("KIV2400P1"));
    mmu25 = item(mmu2, QStringLiteral("mmu25"), QStringLiteral("2.5 轉帳總數表列印"), QStringLiteral("KIV2500P1"));
    mmu26 = item(mmu2, QStringLiteral("mmu26"), QStringLiteral("2.6 轉帳\\臨櫃明細表列印"), QStringLiteral("KIV2600P1"));
    mmu27 = item(mmu2, QStringLiteral("mmu27"), QStringLiteral("2.7 轉帳銷帳檔案讀入"), QStringLiteral("KIV2700P1"));
    mmu271 = item(mmu2, QStringLiteral("mmu271"), QStringLiteral("2.71 轉帳\\臨櫃異常列印"), QStringLiteral("KIV2710P1"));
    mmu28 = item(mmu2, QStringLiteral("mmu28"), QStringLiteral("2.8 轉帳收據列印"), QStringLiteral("KIV2800P1"));
    mmu29 = item(mmu2, QStringLiteral("mmu29"), QStringLiteral("2.9 轉帳不成功列印"), QStringLiteral("KIV2900P1"));

    // Six entries of this menu start the same programs as entries of the previous one: 3.2 and 2.2
    // both start KIV2200P1, for example. They are separate actions, so set_btn_mmu has to enable
    // or disable each of them by itself.
    mmu3 = menu(QStringLiteral("mmu3"), QStringLiteral("臨櫃作業(&B)  "));
    mmu31 = item(mmu3, QStringLiteral("mmu31"), QStringLiteral("3.1 臨櫃存款單套版列印"), QStringLiteral("KIV3100P1"));
    mmu32 = item(mmu3, QStringLiteral("mmu32"), QStringLiteral("3.2 轉帳\\臨櫃資料整批產生"), QStringLiteral("KIV2200P1"));
    mmu321 = item(mmu3, QStringLiteral("mmu321"), QStringLiteral("3.21 轉帳\\臨櫃資料新增刪除作業"), QStringLiteral("KIV2210P1"));
    mmu33 = item(mmu3, QStringLiteral("mmu33"), QStringLiteral("3.3 轉帳\\臨櫃費用調整"), QStringLiteral("KIV2300P1"));
    mmu331 = item(mmu3, QStringLiteral("mmu331"), QStringLiteral("3.31 銷帳期間轉帳\\臨櫃費用調整"), QStringLiteral("KIV2320P1"));
    mmu34 = item(mmu3, QStringLiteral("mmu34"), QStringLiteral("3.4 轉帳\\臨櫃明細表列印"), QStringLiteral("KIV2600P1"));
    mmu35 = item(mmu3, QStringLiteral("mmu35"), QStringLiteral("3.5 臨櫃存款單列印(套印)"), QStringLiteral("KIV3500P1"));
    mmu36 = item(mmu3, QStringLiteral("mmu36"), QStringLiteral("3.6 臨櫃存款單列印"), QStringLiteral("KIV3600P1"));
    mmu37 = item(mmu3, QStringLiteral("mmu37"), QStringLiteral("3.7 臨櫃銷帳檔案讀入"), QStringLiteral("KIV3700P1"));
    mmu371 = item(mmu3, QStringLiteral("mmu371"), QStringLiteral("3.71 轉帳\\臨櫃異常列印"), QStringLiteral("KIV2710P1"));
    mmu38 = item(mmu3, QStringLiteral("mmu38"), QStringLiteral("3.8 ATM轉帳繳費操作程序"), QStringLiteral("KIV3800P1"));
    mmu39 = item(mmu3, QStringLiteral("mmu39"), QStringLiteral("3.9 臨櫃存款單(收據補印)"), QStringLiteral("KIV3900P1"));

    mmu4 = menu(QStringLiteral("mmu4"), QStringLiteral("現金繳費作業(&C)  "));
    mmu41 = item(mmu4, QStringLiteral("mmu41"), QStringLiteral("4.1 現金繳費作業"), QStringLiteral("KIV4100P1"));
    mmu42 = item(mmu4, QStringLiteral("mmu42"), QStringLiteral("4.2 現金收據列印"), QStringLiteral("KIV4200P1"));

    mmu5 = menu(QStringLiteral("mmu5"), QStringLiteral("統計作業(&E)  "));
    mmu51 = item(mmu5, QStringLiteral("mmu51"), QStringLiteral("5.1 繳費清單"), QStringLiteral("KIV5100P1"));
    mmu52 = item(mmu5, QStringLiteral("mmu52"), QStringLiteral("5.2 各項繳費項目統計"), QStringLiteral("KIV5200P1"));
    mmu53 = item(mmu5, QStringLiteral("mmu53"), QStringLiteral("5.3 繳費明細表列印"), QStringLiteral("KIV5300P1"));

    mmu6 = menu(QStringLiteral("mmu6"), QStringLiteral("系統維護(&F)"));
    mmu61 = item(mmu6, QStringLiteral("mmu61"), QStringLiteral("6.1學生資料匯入\\匯出"), QStringLiteral("KIV6100P1"));
    mmu62 = item(mmu6, QStringLiteral("mmu62"), QStringLiteral("6.2 備份處理"), QStringLiteral("KIV6200P1"));
    mmu63 = item(mmu6, QStringLiteral("mmu63"), QStringLiteral("6.3 回復處理"), QStringLiteral("KIV6300P1"));
    mmu64 = item(mmu6, QStringLiteral("mmu64"), QStringLiteral("6.4 學生升級編班作業"), QStringLiteral("KIV6400P1"));
    mmu65 = item(mmu6, QStringLiteral("mmu65"), QStringLiteral("6.5 密碼維護作業"), QStringLiteral("KIV6500P1"));
    mmu66 = item(mmu6, QStringLiteral("mmu66"), QStringLiteral("6.6 舊系統之學生基本資料匯入"), QStringLiteral("KIV6600P1"));
    mmu67 = item(mmu6, QStringLiteral("mmu67"), QStringLiteral("6.7 編班作業"), QStringLiteral("KIV6700P1"));
    mmu68 = item(mmu6, QStringLiteral("mmu68"), QStringLiteral("6.8 資料解鎖作業"), QStringLiteral("KIV6800P1"));
    mmu69 = item(mmu6, QStringLiteral("mmu69"), QStringLiteral("6.9 歷史資料刪除作業"), QStringLiteral("KIV6900P1"));

    // Two commands on the bar itself.
    mmuDesc = bar->addAction(QStringLiteral("說明(&H)  "));
    mmuDesc->setObjectName(QStringLiteral("mmuDesc"));
    // An action placed directly on the bar has no submenu to open, so choosing it triggers the
    // slot at once. These two bypass call_exe because they start no program of the suite.
    connect(mmuDesc, &QAction::triggered, this, &Kiv001::show_help);
    mmuEnd = bar->addAction(QStringLiteral("結束系統(&X)  "));
    mmuEnd->setObjectName(QStringLiteral("mmuEnd"));
    connect(mmuEnd, &QAction::triggered, this, &Kiv001::leave);

    // Button widths that leave equal margins: 240 + 2775 leaves 240 of a frame 3255 wide, and 120
    // + 3135 leaves 120 of one 3375 wide. Rows are 480 apart and a button is 375 high, which
    // leaves a gap of 105.
    const int w4 = 2775, w5 = 3135;
    // Neighbouring frames overlap by 15 units so that their borders fall together: this one ends
    // at 1560 + 3255 = 4815 while fra_2 starts at 4800. The same holds downwards, where it ends at
    // 4695 and fra_3 starts at 4680.
    fra_1 = frame(central, QStringLiteral("fra_1"), QStringLiteral("轉帳作業"), QStringLiteral("#FFC080"), 1560, 1440, 3255, 3255);
    // The first four buttons run past the right edge on purpose of the layout: 1800 + 2775 = 4575
    // in a frame 3255 wide. Qt clips a child to its parent, so only the left part shows here and
    // the matching buttons of fra_2 supply the rest.
    Cmd_16 = button(fra_1, QStringLiteral("Cmd_16"), QStringLiteral("繳費金額設定"), 1800, 360, w4, QStringLiteral("KIV1600P1"));
    Cmd_22 = button(fra_1, QStringLiteral("Cmd_22"), QStringLiteral("轉帳/臨櫃資料整批作業"), 1800, 840, w4, QStringLiteral("KIV2200P1"));
    Cmd_23 = button(fra_1, QStringLiteral("Cmd_23"), QStringLiteral("轉帳/臨櫃費用調整"), 1800, 1320, w4, QStringLiteral("KIV2300P1"));
    Cmd_26 = button(fra_1, QStringLiteral("Cmd_26"), QStringLiteral("轉帳/臨櫃明細表列印"), 1800, 1800, w4, QStringLiteral("KIV2600P1"));
    Cmd_24 = button(fra_1, QStringLiteral("Cmd_24"), QStringLiteral("媒體檔案製作"), 240, 2280, w4, QStringLiteral("KIV2400P1"));
    Cmd_25 = button(fra_1, QStringLiteral("Cmd_25"), QStringLiteral("轉帳總數表列印"), 240, 2760, w4, QStringLiteral("KIV2500P1"));

    fra_2 = frame(central, QStringLiteral("fra_2"), QStringLiteral("臨櫃作業"), QStringLiteral("#8080FF"), 4800, 1440, 3255, 3255);
    // The negative offset continues the button cut off in fra_1: 4800 - 1440 = 3360 is the same
    // place in the window as 1560 + 1800. Together the two halves look like one button across both
    // frames, so position, width and program must stay equal in each pair. Their captions differ,
    // and each shows only the part that lies in its own frame.
    Cmd_16_1 = button(fra_2, QStringLiteral("Cmd_16_1"), QStringLiteral("繳費金額設定"), -1440, 360, w4, QStringLiteral("KIV1600P1"));
    Cmd_32 = button(fra_2, QStringLiteral("Cmd_32"), QStringLiteral("代收/特戶資料整批作業"), -1440, 840, w4, QStringLiteral("KIV2200P1"));
    Cmd_33 = button(fra_2, QStringLiteral("Cmd_33"), QStringLiteral("代收/特戶費用調整"), -1440, 1320, w4, QStringLiteral("KIV2300P1"));
    Cmd_34 = button(fra_2, QStringLiteral("Cmd_34"), QStringLiteral("代收/臨櫃明細表列印"), -1440, 1800, w4, QStringLiteral("KIV2600P1"));
    Cmd_35 = button(fra_2, QStringLiteral("Cmd_35"), QStringLiteral("臨櫃存款單列印(套印)"), 240, 2280, w4, QStringLiteral("KIV3500P1"));

    // The two lower frames have no caption, and they end at 4680 + 2295 = 6975, level with the
    // bottom of the tall fra_5 at 1440 + 5535.
    fra_3 = frame(central, QStringLiteral("fra_3"), QString(), QStringLiteral("#FFE0C0"), 1560, 4680, 3255, 2295);
    Cmd_27 = button(fra_3, QStringLiteral("Cmd_27"), QStringLiteral("轉帳銷帳檔案讀入"), 240, 360, w4, QStringLiteral("KIV2700P1"));
    Cmd_271 = button(fra_3, QStringLiteral("Cmd_271"), QStringLiteral("轉帳異常列印"), 240, 840, w4, QStringLiteral("KIV2710P1"));
    Cmd_28 = button(fra_3, QStringLiteral("Cmd_28"), QStringLiteral("轉帳收據列印 "), 240, 1320, w4, QStringLiteral("KIV2800P1"));
    Cmd_29 = button(fra_3, QStringLiteral("Cmd_29"), QStringLiteral("轉帳不成功列印     "), 240, 1800, w4, QStringLiteral("KIV2900P1"));

    fra_4 = frame(central, QStringLiteral("fra_4"), QString(), QStringLiteral("#C0C0FF"), 4800, 4680, 3255, 2295);
    Cmd_37 = button(fra_4, QStringLiteral("Cmd_37"), QStringLiteral("臨櫃銷帳檔案讀入"), 240, 360, w4, QStringLiteral("KIV3700P1"));
    Cmd_371 = button(fra_4, QStringLiteral("Cmd_371"), QStringLiteral("臨櫃異常列印"), 240, 840, w4, QStringLiteral("KIV2710P1"));

    fra_5 = frame(central, QStringLiteral("fra_5"), QStringLiteral("特殊作業"), QStringLiteral("#FFFFC0"), 8040, 1440, 3375, 5535);
    Cmd_221 = button(fra_5, QStringLiteral("Cmd_221"), QStringLiteral("轉帳/臨櫃資料新增刪除作業"), 120, 360, w5, QStringLiteral("KIV2210P1"));
    Cmd_231 = button(fra_5, QStringLiteral("Cmd_231"), QStringLiteral("轉帳通知單列印"), 120, 840, w5, QStringLiteral("KIV2310P1"));
    Cmd_51 = button(fra_5, QStringLiteral("Cmd_51"), QStringLiteral("繳費清單列印"), 120, 1320, w5, QStringLiteral("KIV5100P1"));
    Cmd_52 = button(fra_5, QStringLiteral("Cmd_52"), QStringLiteral("各項繳費項目統計"), 120, 1800, w5, QStringLiteral("KIV5200P1"));
    Cmd_53 = button(fra_5, QStringLiteral("Cmd_53"), QStringLiteral("繳費明細表列印"), 120, 2280, w5, QStringLiteral("KIV5300P1"));
    Cmd_61 = button(fra_5, QStringLiteral("Cmd_61"), QStringLiteral("學生資料匯入\\匯出"), 120, 2760, w5, QStringLiteral("KIV6100P1"));
    Cmd_62 = button(fra_5, QStringLiteral("Cmd_62"), QStringLiteral("備份處理"), 120, 3240, w5, QStringLiteral("KIV6200P1"));
    // The empty program name keeps button from connecting a click to call_exe; the connection
    // below is then the only one, and a click asks about leaving once.
    Cmd_end = button(fra_5, QStringLiteral("Cmd_end"), QStringLiteral("結束系統"), 120, 4920, w5, QString());
    connect(Cmd_end, &QPushButton::clicked, this, &Kiv001::leave);

    // Form_Load
    leave_question_ = true;
    // Both calls need this place and order. set_btn_mmu touches the actions and buttons through
    // their pointers, so all must have been created, and it reads the flags that get_basic_data
    // fills.
    get_basic_data();
    set_btn_mmu();
}

// The lambda holds its own copy of the program name, because the reference passed in is gone by
// the time the item is chosen. With `this` as context, Qt drops the connection when the window is
// destroyed.
QAction* Kiv001::item(QMenu* menu, const QString& name, const QString& caption, const QString& program) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, program] { call_exe(program); });
    return a;
}

QPushButton* Kiv001::button(QGroupBox* frame, const QString& name, const QString& caption, int left, int top, int width,
                            const QString& program) {
    auto* b = new QPushButton(caption, frame);
    b->setObjectName(name);
    b->setFont(ming());
    kiv::ui::place(b, left, top, width, 375);
    if (!program.isEmpty()) connect(b, &QPushButton::clicked, this, [this, program] { call_exe(program); });
    return b;
}

// Clears both flags first, so whatever cannot be read counts as absent. When the school query
// succeeds and the student query fails, school_ keeps its result and students_ stays false: the
// school commands work and those needing both do not.
void Kiv001::get_basic_data() {
    school_ = false;
    students_ = false;
    const auto failed = [this](const db::Outcome& o) {
        dialogs::show({QStringLiteral("錯誤:") + o.description + QStringLiteral("(") + QString::number(o.number) +
                           QStringLiteral(")"),
                       QString(), dialogs::Icon::Critical, dialogs::Buttons::Ok, 0},
                      this);
    };
    db::Connection c;
    if (!c.is_open()) {
        // A connection that did not open has no query outcome to report, so one is made from its
        // error text and shown by the same helper as the query errors.
        db::Outcome o;
        o.ok = false;
        o.description = c.error_text();
        failed(o);
        return;
    }
    db::Outcome o;
    // One row is enough to prove existence, so LIMIT 1 spares reading the whole table; the value
    // of schid is not used.
    const auto school = db::select(c, QStringLiteral("SELECT schid FROM KIV2_School LIMIT 1"), {}, &o);
    if (!o.ok) return failed(o);
    school_ = !school.isEmpty();
    // Rows marked as deleted count too.
    const auto students = db::select(c, QStringLiteral("SELECT stdid FROM KIV7_Student LIMIT 1"), {}, &o);
    if (!o.ok) return failed(o);
    students_ = !students.isEmpty();
}

// Items in none of these lists keep the enabled state they were created with. mmu11 is one of
// them, so the school's own data can still be entered when the database has no school row yet.
void Kiv001::set_btn_mmu() {
    const bool both = school_ && students_;
    for (QAction* a : {mmu1A, mmu22, mmu221, mmu24, mmu28, mmu29, mmu32, mmu321, mmu35, mmu36, mmu27, mmu37})
        a->setEnabled(both);
    for (QPushButton* b : {Cmd_22, Cmd_32, Cmd_221, Cmd_24, Cmd_28, Cmd_29, Cmd_35, Cmd_27, Cmd_37}) b->setEnabled(both);
    // These commands need only the school row, so a new school can enter or import its first
    // students. mmu63 is switched on here but is missing from the list below, so restoring a
    // backup stays possible without a school row.
    if (school_) {
        for (QAction* a : {mmu31, mmu14, mmu141, mmu42, mmu61, mmu66, mmu12, mmu64, mmu62, mmu63}) a->setEnabled(true);
        for (QPushButton* b : {Cmd_61, Cmd_62}) b->setEnabled(true);
    } else {
        for (QAction* a : {mmu31, mmu14, mmu141, mmu42, mmu61, mmu66, mmu12, mmu27, mmu37, mmu64, mmu62})
            a->setEnabled(false);
        for (QPushButton* b : {Cmd_61, Cmd_27, Cmd_37, Cmd_62}) b->setEnabled(false);
    }
    // Has to come last, because it overrides what the school branch did: with a school but no
    // students, mmu64 is enabled above and disabled again here.
    mmu64->setEnabled(students_);
}

// Items and buttons share this one start path. The callback clears leave_question_, so once it has
// run, closing the menu no longer asks the user.
void Kiv001::call_exe(const QString& program) {
    app::call_exe(this, program, {app::Starter::Menu, false, [this] { leave_question_ = false; }});
}

void Kiv001::leave() {
    if (!dialogs::ask_yes_no(QStringLiteral("你 要 離 開 系 統 嗎?"), QString(), this)) return;
    // Must come before close(), which runs closeEvent at once; with the flag still set the user
    // would be asked the same question twice. closeEvent then merely accepts, and ending the
    // process is left to the call below.
    leave_question_ = false;
    close();
    dialogs::exit_process(0);
}

void Kiv001::show_help() {
    // The viewer deals with a missing page; the menu carries on either way.
    dialogs::open_document(app::root_path(QStringLiteral("exe/HELP/index.htm")));
}

// Handles a close that did not come through leave, such as the window's own close button. A "no"
// ignores the event and leaves the flag set, so the next attempt asks again.
void Kiv001::closeEvent(QCloseEvent* event) {
    if (leave_question_) {
        if (!dialogs::ask_yes_no(QStringLiteral("你 要 離 開 系 統 嗎?"), QString(), this)) {
            event->ignore();
            return;
        }
        // Cleared before the process is ended, so that a further close event on the way out does
        // not bring the question back.
        leave_question_ = false;
        event->accept();
        dialogs::exit_process(0);
        return;
    }
    // Reached when the question is already settled, by leave or by call_exe's callback; the window
    // closes and the process is not ended from here.
    event->accept();
}

}  // namespace kiv::launcher
