#pragma once
// The editable grid of the suite: rows held in memory with their pending
// changes (typed cells, added rows, deleted rows, marks set by the program),
// handed as one batch with the rows as listed to the core that owns the table
// when the window saves. Columns are described as data, so code tables,
// assignment lists and entry grids share one component.
//
// A row can carry an in-use mark (a column holding "1"); such a row keeps its
// key: its key cell cannot be edited and the window refuses to delete it. The
// mark is as listed: the core's write asks again.

#include "db/database.h"
#include "db/listed_edits.h"
#include "db/read.h"
#include "ui/ime.h"

#include <QAbstractTableModel>
#include <QClipboard>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;

namespace kiv::ui {

struct GridColumn {
    QString name;      // the bound column of the table
    QString header;    // caption shown above it
    int width = 1200;  // twips
    bool editable = true;
    int byte_limit = 0;        // a click cuts the cell to this many Big5 bytes (maxlen2); 0: no cut
    bool digits_only = false;  // typed characters other than digits are dropped
    Ime ime = Ime::Off;        // input method while this column is edited
    bool numeric = false;      // bound as a number when saved (empty text: Null)
    bool hidden = false;       // held and saved, not shown
    bool stored = true;        // written by save(); false for display-only columns (joined names)
    // Typed characters this column takes while CodeGrid::key_rules_active holds (unset: any);
    // Backspace, Tab and Enter always pass.
    std::function<bool(QChar)> takes;
    int full_at = 0;      // with nothing selected, no character is taken once the cell holds this many; 0: no limit
    bool amount = false;  // an amount: every grid shows amounts against the right edge
};

// The column marked as an amount.
inline GridColumn as_amount(GridColumn c) {
    c.amount = true;
    return c;
}

struct GridSetup {
    QList<GridColumn> columns;
    QString key_column;              // the table's key: the row's identity in updates and deletions
    QString in_use_column;           // holds "1" when the row is in use (e.g. Can_del); empty: none
    bool allow_add = false;          // a blank line after the last row takes new rows
    int max_rows = 0;                // with allow_add: no new rows once the grid holds this many; 0: no limit
    bool whole_row = false;          // the whole current row is highlighted
    bool enter_adds_rows = false;    // Enter as in the code tables (see CodeGrid::press_enter)
    bool double_click_edits = true;  // false: a double-click only reports itself (double_clicked)
};

// A shown column of a code table: bound name, caption, width in twips, byte limit of a click.
struct TableColumn {
    QString name;
    QString header;
    int width = 1200;
    int byte_limit = 0;
};

// A code table: the key typed in digits (input method off), a name (input method
// on), the hidden in-use mark Can_del; new rows on the blank line and by Enter.
GridSetup code_table(const TableColumn& code, const TableColumn& name, int max_rows = 0);

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    void set_setup(const GridSetup& setup);
    const GridSetup& setup() const { return setup_; }
    int column_of(const QString& name) const;  // -1 when unknown
    const GridColumn& column(int c) const { return setup_.columns.at(c); }

    // Replaces everything with rows read from the table (values in column order); nothing pending.
    void load(const QList<QVariantList>& rows);
    void clear();

    int data_rows() const { return int(rows_.size()); }  // without the blank line for new rows
    bool adding() const;                                 // the blank line for new rows is shown
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& column) const;
    QString text(int row, int column) const;  // Null as "", trimmed
    QString text(int row, const QString& column) const;
    QVariantList row_values(int row) const;
    // A value set by the program (marks, rules): pending like an edit, but not a user edit.
    void set_value(int row, int column, const QVariant& v);
    void set_value(int row, const QString& column, const QVariant& v);

    int append_row(const QVariantList& values = {});  // a new row at the end; returns its position
    void remove_row(int row);                         // pending deletion unless the row is new
    bool is_blank(int row) const;                     // every shown cell empty (trimmed)
    bool in_use(int row) const;
    // Sets every row's in-use mark: "1" when its key is among the first column of `used`, else "0".
    void mark_in_use(const QList<QVariantList>& used);
    bool has_pending() const;
    // Loaded rows whose stored columns differ from what was loaded, and those columns.
    QList<int> changed_rows() const;
    QList<int> changed_columns(int row) const;
    QVariant original(int row, int column) const;  // the value as loaded

    // The pending changes as the table's owner writes them: the stored columns,
    // each loaded row's key and values as loaded beside its values now.
    db::ListedEdits edits() const;
    // A save through the core that owns `table`: refuses a cell that cannot be
    // stored (failed_row), then hands `write` the edits. When it wrote, the changes
    // are no longer pending; otherwise all stays pending.
    db::Guarded save(const QString& table, const std::function<db::Guarded(const db::ListedEdits&)>& write);
    // The rows as they stand become the loaded state (after the window wrote them itself).
    void accept_all();
    // The cell a save refused before writing (a text too long for its column, or
    // holding a character Big5 cannot): the outcome is of kind TooLong and its
    // description the message. -1 when the last save refused none.
    int failed_row() const { return failed_row_; }
    int failed_column() const { return failed_column_; }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A cell typed by the user (not set_value).
    void edited(int row, int column);

private:
    struct Row {
        QVariantList values;
        QVariantList original;  // as loaded; empty for a new row
        bool is_new = false;
    };
    QVariant bound(int column, const QVariant& v) const;
    bool should_add(int rows) const;
    void sync_placeholder();

    GridSetup setup_;
    QList<Row> rows_;
    db::Outcome check_fit(const QString& table) const;
    QList<QVariantList> deleted_;  // loaded values of deleted rows
    mutable int failed_row_ = -1;
    mutable int failed_column_ = -1;
    bool placeholder_ = false;  // the blank line for new rows is part of rowCount()
};

class CodeGrid : public QTableView {
    Q_OBJECT
public:
    explicit CodeGrid(QWidget* parent = nullptr);
    using QTableView::edit;

    void set_setup(const GridSetup& setup);
    GridModel* grid() const { return model_; }

    int current_row() const;     // -1 when none or on the blank line for new rows
    int current_column() const;  // -1 when none
    void set_current(int row, int column);
    // The focus on the grid with that row (and column) current.
    void focus_cell(int row, int column = 0);

    // Input-method timer step: when the current column differs from the one last
    // seen, remember it and switch the input method for it. Returns true when it switched.
    bool follow_ime();
    void forget_ime_column() { ime_column_ = -2; }

    // After a save: the table as a fresh listing read it (`rows`, in-use marks from
    // `used`), so another program's change kept by the save shows; the current cell
    // stays where it stood. A failed read leaves the rows as saved and answers why.
    db::Outcome show_stored(const db::Read<QList<QVariantList>>& rows, const db::Read<QList<QVariantList>>& used);

    // Enter as in the code tables: on the last column of the last row with its key
    // cell filled, a new row (unless the grid is full) with its key cell current;
    // on the last column of an earlier row, the key cell of the next row; elsewhere Tab.
    void press_enter();
    // Tab inside the grid: the next cell, wrapping to the next row.
    void press_tab();

    // Window hooks; when unset the key or event has its default effect.
    std::function<void()> on_delete_key;  // Delete with no cell being edited
    std::function<void()> on_enter;       // replaces press_enter() when set and enter_adds_rows is off

    // The old grid's cell events; unset, they have no effect.
    // Before a cell opens for typing: false refuses (BeforeColEdit).
    std::function<bool(int row, int column)> before_col_edit;
    // As a typed cell is left (BeforeColUpdate): may change `text` (what is kept); false
    // cancels the update, the value stays as it was and the cell is entered again
    // showing `text` (e.g. emptied), so the user types it anew.
    std::function<bool(int row, int column, QString& text)> before_col_update;
    // After a typed cell was kept (AfterColEdit).
    std::function<void(int row, int column)> after_col_edit;
    // Every change the user makes to the text being typed (Change; the place for maxlen3).
    std::function<void(int row, int column)> on_cell_change;
    // Every key on the grid or its open editor, first (KeyDown); true swallows it.
    std::function<bool(QKeyEvent* key)> on_key;
    // The columns' character sets and full rule apply only while this holds (unset: always).
    std::function<bool()> key_rules_active;
    // A new row for a line of a paste that goes onto the blank line for new rows:
    // the row begun, or -1 when the grid takes no more (unset: the row a typed cell begins).
    std::function<int()> add_row;

    // A paste of several fields is being put into its cells.
    bool pasting() const { return pasting_; }

    // Puts the cursor back into a cell and opens it showing `text`.
    void reenter_cell(int row, int column, const QString& text);

    // The cell editor of the current cell, when one is open.
    QWidget* open_editor() const;
    // Keeps what the open cell editor holds and closes it (before a save).
    void commit_edit();
    // maxlen2 on the current cell: cuts its text (and its open editor) to the column's byte limit.
    void cut_current_cell();

signals:
    void clicked_grid();  // any mouse press in the grid or its open editor, after the current cell moved (then the cell is cut)
    void changed();       // a typed cell, a row added by Enter
    void row_added();     // a row added by Enter
    void double_clicked(int row, int column);  // a double-click on a cell (row -1 on the blank line)

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

public:
    void keyboardSearch(const QString&) override {}  // typing never jumps to a matching row

private:
    friend class GridDelegate;
    void apply_ime(int column);
    void enter_key();
    void editor_pressed(QWidget* editor);  // a mouse press on the open cell editor
    // A paste into the current cell, typed; several fields into the cells from it on (see ui/grid_typing.h).
    void paste(QClipboard::Mode mode = QClipboard::Clipboard);
    void paste_several(const QList<QStringList>& lines);
    QString put_pasted(int row, int column, const QString& text);
    std::function<QWidget*()> typing_target();  // the open editor, as typing reaches it
    // A typed character the current column's set or full rule refuses.
    bool refuses(int column, const QKeyEvent* key, const QLineEdit* editor) const;

    GridModel* model_;
    QPointer<QWidget> editor_;
    bool enter_in_editor_ = false;
    bool pressed_current_ = false;  // the last press fell on the cell that was already current
    int ime_column_ = -2;           // none seen
    bool updating_ = false;         // inside before_col_update (a message box may take the focus)
    bool pasting_ = false;
    struct Reopen {
        QPersistentModelIndex index;
        QString text;
    };
    std::optional<Reopen> reopen_;  // a cancelled update: the cell to enter again
};

// Space on a cell of `grid` that takes no typing does what a double-click on it
// does (both double-click signals), so a row is ticked by keyboard alone; in a
// cell that takes typing Space stays a typed character.
void space_double_clicks(CodeGrid* grid);

// The typed-character rule of digit columns: digits, Backspace, Tab and Enter pass.
bool digit_key_passes(QChar c);
// The rule of signed amount columns: digits and "-", Backspace, Tab and Enter pass.
bool signed_amount_key_passes(QChar c);

}  // namespace kiv::ui
