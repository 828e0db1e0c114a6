/*
 * Checks the script that answers dialogs in place of a user. A test begins a script, queues
 * answers, shows boxes and then reads the faults, the places where queue and boxes did not fit.
 * Questions take answers from the queue in order, while boxes with only an OK button answer
 * themselves. test::Scripted wraps a script for other tests and turns what is wrong at its
 * destruction into test failures.
 */
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "support/scripted.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace kiv;
using dialogs::Answer;
using dialogs::Buttons;

namespace {

// expect is a part of the question's text, not the whole: 列印 fits 是否列印？.
struct Queued {
    Answer answer;
    const char* expect;
};

// The title is left unset, so the faults quote the default one. default_button counts from 0: 1 on
// a YesNo box is No.
dialogs::Message box(const char* text, Buttons buttons, int default_button = 0) {
    return {QString::fromUtf8(text), std::nullopt, dialogs::Icon::None, buttons, default_button};
}

}  // namespace

// What each box answers and what the script reports as wrong, for queues that fit
// the boxes and queues that do not.
TEST(DialogScript, QuestionsTakeTheQueueOkBoxesDoNotAndMisfitsAreFaults) {
    struct Case {
        const char* name;
        QList<Queued> queued;
        QList<dialogs::Message> boxes;
        QList<Answer> answers;
        QStringList faults;  // a part of each fault, in order
    };
    // A misfit does not stop the script. The answer queued for 是否刪除 is still given to 是否列印？, and
    // Yes is returned even from an OkCancel box that has no such button; the fault is the only
    // sign. An Ok queued for an OK box is left over, since such a box takes nothing from the
    // queue.
    const QList<Case> cases = {
        {"an information box before the question leaves the answer to the question",
         {{Answer::No, ""}},
         {box("存 檔 成 功", Buttons::Ok), box("是否列印？", Buttons::YesNo)},
         {Answer::Ok, Answer::No},
         {}},
        {"the expected text is a part of the question",
         {{Answer::Cancel, "列印"}, {Answer::Retry, ""}},
         {box("是否列印？", Buttons::YesNoCancel), box("磁碟未就緒", Buttons::RetryCancel)},
         {Answer::Cancel, Answer::Retry},
         {}},
        {"a question the queue does not reach takes its default button, and says so",
         {},
         {box("是否刪除？", Buttons::YesNo, 1)},
         {Answer::No},
         {"question \"是否刪除？\" (title \"Morvane\") found no queued answer and took its default button No"}},
        {"an answer taken by another question names both texts",
         {{Answer::Yes, "是否刪除"}},
         {box("是否列印？", Buttons::YesNo)},
         {Answer::Yes},
         {"answer Yes was queued for a box saying \"是否刪除\" but was taken by question \"是否列印？\""}},
        {"an answer the question has no button for",
         {{Answer::Yes, ""}},
         {box("是否繼續？", Buttons::OkCancel)},
         {Answer::Yes},
         {"answer Yes is no button of question \"是否繼續？\""}},
        {"an answer meant for an OK box is left over",
         {{Answer::Ok, "完成"}},
         {box("完成", Buttons::Ok)},
         {Answer::Ok},
         {"answer Ok was queued for a box saying \"完成\" but no question took it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs::script::begin();
        for (const Queued& q : c.queued) dialogs::script::queue(q.answer, QString::fromUtf8(q.expect));
        QList<Answer> got;
        for (const dialogs::Message& m : c.boxes) got << dialogs::show(m);
        const QStringList faults = dialogs::script::faults();
        EXPECT_EQ(got, c.answers);
        // Fatal, since the loop below uses positions in faults to index c.faults.
        ASSERT_EQ(faults.size(), c.faults.size()) << faults.join(QLatin1Char('\n')).toStdString();
        for (int i = 0; i < faults.size(); ++i)
            EXPECT_TRUE(faults[i].contains(c.faults[i])) << faults[i].toStdString() << "\nwanted: " << c.faults[i].toStdString();
        EXPECT_EQ(dialogs::script::shown().size(), c.boxes.size());  // every box is recorded, OK-only ones too
        dialogs::script::end();
    }
}

TEST(DialogScript, DefaultsAreNoFaultOnlyWhenTheTestSaysSo) {
    dialogs::script::begin();
    dialogs::script::answer_by_default();
    // Default button 1 is No, hence false. The question still counts as unanswered but is no
    // fault.
    EXPECT_FALSE(dialogs::ask_yes_no(QStringLiteral("是否刪除？"), std::nullopt, nullptr, 1));
    EXPECT_EQ(dialogs::script::unanswered_questions(), 1);
    EXPECT_TRUE(dialogs::script::faults().isEmpty());
    dialogs::script::end();
    // The next script is strict again.
    dialogs::script::begin();
    // With no default given, the first button, Yes, is taken. The leave to do so ended with the
    // earlier script, which makes it a fault.
    EXPECT_TRUE(dialogs::ask_yes_no(QStringLiteral("是否刪除？")));
    EXPECT_EQ(dialogs::script::faults().size(), 1);
    dialogs::script::end();
}

// The guard fails the test that left a question unanswered or an answer or path queued.
TEST(DialogScript, TheGuardFailsTheTestWithTheBoxTexts) {
    // The guard reports when it goes out of scope, so it lives inside the block whose failure the
    // macro awaits.
    EXPECT_NONFATAL_FAILURE(
        {
            test::Scripted script;
            dialogs::ask_yes_no(QStringLiteral("是否列印？"));
        },
        "\"是否列印？\" (title \"Morvane\") found no queued answer");
    EXPECT_NONFATAL_FAILURE(
        {
            test::Scripted script;
            dialogs::script::queue(Answer::No, QStringLiteral("是否列印"));
            dialogs::notify(QStringLiteral("存 檔 成 功"));
        },
        "answer No was queued for a box saying \"是否列印\" but no question took it");
    // A queued path is held to the same rule as an answer: left over, it fails the test.
    EXPECT_NONFATAL_FAILURE(
        {
            test::Scripted script;
            dialogs::file_script::queue(QStringLiteral("/tmp/a.xls"));
        },
        "file answer \"/tmp/a.xls\" was queued but no chooser took it");
    {  // a script that fits, and a test relying on defaults by name, pass
        test::Scripted script;
        dialogs::script::queue(Answer::No, QStringLiteral("是否列印"));
        // The notice in between must not use up the No meant for the question.
        dialogs::notify(QStringLiteral("存 檔 成 功"));
        EXPECT_FALSE(dialogs::ask_yes_no(QStringLiteral("是否列印？")));
        dialogs::file_script::queue(QStringLiteral("/tmp/a.xls"));
        EXPECT_EQ(dialogs::open_file(nullptr, {}, {}, {}), QStringLiteral("/tmp/a.xls"));
    }
    {
        test::Scripted script;
        script.answer_by_default();
        // Nothing is queued, so Yes comes from the default button, and the guard stays silent.
        EXPECT_TRUE(dialogs::ask_yes_no(QStringLiteral("是否列印？")));
    }
}
