// A multi-line box holds line feeds while the school row keeps CR LF; the
// serial frame's boxes take input by the serial chosen.
#include "support/scripted.h"
#include "ui/school_notes.h"
#include "ui/serial_frame.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QRadioButton>

using namespace kiv;

// A lone CR counts as one line break, as CR LF does, so "\r\n\r\n" shows as two breaks and not
// four.
TEST(NoteLines, TheRowKeepsCrLfAndTheBoxShowsLineFeeds) {
    struct Case {
        QString stored, shown;
    };
    const QList<Case> cases = {
        {QStringLiteral("一\r\n二\r\n"), QStringLiteral("一\n二\n")},
        {QStringLiteral("一\r二"), QStringLiteral("一\n二")},  // a lone CR from an old row
        {QStringLiteral("\r\n\r\n"), QStringLiteral("\n\n")},
        {QStringLiteral("無換行"), QStringLiteral("無換行")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(ui::shown_lines(c.stored), c.shown);
    }
    // Going from box to row and back must give the same text. The other direction does not hold: a
    // stored "一\r二" shows as "一\n二" and would be stored again as "一\r\n二".
    for (const QString& shown : {QStringLiteral("一\n二\n"), QStringLiteral("\n"), QStringLiteral("無換行")})
        EXPECT_EQ(ui::shown_lines(ui::stored_lines(shown)), shown);
    EXPECT_EQ(ui::stored_lines(QStringLiteral("一\n二")), QStringLiteral("一\r\n二"));
}

TEST(SerialFrameBoxes, EachChoiceOpensItsBoxesAndClearingOpensBothButTheComputers) {
    struct Case {
        const char* option;
        bool per_mode;
        bool prefix, number;  // enabled after the choice
    };
    // Without per_mode, the first three options open both boxes. With it, Option1 opens both,
    // Option2 only the prefix and Option3 neither. Opt_computer closes both either way.
    const QList<Case> cases = {
        {"Option1", false, true, true},        {"Option2", false, true, true},       {"Option3", false, true, true},
        {"Opt_computer", false, false, false}, {"Option1", true, true, true},        {"Option2", true, true, false},
        {"Option3", true, false, false},       {"Opt_computer", true, false, false},
    };
    test::Scripted scripted;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + (c.per_mode ? " per mode" : ""));
        QWidget window;
        auto* frame = new ui::SerialFrame(&window, 0, 0, {.warn_above = 0, .boxes_per_mode = c.per_mode});
        window.show();
        frame->findChild<QRadioButton*>(QLatin1String(c.option))->click();
        EXPECT_EQ(frame->T_abc->isEnabled(), c.prefix);
        EXPECT_EQ(frame->T_NUMBER->isEnabled(), c.number);
        // setText also works on a disabled box, so the number is there to be kept or emptied by
        // clear() whatever the choice was.
        frame->T_NUMBER->setText(QStringLiteral("12"));
        frame->clear();
        const bool computer = QLatin1String(c.option) == QLatin1String("Opt_computer");
        // After clear() the boxes no longer follow the mode: Option3 per mode goes from both
        // closed to both open, and its "12" stays. Under Opt_computer both remain closed and the
        // number is emptied.
        EXPECT_EQ(frame->T_abc->isEnabled(), !computer);
        EXPECT_EQ(frame->T_NUMBER->isEnabled(), !computer);
        EXPECT_EQ(frame->T_NUMBER->text(), computer ? QString() : QStringLiteral("12"));
    }
}
