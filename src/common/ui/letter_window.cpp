#include "ui/letter_window.h"

#include "app/frame.h"
#include "app/ming_faces.h"
#include "dialogs/message_box.h"
#include "ui/build.h"
#include "ui/form_keys.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace kiv::ui {

LetterWindow letter_window(QWidget* window, const char* form_name, const LetterCaptions& captions,
                           std::function<QString()> open) {
    LetterWindow w;
    init_program_window(window, form_name);
    FrameLabels names;
    names.caption_object = "lbl_00";
    names.name_object = "lbl_01";
    names.name = {1260, 360, 6000, 300};
    w.frame = program_frame(window, "fra_00", QStringLiteral("程式代號 KIV") + captions.code, captions.title, 120, 60, 14880, 780,
                            names);
    if (QLabel* title = frame_labels(w.frame).second) {
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
    }
    w.notice = label(window, QStringLiteral("本功能須配合 Word 才可使用"), 3000, 1800, 9000, 600,
                     {.red = true, .align = Qt::AlignCenter}, "Label2");
    w.notice->setStyleSheet(QStringLiteral("QLabel { color: red; background: yellow; }"));
    w.notice->setFont(app::ming_font(19.5));  // no Kai face is installed; the Ming face stands in
    w.print = button(window, "cmd_print", captions.print, 5400, 3600, 4200, 900);
    w.print->setFont(app::ming_font(13.5, true));
    w.exit_frame = control<QGroupBox>(window, "fra_04", 120, 9000, 14880, 900);
    w.exit = button(w.exit_frame, "cmd_exit", captions.exit, 13200, 240, 1300, 450);

    QObject::connect(w.print, &QPushButton::clicked, window, [window, open = std::move(open)] {
        const QString reason = open();
        if (reason.isEmpty()) return;
        dialogs::inform(reason, window);
        dialogs::inform(QStringLiteral("必須安裝Word 才能使用"), window);
    });
    QObject::connect(w.exit, &QPushButton::clicked, window,
                     [window] { app::call_exe(window, QStringLiteral("Kiv0000P1"), {.starter = app::Starter::EndOnError}); });
    install_form_keys(window);
    return w;
}

}  // namespace kiv::ui
