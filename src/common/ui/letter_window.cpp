#include "ui/letter_window.h"

#include "app/ming_faces.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "ui/build.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace kiv::ui {

namespace {

ProgramWindowSetup letter_setup(const char* form_name, const LetterCaptions& captions) {
    FrameLabels names;
    names.caption_object = "lbl_00";
    names.name_object = "lbl_01";
    names.name = {1260, 360, 6000, 300};
    return {form_name,
            ProgramFrame{"fra_00", QStringLiteral("程式代號 KIV") + captions.code, captions.title, {120, 60, 14880, 780}, names}};
}

}  // namespace

LetterWindow::LetterWindow(QWidget* parent, const char* form_name, const LetterCaptions& captions, std::function<QString()> open)
    : ProgramWindow(parent, letter_setup(form_name, captions)), open_(std::move(open)) {
    fra_00 = frame_box();
    if (QLabel* title = frame_labels(fra_00).second) {
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
    }
    Label2 = label(this, QStringLiteral("本功能須配合 Word 才可使用"), 3000, 1800, 9000, 600,
                   {.red = true, .align = Qt::AlignCenter}, "Label2");
    Label2->setStyleSheet(QStringLiteral("QLabel { color: red; background: yellow; }"));
    Label2->setFont(app::ming_font(19.5));  // no Kai face is installed; the Ming face stands in
    cmd_print = button(this, "cmd_print", captions.print, 5400, 3600, 4200, 900);
    cmd_print->setFont(app::ming_font(13.5, true));
    fra_04 = control<QGroupBox>(this, "fra_04", 120, 9000, 14880, 900);
    cmd_exit = button(fra_04, "cmd_exit", captions.exit, 13200, 240, 1300, 450);

    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });
    connect(cmd_exit, &QPushButton::clicked, this,
            [this] { frame::call_exe(this, QStringLiteral("Kiv0000P1"), {.starter = frame::Starter::EndOnError}); });
}

LetterWindow::~LetterWindow() = default;

void LetterWindow::cmd_print_Click() {
    const QString reason = open_();
    if (reason.isEmpty()) return;
    dialogs::inform(reason, this);
    dialogs::inform(QStringLiteral("必須安裝Word 才能使用"), this);
}

}  // namespace kiv::ui
