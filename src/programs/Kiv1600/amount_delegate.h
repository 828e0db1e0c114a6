#pragma once
// The amount cells of the fee grids: a line editor that takes digits and,
// by the grid's own rule, a minus sign; Enter hands over to the window's
// own movement; a click cuts the cell to its byte limit.

#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

class QLineEdit;

namespace kiv1600 {

// Whether a text reads as a number as a whole (blanks around it allowed).
bool is_numeric(const QString& text);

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
    // Writes an open editor's text into its cell.
    void commit();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    std::function<bool(const QString&, QChar)> accepts_;
    std::function<void()> on_enter_;
    mutable QPointer<QLineEdit> editor_;
};

}  // namespace kiv1600
