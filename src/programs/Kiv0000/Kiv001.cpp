/*
 * Builds the main menu window from constant tables of menus, entries, frames and buttons, whose
 * rows name the Kiv001 member to fill. The constructor makes menus before their entries and frames
 * before their buttons, then reads whether a school and students exist and enables the entries
 * accordingly. Entries and buttons that carry a program start it through call_exe. The ways out of
 * the window share leave_question_, which tells closeEvent whether it still has to ask.
 */
#include "Kiv001.h"

#include "looks.h"

#include "app/paths.h"
#include "app/sql_messages.h"
#include "dialogs/help_window.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "kiv0000_core.h"
#include "ui/build.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace kiv::p0000 {
namespace {

// The member pointer lets a constant table name a field before any window exists; the constructor
// applies it to its own object with this->*.
struct Menu {
    QMenu* Kiv001::*member;
    const char* name;
    const char* caption;
};

// Items follow the menu they belong to; the menu is given by its position in kMenus.
struct Item {
    // An index into kMenus, so putting a menu in the middle of that table shifts the number needed
    // by the items of every menu after it.
    int menu;
    QAction* Kiv001::*member;
    const char* name;
    const char* caption;
    const char* program;
};

// The order here is the order on the menu bar, and also the numbering that kItems relies on.
const Menu kMenus[] = {
    {&Kiv001::mmu1, "mmu1", "  基本資料設定(&S)"}, {&Kiv001::mmu2, "mmu2", "轉帳作業(&A)  "},
    {&Kiv001::mmu3, "mmu3", "臨櫃作業(&B)  "},     {&Kiv001::mmu4, "mmu4", "現金繳費作業(&C)  "},
    {&Kiv001::mmu5, "mmu5", "統計作業(&E)  "},     {&Kiv001::mmu6, "mmu6", "系統維護(&F)"},
};

// One program can stand under two menus, as KIV2200P1 does for mmu22 and mmu32. These are separate
// actions, so a rule that disables one must name the other as well.
const Item kItems[] = {
    {0, &Kiv001::mmu11, "mmu11", "1.1 學校基本資料設定", "KIV1100P1"},
    {0, &Kiv001::mmu12, "mmu12", "1.2 學生基本資料設定", "KIV1200P1"},
    {0, &Kiv001::mmu13, "mmu13", "1.3 繳費項目資料設定", "KIV1300P1"},
    {0, &Kiv001::mmu14, "mmu14", "1.4 轉帳及臨櫃之手續費設定", "KIV1400P1"},
    {0, &Kiv001::mmu141, "mmu141", "1.41 超商手續費設定", "KIV1410P1"},
    {0, &Kiv001::mmu15, "mmu15", "1.5 各項身分調整費用設定", "KIV1500P1"},
    {0, &Kiv001::mmu16, "mmu16", "1.6 繳費金額設定", "KIV1600P1"},
    {0, &Kiv001::mmu17, "mmu17", "1.7 各年級名冊列印", "KIV1700P1"},
    {0, &Kiv001::mmu18, "mmu18", "1.8 學生身分別異動調查表列印", "KIV1800P1"},
    {0, &Kiv001::mmu19, "mmu19", "1.9 學生轉帳資料異動調查表列印", "KIV1900P1"},
    {0, &Kiv001::mmu1A, "mmu1A", "1.A 測試檔案製作", "KIV1A00P1"},

    {1, &Kiv001::mmu21, "mmu21", "2.1 轉帳同意書列印", "KIV2100P1"},
    {1, &Kiv001::mmu22, "mmu22", "2.2 轉帳\\臨櫃資料整批產生", "KIV2200P1"},
    {1, &Kiv001::mmu221, "mmu221", "2.21 轉帳\\臨櫃資料新增刪除作業", "KIV2210P1"},
    {1, &Kiv001::mmu23, "mmu23", "2.3 轉帳\\臨櫃費用調整", "KIV2300P1"},
    {1, &Kiv001::mmu231, "mmu231", "2.31 轉帳通知單列印", "KIV2310P1"},
    {1, &Kiv001::mmu232, "mmu232", "2.32 銷帳期間轉帳\\臨櫃費用調整", "KIV2320P1"},
    {1, &Kiv001::mmu24, "mmu24", "2.4 媒體檔案製作", "KIV2400P1"},
    {1, &Kiv001::mmu25, "mmu25", "2.5 轉帳總數表列印", "KIV2500P1"},
    {1, &Kiv001::mmu26, "mmu26", "2.6 轉帳\\臨櫃明細表列印", "KIV2600P1"},
    {1, &Kiv001::mmu27, "mmu27", "2.7 轉帳銷帳檔案讀入", "KIV2700P1"},
    {1, &Kiv001::mmu271, "mmu271", "2.71 轉帳\\臨櫃異常列印", "KIV2710P1"},
    {1, &Kiv001::mmu28, "mmu28", "2.8 轉帳收據列印", "KIV2800P1"},
    {1, &Kiv001::mmu29, "mmu29", "2.9 轉帳不成功列印", "KIV2900P1"},

    {2, &Kiv001::mmu31, "mmu31", "3.1 臨櫃存款單套版列印", "KIV3100P1"},
    {2, &Kiv001::mmu32, "mmu32", "3.2 轉帳\\臨櫃資料整批產生", "KIV2200P1"},
    {2, &Kiv001::mmu321, "mmu321", "3.21 轉帳\\臨櫃資料新增刪除作業", "KIV2210P1"},
    {2, &Kiv001::mmu33, "mmu33", "3.3 轉帳\\臨櫃費用調整", "KIV2300P1"},
    {2, &Kiv001::mmu331, "mmu331", "3.31 銷帳期間轉帳\\臨櫃費用調整", "KIV2320P1"},
    {2, &Kiv001::mmu34, "mmu34", "3.4 轉帳\\臨櫃明細表列印", "KIV2600P1"},
    {2, &Kiv001::mmu35, "mmu35", "3.5 臨櫃存款單列印(套印)", "KIV3500P1"},
    {2, &Kiv001::mmu36, "mmu36", "3.6 臨櫃存款單列印", "KIV3600P1"},
    {2, &Kiv001::mmu37, "mmu37", "3.7 臨櫃銷帳檔案讀入", "KIV3700P1"},
    {2, &Kiv001::mmu371, "mmu371", "3.71 轉帳\\臨櫃異常列印", "KIV2710P1"},
    {2, &Kiv001::mmu38, "mmu38", "3.8 ATM轉帳繳費操作程序", "KIV3800P1"},
    {2, &Kiv001::mmu39, "mmu39", "3.9 臨櫃存款單(收據補印)", "KIV3900P1"},

    {3, &Kiv001::mmu41, "mmu41", "4.1 現金繳費作業", "KIV4100P1"},
    {3, &Kiv001::mmu42, "mmu42", "4.2 現金收據列印", "KIV4200P1"},

    {4, &Kiv001::mmu51, "mmu51", "5.1 繳費清單", "KIV5100P1"},
    {4, &Kiv001::mmu52, "mmu52", "5.2 各項繳費項目統計", "KIV5200P1"},
    {4, &Kiv001::mmu53, "mmu53", "5.3 繳費明細表列印", "KIV5300P1"},

    {5, &Kiv001::mmu61, "mmu61", "6.1學生資料匯入\\匯出", "KIV6100P1"},
    {5, &Kiv001::mmu62, "mmu62", "6.2 備份處理", "KIV6200P1"},
    {5, &Kiv001::mmu63, "mmu63", "6.3 回復處理", "KIV6300P1"},
    {5, &Kiv001::mmu64, "mmu64", "6.4 學生升級編班作業", "KIV6400P1"},
    {5, &Kiv001::mmu65, "mmu65", "6.5 密碼維護作業", "KIV6500P1"},
    {5, &Kiv001::mmu66, "mmu66", "6.6 舊系統之學生基本資料匯入", "KIV6600P1"},
    {5, &Kiv001::mmu67, "mmu67", "6.7 編班作業", "KIV6700P1"},
    {5, &Kiv001::mmu68, "mmu68", "6.8 資料解鎖作業", "KIV6800P1"},
    {5, &Kiv001::mmu69, "mmu69", "6.9 歷史資料刪除作業", "KIV6900P1"},
};

// Neighbouring frames overlap by 15 twips: fra_1 ends at 1560 + 3255 = 4815 while fra_2 starts at
// 4800. Moving or resizing one means adjusting those beside it.
struct Frame {
    QGroupBox* Kiv001::*member;
    const char* name;
    const char* caption;
    const char* colour;
    int left, top, width, height;
    // Shared by all buttons of the frame, which therefore carry no width of their own.
    int button_width;
};

// Buttons follow the frame they stand in, placed in twips inside it.
struct Button {
    // An index into kFrames, with the same dependence on table order as an item's menu number.
    int frame;
    QPushButton* Kiv001::*member;
    const char* name;
    const char* caption;
    // Relative to the frame, and negative where a button starts left of it. Cmd_16 stands at 1560
    // + 1800 = 3360 in the window and Cmd_16_1 at 4800 - 1440 = 3360, so the two cover the same
    // span and each frame shows the part inside its own edges. Changing one frame's left or one
    // button's left breaks this alignment.
    int left, top;
    const char* program;  // none: the leave question
};

const Frame kFrames[] = {
    {&Kiv001::fra_1, "fra_1", "轉帳作業", "#FFC080", 1560, 1440, 3255, 3255, 2775},
    {&Kiv001::fra_2, "fra_2", "臨櫃作業", "#8080FF", 4800, 1440, 3255, 3255, 2775},
    {&Kiv001::fra_3, "fra_3", "", "#FFE0C0", 1560, 4680, 3255, 2295, 2775},
    {&Kiv001::fra_4, "fra_4", "", "#C0C0FF", 4800, 4680, 3255, 2295, 2775},
    {&Kiv001::fra_5, "fra_5", "特殊作業", "#FFFFC0", 8040, 1440, 3375, 5535, 3135},
};

// The first four buttons of the first two frames reach past the frame's edge.
const Button kButtons[] = {
    {0, &Kiv001::Cmd_16, "Cmd_16", "繳費金額設定", 1800, 360, "KIV1600P1"},
    {0, &Kiv001::Cmd_22, "Cmd_22", "轉帳/臨櫃資料整批作業", 1800, 840, "KIV2200P1"},
    {0, &Kiv001::Cmd_23, "Cmd_23", "轉帳/臨櫃費用調整", 1800, 1320, "KIV2300P1"},
    {0, &Kiv001::Cmd_26, "Cmd_26", "轉帳/臨櫃明細表列印", 1800, 1800, "KIV2600P1"},
    {0, &Kiv001::Cmd_24, "Cmd_24", "媒體檔案製作", 240, 2280, "KIV2400P1"},
    {0, &Kiv001::Cmd_25, "Cmd_25", "轉帳總數表列印", 240, 2760, "KIV2500P1"},

    {1, &Kiv001::Cmd_16_1, "Cmd_16_1", "繳費金額設定", -1440, 360, "KIV1600P1"},
    {1, &Kiv001::Cmd_32, "Cmd_32", "代收/特戶資料整批作業", -1440, 840, "KIV2200P1"},
    {1, &Kiv001::Cmd_33, "Cmd_33", "代收/特戶費用調整", -1440, 1320, "KIV2300P1"},
    {1, &Kiv001::Cmd_34, "Cmd_34", "代收/臨櫃明細表列印", -1440, 1800, "KIV2600P1"},
    {1, &Kiv001::Cmd_35, "Cmd_35", "臨櫃存款單列印(套印)", 240, 2280, "KIV3500P1"},

    {2, &Kiv001::Cmd_27, "Cmd_27", "轉帳銷帳檔案讀入", 240, 360, "KIV2700P1"},
    {2, &Kiv001::Cmd_271, "Cmd_271", "轉帳異常列印", 240, 840, "KIV2710P1"},
    {2, &Kiv001::Cmd_28, "Cmd_28", "轉帳收據列印 ", 240, 1320, "KIV2800P1"},
    {2, &Kiv001::Cmd_29, "Cmd_29", "轉帳不成功列印     ", 240, 1800, "KIV2900P1"},

    {3, &Kiv001::Cmd_37, "Cmd_37", "臨櫃銷帳檔案讀入", 240, 360, "KIV3700P1"},
    {3, &Kiv001::Cmd_371, "Cmd_371", "臨櫃異常列印", 240, 840, "KIV2710P1"},

    {4, &Kiv001::Cmd_221, "Cmd_221", "轉帳/臨櫃資料新增刪除作業", 120, 360, "KIV2210P1"},
    {4, &Kiv001::Cmd_231, "Cmd_231", "轉帳通知單列印", 120, 840, "KIV2310P1"},
    {4, &Kiv001::Cmd_51, "Cmd_51", "繳費清單列印", 120, 1320, "KIV5100P1"},
    {4, &Kiv001::Cmd_52, "Cmd_52", "各項繳費項目統計", 120, 1800, "KIV5200P1"},
    {4, &Kiv001::Cmd_53, "Cmd_53", "繳費明細表列印", 120, 2280, "KIV5300P1"},
    {4, &Kiv001::Cmd_61, "Cmd_61", "學生資料匯入\\匯出", 120, 2760, "KIV6100P1"},
    {4, &Kiv001::Cmd_62, "Cmd_62", "備份處理", 120, 3240, "KIV6200P1"},
    {4, &Kiv001::Cmd_end, "Cmd_end", "結束系統", 120, 4920, nullptr},
};

}  // namespace

// The tables must be worked through before the lines at the end: the connection of Cmd_end and
// set_btn_mmu use members that the loops fill.
Kiv001::Kiv001(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Kiv001"));
    setWindowTitle(QStringLiteral("[郵政Morvane]"));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    // A plain child widget does not paint its palette's window colour unless this is set, so the
    // white below depends on it.
    central->setAutoFillBackground(true);
    QPalette p = central->palette();
    p.setColor(QPalette::Window, Qt::white);
    central->setPalette(p);
    setCentralWidget(central);
    // Room for the pictures and frames even where the window is not maximized.
    central->setMinimumSize(kiv::ui::twips(11880), kiv::ui::twips(8400));

    // Decorative strip down the left edge, banners at the top and the bottom.
    decoration(central, "Image1",
               QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1f4e9c, stop:1 #8fb3e8);"), 0, 120,
               1290, 7890);
    decoration(central, "Image2",
               QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4e9c, stop:1 #8fb3e8);"), 1440, 120,
               10305, 1365);
    decoration(central, "Image3",
               QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #8fb3e8, stop:1 #1f4e9c);"), 1440, 6960,
               10305, 1275);

    QMenuBar* bar = menuBar();
    for (const Menu& m : kMenus) {
        // Captions hold Chinese text and need decoding as UTF-8; the object names are plain ASCII,
        // for which Latin-1 is enough.
        this->*m.member = bar->addMenu(QString::fromUtf8(m.caption));
        (this->*m.member)->setObjectName(QLatin1String(m.name));
    }
    for (const Item& i : kItems) {
        // Reads the menu pointer that the loop above has stored, so the menus have to exist by
        // now.
        QAction* a = (this->*kMenus[i.menu].member)->addAction(QString::fromUtf8(i.caption));
        a->setObjectName(QLatin1String(i.name));
        // Each connection captures its own copy of the program name, independent of the loop
        // variable.
        const QString program = QLatin1String(i.program);
        connect(a, &QAction::triggered, this, [this, program] { call_exe(program); });
        this->*i.member = a;
    }
    // Two commands on the bar itself.
    mmuDesc = bar->addAction(QStringLiteral("說明(&H)  "));
    mmuDesc->setObjectName(QStringLiteral("mmuDesc"));
    // F1 triggers the same action as a click on the bar, so both end in show_help.
    mmuDesc->setShortcut(QKeySequence(Qt::Key_F1));
    connect(mmuDesc, &QAction::triggered, this, &Kiv001::show_help);
    mmuEnd = bar->addAction(QStringLiteral("結束系統(&X)  "));
    mmuEnd->setObjectName(QStringLiteral("mmuEnd"));
    connect(mmuEnd, &QAction::triggered, this, &Kiv001::leave);

    for (const Frame& f : kFrames) {
        auto* g = kiv::ui::control<QGroupBox>(central, f.name, f.left, f.top, f.width, f.height, QString::fromUtf8(f.caption));
        // The selector names this one frame, so the colour and border do not spread to the buttons
        // inside it, as declarations without a selector would. Both places marked %1 receive the
        // object name.
        g->setStyleSheet(QStringLiteral("QGroupBox#%1 { background-color: %2; border: 1px solid #808080; margin: 0; }"
                                        "QGroupBox#%1::title { subcontrol-origin: padding; left: 6px; top: 2px; }")
                             .arg(QLatin1String(f.name), QLatin1String(f.colour)));
        this->*f.member = g;
    }
    for (const Button& b : kButtons) {
        const Frame& f = kFrames[b.frame];
        QPushButton* button =
            kiv::ui::button(this->*f.member, b.name, QString::fromUtf8(b.caption), b.left, b.top, f.button_width, 375);
        button->setFont(ming());
        button->setAutoDefault(true);  // Enter on a focused button presses it
        // A row without a program gets no connection here. Cmd_end is that row, and it is
        // connected to leave() after the loop.
        if (b.program) {
            const QString program = QLatin1String(b.program);
            connect(button, &QPushButton::clicked, this, [this, program] { call_exe(program); });
        }
        this->*b.member = button;
    }
    connect(Cmd_end, &QPushButton::clicked, this, &Kiv001::leave);
    kiv::ui::centre_design_area(central);

    // The opening state: leaving asks first; whether a school and students exist sets which menu entries work.
    leave_question_ = true;
    // Has to come before set_btn_mmu, which decides from the two flags stored here.
    get_basic_data();
    set_btn_mmu();
}

void Kiv001::get_basic_data() {
    db::Connection c;
    // The qualification is needed: inside the class the plain name means this method, which hides
    // the namespace function.
    const BasicData d = p0000::get_basic_data(c);
    school_ = d.school;
    students_ = d.students;
    // A failed read is reported but does not stop the window: the flags have already been taken
    // from the result, and the constructor goes on to set the entries from them.
    if (!d.outcome) frame::show_ending(app::Ending::failure(d.outcome).with_title(QString()), this);
}

// Sets menu entries and their matching buttons together, so a new rule usually needs both lists.
// With a school but no students, both is false: mmu22 and Cmd_22 are off, while mmu12 and Cmd_61
// are on. Entries not named here keep the enabled state they were created with.
void Kiv001::set_btn_mmu() {
    const bool both = school_ && students_;
    for (QAction* a : {mmu1A, mmu22, mmu221, mmu24, mmu28, mmu29, mmu32, mmu321, mmu35, mmu36, mmu27, mmu37}) a->setEnabled(both);
    for (QPushButton* b : {Cmd_22, Cmd_32, Cmd_221, Cmd_24, Cmd_28, Cmd_29, Cmd_35, Cmd_27, Cmd_37}) b->setEnabled(both);
    if (school_) {
        for (QAction* a : {mmu31, mmu14, mmu141, mmu42, mmu61, mmu66, mmu12, mmu64, mmu62, mmu63}) a->setEnabled(true);
        for (QPushButton* b : {Cmd_61, Cmd_62}) b->setEnabled(true);
    } else {
        // mmu63 is not in this list although the branch above enables it, so on a new window it
        // stays enabled without a school.
        for (QAction* a : {mmu31, mmu14, mmu141, mmu42, mmu61, mmu66, mmu12, mmu27, mmu37, mmu64, mmu62}) a->setEnabled(false);
        for (QPushButton* b : {Cmd_61, Cmd_27, Cmd_37, Cmd_62}) b->setEnabled(false);
    }
    // Comes last because it overrides what either branch set for mmu64: with a school but no
    // students the branch turns it on and this line turns it off again.
    mmu64->setEnabled(students_);
}

void Kiv001::call_exe(const QString& program) {
    // The callback handed over clears the leave question, so once it has run, closing this window
    // no longer asks.
    frame::call_exe(this, program, {frame::Starter::Menu, false, [this] { leave_question_ = false; }});
}

void Kiv001::leave() {
    if (!dialogs::ask_yes_no(QStringLiteral("你 要 離 開 系 統 嗎?"), QString(), this)) return;
    // Cleared before close(), which runs closeEvent; otherwise the user would have to answer the
    // same question twice.
    leave_question_ = false;
    close();
    dialogs::exit_process(0);
}

void Kiv001::show_help() {
    // The suite's own help window: help works whether or not a desktop viewer is installed.
    kiv::dialogs::show_help(app::root_path(QStringLiteral("exe/HELP/index.htm")), this);
}

// Reached from the title bar as well as from close() in code. With the question pending, No keeps
// the window open and Yes ends the whole process. With it already cleared, only the window closes,
// and ending the process is left to the caller, as in leave().
void Kiv001::closeEvent(QCloseEvent* event) {
    if (leave_question_) {
        if (!dialogs::ask_yes_no(QStringLiteral("你 要 離 開 系 統 嗎?"), QString(), this)) {
            event->ignore();
            return;
        }
        leave_question_ = false;
        event->accept();
        dialogs::exit_process(0);
        return;
    }
    event->accept();
}

}  // namespace kiv::p0000
