#pragma once
// The window of a print program: the program frame with its tabs, the timer
// that lets the print tab follow the chosen collection, the selection block,
// the item list, the serial frame and the buttons "列印 P", "預覽列印 Z",
// "清除 X" and "離開 E" wired to the window's run. A print window derives from
// PrintWindow and adds only its own options, what its request reads from them
// and its run; a window that prints on one tab among others of its own takes
// the frame and the button row alone.

#include "ui/build.h"
#include "ui/item_checklist.h"
#include "ui/program_window.h"
#include "ui/serial_frame.h"
#include "ui/slip_selection.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QListWidget;
class QTabWidget;
class QTimer;

namespace kiv::app {
struct Ending;
}

namespace kiv::ui {

class PrintButtons;
class SchoolNotesTab;

// The frame of a print window, in twips, and its tabs: one page a caption.
struct PrintWindowSetup {
    const char* form;  // the window's object name ("KIV3500F1")
    QString code;      // the frame's caption ("程式代號 KIV3500")
    QString title;     // the program's name
    QRect frame{120, 60, 15000, 10900};
    FrameLabels labels;
    QRect tabs{120, 660, 14760, 10120};
    QStringList pages{QStringLiteral("列印"), QStringLiteral("備註設定")};
    const char* timer = "Timer1";
};

struct TabbedFrame {
    QGroupBox* frame;
    QTabWidget* tabs;
    QTimer* timer;  // a second's interval, not connected nor started
};

// The program window a print window is: its form, frame and the form keys.
ProgramWindowSetup program_setup(const PrintWindowSetup& setup);
// The tabs in the window's frame, an empty page a caption, and the window's timer.
TabbedFrame tabbed_frame(QWidget* window, QGroupBox* frame, const PrintWindowSetup& setup);

// Where the four buttons stand, in twips, and their names (print, preview, clear, exit).
struct ButtonRow {
    std::array<const char*, 4> names{"Cmd_print", "Cmd_preprint", "Cmd_clear", "Cmd_exit"};
    std::array<int, 4> lefts{240, 1900, 3560, 5220};
    int top = 8700;
    int width = 1500;
    int height = 500;
};

struct PrintActions {
    std::function<void()> run;    // the run; it reads PrintButtons::preview()
    std::function<void()> clear;  // "清除 X"
    std::function<void()> store;  // after every press (the serial's prefix); unset: nothing
    std::function<void()> exit;   // "離開 E"
    bool print_clears = true;     // a print clears what was typed as "清除 X" does
};

struct PrintButtonRow {
    QPushButton* print;
    QPushButton* preview;
    QPushButton* clear;
    QPushButton* exit;
    PrintButtons* buttons;
};

// The four buttons on `parent`, each wired to its action.
PrintButtonRow print_buttons(QWidget* parent, const ButtonRow& row, const PrintActions& actions);

// The notice beside the print of counter slips, which locks what it prints.
QString lock_notice();
// That notice placed on `page` where the slip programs show it: narrow enough
// that line 4 breaks at its full-width blank, keeping 格式 whole.
QLabel* lock_notice_label(QWidget* page, const char* name);

// The selection's read errors, told with the window's prefix ("資料庫發生異常").
struct ListErrors {
    QString prefix;
    bool tell_empty = true;  // false: an error without a description is not told
};

class PrintWindow : public ProgramWindow {
    Q_OBJECT
public:
    ~PrintWindow() override;

    QGroupBox* fra_00;
    QTabWidget* SSTab1;
    QTimer* Timer1;
    // The print tab's.
    SlipSelection* selection = nullptr;
    SerialFrame* serial = nullptr;  // none where a window numbers nothing
    QListWidget* Lst_item = nullptr;
    // The run's options where a window shows them (null where not); fill_request
    // reads them as slips::RunInput names them: Chk_Status ticked is hide_identity
    // ("備註欄身分別不顯示"). 2310, 2900 and 2800 read their Chk_Status into fields
    // of their own, named for what ticking does (2800's prints the identities).
    QCheckBox* Chk_zero = nullptr;
    QCheckBox* Chk_memo = nullptr;
    QCheckBox* Chk_net = nullptr;
    QCheckBox* Chk_Status = nullptr;
    // The titles of the first and second band of an itemised print.
    QLineEdit* Txt_userin_1 = nullptr;
    QLineEdit* Txt_userin_2 = nullptr;
    // The notes tab, where the window keeps the school's texts there.
    SchoolNotesTab* notes = nullptr;

    QPushButton* Cmd_print = nullptr;
    QPushButton* Cmd_preprint = nullptr;
    QPushButton* Cmd_clear = nullptr;
    QPushButton* Cmd_exit = nullptr;

    // The timer's step: the item list (and the post-office deadline, where
    // shown) follows the chosen collection.
    void Timer1_Timer();

protected:
    PrintWindow(const PrintWindowSetup& setup, ListErrors errors, QWidget* parent);

    QWidget* page(int index) const;
    // The selection block, its read errors told as the window tells them.
    SlipSelection* add_selection(QWidget* page, int left, int top, SlipSelectionOptions options = {});
    // The item list Lst_item, placed in twips; the timer keeps it to the chosen collection.
    void add_items(QWidget* page, const QRect& twips, ItemListOptions options = {});
    // The band titles under their labels from `top` down, `width` wide (twips), with their first texts.
    void add_band_titles(QWidget* page, int left, int top, int width);
    void add_buttons(QWidget* parent, const PrintActions& actions, const ButtonRow& row = {});
    // After the tabs are built: the timer steps, the form's keys are on, what
    // was typed is cleared, the selection's lists filled, `load` reads what the
    // window keeps (its school texts), the first tab shows and the timer starts.
    // A list that could not be read has told the fault: `load` is then not
    // tried, so one fault shows one box, and nothing read is there to store.
    void start(const std::function<void()>& load);
    // "清除 X": the selection and the serial frame's part; a window adds its own options.
    virtual void Clear_Text();

    // A list that could not be read: the window's prefix and the reason in Chinese.
    void tell_list_error(const db::Outcome& failed);
    // Window start: the school's texts in the notes tab, the serial's prefix,
    // whether the school uses stores and, where the selection shows them, the
    // deadlines; nothing modified.
    void load_school();
    // The prefix box as the school row gave it. Only a box filled this way is
    // stored after a press: a box a failed read left empty never replaces the
    // school's prefix.
    void show_read_prefix(const QString& flow_abc);
    // Flow_abc takes the serial frame's prefix (after every press) when it
    // differs from the prefix last read or stored, over that one; a prefix
    // changed since is refused by name, a failure to store it is told, a
    // database that does not open is not.
    void save_flow_abc();
    // The box of a prefix store: the refusal naming it, or the failure after `lead`.
    void show_prefix_store(const db::Guarded& g, const QString& lead);
    bool preview() const;

    // The request's shared fields: the selection over what the program set,
    // the options shown, the serial, the listed and ticked items, the band
    // titles and the preview flag.
    template <typename Input>
    void fill_request(Input& in) const {
        in.selection = selection->request(in.selection);
        if (Chk_zero) in.selection.zero_items = Chk_zero->isChecked();
        if (Chk_Status) in.hide_identity = Chk_Status->isChecked();
        if (Chk_memo) in.hide_fee_note = Chk_memo->isChecked();
        if (Chk_net) in.hide_remitter = Chk_net->isChecked();
        in.post_deadline = selection->post_deadline_flag;
        in.store_deadline_closed = selection->store_deadline_closed();
        in.serial_mode = serial->mode();
        in.prefix_box = serial->T_abc->text();
        in.number_box = serial->T_NUMBER->text();
        in.listed_items = items_->ids();
        in.ticked_items = items_->ticked();
        in.band_title1 = Txt_userin_1->text();
        in.band_title2 = Txt_userin_2->text();
        in.preview = preview();
    }
    // After the run: the computer serial it reached shown (a run that went
    // through stored its prefix), its ending told.
    template <typename Result>
    void show_result(const Result& r) {
        if (serial->mode() == slips::SerialMode::Computer) {
            if (r.ending.failed)
                serial->show_run(r.prefix_box, r.number_box);
            else
                serial->show_stored_run(r.prefix_box, r.number_box);
        }
        show_run_ending(r.ending);
    }

    std::unique_ptr<ItemCheckList> items_;
    PrintButtons* print_ = nullptr;
    bool use_cvs_ = false;

private:
    void show_run_ending(const app::Ending& ending);

    ListErrors errors_;
    CollectionWatch watch_;
    bool prefix_read_ = false;
};

}  // namespace kiv::ui
