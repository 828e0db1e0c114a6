#include "ui/listing_window.h"

#include "dialogs/message_box.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

namespace kiv::ui {

void empty_list(QComboBox* combo) {
    combo->clear();
    combo->setEditText(QString());
}

ProgramWindowSetup program_setup(const ListingWindowSetup& setup) {
    return {setup.form, ProgramFrame{"fra_00", setup.code, setup.title, {120, 60, 11400, 780}}, setup.keys};
}

QTabWidget* listing_tabs(QWidget* window, const ListingWindowSetup& setup) {
    return control<QTabWidget>(window, "SSTab1", 120, 960, 11400, setup.tabs_height);
}

ListingWindow::ListingWindow(QWidget* parent, const ListingWindowSetup& setup) : ProgramWindow(parent, program_setup(setup)) {
    fra_00 = frame_box();
    SSTab1 = listing_tabs(this, setup);
}

ListingWindow::~ListingWindow() = default;

void ListingWindow::build_totals(QWidget* page, int left, int top, const QString& figure) {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    Label9 = label(page, QStringLiteral("共"), left, top, 300, 300, {}, "Label9");
    Label11 = label(page, figure, left + 320, top, 900, 300, {.align = right}, "Label11");
    Label12 = label(page, QStringLiteral("筆  金額"), left + 1260, top, 1000, 300, {}, "Label12");
    Label14 = label(page, figure, left + 2260, top, 1500, 300, {.align = right}, "Label14");
    Line1 = control<QFrame>(page, "Line1", left + 320, top + 320, 900, 20);
    Line2 = control<QFrame>(page, "Line2", left + 2260, top + 320, 1500, 20);
    for (QFrame* l : {Line1, Line2}) l->setFrameShape(QFrame::HLine);
}

bool ListingWindow::may_leave(bool ask) {
    if (!ask || !modified_) return true;
    const QString question = QStringLiteral("資料已修改未儲存,你要離開嗎?");
    return dialogs::show({question, QString(), dialogs::Icon::None, dialogs::Buttons::YesNo}, this) == dialogs::Answer::Yes;
}

}  // namespace kiv::ui
