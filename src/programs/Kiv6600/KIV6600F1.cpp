/*
 * Collects the path of an old student database and the positions that make up its customer
 * numbers, then checks and imports it. A confirm tests the boxes, reads the file into checked_,
 * asks the needed questions and only then hands checked_ to the conversion. running_ and leaving_
 * let an exit pressed during a run wait for its end. import_mark_ holds what is known of an
 * earlier import and decides whether overwriting has to be confirmed.
 */
#include "KIV6600F1.h"

#include "app/medium.h"
#include "app/non_big5.h"
#include "app/paths.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "dialogs/open_write_check.h"
#include "frame/compact.h"
#include "frame/frame.h"
#include "frame/medium.h"
#include "frame/non_big5.h"
#include "frame/show_ending.h"
#include "text/number.h"
#include "ui/build.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/key_set.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <limits>

namespace kiv::p6600 {

using ui::control;
using ui::label;

namespace {

constexpr app::FolderPair kOldFolder{"OldDrive", "OldDir"};
const QString kTitle = QStringLiteral("舊系統之學生基本資料匯入");
const QString kBlank = QStringLiteral("資 料 空 白\r\n\r\n請 輸 入");

QString missing_file(const QString& path) { return QStringLiteral("資 料 檔 不 存 在 ( ") + path + QStringLiteral(" )"); }

// Read as every typed number is: "12a" is 12.
int box_value(const QLineEdit* box) {
    // Where no number can be read the value is 0, so a blank box and a typed "0" look alike here;
    // check_empty tests the text itself to tell them apart.
    return int(text::leading_whole(box->text().trimmed(), std::numeric_limits<int>::max()).value_or(0));
}

}  // namespace

KIV6600F1::KIV6600F1(QWidget* parent)
    : ProgramWindow(parent, {"KIV6600F1",
                             ui::ProgramFrame{"fra_00",
                                              QStringLiteral("程式代號 KIV6600"),
                                              kTitle,
                                              {600, 360, 10200, 7440},
                                              {.caption = {360, 420, 1200, 300},
                                               .name = {1680, 420, 4200, 300},
                                               .caption_object = "lbl_00",
                                               .name_object = "lbl_01"}},
                             ui::FormKeys{.uppercase = true, .enter_tab = true, .arrows_move = true}}) {
    fra_00 = frame_box();
    std::tie(lbl_00, lbl_01) = ui::frame_labels(fra_00);

    lbl_path = label(fra_00, QStringLiteral("舊系統之資料庫路徑及檔案名稱"), 360, 1020, 4200, 300, {}, "lbl_path");
    txt_path = control<QLineEdit>(fra_00, "txt_path", 360, 1380, 8640, 360);
    // The path can be read and copied but not typed: it changes through the file dialog or by a
    // reset to the default.
    txt_path->setReadOnly(true);
    // Click focus keeps the box out of the Tab round while still allowing text to be selected with
    // the mouse.
    txt_path->setFocusPolicy(Qt::ClickFocus);
    Cmd_showfile = ui::button(fra_00, "Cmd_showfile", QStringLiteral("..."), 9120, 1380, 600, 360);

    fra_01 = control<QGroupBox>(fra_00, "fra_01", 360, 2040, 9360, 3600, QStringLiteral("<客戶編號>之定義規則"));
    struct Row {
        const char* caption;
        bool required;
        const char* first;
        const char* last;
        QLineEdit** first_box;
        QLineEdit** last_box;
    };
    // Each row carries the addresses of the two members its boxes are stored in, so the loop below
    // has to run before any of these members is used. The student number is the one optional row,
    // marked by a green caption.
    const Row rows[] = {{"年級", true, "txt_grade1", "txt_grade2", &txt_grade1, &txt_grade2},
                        {"班級", true, "txt_clsid1", "txt_clsid2", &txt_clsid1, &txt_clsid2},
                        {"座號", true, "txt_seatno1", "txt_seatno2", &txt_seatno1, &txt_seatno2},
                        {"學號", false, "txt_stdno1", "txt_stdno2", &txt_stdno1, &txt_stdno2}};
    int top = 480;
    for (const Row& r : rows) {
        QLabel* caption = label(fra_01, QString::fromUtf8(r.caption), 360, top, 900, 360, {.red = r.required});
        if (!r.required) caption->setStyleSheet(QStringLiteral("color: #008000;"));
        label(fra_01, QStringLiteral("從欄位"), 1320, top, 900, 360);
        *r.first_box = control<QLineEdit>(fra_01, r.first, 2220, top, 600, 360);
        label(fra_01, QStringLiteral("至"), 2940, top, 360, 360);
        *r.last_box = control<QLineEdit>(fra_01, r.last, 3360, top, 600, 360);
        label(fra_01, QStringLiteral("欄位"), 4080, top, 720, 360);
        // The rows stand 720 apart: 480, 1200, 1920 and 2640.
        top += 720;
    }
    label(fra_01, QStringLiteral("值"), 4920, 480, 360, 360, {.red = true});
    txt_value = control<QLineEdit>(fra_01, "txt_value", 5340, 480, 600, 360);
    label(fra_01, QStringLiteral("代表1年級"), 6060, 480, 1440, 360);
    Frame1 = control<QGroupBox>(fra_01, "Frame1", 4920, 1080, 3000, 1320, QStringLiteral("年級值"));
    Opt1 = control<QRadioButton>(Frame1, "Opt1", 360, 420, 2400, 330, QStringLiteral("遞增"));
    Opt2 = control<QRadioButton>(Frame1, "Opt2", 360, 840, 2400, 330, QStringLiteral("遞減"));
    Opt1->setChecked(true);
    for (QLineEdit* box :
         {txt_grade1, txt_grade2, txt_value, txt_clsid1, txt_clsid2, txt_seatno1, txt_seatno2, txt_stdno1, txt_stdno2}) {
        // Two digits limit a position to 99.
        box->setMaxLength(2);
        ui::field_ime(box, ui::Ime::Off);
        // Character 8 is Backspace; without it a typed digit could not be erased.
        ui::take_only(box, [](QChar c) { return ui::digits(c) || c.unicode() == 8; });
    }

    L_cnt = label(fra_00, QString(), 360, 5880, 4200, 360, {}, "L_cnt");
    L_cnt->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    Cmd_confirm = ui::button(fra_00, "Cmd_confirm", QStringLiteral("確認 S"), 5400, 6600, 1500, 495);
    Cmd_exit = ui::button(fra_00, "Cmd_exit", QStringLiteral("離開 E"), 7800, 6600, 1500, 495);

    ui::tab_order({Cmd_showfile, txt_grade1, txt_grade2, txt_value, txt_clsid1, txt_clsid2, txt_seatno1, txt_seatno2, txt_stdno1,
                   txt_stdno2, Cmd_confirm, Cmd_exit});

    connect(Cmd_showfile, &QPushButton::clicked, this, &KIV6600F1::Cmd_showfile_Click);
    connect(Cmd_confirm, &QPushButton::clicked, this, &KIV6600F1::Cmd_confirm_Click);
    connect(Cmd_exit, &QPushButton::clicked, this, &KIV6600F1::Cmd_exit_Click);

    // The opening state: the remembered path of the old database, and the school's mark of an earlier import.
    txt_path->setText(QDir::toNativeSeparators(frame::get_dir(kOldFolder, default_path(), this)));
    static_cast<void>(get_oldtran());  // a failed read is told; the mark stays unknown
    txt_grade1->setFocus();
}

KIV6600F1::~KIV6600F1() = default;

QString KIV6600F1::default_path() const {
    // The predecessor's own folder of the old platform cannot exist here.
    return QDir(app::root()).filePath(QStringLiteral("mdb/kivi.mdb"));
}

// Reads the boxes afresh at each call, once for the check of the file and once for the conversion.
// The values are matched by position, so their order must follow the fields of Layout.
Layout KIV6600F1::layout() const {
    return {box_value(txt_grade1),  box_value(txt_grade2), box_value(txt_clsid1), box_value(txt_clsid2), box_value(txt_seatno1),
            box_value(txt_seatno2), box_value(txt_stdno1), box_value(txt_stdno2), box_value(txt_value),  Opt1->isChecked()};
}

// Resets the path and the nine number boxes; the choice between ascending and descending grade
// values stays.
void KIV6600F1::clear_all() {
    txt_path->setText(QDir::toNativeSeparators(default_path()));
    for (QLineEdit* box :
         {txt_grade1, txt_grade2, txt_value, txt_clsid1, txt_clsid2, txt_seatno1, txt_seatno2, txt_stdno1, txt_stdno2})
        box->clear();
}

void KIV6600F1::Cmd_showfile_Click() {
    const QString file =
        dialogs::open_file(this, kTitle, app::folder_of(txt_path->text()), QStringLiteral("Microsoft Access(*.mdb)"));
    // A cancelled dialog gives an empty name, and the path shown before is kept.
    if (!file.isEmpty()) txt_path->setText(QDir::toNativeSeparators(file));
}

// Returns true when something is missing, the opposite sense of check_value. The student number
// boxes are left out because that row is optional. The first box at fault gets the focus.
bool KIV6600F1::check_empty() {
    for (QLineEdit* box : {txt_grade1, txt_grade2, txt_clsid1, txt_clsid2, txt_seatno1, txt_seatno2, txt_value}) {
        // A class or seat group starting at position 0 addresses no character: refused
        // here, before anything is deleted, like a blank box.
        const bool zero_start = (box == txt_clsid1 || box == txt_seatno1) && box_value(box) == 0;
        if (box->text().trimmed().isEmpty() || zero_start) {
            dialogs::notify(kBlank, this);
            box->setFocus();
            return true;
        }
    }
    return false;
}

// Each range may be a single column: 3 to 3 passes, 5 to 3 is refused. A blank student number pair
// counts as 0 to 0 and passes, but a start of 5 with a blank end is 0 < 5 and is refused.
bool KIV6600F1::check_value() {
    const struct {
        QLineEdit* first;
        QLineEdit* last;
        const char* text;
    } pairs[] = {{txt_grade1, txt_grade2, "年 級 第 一 欄 位 大 於 第 二 欄 位"},
                 {txt_clsid1, txt_clsid2, "班 級 第 一 欄 位 大 於 第 二 欄 位"},
                 {txt_seatno1, txt_seatno2, "座 號 第 一 欄 位 大 於 第 二 欄 位"},
                 {txt_stdno1, txt_stdno2, "學 號 第 一 欄 位 大 於 第 二 欄 位"}};
    for (const auto& p : pairs) {
        if (box_value(p.last) < box_value(p.first)) {
            dialogs::notify(QString::fromUtf8(p.text) + QStringLiteral("\r\n\r\n請 重 新 輸 入"), this);
            p.first->setFocus();
            return false;
        }
    }
    return true;
}

// Reads the whole file with the current layout and keeps the result in checked_ for process_data.
// False has two meanings, a failed read already shown or a file without rows; the caller tells
// them apart by checked_.ending.failed.
bool KIV6600F1::check_datadbase() {
    checked_ = p6600::check_datadbase(txt_path->text(), layout(), [this](int n) {
        L_cnt->setText(QString::number(n));
        QApplication::processEvents();
    });
    L_cnt->clear();
    if (checked_.ending.failed) {
        frame::show_ending(checked_.ending, this);
        return false;
    }
    erroneous_ = checked_.erroneous;
    return checked_.rows > 0;
}

// There are three results: a failed read, which is shown here; a read without a value, meaning no
// school is on record; and the mark itself.
db::Read<std::optional<bool>> KIV6600F1::get_oldtran() {
    db::Connection c;
    auto mark = p6600::get_oldtran(c);
    if (!mark) {
        frame::show_ending(app::Ending::failure(mark.outcome()), this);
        return mark;
    }
    // Tests whether a mark is present, not whether it is true, so a stored "not yet imported" also
    // replaces the older value.
    if (*mark) import_mark_ = *mark;
    return mark;
}

// The checks run from cheap to costly, and nothing is written before the last question is
// answered. A refusal at any step leaves the boxes as they are.
void KIV6600F1::Cmd_confirm_Click() {
    if (running_ || !Cmd_confirm->isEnabled()) return;
    if (check_empty() || !check_value()) return;
    const QString path = txt_path->text();
    if (!QFileInfo(path).isFile()) return dialogs::notify(missing_file(path), this);
    erroneous_ = 0;
    // A file that could not be read has told why; one without live rows is "missing".
    if (!check_datadbase()) {
        if (!checked_.ending.failed) dialogs::notify(missing_file(path), this);
        return;
    }
    if (erroneous_ >= 10 &&
        !dialogs::ask_yes_no(QStringLiteral("舊 系 統 錯 誤 資 料 超 過 十 筆\r\n\r\n要 轉 入 嗎 ？"), std::nullopt, this))
        return;
    // Read again although the constructor has done so, because an import may have been made since
    // the window opened.
    const auto mark = get_oldtran();
    if (!mark) return;  // told
    if (!*mark) return dialogs::notify(kNoSchool, this);
    if (import_mark_.value_or(false) &&
        !dialogs::ask_yes_no(
            QStringLiteral("舊 系 統 資 料 已 轉 入\r\n\r\n若 要 再 次 轉 入\r\n\r\n會 覆 蓋 資 料 庫 內 所 有 的 資 料"),
            std::nullopt, this))
        return;
    // The wipe runs inside the conversion's transaction.
    process_data();
}

// Runs the conversion with hooks through which it counts, asks, reports and learns of a wish to
// leave. The hooks capture this window, so it has to outlive the call.
void KIV6600F1::process_data() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Cmd_confirm->setEnabled(false);
    // Set before the conversion starts: from here on Cmd_exit_Click only notes the wish to leave,
    // and a second confirm returns at once.
    running_ = true;
    Hooks hooks;
    hooks.progress = [this](int row) {
        L_cnt->setText(QString::number(row));
        dialogs::let_paint();
    };
    // Inside the write: the count repaints, but no press may start anything while it holds the file
    // (let_paint holds the keyboard and mouse back while a write is open).
    hooks.repaint = [this](int row) {
        L_cnt->setText(QString::number(row));
        dialogs::let_paint();
    };
    // Asked by the conversion while it works; leaving_ turns true when exit is pressed during the
    // run.
    hooks.stop_requested = [this] { return leaving_; };
    hooks.inform = [this](const QString& text) { dialogs::notify(text, this); };
    hooks.ask = [this](const QString& text) {
        return dialogs::show({.text = text, .icon = dialogs::Icon::Question, .buttons = dialogs::Buttons::YesNo}, this) ==
               dialogs::Answer::Yes;
    };
    hooks.error = [this](const app::Ending& e) { frame::show_ending(e, this); };
    const RunResult r = p6600::process_data(checked_, layout(), hooks);
    // The result of the check serves one run only. The next confirm has to read the file again,
    // with the path and layout then in the boxes.
    checked_ = {};
    running_ = false;
    // The wait cursor goes before the messages below, which need an answer from the user.
    QApplication::restoreOverrideCursor();
    Cmd_confirm->setEnabled(true);
    // Done is the one ending that wrote and says so.
    const bool done = r.ending.wrote && r.ending.shows();
    // Keeps the window's own knowledge in step with the finished import.
    if (done) import_mark_ = true;
    frame::show_ending(r.ending, this);
    if (r.wipe_failed) dialogs::notify(QStringLiteral("資 料 檔 刪 除 失 敗"), this);
    // Only a finished import empties the form; after a failed or stopped one the path and
    // positions remain for another attempt.
    if (done) {
        frame::list_non_big5_students(this);
        clear_all();
        L_cnt->clear();
    }
    // The exit put off during the run is made up for here, after the messages. running_ is already
    // false, so the call now goes through.
    if (leaving_) Cmd_exit_Click();
}

void KIV6600F1::Cmd_exit_Click() {
    // Leaving during a run ends the run first; the students stored so far stay.
    if (running_) {
        leaving_ = true;
        return;
    }
    leaving_ = false;
    // Remembers the path now in the box for the next opening. After a finished import that is the
    // default path, since clear_all has put it back. A failure to save it is shown but does not
    // keep the user from leaving.
    const db::Outcome o = app::update_drive(kOldFolder, txt_path->text());
    if (!o.ok) frame::show_ending(app::Ending::failure(o), this);
    // Compacting comes before the launcher is started, while this program has no further work on
    // the database.
    frame::compress_mdb(QString::fromLatin1(db::compact_temp_6600), db::CompactReport::Standard, this);
    frame::call_exe(this, QStringLiteral("Kiv0000P1"));
}

}  // namespace kiv::p6600
