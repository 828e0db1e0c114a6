#include "KIV1400F1.h"

#include "kiv1400_core.h"

#include "app/school.h"
#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "ui/build.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/tab_order.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kiv::p1400 {

using ui::control;
using ui::label;

namespace {

constexpr ui::LabelStyle kRight{.align = Qt::AlignRight | Qt::AlignVCenter};
constexpr ui::LabelStyle kCentred{.align = Qt::AlignHCenter | Qt::AlignVCenter};

QLineEdit* fee_field(QWidget* parent, const char* name, int left, int top, int width, int max_chars = 0) {
    auto* f = control<QLineEdit>(parent, name, left, top, width, 330);
    f->setAlignment(Qt::AlignRight);
    if (max_chars > 0) f->setMaxLength(max_chars);
    ui::field_ime(f, ui::Ime::Off);
    return f;
}

// Columns of the tier rows: lower bound, "至", upper bound, text, fee, "元".
constexpr int kLow = 360, kTo = 1560, kHigh = 1920, kText = 3120, kFee = 4680, kUnit = 5580;

// The right part of a tier row: its upper bound, "元 收取手續費", the fee and "元".
std::pair<QLineEdit*, QLineEdit*> tier_row(QGroupBox* frame, int top, const char* bound, int bound_max, const char* fee,
                                           int fee_max) {
    QLineEdit* b = fee_field(frame, bound, kHigh, top, 1140, bound_max);
    label(frame, QStringLiteral("元 收取手續費"), kText, top, 1500, 330);
    QLineEdit* f = fee_field(frame, fee, kFee, top, 840, fee_max);
    label(frame, QStringLiteral("元"), kUnit, top, 300, 330);
    return {b, f};
}

}  // namespace

KIV1400F1::KIV1400F1(QWidget* parent)
    : ProgramWindow(
          parent,
          {"KIV1400F1",
           ui::ProgramFrame{
               "Frame1", QStringLiteral("程式代號 KIV1400"), QStringLiteral("設定轉帳及臨櫃之手續費"), {240, 120, 10200, 7800}},
           ui::FormKeys{.uppercase = false,
                        .enter_tab = true,
                        .filter = ui::CharFilter::DigitsOnly,
                        .arrows_move = true,
                        .enter_tab_enabled = {}}}) {
    Frame1 = frame_box();

    label(Frame1, QStringLiteral("轉帳手續費"), 360, 1020, 1500, 330);
    Txt_TranFee = fee_field(Frame1, "Txt_TranFee", 1920, 1020, 900);
    label(Frame1, QStringLiteral("元"), 2880, 1020, 300, 330);

    Frame2 = control<QGroupBox>(Frame1, "Frame2", 240, 1560, 9720, 1980, QStringLiteral("臨櫃手續費"));
    label(Frame2, QStringLiteral("未滿"), kLow, 420, 1260, 330, kRight);
    std::tie(Txt_FrsAmt, Txt_SmallFee) = tier_row(Frame2, 420, "Txt_FrsAmt", 0, "Txt_SmallFee", 0);
    Txt_SndAmt = fee_field(Frame2, "Txt_SndAmt", kLow, 900, 1140);
    label(Frame2, QStringLiteral("至"), kTo, 900, 300, 330, kCentred);
    std::tie(Txt_TrdAmt, Txt_equalFee) = tier_row(Frame2, 900, "Txt_TrdAmt", 0, "Txt_equalFee", 0);
    label(Frame2, QStringLiteral("超過"), kLow, 1380, 1260, 330, kRight);
    std::tie(Txt_LstAmt, Txt_ExcdFee) = tier_row(Frame2, 1380, "Txt_LstAmt", 0, "Txt_ExcdFee", 0);

    Frame3 = control<QGroupBox>(Frame1, "Frame3", 240, 3720, 9720, 1500, QStringLiteral("實體ATM及網路ATM(郵局代收款)手續費"));
    label(Frame3, QStringLiteral("0元"), kLow, 420, 1140, 330, kRight);
    label(Frame3, QStringLiteral("至"), kTo, 420, 300, 330, kCentred);
    std::tie(Txt_netTrdAmt, Txt_netequalFee) = tier_row(Frame3, 420, "Txt_netTrdAmt", 5, "Txt_netequalFee", 3);
    label(Frame3, QStringLiteral("超過"), kLow, 900, 1260, 330, kRight);
    std::tie(Txt_netLstAmt, Txt_netExcdFee) = tier_row(Frame3, 900, "Txt_netLstAmt", 0, "Txt_netExcdFee", 3);
    // Kept as loaded, never shown.
    Txt_netSndAmt = fee_field(Frame3, "Txt_netSndAmt", 6600, 420, 840);
    Txt_netFrsAmt = fee_field(Frame3, "Txt_netFrsAmt", 7560, 420, 840);
    Txt_netSmallFee = fee_field(Frame3, "Txt_netSmallFee", 6600, 900, 840, 3);
    for (QLineEdit* hidden : {Txt_netSndAmt, Txt_netFrsAmt, Txt_netSmallFee}) hidden->hide();
    for (QLineEdit* copy : {Txt_FrsAmt, Txt_LstAmt, Txt_netLstAmt}) copy->setEnabled(false);

    const QString notes[] = {
        QStringLiteral("請注意：1.臨櫃劃撥儲金特戶存款單可利用實體ATM及網路ATM之「郵局代收款」功能繳費，請務必設定手續費。"),
        QStringLiteral("2.為避免學生誤輸轉帳金額，造成銷帳困擾，建議已申請ATM(含網路ATM)轉帳繳費之學校，申請辦理"),
        QStringLiteral("拒絕學生使用實體ATM及網路ATM之「郵局代收款」功能繳費。")};
    for (int i = 0; i < 3; ++i) label(Frame1, notes[i], 240, 5400 + i * 360, 9840, 330, {.red = true});

    Cmd_confirm = ui::button(Frame1, "Cmd_confirm", QStringLiteral("確認 S"), 240, 6840, 1500, 495);
    Cmd_exit = ui::button(Frame1, "Cmd_exit", QStringLiteral("離開 E"), 8460, 6840, 1500, 495);
    connect(Cmd_confirm, &QPushButton::clicked, this, &KIV1400F1::confirm_click);
    connect(Cmd_exit, &QPushButton::clicked, this, &KIV1400F1::exit_click);

    // The read-only copies follow their sources; the hidden pair copy each other.
    auto follow = [](QLineEdit* source, QLineEdit* copy) {
        connect(source, &QLineEdit::textChanged, copy, [copy](const QString& t) {
            if (copy->text() != t) copy->setText(t);
        });
    };
    follow(Txt_SndAmt, Txt_FrsAmt);
    follow(Txt_TrdAmt, Txt_LstAmt);
    follow(Txt_netTrdAmt, Txt_netLstAmt);
    follow(Txt_netSndAmt, Txt_netFrsAmt);
    follow(Txt_netFrsAmt, Txt_netSndAmt);
    for (QLineEdit* f :
         {Txt_TranFee, Txt_SndAmt, Txt_FrsAmt, Txt_TrdAmt, Txt_LstAmt, Txt_SmallFee, Txt_equalFee, Txt_ExcdFee, Txt_netSndAmt,
          Txt_netFrsAmt, Txt_netTrdAmt, Txt_netLstAmt, Txt_netSmallFee, Txt_netequalFee, Txt_netExcdFee})
        connect(f, &QLineEdit::textChanged, this, [this] { modified_ = true; });

    const QList<QWidget*> order = {Txt_TranFee,     Txt_SndAmt,  Txt_SmallFee, Txt_TrdAmt,     Txt_equalFee, Txt_ExcdFee,
                                   Txt_netequalFee, Cmd_confirm, Cmd_exit,     Txt_netExcdFee, Txt_netTrdAmt};
    ui::tab_order(order, ui::TabOrder::Closed);

    // Loading.
    for (QLineEdit* f :
         {Txt_netSndAmt, Txt_netFrsAmt, Txt_netTrdAmt, Txt_netLstAmt, Txt_netSmallFee, Txt_netequalFee, Txt_netExcdFee})
        f->setText(QStringLiteral("0"));
    Clear_Text();
    const db::Check found = Kiv1400select_sql();
    loaded_ = found.ok() && *found;
    if (!found) {
        // The row may well be there: the read is told, and nothing unread can be saved over it.
        frame::show_ending(app::Ending::failure(found.outcome()), this);
        Cmd_confirm->setEnabled(false);
    } else if (loaded_) {
        modified_ = false;
    } else {
        dialogs::inform(kiv::app::no_school_text(), this);
        frame::call_exe(this, QStringLiteral("Kiv0000P1"));
    }
    Txt_TranFee->setFocus();
}

void KIV1400F1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_once_) {
        shown_once_ = true;
        modified_ = false;
    }
}

void KIV1400F1::Clear_Text() {
    for (QLineEdit* f : {Txt_TranFee, Txt_FrsAmt, Txt_SndAmt, Txt_TrdAmt, Txt_LstAmt, Txt_SmallFee, Txt_equalFee, Txt_ExcdFee})
        f->setText(QStringLiteral("0"));
}

db::Check KIV1400F1::Kiv1400select_sql() {
    db::Connection c;
    const auto read = load(c);
    if (!read) return db::Check::failed(read);
    const std::optional<FeeTexts>& fees = *read;
    if (!fees) return false;
    const std::pair<const QString*, QLineEdit*> fields[] = {
        {&fees->TranFee, Txt_TranFee},           {&fees->SndAmt, Txt_SndAmt},           {&fees->TrdAmt, Txt_TrdAmt},
        {&fees->SmallFee, Txt_SmallFee},         {&fees->BtwnFee, Txt_equalFee},        {&fees->ExcdFee, Txt_ExcdFee},
        {&fees->NetATMsndamt, Txt_netSndAmt},    {&fees->NetATMTrdAmt, Txt_netTrdAmt},  {&fees->NetATMsmallFee, Txt_netSmallFee},
        {&fees->NetATMBtwnFee, Txt_netequalFee}, {&fees->NetATMexcdFee, Txt_netExcdFee}};
    for (const auto& [text, field] : fields) field->setText(*text);
    record_ = loaded_record(*fees);
    record_.shown = columns_of(shown_fees());  // a Null fee shown as 0 is the window's, not the clerk's
    return true;
}

Fees KIV1400F1::shown_fees() const {
    return values_of(FeeTexts{Txt_TranFee->text(),
                              Txt_SndAmt->text(),
                              Txt_TrdAmt->text(),
                              Txt_SmallFee->text(),
                              Txt_equalFee->text(),
                              Txt_ExcdFee->text(),
                              Txt_netSndAmt->text(),
                              Txt_netTrdAmt->text(),
                              Txt_netSmallFee->text(),
                              Txt_netequalFee->text(),
                              Txt_netExcdFee->text(),
                              {}});
}

void KIV1400F1::confirm_click() {
    if (!Cmd_confirm->isEnabled()) return;  // the fees were not read
    const Fees fees = shown_fees();
    const Fault fault = check_tiers(fees);
    if (fault != Fault::None) {
        // The ATM small fee and lower bound are hidden: the between fee is the one to raise,
        // and the bound message sends the user to the counter bound as the counter check does.
        QLineEdit* focus = fault == Fault::CounterFees ? Txt_SmallFee : fault == Fault::AtmFees ? Txt_netequalFee : Txt_SndAmt;
        dialogs::inform(message(fault), this);
        focus->setFocus();
        return;
    }
    db::Connection c;
    const db::Guarded saved = save(c, record_, fees);
    if (saved.failed()) return frame::show_ending(app::Ending::write_failure(app::Statement::Update, saved.outcome), this);
    if (saved.refused()) return frame::show_ending(app::Ending::changed_since_read(saved.changed), this);
    // Another program's fee kept over one the window only showed: the boxes show what is stored.
    const db::Check again = db::keep_stored(record_, columns_of(fees), saved) ? Kiv1400select_sql() : db::Check(true);
    modified_ = false;
    dialogs::inform(QStringLiteral("修 改 成 功"), this);
    if (again) return;
    // The boxes may not show what is stored: nothing more is saved from them.
    frame::show_ending(app::Ending::failure(again.outcome()), this);
    Cmd_confirm->setEnabled(false);
}

void KIV1400F1::exit_click() { frame::exit_button_handler(this, modified_, QStringLiteral("資 料 已 修 改 , 你 要 離 開 嗎 ?")); }

}  // namespace kiv::p1400
