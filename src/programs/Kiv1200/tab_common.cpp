#include "tab_common.h"

#include "dialogs/message_box.h"
#include "frame/show_ending.h"
#include "text/check_digits.h"
#include "text/idno.h"
#include "ui/listed_grid.h"

#include "kiv1200_core.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>

namespace kiv::p1200::tabs {

void paint(QWidget* w, const QColor& c, QPalette::ColorRole role) {
    QPalette p = w->palette();
    p.setColor(role, c);
    if (role == QPalette::WindowText) p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

QString digits_of(const QLineEdit* field) {
    QString d;
    for (QChar c : field->text())
        if (c.isDigit()) d += c;
    return d;
}

void trim(QLineEdit* field) {
    const QString t = field->text().trimmed();
    if (t != field->text()) field->setText(t);
}

void trim(QComboBox* combo) {
    const QString t = combo->currentText().trimmed();
    if (t != combo->currentText()) combo->setEditText(t);
}

namespace {

class LostFocus : public QObject {
public:
    LostFocus(QWidget* w, std::function<void()> fn, QEvent::Type type) : QObject(w), fn_(std::move(fn)), type_(type) {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == type_) {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) fn_();
        }
        return false;
    }

private:
    std::function<void()> fn_;
    QEvent::Type type_;
};

}  // namespace

void on_leave(QWidget* w, std::function<void()> fn) { new LostFocus(w, std::move(fn), QEvent::FocusOut); }
void on_enter(QWidget* w, std::function<void()> fn) { new LostFocus(w, std::move(fn), QEvent::FocusIn); }

QList<ui::GridColumn> student_columns(bool editable) {
    QList<ui::GridColumn> cols = ui::listed_grid_columns(kQueryTable);
    if (!editable)
        for (ui::GridColumn& c : cols) c.editable = false;
    // The counter mark follows Giro and the identifier comes from the school row's counter: neither is typed.
    cols[kCheckGiro].editable = false;
    cols[kStdID].editable = false;
    if (editable)
        for (int c : {kStdName, kAcctName}) cols[c].ime = ui::Ime::On;
    for (int c : {kGrade, kGiro}) cols[c].numeric = true;
    return cols;
}

const QStringList& grade_texts() {
    static const QStringList grades = [] {
        QStringList l{QStringLiteral("幼小"), QStringLiteral("幼中"), QStringLiteral("幼大")};
        for (int g = 1; g <= 12; ++g) l << QString::number(g);
        return l;
    }();
    return grades;
}

bool is_digit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

QString sex_text(const QString& typed) {
    if (typed == QLatin1String("1") || typed == QStringLiteral("男")) return QStringLiteral("男");
    if (typed == QLatin1String("2") || typed == QStringLiteral("女")) return QStringLiteral("女");
    return QString();
}

bool keep_sex(QWidget* parent, QString& text) {
    if (text.isEmpty() || !sex_text(text).isEmpty()) return true;
    dialogs::inform(QStringLiteral("性 別 輸 入 錯 誤"), parent);
    text.clear();
    return false;
}

bool acct_id_kept(QWidget* parent, QString& id) {
    const bool valid = id.size() >= 10 && student::holder_id_valid(id);
    return valid ||
           dialogs::ask_yes_no(QStringLiteral("身 分 證 編 號 輸 入 錯 誤 , 是 否 保 留"), QStringLiteral("資料錯誤"), parent);
}

void tell_id_holders(QWidget* parent, const QString& mode, const QString& id, const QString& std_id) {
    db::Connection c;
    const auto m = select_id_message(c, mode, id, std_id);
    if (!m) return frame::show_ending(app::Ending::plain_failure(m.outcome()), parent);
    if (!m->isEmpty()) dialogs::inform(*m, parent);
}

bool keep_acct_id(WorkState& st, QWidget* parent, QString& text, const QString& kind, const QString& std_id) {
    st.acct_id_value = text;
    if (!acct_id_kept(parent, st.acct_id_value)) {
        text.clear();
        st.cell_edit_flag = true;
        return false;
    }
    tell_id_holders(parent, kind, st.acct_id_value, std_id);
    return true;
}

bool account_number_ok(QWidget* parent, const QString& digits, Account account, const QString& wrong_message) {
    if (student::account_fault(account, digits) == student::NumberFault::None) return true;
    dialogs::inform(wrong_message, parent);
    return false;
}

bool keep_account_number(WorkState& st, QWidget* parent, QString& text, Account account, const QString& wrong_message) {
    if (account_number_ok(parent, text, account, wrong_message)) {
        st.cell_edit_flag = false;
        return true;
    }
    text.clear();
    st.cell_edit_flag = true;
    return false;
}

}  // namespace kiv::p1200::tabs
