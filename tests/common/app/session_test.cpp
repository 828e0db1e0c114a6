/*
 * Checks that a slash-separated start argument fills the process-wide session, and that paths are
 * derived from the program folder and matched to names on disk.
 */
#include "app/session.h"
#include "app/paths.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using kiv::app::get_command;
using kiv::app::session;

// When ok is false, the last three fields are not compared.
struct CommandCase {
    const char* text;
    bool ok;
    const char* id;
    const char* password;
    const char* rights;
};

// Found by argument-dependent lookup, so it must stay in the namespace of CommandCase; without it
// a failing case prints as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class GetCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(GetCommand, ParsesUserArguments) {
    const auto& c = GetParam();
    // The session outlives each case, so values left by an earlier one could otherwise satisfy the
    // checks below.
    kiv::app::session() = {};
    EXPECT_EQ(get_command(QString::fromUtf8(c.text)), c.ok);
    // Refused text is recorded whole too.
    EXPECT_EQ(session().command_line, QString::fromUtf8(c.text));
    if (c.ok) {
        EXPECT_EQ(session().user_id, QString::fromUtf8(c.id));
        EXPECT_EQ(session().password, QString::fromUtf8(c.password));
        EXPECT_EQ(session().rights, QString::fromUtf8(c.rights));
    }
}

// Two slashes are the least accepted: a third ends the rights, so "2/tail/x" gives "2", while
// empty parts and a leading space are kept.
INSTANTIATE_TEST_SUITE_P(Cases, GetCommand,
                         ::testing::Values(CommandCase{"ABC123/secret/2", true, "ABC123", "secret", "2"},
                                           CommandCase{"ABC123/secret/2/tail/x", true, "ABC123", "secret", "2"},
                                           CommandCase{"//", true, "", "", ""}, CommandCase{" A1/pw/1", true, " A1", "pw", "1"},
                                           CommandCase{"no-slash", false, "", "", ""},
                                           CommandCase{"one/slash", false, "", "", ""}, CommandCase{"", false, "", "", ""}));

TEST(Paths, RootIsTheProgramFolderWithoutItsLastFourCharacters) {
    EXPECT_EQ(kiv::app::root_of_program_dir(QStringLiteral("/opt/school/exe")), QStringLiteral("/opt/school"));
    // Cutting four characters with the closing slash still on would leave "/opt/school/".
    EXPECT_EQ(kiv::app::root_of_program_dir(QStringLiteral("/opt/school/EXE/")), QStringLiteral("/opt/school"));
}

TEST(Paths, NamesInsideTheRootResolveWithoutRegardToCase) {
    kiv::test::TempRoot root;
    root.write(QStringLiteral("rpt/rep_2900.TXT"), "x");
    EXPECT_EQ(kiv::app::root_path(QStringLiteral("RPT/rep_2900.txt")), root.file(QStringLiteral("rpt/rep_2900.TXT")));
    // A missing name is kept as given, so it can be created.
    EXPECT_EQ(kiv::app::root_path(QStringLiteral("rpt/new.TXT")), root.file(QStringLiteral("rpt/new.TXT")));
}
