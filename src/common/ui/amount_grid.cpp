/*
 * Implements a table in which amounts are typed, with a delegate that supplies the line editor and
 * filters its keys. While an amount is open, keys reach the delegate's event filter first;
 * otherwise they reach the grid, where a separate filter picks out Enter. Both routes end in the
 * same on_enter callback, and both send pastes to AmountGrid::paste. Pasted and composed text is
 * typed into the cell and not set as its text, and the delegate's remembered editor tells the grid
 * which widget is open.
 */
#include "ui/amount_grid.h"

#include "dialogs/message_box.h"

#include "ui/byte_limit.h"
#include "ui/grid_typing.h"
#include "ui/ime.h"
#include "ui/key_set.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace kiv::ui {

namespace {

// Enter pressed on the grid itself (no amount open) is the window's movement.
class EnterHook : public QObject {
public:
    // The grid is the parent, so the filter is destroyed with it and grid_ does not dangle.
    explicit EnterHook(AmountGrid* grid) : QObject(grid), grid_(grid) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
        if (grid_->on_enter) grid_->on_enter();
        // Enter is consumed even when no callback is set, so the table's own handling of the key
        // does not run.
        return true;
    }

private:
    AmountGrid* grid_;
};

}  // namespace

// True for an optional sign and digits with at most one point, blanks at both ends ignored. At
// least one digit is needed: "5." and ".5" pass, "-" and an empty text do not.
bool is_numeric(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    bool digits = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= u'0' && t[i] <= u'9') {
            digits = true;
        } else if (t[i] == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

bool amount_accepts(MinusSign rule, const QString& text, QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
    if (c != QLatin1Char('-')) return false;
    // AfterNumber takes a minus only once the text is a number, as in "12". Otherwise the appended
    // 0 asks whether the text could still continue as a number: an empty text passes as "0", while
    // "12-" fails as "12-0".
    return rule == MinusSign::AfterNumber ? is_numeric(text) : is_numeric(text + QLatin1Char('0'));
}

AmountDelegate::AmountDelegate(QObject* parent, std::function<bool(const QString&, QChar)> accepts,
                               std::function<void()> on_enter)
    : QStyledItemDelegate(parent), accepts_(std::move(accepts)), on_enter_(std::move(on_enter)) {}

QWidget* AmountDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* e = new QLineEdit(parent);
    e->setFrame(false);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Remembered so that commit and the grid can reach the open editor; destroyEditor clears it
    // again.
    editor_ = e;
    return e;
}

void AmountDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* e = static_cast<QLineEdit*>(editor);
    e->setText(index.data(Qt::EditRole).toString());
    e->deselect();
    e->setCursorPosition(e->text().size());
}

void AmountDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // Only the remembered editor is forgotten: if another one has been created meanwhile, the
    // pointer must stay on that one.
    if (editor == editor_) editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

// Has the view write the open amount to the model and leaves the editor open; does nothing when
// there is none.
void AmountDelegate::commit() {
    if (editor_) emit commitData(editor_);
}

bool AmountDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* e = qobject_cast<QLineEdit*>(object);
    if (e && event->type() == QEvent::MouseButtonRelease && on_click) on_click();
    // Pastes are taken before the line editor sees them, since its own paste would insert text
    // without asking accepts_.
    if (e && on_paste && editor_paste_event(e, event, on_paste)) return true;
    if (e && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (on_paste && is_paste(key)) {
            on_paste(QClipboard::Clipboard);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The value is written before the editor closes. The callback waits for the event
            // loop, so it runs after this key event is finished and may move to another cell; with
            // the delegate as context, it is dropped if the delegate is destroyed first.
            emit commitData(e);
            emit closeEditor(e, QAbstractItemDelegate::NoHint);
            if (on_enter_) QTimer::singleShot(0, this, on_enter_);
            return true;
        }
        // Backspace always edits the amount.
        const QChar c = typed_char(key);
        // Returning true swallows a refused character. Keys without a character go on to the base
        // class.
        if (!c.isNull() && c.unicode() != 8 && !accepts_(e->text(), c)) return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

AmountGrid::AmountGrid(MinusSign minus, QWidget* parent) : QTableWidget(parent) {
    verticalHeader()->setVisible(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The lambda looks at on_enter when Enter is pressed, so a window may set or replace the
    // callback after construction.
    delegate_ = new AmountDelegate(
        this, [minus](const QString& text, QChar c) { return amount_accepts(minus, text, c); },
        [this] {
            if (on_enter) on_enter();
        });
    // An open editor covers its cell and takes the mouse events, so cellClicked does not report
    // them; the delegate passes the click on for the current cell.
    delegate_->on_click = [this] { emit clicked_cell(currentRow(), currentColumn()); };
    delegate_->on_paste = [this](QClipboard::Mode mode) { paste(mode); };
    setItemDelegate(delegate_);
    field_ime(this, Ime::Off);
    connect(this, &QTableWidget::cellClicked, this, &AmountGrid::clicked_cell);
    installEventFilter(new EnterHook(this));
}

// Null unless the view is in its editing state, even if the delegate still remembers an editor.
QWidget* AmountGrid::open_editor() const { return state() == EditingState ? delegate_->editor() : nullptr; }

bool AmountGrid::current_takes_typing() const {
    const QTableWidgetItem* it = currentItem();
    return it && (it->flags() & Qt::ItemIsEditable);
}

// Gives a function and not a widget, because the editor may open only while text is being typed
// and has to be looked up afresh.
OpenEditor AmountGrid::typing_target() {
    return [this] { return open_editor(); };
}

void AmountGrid::paste(QClipboard::Mode mode) {
    const QList<QStringList> lines = clipboard_fields(QGuiApplication::clipboard()->text(mode));
    if (several_fields(lines)) return paste_several(lines);
    // A cell not typed in takes no paste (a typed key there would only look for a row).
    if (open_editor() || current_takes_typing()) paste_into(this, typing_target(), mode);
}

void AmountGrid::paste_several(const QList<QStringList>& lines) {
    const int row = currentRow();
    const int column = currentColumn();
    // Without a current cell there is no place to start from.
    if (row < 0 || column < 0) return;
    commit();
    PasteCells cells;
    // -1 tells that no column follows the last one. Together with take_row this keeps the paste
    // inside the existing cells; no rows are added.
    cells.next_column = [this](int c) { return c + 1 < columnCount() ? c + 1 : -1; };
    cells.take_row = [this](int r) { return r < rowCount(); };
    // Makes the cell current, types the text into it and returns what the editor then holds. An
    // empty result means that the cell takes no typing or that no editor opened.
    cells.put = [this](int r, int c, const QString& text) {
        setCurrentCell(r, c);
        if (!current_takes_typing()) return QString();
        type_keys(this, typing_target(), big5_only(text));
        QLineEdit* e = delegate_->editor();
        if (!e || !open_editor()) return QString();
        // Read before committing and closing, since the editor may not be used after that.
        const QString took = e->text();
        commit();
        closeEditor(e, QAbstractItemDelegate::NoHint);
        return took;
    };
    const QList<LeftOut> left = paste_fields(lines, row, column, cells);
    if (!left.isEmpty()) dialogs::inform(left_out_text(left), window());
}

void AmountGrid::keyPressEvent(QKeyEvent* event) {
    // Handles the paste key when no editor has the focus; the base class would otherwise treat it
    // as an ordinary key press.
    if (is_paste(event)) {
        paste(QClipboard::Clipboard);
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void AmountGrid::inputMethodEvent(QInputMethodEvent* event) {
    if (state() == EditingState) {
        QTableWidget::inputMethodEvent(event);
        return;
    }
    // As in the code grid: the composition stays with the grid, the committed text is typed.
    event->accept();
    // Composition steps without committed text are dropped here, so they do not open an editor.
    if (event->commitString().isEmpty() || !current_takes_typing()) return;
    type_into(this, typing_target(), event->commitString());
}

void AmountGrid::drop_editor() {
    // Taking away the current cell makes the view close its editor. With no editor open, the
    // current cell stays.
    if (delegate_->editor()) setCurrentIndex(QModelIndex());
}

void AmountGrid::set_cell(int row, int column, const QString& text, Qt::Alignment align, bool editable) {
    auto* it = new QTableWidgetItem(text);
    it->setTextAlignment(align | Qt::AlignVCenter);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // This flag is what current_takes_typing and open_cut test later.
    if (editable) f |= Qt::ItemIsEditable;
    it->setFlags(f);
    // The table takes ownership of the item and deletes the one it replaces, so pointers to the
    // old item must not be kept.
    setItem(row, column, it);
}

QString AmountGrid::text(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void AmountGrid::open_cut(int row, int column, int bytes) {
    QTableWidgetItem* it = item(row, column);
    if (!it || !(it->flags() & Qt::ItemIsEditable)) return;
    if (!delegate_->editor()) edit(model()->index(row, column));
    // Asked again, because edit creates the editor through the delegate and may also fail to open
    // one.
    if (QLineEdit* e = delegate_->editor()) apply_byte_limit(e, bytes);
}

void AmountGrid::leave() {
    // The focus chain is circular, so coming back to the grid means that no other widget
    // qualifies, and the focus stays. The grid's own children, such as the viewport or an editor,
    // are passed over.
    for (QWidget* next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain()) {
        if (isAncestorOf(next)) continue;
        if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
            // A focus moved by a key shows its focus frame, as after Tab.
            window()->setAttribute(Qt::WA_KeyboardFocusChange);
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

}  // namespace kiv::ui
