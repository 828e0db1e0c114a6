/*
 * Imports student records from a text file or workbook and exports them to one, from a single
 * window. Cmd_confirm_Click picks one of four paths by the chosen option and the file's ending:
 * read_txt, read_xls, save_txt or save_xls. The exports select the records, then write them
 * straight to the path or, when it lies in the medium folder, as parts that are copied there. The
 * imports report and ask through the callbacks of import_hooks. The paths share the wait cursor,
 * the confirm button and the count label, and each has to put them back on every way out.
 */
#include "KIV6100F1.h"

#include "app/medium.h"
#include "app/non_big5.h"
#include "app/paths.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "dialogs/open_write_check.h"
#include "frame/frame.h"
#include "frame/medium.h"
#include "frame/non_big5.h"
#include "frame/show_ending.h"
#include "ui/build.h"
#include "ui/form_keys.h"
#include "ui/read_only.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kiv::p6100 {

using ui::control;
using ui::label;

namespace {

constexpr app::FolderPair kIOFolder{"IODrive", "IODir"};

// None stands for a path with any other ending. Cmd_confirm_Click then reads and writes nothing
// and just clears its message.
enum class Kind { None, Text, Workbook };

// The kind of an exchange file by its path's ending.
Kind kind_of(const QString& path) {
    // Blanks around the path and the case of the ending don't matter: " D:/ec.TXT " is Text, and
    // both .xls and .xlsx are Workbook.
    const QString p = path.trimmed();
    if (p.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) return Kind::Text;
    if (p.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) || p.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return Kind::Workbook;
    return Kind::None;
}

const QString kExported = QStringLiteral("共 %1 筆 資 料 匯 出 成 功");
const QString kMediumFailed = QStringLiteral("製 作 檔 案 至 磁 片 失 敗");

}  // namespace

KIV6100F1::KIV6100F1(QWidget* parent)
    : ProgramWindow(parent, {"KIV6100F1", ui::ProgramFrame{"fra_00",
                                                           QStringLiteral("程式代號 KIV 6100"),
                                                           QStringLiteral("學生資料匯入\\匯出"),
                                                           {600, 360, 10200, 6960},
                                                           {.caption = {360, 420, 1200, 300},
                                                            .name = {1680, 420, 4200, 300},
                                                            .caption_object = "lbl_00",
                                                            .name_object = "lbl_01"}}}) {
    fra_00 = frame_box();

    fra_01 = control<QGroupBox>(fra_00, "fra_01", 360, 1080, 9480, 3960, QStringLiteral("請選擇相關目錄及檔案名稱"));
    Opt1 = control<QRadioButton>(fra_01, "Opt1", 480, 480, 1500, 360, QStringLiteral("匯入"));
    Opt2 = control<QRadioButton>(fra_01, "Opt2", 2280, 480, 1500, 360, QStringLiteral("匯出"));
    txt_path = control<QLineEdit>(fra_01, "txt_path", 480, 1140, 7560, 360);
    txt_path->setReadOnly(true);
    txt_path->setFocusPolicy(Qt::ClickFocus);
    ui::show_read_only(txt_path, QStringLiteral("此欄不可輸入，請按「瀏覽」選擇檔案"));
    Cmd_showfile = ui::button(fra_01, "Cmd_showfile", QStringLiteral("瀏覽"), 8160, 1140, 960, 360);
    L_grade = label(fra_01, QStringLiteral("年級"), 480, 1860, 720, 360, {}, "L_grade");
    Cmb_grade = control<QComboBox>(fra_01, "Cmb_grade", 1260, 1860, 1200, 360);
    L_clsid = label(fra_01, QStringLiteral("班級"), 2880, 1860, 720, 360, {}, "L_clsid");
    Cmb_clsid = control<QComboBox>(fra_01, "Cmb_clsid", 3660, 1860, 1200, 360);
    // Both boxes accept typed text as well as a pick, and NoInsert keeps what is typed from
    // becoming a new entry in the list.
    for (QComboBox* c : {Cmb_grade, Cmb_clsid}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    Cmb_grade->addItems({QStringLiteral("幼小"), QStringLiteral("幼中"), QStringLiteral("幼大")});
    for (int g = 1; g <= 12; ++g) Cmb_grade->addItem(QString::number(g));
    // Index -1 with an empty edit text leaves no grade chosen, where index 0 would start with 幼小.
    Cmb_grade->setCurrentIndex(-1);
    Cmb_grade->setEditText(QString());
    L_cnt = label(fra_01, QString(), 480, 2640, 6000, 360, {}, "L_cnt");
    L_cnt->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    lbl_msg = label(fra_01, QStringLiteral("磁片製作中，請稍後......"), 480, 3240, 6000, 360, {.red = true}, "lbl_msg");
    lbl_msg->hide();

    Cmd_confirm = ui::button(fra_00, "Cmd_confirm", QStringLiteral("確認 S"), 3600, 5640, 1500, 495);
    Cmd_clear = ui::button(fra_00, "Cmd_clear", QStringLiteral("清除 X"), 5640, 5640, 1500, 495);
    Cmd_exit = ui::button(fra_00, "Cmd_exit", QStringLiteral("離開 E"), 7680, 5640, 1500, 495);

    ui::tab_order({Opt1, Opt2, Cmd_showfile, Cmb_grade, Cmb_clsid, Cmd_confirm, Cmd_exit, Cmd_clear});

    // Grade and class narrow an export, so they are hidden while import is chosen. One signal is
    // enough, since Opt1 changes whichever of the two buttons is pressed.
    connect(Opt1, &QRadioButton::toggled, this, [this](bool on) { show_filters(!on); });
    connect(Cmd_showfile, &QPushButton::clicked, this, &KIV6100F1::Cmd_showfile_Click);
    connect(Cmd_confirm, &QPushButton::clicked, this, &KIV6100F1::Cmd_confirm_Click);
    connect(Cmd_clear, &QPushButton::clicked, this, &KIV6100F1::Cmd_clear_Click);
    connect(Cmd_exit, &QPushButton::clicked, this, &KIV6100F1::Cmd_exit_Click);

    // The opening state: the remembered file (ec.txt in the exchange folder, which is
    // made if missing, when none is stored), the class list, the whole school chosen.
    QDir().mkpath(exchange_folder());
    const QString fallback = QDir(exchange_folder()).filePath(QStringLiteral("ec.txt"));
    const QString start = frame::get_dir(kIOFolder, fallback, this);
    txt_path->setText(QDir::toNativeSeparators(start));
    get_clsid();
    Opt1->setChecked(true);
    show_filters(false);
    Opt1->setFocus();
}

KIV6100F1::~KIV6100F1() = default;

void KIV6100F1::show_filters(bool shown) {
    for (QWidget* w : {static_cast<QWidget*>(Cmb_grade), static_cast<QWidget*>(Cmb_clsid), static_cast<QWidget*>(L_grade),
                       static_cast<QWidget*>(L_clsid)})
        w->setVisible(shown);
}

void KIV6100F1::get_clsid() {
    Cmb_clsid->clear();
    // The first entry is blank and is selected below, so no class is chosen at the start.
    Cmb_clsid->addItem(QString());
    const db::Read<QStringList> ids = class_ids();
    // A failed read is told, but the window goes on with what shown_or gives in place of the list,
    // and a class can still be typed.
    if (!ids) frame::show_ending(app::Ending::failure(ids.outcome()), this);
    Cmb_clsid->addItems(ids.shown_or({}));
    Cmb_clsid->setCurrentIndex(0);
}

// Checking Opt1 hides the grade and class boxes through its toggled signal. The path and the texts
// in those boxes stay as they are.
void KIV6100F1::clear_all() { Opt1->setChecked(true); }

// The texts are read whether the boxes are visible or not.
Filter KIV6100F1::filter() const { return {Cmb_grade->currentText().trimmed(), Cmb_clsid->currentText().trimmed()}; }

bool KIV6100F1::in_medium(const QString& path) const {
    // Both sides are made absolute and cleaned first, so that ".." or doubled separators can't
    // make the same folder look different.
    const QString medium = QDir::cleanPath(QFileInfo(app::removable_folder()).absoluteFilePath());
    const QString folder = QDir::cleanPath(QFileInfo(path).absolutePath());
    // The added slash keeps a neighbour out: with the medium at /a/disk, /a/disk/x lies inside but
    // /a/disk2 doesn't. Without a medium folder set, no path counts as inside.
    return !app::removable_folder().isEmpty() && (folder == medium || folder.startsWith(medium + u'/'));
}

void KIV6100F1::Cmd_showfile_Click() {
    // The dialog opens on the kind of the file already chosen, the other kind one pick away.
    const QString workbooks = QStringLiteral("XLS(*.xlsx *.xls)");
    const QString texts = QStringLiteral("TXT(*.txt)");
    const QString filter = kind_of(txt_path->text()) == Kind::Text ? texts + QStringLiteral(";;") + workbooks
                                                                   : workbooks + QStringLiteral(";;") + texts;
    const QString dir = app::folder_of(txt_path->text());
    const QString file = Opt1->isChecked() ? dialogs::open_file(this, QStringLiteral("匯入學生基本資料"), dir, filter)
                                           : dialogs::choose_file(this, dialogs::FileUse::WriteProgramAsks,
                                                                  QStringLiteral("匯出學生基本資料"), dir, filter);
    if (!file.isEmpty()) txt_path->setText(QDir::toNativeSeparators(file));
}

// Restoring the cursor does nothing when no override is set, so this can also follow a path that
// has already restored it.
void KIV6100F1::common_ending() {
    L_cnt->clear();
    QApplication::restoreOverrideCursor();
    QApplication::processEvents();
}

void KIV6100F1::Cmd_confirm_Click() {
    // The imports and exports disable the button while they let events through, and a call that
    // arrives in that time ends here.
    if (!Cmd_confirm->isEnabled()) return;
    const Kind kind = kind_of(txt_path->text());
    if (Opt1->isChecked()) {
        L_cnt->setText(QStringLiteral("匯入中....請耐心等候"));
        QApplication::processEvents();
        if (kind == Kind::Text) {
            // read_txt returns false whether it worked or not, so its result isn't used, and the
            // button is enabled here for both cases. The window stays open after a text import.
            read_txt();
            Cmd_confirm->setEnabled(true);
            return;
        }
        if (kind == Kind::Workbook) {
            if (!read_xls()) {
                Cmd_confirm->setEnabled(true);
                QApplication::processEvents();
                return;
            }
            // A finished workbook import leaves for the launcher. With too_many_rows_ set, the
            // window stays open and falls through to common_ending.
            if (!too_many_rows_) return return_to_launcher();
        }
    } else {
        L_cnt->setText(QStringLiteral("匯出中....請耐心等候"));
        QApplication::processEvents();
        // After a text export the window stays open for another run, while a workbook export goes
        // back to the launcher. A failed export has already told its reason, so the button just
        // has to be enabled again.
        if (kind == Kind::Text && !save_txt()) return Cmd_confirm->setEnabled(true);
        if (kind == Kind::Workbook) {
            if (!save_xls()) return Cmd_confirm->setEnabled(true);
            return return_to_launcher();
        }
    }
    common_ending();
}

void KIV6100F1::return_to_launcher() {
    // The path is stored for the next start, so txt_path must hold the final name by now; save_xls
    // sets it before it returns.
    const db::Outcome o = app::update_drive(kIOFolder, txt_path->text());
    if (!o.ok) frame::show_ending(app::Ending::failure(o), this);
    // Parts of both kinds are deleted, as either may be left from an export to the medium.
    // Failures here are shown but don't stop the return, unlike in Cmd_exit_Click.
    for (const char* extension : {"xlsx", "txt"})
        if (const app::Ending e = kill_parts(QLatin1String(extension)); e.failed) frame::show_ending(e, this);
    if (frame::call_exe(this, QStringLiteral("Kiv0000P1"))) common_ending();
}

void KIV6100F1::Cmd_exit_Click() {
    const db::Outcome o = app::update_drive(kIOFolder, txt_path->text());
    // A failure to store the path or to delete the parts keeps the window open, so leaving can be
    // tried again.
    if (!o.ok) return frame::show_ending(app::Ending::failure(o), this);
    for (const char* extension : {"xlsx", "txt"})
        if (const app::Ending e = kill_parts(QLatin1String(extension)); e.failed) return frame::show_ending(e, this);
    frame::call_exe(this, QStringLiteral("Kiv0000P1"));
}

bool KIV6100F1::copy_parts(const QStringList& parts, const QString& target) {
    // begin_export set this to 1, the value for an export that goes straight to its path.
    part_count_ = int(parts.size());
    lbl_msg->show();
    app::MediumCopy copy;
    copy.parts = parts;
    // The name and the folder are handed over separately, since the parts have names of their own
    // and the target gives the one wanted on the medium.
    copy.target_name = QFileInfo(target).fileName();
    copy.folder = QFileInfo(target).absolutePath();
    copy.clear_question = QStringLiteral("是 否 要 清 空 磁 片 ？");
    copy.clear_removable_only = false;  // the medium folder is the diskette
    copy.cleared_text = QStringLiteral("已 清 空 完 畢");
    const bool ok = frame::copy_file(copy, this);
    lbl_msg->hide();
    return ok;
}

// Takes back the cursor set by begin_export, so it must run once on each failed way out. The
// confirm button is left to Cmd_confirm_Click.
void KIV6100F1::export_failed() {
    L_cnt->clear();
    QApplication::restoreOverrideCursor();
}

void KIV6100F1::begin_export() {
    part_count_ = 1;
    // Override cursors stack up, so this one needs exactly one restore: from export_failed when
    // the export stops, or from exported when it is done.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

// Both exports pass through here after their read. On false the reason has been told and the
// cursor restored, so the caller just returns.
bool KIV6100F1::selected(const db::Outcome& o, qsizetype students, const QString& none) {
    if (!o.ok) {
        export_failed();
        frame::show_ending(app::Ending::failure(o), this);
        return false;
    }
    if (students == 0) {
        export_failed();
        dialogs::notify(none, this);
        return false;
    }
    // From here on events are let through while the export runs, so the button is disabled before
    // the first processEvents.
    Cmd_confirm->setEnabled(false);
    // arg fills both places with the same number: 25 students show as "25 / 25".
    L_cnt->setText(QStringLiteral("%1 / %1").arg(students));
    QApplication::processEvents();
    return true;
}

std::optional<QList<Record>> KIV6100F1::records_to_export(const QString& none) {
    begin_export();
    db::Connection c;
    db::Read<QList<Record>> records = select_students(c, filter());
    // A failed read holds no list to measure, so it passes 0, and selected looks at the outcome
    // before the count.
    if (!selected(records.outcome(), records ? records->size() : 0, none)) return std::nullopt;
    return std::move(records).value();
}

// The parts must have been written already. If the copy fails they are deleted again; after a good
// copy they stay until the window is left.
bool KIV6100F1::parts_to_medium(const Parts& parts, const QString& path, const QString& extension) {
    if (!parts) {
        export_failed();
        frame::show_ending(parts.ending, this);
        return false;
    }
    if (!copy_parts(*parts, path)) {
        // Failing to delete the parts is told on its own, ahead of the message that the copy
        // failed.
        if (const app::Ending e = kill_parts(extension); e.failed) frame::show_ending(e, this);
        export_failed();
        frame::show_ending(app::Ending::refusal(kMediumFailed, app::Ending::Box::Critical), this);
        return false;
    }
    return true;
}

void KIV6100F1::exported(qsizetype count) {
    // The cursor is restored before the message box opens, so that the box doesn't appear under a
    // wait cursor.
    QApplication::restoreOverrideCursor();
    dialogs::notify(kExported.arg(count), this);
    clear_all();
    Cmd_confirm->setEnabled(true);
    L_cnt->clear();
}

bool KIV6100F1::save_txt() {
    begin_export();
    const TextExport text = text_export(filter());
    if (!selected(text.outcome, text.students, QStringLiteral("查 無 資 料"))) return false;
    // The export can be refused even though students were found, and this is checked before any
    // file is touched.
    if (!text.refusal.isEmpty()) {
        export_failed();
        dialogs::notify(text.refusal, this);
        return false;
    }
    const QString path = txt_path->text().trimmed();
    if (in_medium(path)) {
        if (!parts_to_medium(write_text_parts(text.lines), path, QStringLiteral("txt"))) return false;
    } else if (const app::Ending e = write_text(path, text.lines); e.failed) {
        export_failed();
        frame::show_ending(e, this);
        return false;
    }
    exported(text.students);
    return true;
}

ImportHooks KIV6100F1::import_hooks() {
    // The callbacks hold a pointer to this window, so the window must outlive the import that uses
    // them.
    ImportHooks h;
    h.progress = [this](int n, int of) {
        // With no total known, the count stands alone: (3, 0) shows "3" and (3, 20) shows "3 /
        // 20".
        L_cnt->setText(of > 0 ? QStringLiteral("%1 / %2").arg(n).arg(of) : QString::number(n));
        dialogs::let_paint();
    };
    // Inside the write: the count repaints, but no press may start anything while it holds the file
    // (let_paint holds the keyboard and mouse back while a write is open).
    h.repaint = [this](int n, int of) {
        L_cnt->setText(of > 0 ? QStringLiteral("%1 / %2").arg(n).arg(of) : QString::number(n));
        dialogs::let_paint();
    };
    h.inform = [this](const QString& text) { dialogs::notify(text, this); };
    h.plain = [this](const QString& text) { dialogs::inform(text, this); };
    h.ask = [this](const QString& text) {
        return dialogs::show({.text = text, .icon = dialogs::Icon::Question, .buttons = dialogs::Buttons::YesNo}, this) ==
               dialogs::Answer::Yes;
    };
    h.overwrite = [this](const QString& text) {
        switch (dialogs::show({.text = text, .icon = dialogs::Icon::Question, .buttons = dialogs::Buttons::YesNoCancel}, this)) {
            case dialogs::Answer::Yes: return Overwrite::Yes;
            case dialogs::Answer::No: return Overwrite::No;
            // Any answer other than Yes or No counts as Cancel, so nothing is overwritten without
            // a clear Yes.
            default: return Overwrite::Cancel;
        }
    };
    h.error = [this](const app::Ending& e) { frame::show_ending(e, this); };
    return h;
}

bool KIV6100F1::read_txt() {
    // Each text import starts without a standing answer to overwrite everything.
    overwrite_all_ = false;
    Cmd_confirm->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ImportResult r = import_text(txt_path->text().trimmed(), overwrite_all_, import_hooks());
    // The cursor is restored here, before imported opens its messages, and this covers both
    // success and failure.
    QApplication::restoreOverrideCursor();
    // The text import words its count with a closing space.
    imported(r, QStringLiteral("共 %1 筆 資 料 匯 入 成 功 "));
    return false;
}

// `done` is a text with one %1, which takes the number of stored records. False means that the
// failure has been shown.
bool KIV6100F1::imported(const ImportResult& r, const QString& done) {
    if (r.ending.failed) {
        // A refused file leaves the count as it stands.
        if (r.ending.box == app::Ending::Box::Critical) L_cnt->clear();
        frame::show_ending(r.ending, this);
        return false;
    }
    dialogs::notify(done.arg(r.stored), this);
    // This comes after the count, when the records are already stored, and it does so for both
    // file kinds.
    frame::list_non_big5_students(this);
    clear_all();
    L_cnt->clear();
    QApplication::processEvents();
    return true;
}

bool KIV6100F1::save_xls() {
    const auto records = records_to_export(
        QStringLiteral("並 沒 有 學 生 資 料\r\n\r\n請 確 定 學 生 資 料 欄 中 有 資 料\r\n\r\n再 執 行 匯 出"));
    // records_to_export has already told the reason and restored the cursor.
    if (!records) return false;
    // Workbooks are written as .xlsx whatever ending was typed.
    const QString path = workbook_target(txt_path->text());
    if (in_medium(path)) {
        if (!parts_to_medium(write_workbook_parts(*records), path, QStringLiteral("xlsx"))) return false;
    } else {
        if (QFileInfo::exists(path)) {
            // The wait cursor is taken off for the question and put back after it whatever the
            // answer, so that export_failed or exported finds the one it has to remove.
            QApplication::restoreOverrideCursor();
            const bool replace = dialogs::show({.text = QStringLiteral("檔 案 已 存 在\r\n\r\n是 否 取 代 此 檔 ？"),
                                                .icon = dialogs::Icon::Question,
                                                .buttons = dialogs::Buttons::YesNo},
                                               this) == dialogs::Answer::Yes;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            if (!replace) {
                export_failed();
                return false;
            }
        }
        const QString error = write_workbook(path, *records);
        // An empty text means that the workbook was written.
        if (!error.isEmpty()) {
            export_failed();
            frame::show_ending(app::Ending::failed_with(error), this);
            return false;
        }
    }
    // The path shown becomes the one really written, so return_to_launcher remembers that file and
    // not the ending that was typed.
    txt_path->setText(QDir::toNativeSeparators(path));
    exported(records->size());
    QApplication::processEvents();
    return true;
}

bool KIV6100F1::read_xls() {
    Cmd_confirm->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ImportResult r = import_workbook(txt_path->text(), overwrite_all_, too_many_rows_, import_hooks());
    QApplication::restoreOverrideCursor();
    // On failure the button stays disabled, and Cmd_confirm_Click enables it again.
    if (!imported(r, QStringLiteral("共 %1 筆 資 料 匯 入 成 功"))) return false;
    Cmd_confirm->setEnabled(true);
    return true;
}

}  // namespace kiv::p6100
