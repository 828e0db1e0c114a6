// Every "..." of the suite that names a file, against one rule: a file the
// program writes (exports, the media file, the graduates' workbook) may be a
// new name; a file it reads (imports, restores, pictures, logs) must exist.

#include "KIV1100F1.h"
#include "KIV1200F1.h"
#include "KIV2400F1.h"
#include "KIV2600F1.h"
#include "KIV2700F1.h"
#include "KIV3700F1.h"
#include "KIV6100F1.h"
#include "KIV6300F1.h"
#include "KIV6400F1.h"
#include "KIV6600F1.h"

#include "dialogs/file_dialogs.h"
#include "support/scenario.h"
#include "support/seed.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <functional>

using namespace kiv;
using dialogs::FileUse;

namespace {

// Opens each window of a table, presses its browse button with a cancelled answer waiting, and
// compares the use the chooser was asked for with the one the table expects. The recorder in
// file_script is shared between the rows, so each row restarts it before opening its window and is
// judged by its own click.
class FileChoosers : public test::Scenario {
public:
    using Scenario::open;
};

TEST_F(FileChoosers, AFileToBeWrittenMayBeNewAFileToBeReadMustExist) {
    test::seed_school();
    struct Case {
        const char* what;
        std::function<void(FileChoosers&)> open;
        const char* radio;  // chosen first; none when null
        const char* button;
        FileUse use;
    };
    // The null pointer only carries a type, which decltype turns into the window class, so nothing
    // is built until a row runs. The call goes through a FileChoosers reference, where a protected
    // open would not compile, hence the fixture's public using.
    auto opens = [](auto* tag) {
        using W = std::remove_pointer_t<decltype(tag)>;
        return [](FileChoosers& s) { s.open<W>(); };
    };
    const Case cases[] = {
        {"1100 school picture", opens((p1100::KIV1100F1*)nullptr), nullptr, "Cmd_showpath", FileUse::Read},
        {"1200 student export", opens((p1200::KIV1200F1*)nullptr), nullptr, "Cmd_showfile", FileUse::WriteProgramAsks},
        {"2400 media file", opens((p2400::KIV2400F1*)nullptr), nullptr, "Cmd_showpath", FileUse::Write},
        {"2600 workbook", opens((p2600::KIV2600F1*)nullptr), nullptr, "CommandBrowser", FileUse::WriteProgramAsks},
        {"2700 result file", opens((p2700::KIV2700F1*)nullptr), nullptr, "Cmd_showpath", FileUse::Read},
        {"3700 counter file", opens((p3700::KIV3700F1*)nullptr), nullptr, "Cmd_showfile", FileUse::Read},
        {"6100 import", opens((p6100::KIV6100F1*)nullptr), "Opt1", "Cmd_showfile", FileUse::Read},
        {"6100 export", opens((p6100::KIV6100F1*)nullptr), "Opt2", "Cmd_showfile", FileUse::WriteProgramAsks},
        {"6300 restore", opens((p6300::KIV6300F1*)nullptr), nullptr, "Cmd_showfile", FileUse::Read},
        {"6400 graduates' workbook", opens((p6400::KIV6400F1*)nullptr), nullptr, "Cmd_showfile1", FileUse::WriteProgramAsks},
        {"6400 re-class file", opens((p6400::KIV6400F1*)nullptr), nullptr, "Cmd_showfile2", FileUse::Read},
        {"6600 old database", opens((p6600::KIV6600F1*)nullptr), nullptr, "Cmd_showfile", FileUse::Read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs::file_script::begin();
        c.open(*this);
        // 6100 has one browse button for both directions: Opt1 must give Read and Opt2
        // WriteProgramAsks, so the choice has to precede the click.
        if (c.radio) f<QRadioButton>(c.radio)->setChecked(true);
        auto* button = f<QAbstractButton>(c.button);
        ASSERT_NE(button, nullptr);
        dialogs::file_script::queue(QString());  // the chooser is cancelled
        button->click();
        QApplication::processEvents();
        // Without this, last_use would be compared though no chooser had opened. A failure here
        // ends the whole test, while a wrong use on the next line lets the remaining rows run.
        ASSERT_TRUE(dialogs::file_script::asked_file());
        EXPECT_EQ(dialogs::file_script::last_use(), c.use);
    }
}

}  // namespace
