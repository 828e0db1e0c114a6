/*
 * Builds the window for the convenience-store fees, fills it from KIV2_School and writes it back
 * on confirm. The constructor wires the signals before it loads, so loaded values run through the
 * same handlers as typed ones, and it clears modified_ afterwards. Edits raise modified_, and a
 * changed item code also goes through clear_CVS_tiers, which resets the tiers that depend on it.
 * confirm_click tests the fields, looks the combination up in KIV12_CVS through check_CVS, and
 * only then runs the update. exit_click hands modified_ to the exit handler together with its
 * question.
 */
#include "kiv1410f1.h"

#include "app/frame.h"
#include "app/sql_messages.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "ui/build.h"
#include "ui/byte_limit.h"
#include "ui/caret_start.h"
#include "ui/form_keys.h"
#include "ui/ime.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

using kiv::ui::control;
using kiv::ui::label;

namespace {

const QString kNoSchool = QStringLiteral("                        查 無 資 料 ") + QStringLiteral("\r\r") +
                          QStringLiteral(" 請 先 到 學 校 基 本 資 料 設 定 新 增 資 料");
const QString kNoUnit =
    QStringLiteral(" 單 位 代 號(ATM) 為 0000 者") + QStringLiteral("\r\r") + QStringLiteral(" 無 法 委 託 超 商 ");

// Makes a one-line box of fixed height. Amounts and fees are right-aligned by default; the item
// codes pass false for right.
QLineEdit* field(QWidget* parent, const char* name, const QString& initial, int max_chars, int left, int top, int width,
                 bool right = true) {
    auto* f = control<QLineEdit>(parent, name, left, top, width, 330, initial);
    f->setMaxLength(max_chars);
    if (right) f->setAlignment(Qt::AlignRight);
    return f;
}

bool blank(const QLineEdit* f) { return f->text().trimmed().isEmpty(); }

// A fee or bound as it is compared and stored: the number when the field holds
// one, otherwise its text, which matches no reference row.
QVariant number_of(const QLineEdit* f) {
    const QString t = f->text().trimmed();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? QVariant(v) : QVariant(t);
}
// Relies on number_of storing a qint64. A blank box yields an empty text and so is not a number,
// and neither is "1x".
bool is_number(const QVariant& v) { return v.typeId() == QMetaType::LongLong; }

}  // namespace

Kiv1410F1::Kiv1410F1(QWidget* parent) : QWidget(parent) {
    kiv::ui::init_program_window(this, "Kiv1410F1");
    fra_main = kiv::ui::program_frame(this, "fra_main", QStringLiteral("程式代號 KIV1410"), QStringLiteral("設定超商手續費"), 240,
                                      120, 10320, 6360);

    IsUseCVSY = control<QRadioButton>(fra_main, "IsUseCVSY", 360, 900, 1200, 330, QStringLiteral("委託"));
    IsUseCVSN = control<QRadioButton>(fra_main, "IsUseCVSN", 1680, 900, 1500, 330, QStringLiteral("終止委託"));
    for (QRadioButton* o : {IsUseCVSY, IsUseCVSN}) o->setStyleSheet(QStringLiteral("color: #ff0000;"));
    // Set before the toggled signals are connected, so nothing reacts to it; the SetControls call
    // further down brings Frame1 into line.
    IsUseCVSN->setChecked(true);

    Frame1 = control<QGroupBox>(fra_main, "Frame1", 240, 1440, 9840, 3360, QStringLiteral("超商手續費"));

    // Columns of the tier rows.
    const int c_label = 240, c_item = 1680, c_low = 2580, c_to = 3540, c_high = 4500, c_text = 5520, c_fee = 7500, c_unit = 8160,
              c_giro_text = 8520;
    const kiv::ui::LabelStyle right{.align = Qt::AlignRight | Qt::AlignVCenter};
    label(Frame1, QStringLiteral("代收超商名稱"), c_label, 420, 1440, 330);
    txtCVSName = control<kiv::ui::CaretStartEdit>(Frame1, "txtCVSName", c_item, 420, 3300, 330, QStringLiteral("全家"));

    // The arrays run in parallel, with index i standing for tier i + 1. They hold the addresses of
    // the member pointers, so the loops below can assign the members while they build each row.
    const int rows[3] = {1140, 1860, 2580};
    QLineEdit** items[3] = {&txtCVSItem1, &txtCVSItem2, &txtCVSItem3};
    const char* item_names[3] = {"txtCVSItem1", "txtCVSItem2", "txtCVSItem3"};
    QLineEdit** payer[3] = {&txtCVSSmallUserFee, &txtCVSBtwnUserFee, &txtCVSExcdUserFee};
    const char* payer_names[3] = {"txtCVSSmallUserFee", "txtCVSBtwnUserFee", "txtCVSExcdUserFee"};
    QLineEdit** giro[3] = {&txtCVSSmallGiroFee, &txtCVSBtwnGiroFee, &txtCVSExcdGiroFee};
    const char* giro_names[3] = {"txtCVSSmallGiroFee", "txtCVSBtwnGiroFee", "txtCVSExcdGiroFee"};
    for (int i = 0; i < 3; ++i) {
        label(Frame1, QStringLiteral("代收項目代號"), c_label, rows[i], 1440, 330);
        *items[i] = field(Frame1, item_names[i], QString(), 3, c_item, rows[i], 720, false);
    }

    label(Frame1, QStringLiteral("未滿"), c_to, rows[0], 900, 330, right);
    // The upper limit on the first row repeats the lower bound of tier 2, and the lower limit on
    // the third row is the upper bound of tier 2 plus one. The starting texts 20001, 40000 and
    // 40001 already agree with that.
    txtCVSSmallamt2 = field(Frame1, "txtCVSSmallamt2", QStringLiteral("20001"), 5, c_high, rows[0], 900);
    txtCVSSmallamt = field(Frame1, "txtCVSSmallamt", QStringLiteral("20001"), 5, c_low, rows[1], 900);
    label(Frame1, QStringLiteral("元     至"), c_to, rows[1], 960, 330);
    txtCVSBtwnAmt = field(Frame1, "txtCVSBtwnAmt", QStringLiteral("40000"), 5, c_high, rows[1], 900);
    txtCVSBtwnAmt2 = field(Frame1, "txtCVSBtwnAmt2", QStringLiteral("40001"), 5, c_low, rows[2], 900);
    label(Frame1, QStringLiteral("元     至"), c_to, rows[2], 960, 330);
    Text1 = field(Frame1, "Text1", QStringLiteral("60000"), 5, c_high, rows[2], 900);
    // Disabled one by one, so they stay closed to typing even when SetControls enables Frame1
    // around them; their texts change only from code.
    for (QLineEdit* amount : {txtCVSSmallamt, txtCVSSmallamt2, txtCVSBtwnAmt, txtCVSBtwnAmt2, Text1}) amount->setEnabled(false);

    // The hidden account fees start at 10 and are still live data: loading fills them, check_CVS
    // compares them and confirm_click writes them. A reference row that differs only in a hidden
    // fee therefore does not match.
    for (int i = 0; i < 3; ++i) {
        label(Frame1, QStringLiteral("由繳款人負擔手續費"), c_text, rows[i], 1920, 330);
        *payer[i] = field(Frame1, payer_names[i], QStringLiteral("0"), 3, c_fee, rows[i], 600);
        label(Frame1, QStringLiteral("元"), c_unit, rows[i], 300, 330);
        // The school's share is kept as it stands and never shown.
        label(Frame1, QStringLiteral("由帳戶負擔手續費"), c_giro_text, rows[i], 1500, 330)->hide();
        *giro[i] = field(Frame1, giro_names[i], QStringLiteral("10"), 3, c_giro_text, rows[i], 600);
        (*giro[i])->hide();
        label(Frame1, QStringLiteral("元"), c_giro_text + 660, rows[i], 300, 330)->hide();
    }

    Cmd_confirm = kiv::ui::button(fra_main, "Cmd_confirm", QStringLiteral("確認 S"), 240, 5400, 1500, 495);
    Cmd_exit = kiv::ui::button(fra_main, "Cmd_exit", QStringLiteral("離開 E"), 8580, 5400, 1500, 495);
    connect(Cmd_confirm, &QPushButton::clicked, this, &Kiv1410F1::confirm_click);
    connect(Cmd_exit, &QPushButton::clicked, this, &Kiv1410F1::exit_click);

    // Field rules.
    auto set_modified = [this] { modified_ = true; };
    kiv::ui::hold_to_bytes(txtCVSName, 30, set_modified);
    // Any of the three codes runs the full clean-up, since emptying one affects the tiers after
    // it. modified_ is raised first and stays raised whatever the clean-up changes.
    for (QLineEdit* item : {txtCVSItem1, txtCVSItem2, txtCVSItem3})
        kiv::ui::hold_to_bytes(item, 3, [this] {
            modified_ = true;
            clear_CVS_tiers();
        });
    for (QLineEdit* f : {txtCVSSmallamt, txtCVSSmallamt2, txtCVSBtwnAmt, txtCVSBtwnAmt2, Text1, txtCVSSmallUserFee,
                         txtCVSBtwnUserFee, txtCVSExcdUserFee, txtCVSSmallGiroFee, txtCVSBtwnGiroFee, txtCVSExcdGiroFee})
        connect(f, &QLineEdit::textChanged, this, set_modified);
    // The copy goes one way, from the bound that is stored to the box that repeats it. Connected
    // before the load, it also follows the value read from the row.
    connect(txtCVSSmallamt, &QLineEdit::textChanged, txtCVSSmallamt2, &QLineEdit::setText);
    // Keeps the start of tier 3 one above the end of tier 2: 40000 gives 40001. A text that is no
    // whole number counts as 0 and shows 1. This box is for display and is not read on confirm.
    connect(txtCVSBtwnAmt, &QLineEdit::textChanged, this, [this](const QString& t) {
        bool ok = false;
        const qint64 v = t.trimmed().toLongLong(&ok);
        txtCVSBtwnAmt2->setText(QString::number((ok ? v : 0) + 1));
    });
    // toggled also fires when code changes the choice, so Frame1 follows a load as well. clicked
    // fires for the user's action and not for setChecked, so loading the choice does not count as
    // an edit.
    for (QRadioButton* o : {IsUseCVSY, IsUseCVSN}) {
        connect(o, &QRadioButton::toggled, this, &Kiv1410F1::SetControls);
        connect(o, &QRadioButton::clicked, this, set_modified);
    }

    kiv::ui::field_ime(txtCVSName, kiv::ui::Ime::On);
    // These boxes take digits, and the codes letters too, so they go through eventFilter. The
    // store name is left out and accepts any text.
    for (QLineEdit* f : {txtCVSItem1, txtCVSItem2, txtCVSItem3, txtCVSSmallUserFee, txtCVSBtwnUserFee, txtCVSExcdUserFee,
                         txtCVSSmallGiroFee, txtCVSBtwnGiroFee, txtCVSExcdGiroFee, txtCVSSmallamt, txtCVSBtwnAmt}) {
        kiv::ui::field_ime(f, kiv::ui::Ime::Off);
        f->installEventFilter(this);
    }

    const QList<QWidget*> order = {Cmd_confirm,       txtCVSItem1, txtCVSSmallUserFee, txtCVSItem2,
                                   txtCVSBtwnUserFee, txtCVSItem3, txtCVSExcdUserFee,  Cmd_exit,
                                   IsUseCVSY,         IsUseCVSN,   txtCVSName};
    // Links each widget to the next in the list; the call after the loop joins the store name back
    // to the confirm button and closes the ring.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    setTabOrder(order.back(), order.front());
    kiv::ui::install_form_keys(this, {.uppercase = false,
                                      .enter_tab = true,
                                      .filter = kiv::ui::CharFilter::None,
                                      .arrows_move = true,
                                      .enter_tab_enabled = {}});
    // Needed once by hand, because the button was checked before its signal was connected and a
    // load that fails early never reaches the call in Kiv1400select_sql.
    SetControls();

    // Loading.
    const int loaded = Kiv1400select_sql(QStringLiteral(
        "SELECT IsUseCVS, CVSName, CVSItem1, CVSItem2, CVSItem3, CVSSmallamt, CVSSmallUserFee, CVSSmallGiroFee, unitno, "
        "CVSBtwnAmt, CVSBtwnUserFee, CVSBtwnGiroFee, CVSExcdUserFee, CVSExcdGiroFee FROM KIV2_School"));
    // Filling the boxes has raised modified_ through the handlers above, so it is lowered once the
    // load succeeds; otherwise an untouched window would count as edited. Every result other than
    // 0 shows a message and goes on to Kiv0000P1, with -2 alone getting the text about the unit
    // code.
    if (loaded == 0) {
        modified_ = false;
    } else {
        kiv::dialogs::inform(loaded == -2 ? kNoUnit : kNoSchool, this);
        kiv::app::call_exe(this, QStringLiteral("Kiv0000P1"));
    }
    Cmd_confirm->setFocus();
}

// Only the first showing lowers modified_, which drops anything raised while the window was being
// set up. Later showings leave it alone, so edits made before the window was hidden still count.
void Kiv1410F1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_once_) {
        shown_once_ = true;
        modified_ = false;
    }
}

// Returning true swallows the key and false lets it through to the box. Only key presses are
// judged, and the cast to QKeyEvent depends on that test coming first.
bool Kiv1410F1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab and Delete are keys, not typed characters: they keep their effect.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Delete) return false;
    // Keys that produce no single character, such as the arrows, pass, and so do Ctrl and Alt
    // combinations. Pasted text is therefore not filtered here; a fee that is no number is caught
    // on confirm.
    if (key->text().size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    const QChar c = key->text().at(0);
    // Digits and Enter pass; Backspace does not (Delete, a key, still deletes).
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('\r')) return false;
    // Item codes hold letters as well ("6PA"); the clean-up turns them into capitals.
    const bool item = watched == txtCVSItem1 || watched == txtCVSItem2 || watched == txtCVSItem3;
    // The limit of 128 keeps out full-width and accented letters, which isLetter alone would
    // accept.
    if (item && c.unicode() < 128 && c.isLetter()) return false;
    // Whatever is left is dropped, for example a space, a minus sign or a decimal point, and
    // letters in the fee boxes.
    return true;
}

// Disabling the group box disables everything inside it. Enabling it again does not open the
// amount boxes, which were disabled individually.
void Kiv1410F1::SetControls() { Frame1->setEnabled(IsUseCVSY->isChecked()); }

// Returns 0 when the boxes are filled, -2 for unit code 0000, and -1 when the connection, the
// select or the row is lacking. No box is touched unless the result is 0.
int Kiv1410F1::Kiv1400select_sql(const QString& query) {
    kiv::db::Connection c;
    if (!c.is_open()) return -1;
    kiv::db::Outcome outcome;
    const auto rows = kiv::db::select(c, query, {}, &outcome);
    if (!outcome.ok || rows.isEmpty()) return -1;
    const QVariantMap& row = rows.first();
    auto text = [&row](const char* column) { return kiv::db::text(row.value(QLatin1String(column))); };
    // Null takes the given default, while a stored empty text is shown as it is.
    auto put = [&row](QLineEdit* f, const char* column, const QString& when_null) {
        const QVariant v = row.value(QLatin1String(column));
        f->setText(v.isNull() ? when_null : v.toString().trimmed());
    };

    if (text("unitno") == QLatin1String("0000")) return -2;
    if (kiv::db::number(row.value(QStringLiteral("IsUseCVS"))) != 0)
        IsUseCVSY->setChecked(true);
    else
        IsUseCVSN->setChecked(true);
    // Called directly because toggled is not emitted when the loaded choice is the one already
    // checked, as with a school that does not use stores.
    SetControls();
    // An empty stored name leaves the starting name in the box.
    if (!text("CVSName").isEmpty()) txtCVSName->setText(text("CVSName"));
    // Each tier in use: its code, then its fees and bounds ("0" and the initial bounds for Null).
    struct Loaded {
        QLineEdit* field;
        const char* column;
        const char* when_null;
    };
    const std::pair<Loaded, std::vector<Loaded>> tiers[] = {
        {{txtCVSItem1, "CVSItem1", ""},
         {{txtCVSSmallUserFee, "CVSSmallUserFee", "0"}, {txtCVSSmallGiroFee, "CVSSmallGiroFee", "0"}}},
        {{txtCVSItem2, "CVSItem2", ""},
         {{txtCVSBtwnUserFee, "CVSBtwnUserFee", "0"},
          {txtCVSBtwnGiroFee, "CVSBtwnGiroFee", "0"},
          {txtCVSSmallamt, "CVSSmallamt", "20001"},
          {txtCVSBtwnAmt, "CVSBtwnAmt", "40000"}}},
        {{txtCVSItem3, "CVSItem3", ""}, {{txtCVSExcdUserFee, "CVSExcdUserFee", "0"}, {txtCVSExcdGiroFee, "CVSExcdGiroFee", "0"}}},
    };
    // The code is set before its fees on purpose. Changing a code runs the clean-up, which puts
    // payer fees of tiers still blank at 0; with the fees set first, setting code 1 would wipe
    // them. Going from tier 1 to tier 3 lets every tier fill its own fees after the last reset
    // that could reach them. A tier without a code keeps what the window shows.
    for (const auto& [code, values] : tiers) {
        if (text(code.column).isEmpty()) continue;
        code.field->setText(text(code.column));
        for (const Loaded& v : values) put(v.field, v.column, QLatin1String(v.when_null));
    }
    return 0;
}

// Keeps the tiers gapless: a blank code clears the codes after it and puts the payer fees from its
// own tier onward at 0. Emptying code 1 with all three filled clears codes 2 and 3 and zeroes
// three fees; emptying code 3 zeroes one. The hidden account fees and the bounds are left as they
// are.
void Kiv1410F1::clear_CVS_tiers() {
    // The texts set below can call this method again through the item handlers. The flag ends such
    // a nested call at once, and it must be lowered on the way out or no later edit would be
    // tidied.
    if (cleaning_) return;
    cleaning_ = true;
    const QString zero = QStringLiteral("0");
    if (blank(txtCVSItem1)) {
        txtCVSItem2->clear();
        txtCVSItem3->clear();
        for (QLineEdit* fee : {txtCVSSmallUserFee, txtCVSBtwnUserFee, txtCVSExcdUserFee}) fee->setText(zero);
    } else if (blank(txtCVSItem2)) {
        txtCVSItem3->clear();
        for (QLineEdit* fee : {txtCVSBtwnUserFee, txtCVSExcdUserFee}) fee->setText(zero);
    } else if (blank(txtCVSItem3)) {
        txtCVSExcdUserFee->setText(zero);
    }
    for (QLineEdit* item : {txtCVSItem1, txtCVSItem2, txtCVSItem3}) {
        const QString tidy = item->text().trimmed().toUpper();
        // Written only when different, as setText moves the caret to the end: "6pa" becomes "6PA",
        // while "6PA" is left alone.
        if (tidy != item->text()) item->setText(tidy);
    }
    cleaning_ = false;
}

// True means at least one row was found. A fault shows its own reason here and then returns false,
// the same value as no match.
bool Kiv1410F1::Kiv1401select(const QString& query, const QVariantList& params) {
    kiv::db::Connection c;
    if (!c.is_open()) {
        kiv::dialogs::inform(c.error_text(), this);
        return false;
    }
    kiv::db::Outcome outcome;
    const auto rows = kiv::db::select(c, query, params, &outcome);
    if (!outcome.ok) {
        kiv::dialogs::inform(outcome.description, this);
        return false;
    }
    return !rows.isEmpty();
}

// Without store use there is nothing to compare, so no query runs. Otherwise a single row of
// KIV12_CVS has to agree with all filled tiers at once; a blank tier adds no condition.
// confirm_click has already refused a blank first code, so from there the query always has a WHERE
// part.
bool Kiv1410F1::check_CVS() {
    if (IsUseCVSN->isChecked()) return true;
    QStringList conditions;
    QVariantList params;
    auto add = [&](const char* column, const QVariant& value) {
        conditions << QLatin1String(column) + QStringLiteral(" = ?");
        params << value;
    };
    if (!blank(txtCVSItem1)) {
        add("CVSItem1", txtCVSItem1->text().trimmed());
        add("CVSSmallUserFee", number_of(txtCVSSmallUserFee));
        add("CVSSmallGiroFee", number_of(txtCVSSmallGiroFee));
    }
    if (!blank(txtCVSItem2)) {
        add("CVSItem2", txtCVSItem2->text().trimmed());
        add("CVSBtwnUserFee", number_of(txtCVSBtwnUserFee));
        add("CVSBtwnGiroFee", number_of(txtCVSBtwnGiroFee));
        add("CVSSmallamt", number_of(txtCVSSmallamt));
        add("CVSBtwnAmt", number_of(txtCVSBtwnAmt));
    }
    if (!blank(txtCVSItem3)) {
        add("CVSItem3", txtCVSItem3->text().trimmed());
        add("CVSExcdUserFee", number_of(txtCVSExcdUserFee));
        add("CVSExcdGiroFee", number_of(txtCVSExcdGiroFee));
    }
    QString query = QStringLiteral("SELECT CVSNo FROM KIV12_CVS");
    if (!conditions.isEmpty()) query += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return Kiv1401select(query, params);
}

// The tests run from the cheapest to the database lookup, and the first failure shows its message
// and returns with nothing written. modified_ then stays as it was, so the edits still count as
// unsaved.
void Kiv1410F1::confirm_click() {
    const bool use = IsUseCVSY->isChecked();
    if (use) {
        if (blank(txtCVSItem1)) {
            kiv::dialogs::inform(QStringLiteral("必 須 設 定 代 收 項 目 代 號"), this);
            txtCVSItem1->setFocus();
            return;
        }
        if (!blank(txtCVSItem3) && blank(txtCVSItem2)) {
            kiv::dialogs::inform(QStringLiteral("必 須 設 定 第 二 組 代 收 項 目 代 號"), this);
            txtCVSItem2->setFocus();
            return;
        }
    }
    // Tier 3 needs tier 2. With stores in use a gap was refused above; with them ended it is not,
    // and a lone third code is then stored as an unused tier.
    const bool tier2 = !blank(txtCVSItem2);
    const bool tier3 = tier2 && !blank(txtCVSItem3);
    if (tier2) {
        if (blank(txtCVSSmallamt) || blank(txtCVSBtwnAmt)) {
            kiv::dialogs::inform(QStringLiteral(" 必 須 設 定 區 間 金 額 "), this);
            return;
        }
        // Text is ruled out before the comparison, and equal bounds are allowed: 20001 to 20001
        // passes, 20001 to 20000 does not.
        const QVariant low = number_of(txtCVSSmallamt), high = number_of(txtCVSBtwnAmt);
        if (!(is_number(low) && is_number(high) && high.toLongLong() >= low.toLongLong())) {
            kiv::dialogs::inform(QStringLiteral("區 間 上 限 金 額 必 須 大 於 或 等 於 區 間 下 限 金 額"), this);
            return;
        }
    }
    if (!check_CVS()) {
        kiv::dialogs::inform(QStringLiteral("設 定 錯 誤 , 請 參 考 相 關 文 件 設 定"), this);
        return;
    }

    const QVariant null;
    // The values are bound by position, so their order has to follow the SET list of the update
    // below. The lower bound is written even when tier 2 is unused.
    QVariantList values = {use,
                           txtCVSName->text().trimmed(),
                           txtCVSItem1->text().trimmed().toUpper(),
                           number_of(txtCVSSmallUserFee),
                           number_of(txtCVSSmallGiroFee),
                           number_of(txtCVSSmallamt)};
    if (tier2) {
        values << txtCVSItem2->text().trimmed().toUpper() << number_of(txtCVSBtwnAmt) << number_of(txtCVSBtwnUserFee)
               << number_of(txtCVSBtwnGiroFee);
    } else {
        values << QString() << null << null << null;
    }
    // The top amount is the constant 60000, the same figure Text1 shows, but it is not read from
    // that box. Without tier 3 it is cleared along with the fees.
    if (tier3) {
        values << txtCVSItem3->text().trimmed().toUpper() << number_of(txtCVSExcdUserFee) << number_of(txtCVSExcdGiroFee)
               << 60000;
    } else {
        values << QString() << null << null << null;
    }
    // A fee or bound without a number is refused rather than written into a number column.
    for (int i : {3, 4, 5, 7, 8, 9, 11, 12}) {
        if (!values[i].isNull() && !is_number(values[i])) {
            kiv::dialogs::inform(QStringLiteral("錯誤:資料類型不符合"), this);
            return;
        }
    }
    const bool ok = kiv::app::exe_sql(
        QStringLiteral("UPDATE KIV2_School SET IsUseCVS = ?, CVSName = ?, CVSItem1 = ?, CVSSmallUserFee = ?, "
                       "CVSSmallGiroFee = ?, CVSSmallamt = ?, CVSItem2 = ?, CVSBtwnAmt = ?, CVSBtwnUserFee = ?, "
                       "CVSBtwnGiroFee = ?, CVSItem3 = ?, CVSExcdUserFee = ?, CVSExcdGiroFee = ?, CVSMaxAmt = ?"),
        values, this);
    // A failed update leaves modified_ raised, so the window still counts as holding unsaved
    // edits; it is lowered only after the write went through.
    if (!ok) return;
    modified_ = false;
    kiv::dialogs::inform(QStringLiteral("修 改 成 功"), this);
}

// The question goes along with the flag, and the window itself decides nothing about closing.
void Kiv1410F1::exit_click() {
    kiv::app::exit_button_handler(this, modified_, QStringLiteral("資 料 已 修 改 , 你 要 離 開 嗎 ?"));
}
