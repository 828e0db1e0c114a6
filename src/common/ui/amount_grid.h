#pragma once
// The amount grid of the fee windows: rows of amounts typed in a plain line
// editor that takes digits and, by the grid's rule, a minus sign. Enter in the
// grid or in an open amount is the window's own movement; a click on an amount
// opens it and cuts it to its byte limit. The window fills the cells.

#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <functional>

namespace kiv::ui {

// Whether a text reads as a number as a whole (blanks around it allowed).
bool is_numeric(const QString& text);

// Where a typed minus sign is taken.
enum class MinusSign {
    AfterNumber,   // only into an amount that already reads as a number
    BeforeDigits,  // wherever a number still follows, also into an empty amount
};

// Whether `c` may be typed into an amount holding `text`.
bool amount_accepts(MinusSign rule, const QString& text, QChar c);

class AmountDelegate : public QStyledItemDelegate {
public:
    // `accepts` judges a typed character against the editor's current text.
    AmountDelegate(QObject* parent, std::function<bool(const QString&, QChar)> accepts, std::function<void()> on_enter);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    QLineEdit* editor() const { return editor_; }
    // Called on a click (at the release) on the open editor, which covers the clicked cell.
    std::function<void()> on_click;
    // A paste into the open editor (its keys, its menu, a middle click): the grid types it.
    std::function<void(QClipboard::Mode)> on_paste;
    // Writes an open editor's text into its cell.
    void commit();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    std::function<bool(const QString&, QChar)> accepts_;
    std::function<void()> on_enter_;
    mutable QPointer<QLineEdit> editor_;
};

class AmountGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit AmountGrid(MinusSign minus = MinusSign::AfterNumber, QWidget* parent = nullptr);

    // Enter in the grid or in an open amount (the editor is closed first).
    std::function<void()> on_enter;

    QLineEdit* editor() const { return delegate_->editor(); }
    // Keeps what the open amount holds (before a save).
    void commit() { delegate_->commit(); }
    // Closes an open amount without keeping it (before the rows go).
    void drop_editor();

    // A cell with its text, alignment and whether it is typed in.
    void set_cell(int row, int column, const QString& text, Qt::Alignment align, bool editable);
    QString text(int row, int column) const;  // "" for a cell never set

    // A click's rule on a cell: an editable amount opens and is cut to `bytes` Big5 bytes.
    void open_cut(int row, int column, int bytes);
    // Moves the focus past the grid to the next control, as Tab would outside a grid
    // (inside one, Tab moves between cells).
    void leave();

signals:
    // A click on a cell or on the open amount, with the cell's position.
    void clicked_cell(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    QWidget* open_editor() const;
    bool current_takes_typing() const;  // the current cell is an amount typed in
    void paste(QClipboard::Mode mode);
    void paste_several(const QList<QStringList>& lines);  // fields from the current cell on (ui/grid_typing.h)
    std::function<QWidget*()> typing_target();            // the open editor, as typing reaches it
    AmountDelegate* delegate_ = nullptr;
};

}  // namespace kiv::ui
