/*
 * Builds the form for the transfer fee, the counter tiers and the ATM tiers, fills it from
 * KIV2_School and writes it back on confirm. The constructor creates the fields, connects them,
 * sets them to "0" and then loads, so loaded texts pass through the same signals as typed ones.
 * Those signals keep the repeated bounds equal and raise modified_, which is therefore cleared
 * after the load and at the first show. Confirm checks the tier order before it updates the row,
 * and exit passes modified_ on with its question.
 */
#include "kiv1400f1.h"

#include "app/frame.h"
#include "app/sql_messages.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "ui/build.h"
#include "ui/form_keys.h"
#include "ui/ime.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using kiv::ui::control;
using kiv::ui::label;

namespace {

const QString kNoSchool = QStringLiteral("                        查 無 資 料 ") + QStringLiteral("\r\r") +
                          QStringLiteral(" 請 先 到 學 校 基 本 資 料 設 定 新 增 資 料");

constexpr kiv::ui::LabelStyle kRight{.align = Qt::AlignRight | Qt::AlignVCenter};
constexpr kiv::ui::LabelStyle kCentred{.align = Qt::AlignHCenter | Qt::AlignVCenter};

// A max_chars of 0 leaves the line edit's own default length in place.
QLineEdit* fee_field(QWidget* parent, const char* name, int left, int top, int width, int max_chars = 0) {
    auto* f = control<QLineEdit>(parent, name, left, top, width, 330);
    f->setAlignment(Qt::AlignRight);
    if (max_chars > 0) f->setMaxLength(max_chars);
    kiv::ui::field_ime(f, kiv::ui::Ime::Off);
    return f;
}

// The number a field's text starts with, blanks ignored; none counts as 0
// (" 15" and "015" are 15).
qint64 value_of(const QLineEdit* field) {
    // Blanks go from the whole text, not just its ends, so "1 5" is 15. Reading stops at the first
    // other character: "12a5" gives 12.
    QString t = field->text();
    t.remove(QLatin1Char(' '));
    int i = 0;
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative || t.startsWith(QLatin1Char('+'))) i = 1;
    qint64 v = 0;
    // The stop after 18 digits keeps v within qint64, whose largest value has 19 digits; further
    // digits are ignored.
    for (int digits = 0; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9') && digits < 18; ++i, ++digits)
        v = v * 10 + (t[i].unicode() - '0');
    return negative ? -v : v;
}

// Columns of the tier rows: lower bound, "至", upper bound, text, fee, "元".
constexpr int kLow = 360, kTo = 1560, kHigh = 1920, kText = 3120, kFee = 4680, kUnit = 5580;

// The right part of a tier row: its upper bound, "元 收取手續費", the fee and "元".
std::pair<QLineEdit*, QLineEdit*> tier_row(QGroupBox* frame, int top, const char* bound, int bound_max, const char* fee,
                                           int fee_max) {
    // Returns the bound first and the fee second, the order in which the callers tie them to their
    // members.
    QLineEdit* b = fee_field(frame, bound, kHigh, top, 1140, bound_max);
    label(frame, QStringLiteral("元 收取手續費"), kText, top, 1500, 330);
    QLineEdit* f = fee_field(frame, fee, kFee, top, 840, fee_max);
    label(frame, QStringLiteral("元"), kUnit, top, 300, 330);
    return {b, f};
}

}  // namespace

KIV1400F1::KIV1400F1(QWidget* parent) : QWidget(parent) {
    kiv::ui::init_program_window(this, "KIV1400F1");
    Frame1 = kiv::ui::program_frame(this, "Frame1", QStringLiteral("程式代號 KIV1400"), QStringLiteral("設定轉帳及臨櫃之手續費"),
                                    240, 120, 10200, 7800);

    label(Frame1, QStringLiteral("轉帳手續費"), 360, 1020, 1500, 330);
    Txt_TranFee = fee_field(Frame1, "Txt_TranFee", 1920, 1020, 900);
    label(Frame1, QStringLiteral("元"), 2880, 1020, 300, 330);

    Frame2 = control<QGroupBox>(Frame1, "Frame2", 240, 1560, 9720, 1980, QStringLiteral("臨櫃手續費"));
    label(Frame2, QStringLiteral("未滿"), kLow, 420, 1260, 330, kRight);
    // The first row repeats the middle row's lower bound as its own limit. With a lower bound of
    // 100 and an upper one of 500 the three rows read: under 100, 100 to 500, over 500.
    std::tie(Txt_FrsAmt, Txt_SmallFee) = tier_row(Frame2, 420, "Txt_FrsAmt", 0, "Txt_SmallFee", 0);
    Txt_SndAmt = fee_field(Frame2, "Txt_SndAmt", kLow, 900, 1140);
    label(Frame2, QStringLiteral("至"), kTo, 900, 300, 330, kCentred);
    std::tie(Txt_TrdAmt, Txt_equalFee) = tier_row(Frame2, 900, "Txt_TrdAmt", 0, "Txt_equalFee", 0);
    label(Frame2, QStringLiteral("超過"), kLow, 1380, 1260, 330, kRight);
    std::tie(Txt_LstAmt, Txt_ExcdFee) = tier_row(Frame2, 1380, "Txt_LstAmt", 0, "Txt_ExcdFee", 0);

    Frame3 = control<QGroupBox>(Frame1, "Frame3", 240, 3720, 9720, 1500, QStringLiteral("實體ATM及網路ATM(郵局代收款)手續費"));
    label(Frame3, QStringLiteral("0元"), kLow, 420, 1140, 330, kRight);
    label(Frame3, QStringLiteral("至"), kTo, 420, 300, 330, kCentred);
    // The lower end of this tier is the fixed label "0元"; the stored lower bound lives in a hidden
    // field. The lengths hold typed input to 99999 for the bound and 999 for the fee.
    std::tie(Txt_netTrdAmt, Txt_netequalFee) = tier_row(Frame3, 420, "Txt_netTrdAmt", 5, "Txt_netequalFee", 3);
    label(Frame3, QStringLiteral("超過"), kLow, 900, 1260, 330, kRight);
    std::tie(Txt_netLstAmt, Txt_netExcdFee) = tier_row(Frame3, 900, "Txt_netLstAmt", 0, "Txt_netExcdFee", 3);
    // Kept as loaded, never shown.
    Txt_netSndAmt = fee_field(Frame3, "Txt_netSndAmt", 6600, 420, 840);
    Txt_netFrsAmt = fee_field(Frame3, "Txt_netFrsAmt", 7560, 420, 840);
    Txt_netSmallFee = fee_field(Frame3, "Txt_netSmallFee", 6600, 900, 840, 3);
    // Hidden fields still take part in the load, the tier checks and the update, so their stored
    // values are written back with the rest.
    for (QLineEdit* hidden : {Txt_netSndAmt, Txt_netFrsAmt, Txt_netSmallFee}) hidden->hide();
    // A disabled field takes no typing but still accepts setText, which is how these copies are
    // filled.
    for (QLineEdit* copy : {Txt_FrsAmt, Txt_LstAmt, Txt_netLstAmt}) copy->setEnabled(false);

    const QString notes[] = {
        QStringLiteral("請注意：1.臨櫃劃撥儲金特戶存款單可利用實體ATM及網路ATM之「郵局代收款」功能繳費，請務必設定手續費。"),
        QStringLiteral("2.為避免學生誤輸轉帳金額，造成銷帳困擾，建議已申請ATM(含網路ATM)轉帳繳費之學校，申請辦理"),
        QStringLiteral("拒絕學生使用實體ATM及網路ATM之「郵局代收款」功能繳費。")};
    for (int i = 0; i < 3; ++i) label(Frame1, notes[i], 240, 5400 + i * 360, 9840, 330, {.red = true});

    Cmd_confirm = kiv::ui::button(Frame1, "Cmd_confirm", QStringLiteral("確認 S"), 240, 6840, 1500, 495);
    Cmd_exit = kiv::ui::button(Frame1, "Cmd_exit", QStringLiteral("離開 E"), 8460, 6840, 1500, 495);
    connect(Cmd_confirm, &QPushButton::clicked, this, &KIV1400F1::confirm_click);
    connect(Cmd_exit, &QPushButton::clicked, this, &KIV1400F1::exit_click);

    // The read-only copies follow their sources; the hidden pair copy each other.
    auto follow = [this](QLineEdit* source, QLineEdit* copy) {
        // The comparison ends the exchange between the two hidden fields: when the copy's own
        // signal comes back, the texts are already equal and nothing more is set.
        connect(source, &QLineEdit::textChanged, copy, [copy](const QString& t) {
            if (copy->text() != t) copy->setText(t);
        });
    };
    // Connected before the load, so that filling a source fills its copy as well; the load itself
    // sets no copy in the counter frame.
    follow(Txt_SndAmt, Txt_FrsAmt);
    follow(Txt_TrdAmt, Txt_LstAmt);
    follow(Txt_netTrdAmt, Txt_netLstAmt);
    follow(Txt_netSndAmt, Txt_netFrsAmt);
    follow(Txt_netFrsAmt, Txt_netSndAmt);
    // textChanged fires for setText as well as for typing, so loading raises modified_ too and has
    // to be followed by a reset.
    for (QLineEdit* f :
         {Txt_TranFee, Txt_SndAmt, Txt_FrsAmt, Txt_TrdAmt, Txt_LstAmt, Txt_SmallFee, Txt_equalFee, Txt_ExcdFee, Txt_netSndAmt,
          Txt_netFrsAmt, Txt_netTrdAmt, Txt_netLstAmt, Txt_netSmallFee, Txt_netequalFee, Txt_netExcdFee})
        connect(f, &QLineEdit::textChanged, this, [this] { modified_ = true; });

    const QList<QWidget*> order = {Txt_TranFee,     Txt_SndAmt,  Txt_SmallFee, Txt_TrdAmt,     Txt_equalFee, Txt_ExcdFee,
                                   Txt_netequalFee, Cmd_confirm, Cmd_exit,     Txt_netExcdFee, Txt_netTrdAmt};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // Closes the ring: Tab on the ATM upper bound, the last in the list, leads back to the
    // transfer fee.
    setTabOrder(order.back(), order.front());

    kiv::ui::install_form_keys(this, {.uppercase = false,
                                      .enter_tab = true,
                                      .filter = kiv::ui::CharFilter::DigitsOnly,
                                      .arrows_move = true,
                                      .enter_tab_enabled = {}});

    // Loading.
    for (QLineEdit* f :
         {Txt_netSndAmt, Txt_netFrsAmt, Txt_netTrdAmt, Txt_netLstAmt, Txt_netSmallFee, Txt_netequalFee, Txt_netExcdFee})
        f->setText(QStringLiteral("0"));
    // Clear_Text covers just the transfer and counter fields, which is why the ATM fields are set
    // to "0" separately above.
    Clear_Text();
    // Comes after the zeros, as a load that fails returns before it sets any field and leaves them
    // standing.
    loaded_ = Kiv1400select_sql(
        QStringLiteral("SELECT SchName, TranFee, SndAmt, TrdAmt, SmallFee, BtwnFee, ExcdFee, NetATMsndamt, NetATMTrdAmt, "
                       "NetATMsmallFee, NetATMBtwnFee, NetATMexcdFee FROM KIV2_School"));
    if (loaded_) {
        // Drops the flag raised by the zeros and by the loaded texts; without this a form nobody
        // touched would count as edited.
        modified_ = false;
    } else {
        kiv::dialogs::inform(kNoSchool, this);
        kiv::app::call_exe(this, QStringLiteral("Kiv0000P1"));
    }
    Txt_TranFee->setFocus();
}

void KIV1400F1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show clears the flag. A window can be shown again, for instance after being
    // minimised, and edits made by then must still count.
    if (!shown_once_) {
        shown_once_ = true;
        modified_ = false;
    }
}

void KIV1400F1::Clear_Text() {
    for (QLineEdit* f : {Txt_TranFee, Txt_FrsAmt, Txt_SndAmt, Txt_TrdAmt, Txt_LstAmt, Txt_SmallFee, Txt_equalFee, Txt_ExcdFee})
        f->setText(QStringLiteral("0"));
}

// False for a closed connection, a failed query and an empty result alike. Columns are looked up
// by name, so the query must select those listed below, in whatever order.
bool KIV1400F1::Kiv1400select_sql(const QString& query) {
    kiv::db::Connection c;
    if (!c.is_open()) return false;
    kiv::db::Outcome outcome;
    const auto rows = kiv::db::select(c, query, {}, &outcome);
    if (!outcome.ok || rows.isEmpty()) return false;
    const QVariantMap& row = rows.first();
    // Column and field names differ for the middle tier: BtwnFee belongs to Txt_equalFee and
    // NetATMBtwnFee to Txt_netequalFee. The disabled copies are left out because they follow their
    // sources.
    const std::pair<const char*, QLineEdit*> fields[] = {
        {"TranFee", Txt_TranFee},           {"SndAmt", Txt_SndAmt},           {"TrdAmt", Txt_TrdAmt},
        {"SmallFee", Txt_SmallFee},         {"BtwnFee", Txt_equalFee},        {"ExcdFee", Txt_ExcdFee},
        {"NetATMsndamt", Txt_netSndAmt},    {"NetATMTrdAmt", Txt_netTrdAmt},  {"NetATMsmallFee", Txt_netSmallFee},
        {"NetATMBtwnFee", Txt_netequalFee}, {"NetATMexcdFee", Txt_netExcdFee}};
    for (const auto& [column, field] : fields) {
        const QVariant v = row.value(QLatin1String(column));
        // A Null shown as "0" is stored as 0 by the next successful confirm, since the update
        // writes all eleven columns, changed or not.
        field->setText(v.isNull() ? QStringLiteral("0") : v.toString().trimmed());
    }
    return true;
}

void KIV1400F1::confirm_click() {
    // The numbers are read once here and used for both the checks and the update, so what was
    // checked is what gets stored.
    const qint64 small = value_of(Txt_SmallFee), between = value_of(Txt_equalFee), exceed = value_of(Txt_ExcdFee);
    const qint64 net_small = value_of(Txt_netSmallFee), net_between = value_of(Txt_netequalFee),
                 net_exceed = value_of(Txt_netExcdFee);
    const QString fee_order = QStringLiteral("超 過 手 續 費 必 須 大 於 或 等 於 區 間 手 續 費,") + QStringLiteral("\r\r") +
                              QStringLiteral("區 間 手 續 費 必 須 大 於 或 等 於 未 滿 手 續 費");
    const QString bound_order = QStringLiteral("區 間 上 限 金 額 必 須 大 於 或 等 於 區 間 下 限 金 額");
    const QString atm = QStringLiteral("郵 局 代 收 款 ");
    struct Check {
        bool passes;
        QString message;
        QLineEdit* focus;
    };
    // The ATM small fee and lower bound are hidden: the between fee is the one to raise,
    // and the bound message sends the user to the counter bound as the counter check does.
    const Check checks[] = {
        {small <= between && between <= exceed, fee_order, Txt_SmallFee},
        {value_of(Txt_TrdAmt) >= value_of(Txt_SndAmt), bound_order, Txt_SndAmt},
        {net_small <= net_between && net_between <= net_exceed, atm + fee_order, Txt_netequalFee},
        {value_of(Txt_netTrdAmt) >= value_of(Txt_netSndAmt), atm + bound_order, Txt_SndAmt},
    };
    // Stops at the first broken rule, so the user sees one message at a time, counter rules before
    // ATM rules. Fees of 10, 15 and 12 fail the first check, because 15 is above 12, and the focus
    // goes to the small fee.
    for (const Check& check : checks) {
        if (check.passes) continue;
        kiv::dialogs::inform(check.message, this);
        check.focus->setFocus();
        return;
    }
    // Bound by position to the question marks of the update below; the two lists must keep the
    // same order.
    const QVariantList values = {value_of(Txt_TranFee),
                                 value_of(Txt_SndAmt),
                                 value_of(Txt_TrdAmt),
                                 small,
                                 between,
                                 exceed,
                                 value_of(Txt_netSndAmt),
                                 value_of(Txt_netTrdAmt),
                                 net_small,
                                 net_between,
                                 net_exceed};
    // There is no WHERE clause: the statement relies on the table holding a single school row, as
    // the load does by taking the first.
    const bool ok = kiv::app::exe_sql(
        QStringLiteral("UPDATE KIV2_School SET TranFee = ?, SndAmt = ?, TrdAmt = ?, SmallFee = ?, BtwnFee = ?, ExcdFee = ?, "
                       "NetATMsndamt = ?, NetATMTrdAmt = ?, NetATMsmallFee = ?, NetATMBtwnFee = ?, NetATMexcdFee = ?"),
        values, this);
    // modified_ keeps its value here, so edits that were not stored still count as unsaved on
    // exit.
    if (!ok) return;
    modified_ = false;
    kiv::dialogs::inform(QStringLiteral("修 改 成 功"), this);
}

void KIV1400F1::exit_click() {
    kiv::app::exit_button_handler(this, modified_, QStringLiteral("資 料 已 修 改 , 你 要 離 開 嗎 ?"));
}
