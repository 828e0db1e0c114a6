#include "tab_common.h"

#include "dialogs/message_box.h"
#include "frame/show_ending.h"
#include "text/check_digits.h"
#include "text/idno.h"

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

ui::GridColumn col(const char* name, const QString& header, int width, bool editable, ui::Ime ime) {
    ui::GridColumn c;
    c.name = QLatin1String(name);
    c.header = header;
    c.width = width;
    c.editable = editable;
    c.ime = ime;
    return c;
}

ui::GridColumn held(const char* name, bool numeric) {
    ui::GridColumn c = col(name, QString(), 0, false);
    c.hidden = true;
    c.numeric = numeric;
    return c;
}

QList<ui::GridColumn> student_columns(bool editable) {
    const ui::Ime names = editable ? ui::Ime::On : ui::Ime::Off;
    return {
        col("Check_Giro", QStringLiteral("純臨櫃"), 720, false),
        col("Str_Grade", QStringLiteral("年級"), 720, editable),
        col("ClsID", QStringLiteral("班別"), 495, editable),
        col("SeatNo", QStringLiteral("座號"), 495, editable),
        col("StdName", QStringLiteral("姓名"), 1050, editable, names),
        col("StdSex", QStringLiteral("性別"), 570, editable),
        col("StdNo", QStringLiteral("學號"), 1335, editable),
        col("AcctName", QStringLiteral("轉帳戶名"), 1335, editable, names),
        col("AcctID", QStringLiteral("轉帳戶身分證編號"), 2025, editable),
        col("OffNo", QStringLiteral("立帳局號"), 1005, editable),
        col("AcctNo", QStringLiteral("存簿帳號"), 1005, editable),
        col("StdID", QStringLiteral("識別碼"), 840, false),
        held("Grade", true),
        held("Giro", true),
        held("Deposit"),
        held("GiroNo"),
        held("StdTel"),
        held("StdAddr"),
    };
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
