/*
 * Assembles a print window from a tabbed frame, a selection block, an item list and a button row,
 * and ties their failures to messages and to the storing of the serial's prefix. The constructor
 * makes only the frame, tabs and timer; the derived window adds the rest and then calls start(),
 * which fills the lists and starts the timer that keeps the item list in step with the selection.
 * A file failure during a press reaches the buttons through skip_store(), so that press does not
 * store.
 */
#include "ui/print_window.h"

#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/show_ending.h"
#include "slips/serial.h"
#include "ui/form_keys.h"
#include "ui/print_buttons.h"
#include "ui/school_notes.h"
#include "ui/serial_frame.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>

namespace kiv::ui {

ProgramWindowSetup program_setup(const PrintWindowSetup& s) {
    return {s.form, ProgramFrame{"fra_00", s.code, s.title, s.frame, s.labels}};
}

TabbedFrame tabbed_frame(QWidget* window, QGroupBox* frame, const PrintWindowSetup& s) {
    TabbedFrame f;
    f.frame = frame;
    f.tabs = control<QTabWidget>(f.frame, "SSTab1", s.tabs.x(), s.tabs.y(), s.tabs.width(), s.tabs.height());
    for (const QString& caption : s.pages) f.tabs->addTab(new QWidget, caption);
    f.timer = named(new QTimer(window), s.timer);
    f.timer->setInterval(1000);
    return f;
}

// The names and positions in `row` must come in the order print, preview, clear, exit, because
// captions and actions are matched to them by index.
PrintButtonRow print_buttons(QWidget* parent, const ButtonRow& row, const PrintActions& a) {
    const QString captions[] = {QStringLiteral("列印 P"), QStringLiteral("預覽列印 Z"), QStringLiteral("清除 X"),
                                QStringLiteral("離開 E")};
    QPushButton* b[4];
    for (int i = 0; i < 4; ++i) b[i] = button(parent, row.names[i], captions[i], row.lefts[i], row.top, row.width, row.height);
    PrintButtonRow r{b[0], b[1], b[2], b[3], nullptr};
    // Without print_clears an empty function goes in, which press() skips, so a print keeps the
    // typed values. The clear button still gets a.clear.
    r.buttons = new PrintButtons(r.print, r.preview, {a.run, a.print_clears ? a.clear : std::function<void()>{}, a.store});
    QObject::connect(r.clear, &QPushButton::clicked, r.clear, a.clear);
    QObject::connect(r.exit, &QPushButton::clicked, r.exit, a.exit);
    return r;
}

PrintWindow::PrintWindow(const PrintWindowSetup& setup, ListErrors errors, QWidget* parent)
    : ProgramWindow(parent, program_setup(setup)), errors_(std::move(errors)) {
    const TabbedFrame f = tabbed_frame(this, frame_box(), setup);
    fra_00 = f.frame;
    SSTab1 = f.tabs;
    Timer1 = f.timer;
}

PrintWindow::~PrintWindow() = default;

// Pages count from 0 in the order of the setup's captions; an index outside them gives null.
QWidget* PrintWindow::page(int index) const { return SSTab1->widget(index); }

SlipSelection* PrintWindow::add_selection(QWidget* page, int left, int top, SlipSelectionOptions options) {
    options.on_error = [this](const QString& d) { dialogs::inform(app::lead_with(errors_.prefix, d), this); };
    // print_ is looked up when the failure happens, so the selection may be added before the
    // buttons; a failure met before they exist has no press to mark.
    options.on_file_failure = [this] {
        if (print_) print_->skip_store();
    };
    selection = new SlipSelection(page, left, top, std::move(options));
    return selection;
}

void PrintWindow::add_items(QWidget* page, const QRect& r, ItemListOptions options) {
    Lst_item = control<QListWidget>(page, "Lst_item", r.x(), r.y(), r.width(), r.height());
    items_ = std::make_unique<ItemCheckList>(Lst_item, options);
}

void PrintWindow::add_band_titles(QWidget* page, int left, int top, int width) {
    label(page, QStringLiteral("分項列印第一聯標題"), left, top, width);
    Txt_userin_1 =
        control<QLineEdit>(page, "Txt_userin_1", left, top + 300, width, 330, QStringLiteral("學生註冊核定代收代付款項"));
    label(page, QStringLiteral("分項列印第二聯標題"), left, top + 720, width);
    Txt_userin_2 =
        control<QLineEdit>(page, "Txt_userin_2", left, top + 1020, width, 330, QStringLiteral("學生註冊自行代收代付款項"));
    // The limit counts characters, not Big5 bytes, so forty Chinese characters fit.
    for (QLineEdit* t : {Txt_userin_1, Txt_userin_2}) t->setMaxLength(40);
}

void PrintWindow::add_buttons(QWidget* parent, const PrintActions& actions, const ButtonRow& row) {
    PrintActions a = actions;
    // The store is wrapped in a check made at each press: until a prefix has been read and shown,
    // the box does not hold the stored one, and saving it could replace a good prefix with a
    // blank.
    if (actions.store)
        a.store = [this, store = actions.store] {
            if (prefix_read_) store();
        };
    const PrintButtonRow r = print_buttons(parent, row, a);
    Cmd_print = r.print;
    Cmd_preprint = r.preview;
    Cmd_clear = r.clear;
    Cmd_exit = r.exit;
    print_ = r.buttons;
}

void PrintWindow::start(const std::function<void()>& load) {
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Clear_Text();
    // `load` runs only when the selection lists were filled; the first page and the timer follow
    // in either case.
    if (selection->fill_lists()) load();
    SSTab1->setCurrentIndex(0);
    // Started last, so that no tick reaches the lists while they are still being filled, even if a
    // message box runs its own event loop meanwhile.
    Timer1->start();
}

void PrintWindow::Clear_Text() {
    // The item list empties with the timer's next look at the cleared date.
    selection->clear();
    if (serial) serial->clear();
}

void PrintWindow::Timer1_Timer() {
    // Dereferences items_, so add_items() must have run before start(). watch_ is handed in on
    // every tick and so carries what was seen from one to the next.
    selection->follow_items(watch_, *items_, [this](const db::Outcome& o) { tell_list_error(o); });
}

void PrintWindow::tell_list_error(const db::Outcome& failed) {
    // A failure without a description is passed over unless the window asked for such failures
    // with tell_empty.
    if (failed.description.isEmpty() && !errors_.tell_empty) return;
    frame::show_ending(app::Ending::told(failed, errors_.prefix), this);
}

void PrintWindow::load_school() {
    const slips::SchoolTexts& school = notes->load();
    // `read` and `found` are tested separately: the prefix is shown, and its storing allowed, once
    // the read went through, while the deadlines need a school that was found.
    if (school.read) show_read_prefix(school.flow_abc);
    use_cvs_ = school.use_cvs;
    // The flag passed with the deadline needs both conditions: use_cvs with unitno "0000" still
    // gives false.
    if (school.found && selection->Txt_year)
        selection->show_deadlines(school.deadline, school.unitno != QLatin1String("0000") && school.use_cvs);
    if (school.found) selection->load_deadlines(school.stored_deadlines);
    // Comes after the texts are loaded, so that loading them does not count as a change by the
    // clerk.
    notes->set_modified(false);
}

// Also opens the check add_buttons() put before the store, so a prefix that was read must be shown
// through here.
void PrintWindow::show_read_prefix(const QString& flow_abc) {
    serial->show_read_prefix(flow_abc);
    prefix_read_ = true;
}

void PrintWindow::save_flow_abc() {
    db::Connection c;
    if (!c.is_open()) return;
    // The prefix as loaded goes along with the box's text, and a refusal comes back in `g` to be
    // told as a change since it was listed.
    const db::Guarded g =
        serial->store_prefix([&](const QString& loaded, const QString& box) { return slips::save_flow_abc(c, loaded, box); });
    show_prefix_store(g, errors_.prefix);
}

void PrintWindow::show_prefix_store(const db::Guarded& g, const QString& lead) {
    if (g.refused())
        frame::show_ending(app::Ending::changed_since_listed(g.changed), this);
    else if (g.failed())
        frame::show_ending(app::Ending::told(g.outcome, lead), this);
}

// Needs add_buttons() to have run, which sets print_.
bool PrintWindow::preview() const { return print_->preview(); }

void PrintWindow::show_run_ending(const app::Ending& ending) {
    if (ending.on_file && print_) print_->skip_store();
    frame::show_ending(ending, this);
}

// A label breaks lines at line feeds only.
QString lock_notice() {
    const QChar lf('\n');
    return QStringLiteral("注意事項:") + lf + QStringLiteral("  1.列印後將鎖定該次收款資料") + lf +
           QStringLiteral("  2.鎖定後將無法刪除及調整費用") + lf + QStringLiteral("  3.解除鎖定，請至[6800資料解鎖作業]") + lf +
           QStringLiteral("  4.未點選分項列印第二聯選印項目，為「一式兩聯」收據　格式，如有點選，為「收費項目分項列印」收據格式");
}

QLabel* lock_notice_label(QWidget* page, const char* name) {
    QLabel* l = label(page, QString(), 9400, 2400, 4900, 3000, {}, name);
    l->setWordWrap(true);
    // QLabel centres its text vertically by default; the notice is to start at the top of its tall
    // box.
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setText(lock_notice());
    return l;
}

}  // namespace kiv::ui
