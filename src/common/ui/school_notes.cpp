#include "ui/school_notes.h"

#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/show_ending.h"
#include "slips/school_notes.h"
#include "ui/build.h"
#include "ui/form_keys.h"
#include "ui/ime.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace kiv::ui {

namespace {

const QString kStored = QStringLiteral("存 檔 成 功");
const QString kFirstTerm = QStringLiteral("一");

QLineEdit* box(QWidget* page, const char* name, const QRect& r) {
    return control<QLineEdit>(page, name, r.x(), r.y(), r.width(), r.height());
}
QRadioButton* option(QWidget* page, const char* name, const QRect& r, const QString& caption) {
    return control<QRadioButton>(page, name, r.x(), r.y(), r.width(), r.height(), caption);
}
void caption(QWidget* page, const QString& text, const QRect& r) { label(page, text, r.x(), r.y(), r.width(), r.height()); }

}  // namespace

QString stored_lines(const QString& shown) { return QString(shown).replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }

QString shown_lines(const QString& stored) {
    return QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

ReceiptTitles receipt_titles(QWidget* page, const QRect& r) {
    ReceiptTitles t;
    t.Frame_kiv = control<QGroupBox>(page, "Frame_kiv", r.x(), r.y(), r.width(), r.height(), QStringLiteral("收據聯"));
    label(t.Frame_kiv, QStringLiteral("收據聯標題"), 120, 420, 1300);
    t.T_Title_kiv = control<QLineEdit>(t.Frame_kiv, "T_Title_kiv", 1450, 390, 1800, 330);
    label(t.Frame_kiv, QStringLiteral("第二聯"), 3500, 420, 900);
    t.T_second_kiv = control<QLineEdit>(t.Frame_kiv, "T_second_kiv", 4400, 390, 2400, 330);
    label(t.Frame_kiv, QStringLiteral("第三聯"), 7000, 420, 900);
    t.T_third_kiv = control<QLineEdit>(t.Frame_kiv, "T_third_kiv", 7900, 390, 2400, 330);
    return t;
}

SchoolNotesTab::SchoolNotesTab(QWidget* window, QWidget* page, SchoolNotesOptions options)
    : QObject(page), window_(window), options_(std::move(options)) {
    const SchoolNotesLayout& l = options_.layout;
    caption(page, QStringLiteral("空白表單年度"), l.year_label);
    Txt_Annual = box(page, "Txt_Annual", l.year);
    Opt_Term1 = option(page, "Opt_Term1", l.term1, QStringLiteral("第一學期"));
    Opt_Term2 = option(page, "Opt_Term2", l.term2, QStringLiteral("第二學期"));
    caption(page, QStringLiteral("學費之公文依據"), l.basis_label);
    Txt_PayBasis = box(page, "Txt_PayBasis", l.basis);
    caption(page, options_.note_caption, l.note_label);
    note = control<QPlainTextEdit>(page, options_.note_name, l.note.x(), l.note.y(), l.note.width(), l.note.height());
    if (options_.box_lengths) {
        Txt_Annual->setMaxLength(8);
        Txt_PayBasis->setMaxLength(80);
    }
    if (options_.titles) titles = receipt_titles(page, l.titles);
    Cmd_confirm = button(page, "Cmd_confirm", QStringLiteral("確認 S"), l.confirm.x(), l.confirm.y(), l.confirm.width(),
                         l.confirm.height());
    Cmd_exit2 = button(page, "Cmd_exit2", QStringLiteral("離開 E"), l.exit.x(), l.exit.y(), l.exit.width(), l.exit.height());

    const auto mark = [this] { modified_ = true; };
    hold_to_bytes(Txt_Annual, 8, LimitUnit::Bytes, mark);
    hold_to_bytes(Txt_PayBasis, 80, LimitUnit::Bytes, mark);
    hold_to_bytes(note, options_.note_limit, options_.note_unit, mark);
    QList<QWidget*> ime{Txt_Annual, Txt_PayBasis, note};
    if (options_.titles) {
        hold_to_bytes(titles.T_Title_kiv, 8, LimitUnit::Bytes, mark);
        hold_to_bytes(titles.T_second_kiv, 10, LimitUnit::Bytes, mark);
        hold_to_bytes(titles.T_third_kiv, 10, LimitUnit::Bytes, mark);
        ime << titles.T_Title_kiv << titles.T_second_kiv << titles.T_third_kiv;
    }
    for (QRadioButton* o : {Opt_Term1, Opt_Term2}) connect(o, &QRadioButton::clicked, this, mark);
    for (QWidget* w : ime) field_ime(w, Ime::On);
    enter_next(Txt_Annual);
    enter_next(Txt_PayBasis);

    connect(Cmd_confirm, &QPushButton::clicked, this, [this] { options_.confirm ? options_.confirm() : store(); });
    connect(Cmd_exit2, &QPushButton::clicked, this,
            [this] { frame::exit_button_handler(window_, modified_, options_.leave_question); });
}

const slips::SchoolTexts& SchoolNotesTab::load() {
    school_ = slips::load_school_texts();
    read_ = school_.read.ok;
    if (!read_) {
        Txt_Annual->clear();
        Txt_PayBasis->clear();
        note->clear();
        frame::show_ending(app::Ending::told(school_.read, slips::kDbError), window_);
        return school_;
    }
    if (!school_.found) {
        show_none();
        return school_;
    }
    show_texts({school_.annual, school_.term, school_.pay_basis, school_.giro_note});
    if (options_.titles) {
        titles.T_Title_kiv->setText(school_.title);
        titles.T_second_kiv->setText(school_.second);
        titles.T_third_kiv->setText(school_.third);
    }
    record_ = slips::school_record(school_.row, fields(), held());
    return school_;
}

QList<std::pair<QString, QString>> SchoolNotesTab::fields() const {
    QList<std::pair<QString, QString>> f = {{QStringLiteral("Annual"), QStringLiteral("空白表單年度")},
                                            {QStringLiteral("Term"), QStringLiteral("學期")},
                                            {QStringLiteral("PayBasis"), QStringLiteral("學費之公文依據")},
                                            {QStringLiteral("GiroNote"), options_.note_caption}};
    if (options_.titles)
        f << std::pair{QStringLiteral("Title_kiv"), QStringLiteral("收據聯標題")}
          << std::pair{QStringLiteral("second_kiv"), QStringLiteral("第二聯")}
          << std::pair{QStringLiteral("third_kiv"), QStringLiteral("第三聯")};
    return f;
}

QVariantMap SchoolNotesTab::held() const {
    const NoteTexts t = typed();
    QVariantMap m = {{QStringLiteral("Annual"), t.annual},
                     {QStringLiteral("Term"), t.term},
                     {QStringLiteral("PayBasis"), t.pay_basis},
                     {QStringLiteral("GiroNote"), t.note}};
    if (options_.titles) {
        m.insert(QStringLiteral("Title_kiv"), titles.T_Title_kiv->text());
        m.insert(QStringLiteral("second_kiv"), titles.T_second_kiv->text());
        m.insert(QStringLiteral("third_kiv"), titles.T_third_kiv->text());
    }
    return m;
}

void SchoolNotesTab::show_texts(const NoteTexts& t) {
    Txt_Annual->setText(t.annual);
    (t.term == kFirstTerm ? Opt_Term1 : Opt_Term2)->setChecked(true);
    Txt_PayBasis->setText(t.pay_basis);
    note->setPlainText(shown_lines(t.note));
}

NoteTexts SchoolNotesTab::typed() const {
    return {Txt_Annual->text(), Opt_Term1->isChecked() ? kFirstTerm : QStringLiteral("二"), Txt_PayBasis->text(),
            stored_lines(note->toPlainText())};
}

void SchoolNotesTab::show_none() {
    Txt_Annual->clear();
    Txt_PayBasis->clear();
    note->clear();
    dialogs::inform(options_.no_school_load, window_);
}

void SchoolNotesTab::store() {
    if (!read_) {
        dialogs::inform(slips::kDbError, window_);
        return;
    }
    if (!school_.found) {
        dialogs::inform(options_.no_school_store, window_);
        return;
    }
    const QVariantMap now = held();
    const db::Guarded g = slips::store_school_notes(record_, now);
    if (g.failed()) return frame::show_ending(app::Ending::told(g.outcome), window_);
    if (g.refused()) return frame::show_ending(app::Ending::changed_since_read(g.changed), window_);
    if (db::keep_stored(record_, now, g)) {
        load();  // another program's value kept over one the tab only showed: the tab shows what is stored
    } else {
        const NoteTexts typed_texts = typed();
        school_.annual = typed_texts.annual;
        school_.term = typed_texts.term;
        school_.pay_basis = typed_texts.pay_basis;
        school_.giro_note = typed_texts.note;
        if (options_.titles) {
            school_.title = titles.T_Title_kiv->text();
            school_.second = titles.T_second_kiv->text();
            school_.third = titles.T_third_kiv->text();
        }
    }
    modified_ = false;
    dialogs::inform(kStored, window_);
}

}  // namespace kiv::ui
