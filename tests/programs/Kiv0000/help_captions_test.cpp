// Every text a help page quotes in 「」 is one the clerk meets: a caption of the
// page's window (built offscreen), a text of the program's sources or of the shared
// code they include (its messages), a menu item, or a button of the message boxes.
#include "Kiv001.h"
#include "help_sources.h"

#include "KIV1100F1.h"
#include "KIV1200F1.h"
#include "KIV1300F1.h"
#include "KIV1400F1.h"
#include "KIV1500F1.h"
#include "KIV1600F1.h"
#include "KIV1700F1.h"
#include "KIV1800F1.h"
#include "KIV1900F1.h"
#include "KIV1A00F1.h"
#include "KIV2100F1.h"
#include "KIV2200F1.h"
#include "KIV2210F1.h"
#include "KIV2300F1.h"
#include "KIV2310F1.h"
#include "KIV2320F1.h"
#include "KIV2400F1.h"
#include "KIV2500F1.h"
#include "KIV2600F1.h"
#include "KIV2700F1.h"
#include "KIV2710F1.h"
#include "KIV2800F1.h"
#include "KIV2900F1.h"
#include "KIV3100F1.h"
#include "KIV3500F1.h"
#include "KIV3600F1.h"
#include "KIV3700F1.h"
#include "KIV3800F1.h"
#include "KIV3900F1.h"
#include "KIV4100F1.h"
#include "KIV4200F1.h"
#include "KIV5100F1.h"
#include "KIV5200F1.h"
#include "KIV5300F1.h"
#include "KIV6100F1.h"
#include "KIV6110F1.h"
#include "KIV6200F1.h"
#include "KIV6300F1.h"
#include "KIV6400F1.h"
#include "KIV6500F1.h"
#include "KIV6600F1.h"
#include "KIV6700F1.h"
#include "KIV6800F1.h"
#include "KIV6900F1.h"
#include "KIV_StatalF1.h"
#include "KIV_chgaccF1.h"
#include "Kiv1410F1.h"

#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/users.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <algorithm>
#include <memory>

using namespace kiv;

namespace {

// Words a page writes in a quoted message where the program puts a value.
const QSet<QString> kPlaceholders = {QStringLiteral("N"),    QStringLiteral("n"),    QStringLiteral("g"),
                                     QStringLiteral("c"),    QStringLiteral("s"),    QStringLiteral("某"),
                                     QStringLiteral("姓名"), QStringLiteral("路徑"), QStringLiteral("欄位")};

// The message boxes' own buttons.
const QStringList kBoxButtons = {QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("確定"), QStringLiteral("取消")};

// As compared: no blanks of any width, no accelerator marks.
QString bare(QString s) {
    // Both the collected texts and the quotes pass through here, so a change keeps the two sides
    // comparable: "查詢 &Q" and "查詢 Q" both become "查詢Q".
    s.remove(QLatin1Char('&'));
    s.removeIf([](QChar c) { return c.isSpace(); });
    return s;
}

// A text as the clerk may quote it: whole, line by line, and without a key suffix ("查詢 Q").
void add_text(QSet<QString>& texts, const QString& text) {
    static const QRegularExpression lines(QStringLiteral("[\\r\\n]+"));
    // The suffix needs a blank before its single capital, so a text that is just "Q" keeps it.
    static const QRegularExpression key(QStringLiteral("\\s+&?[A-Z]$"));
    // The whole text joins its lines, since bare() drops the breaks too: "檔 案 不 符\r\n\r\n請 確 認"
    // gives "檔案不符請確認", "檔案不符" and "請確認". A one-line text comes up twice, which the set absorbs.
    for (const QString& t : QStringList{text} + text.split(lines)) {
        texts << bare(t);
        if (key.match(t.trimmed()).hasMatch()) texts << bare(t.trimmed().remove(key));
    }
    // An empty entry would let an empty quote, or "錯誤:" with nothing after it, count as found.
    texts.remove(QString());
}

using kiv::test::help::read_text;
using kiv::test::help::repo_root;

// The string literals of a program's sources and of the shared sources they include,
// header by header with its own .cpp. A shared header's named text counts only where
// another of these sources uses the name: a program that shows its own text instead
// does not reach it. Comment lines are not sources.
QSet<QString> source_texts(const QString& root, const QString& folder) {
    // An escaped quote does not end the literal, and the captured part keeps its escapes as the
    // source spells them.
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    // Only lines that begin with // go; a comment after code on the same line stays.
    static const QRegularExpression comment(QStringLiteral(R"(^\s*//.*$)"), QRegularExpression::MultilineOption);
    static const QRegularExpression named(QStringLiteral(R"(^\s*inline\s+const\s+QString\s+(k\w+)\s*=)"));
    const QString common = root + QStringLiteral("/src/common/");
    QStringList files;
    const QDir program(root + QStringLiteral("/src/programs/") + folder);
    for (const QString& f : program.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files))
        files << program.filePath(f);
    // Runs parallel to files: sources[i] is the text of files[i], and the second pass relies on
    // that.
    QStringList sources;
    // The list grows while it is walked, as each source adds the shared ones it includes; hence an
    // index and a size read afresh each round.
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Comments go before the includes are looked for, so an include that is commented out
        // pulls nothing in.
        sources << read_text(files[i]).remove(comment);
        for (auto m = include.globalMatch(sources.last()); m.hasNext();) {
            // Each include is tried under src/common only. A header of the program's own is
            // normally not a file there and drops out below; the folder listing has already added
            // it.
            const QString header = common + m.next().captured(1);
            if (!header.endsWith(QLatin1String(".h"))) continue;
            // "x.h" brings "x.cpp" with it where that exists. The contains() test also ends the
            // walk when headers include each other.
            for (const QString& f : {header, header.chopped(2) + QStringLiteral(".cpp")})
                if (QFileInfo(f).isFile() && !files.contains(f)) files << f;
        }
    }
    // Whole words only, so a use of kSaved does not count as one of kSave. The defining source is
    // left out, or each name would find its own declaration.
    const auto used_elsewhere = [&](const QString& name, qsizetype defined_in) {
        const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(name));
        for (qsizetype i = 0; i < sources.size(); ++i)
            if (i != defined_in && sources[i].contains(word)) return true;
        return false;
    };
    QSet<QString> texts;
    // A second pass, because used_elsewhere() can answer only once every source has been read.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const bool shared_header = files[i].startsWith(common) && files[i].endsWith(QLatin1String(".h"));
        for (const QString& line : sources[i].split(QLatin1Char('\n'))) {
            // Drops the whole line of an unused shared name. Names declared in the program's own
            // files, or in a shared .cpp, are not filtered.
            if (const auto n = named.match(line); shared_header && n.hasMatch() && !used_elsewhere(n.captured(1), i)) continue;
            for (auto m = literal.globalMatch(line); m.hasNext();) {
                QString t = m.next().captured(1);
                // The source writes a break as a backslash and a letter; add_text() splits only at
                // real line breaks, so they are made here first.
                t.replace(QLatin1String("\\r"), QLatin1String("\r")).replace(QLatin1String("\\n"), QLatin1String("\n"));
                t.replace(QLatin1String("\\\""), QLatin1String("\"")).replace(QLatin1String("\\\\"), QLatin1String("\\"));
                add_text(texts, t);
            }
        }
    }
    return texts;
}

// The texts of a window's controls: labels, buttons, boxes, tabs, list items and grid headings.
QSet<QString> control_texts(QWidget* window) {
    QSet<QString> texts;
    // The search goes down through all nested children. The checks below are independent, a failed
    // cast simply giving null.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLabel*>(w)) add_text(texts, l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) add_text(texts, b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) add_text(texts, g->title());
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i) add_text(texts, t->tabText(i));
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) add_text(texts, c->itemText(i));
        // A view may have no model yet. Only the column headings are read, not the cells, and a
        // heading that comes back empty is dropped by add_text().
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model())
            for (int i = 0; i < v->model()->columnCount(); ++i)
                add_text(texts, v->model()->headerData(i, Qt::Horizontal).toString());
    }
    // Actions are not widgets, so the search above does not meet them.
    for (QAction* a : window->findChildren<QAction*>()) add_text(texts, a->text());
    return texts;
}

// The quotes of a page, its markup gone.
QStringList quotes(const QString& html) {
    // The shortest match ends a quote at the first 」, and a quote may run over several lines of
    // the HTML.
    static const QRegularExpression quoted(QStringLiteral("「(.*?)」"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QStringList out;
    for (auto m = quoted.globalMatch(html); m.hasNext();) {
        // A blank, not nothing, takes a tag's place: "共<b>N</b>筆" becomes "共 N 筆", and found() can
        // then see N as a word of its own.
        QString q = m.next().captured(1).replace(tag, QStringLiteral(" "));
        q.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        q.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&nbsp;"), QLatin1String(" "));
        // Last, so that "&amp;lt;" ends as the text "&lt;" and is not decoded a second time into
        // "<".
        q.replace(QLatin1String("&amp;"), QLatin1String("&"));
        // A quote repeated on a page is compared, and counted, once.
        if (!out.contains(q)) out << q;
    }
    return out;
}

// Whole, or, with placeholders, each part between them inside some text.
bool found(const QString& quote, const QSet<QString>& texts) {
    // A placeholder is recognised only as a word between blanks; the N in "共N筆" is ordinary text.
    const QStringList words = quote.simplified().split(QLatin1Char(' '));
    // Each placeholder opens a new part and other words join the current one without blanks: "共 N
    // 筆 資 料" gives "共" and "筆資料".
    QStringList parts{QString()};
    for (const QString& w : words) {
        if (kPlaceholders.contains(w))
            parts << QString();
        else
            parts.last() += w;
    }
    // The suite's error boxes put "錯誤:" before the reason they are given.
    static const QString error = QStringLiteral("錯誤:");
    // Without a placeholder the quote must equal a whole entry: "存 檔" is not found through "存檔成功".
    // After the lead the same holds for the rest, so "錯誤:確認" fails where only "請確認" is known.
    if (parts.size() == 1)
        return texts.contains(bare(quote)) || (bare(quote).startsWith(error) && texts.contains(bare(quote).mid(error.size())));
    // The parts may come from different texts, in any order, because a message can be put together
    // from several literals: "找 不 到 檔 案 ( 路徑 )" is met by "找不到檔案(" and ")".
    for (const QString& p : parts) {
        const QString b = bare(p);
        // A placeholder at either end, or two in a row, leaves an empty part that has nothing to
        // check.
        if (b.isEmpty()) continue;
        if (std::none_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(b); })) return false;
    }
    return true;
}

// Gives every window class the same function type, so that one table can hold them all. The class
// must be constructible without arguments.
template <typename Window>
std::unique_ptr<QWidget> make() {
    return std::make_unique<Window>();
}

// The window is held as a function, not an object: the table is initialised before the tests run,
// while a widget can be built only once the application object exists.
struct Page {
    const char* page;
    const char* folder;
    std::unique_ptr<QWidget> (*window)();
};

// The folder is the one below src/programs whose literals count for the page, and the window must
// be that same program's.
const Page kPages[] = {
    {"Kiv1100.htm", "Kiv1100", make<p1100::KIV1100F1>},
    {"Kiv1200.htm", "Kiv1200", make<p1200::KIV1200F1>},
    {"Kiv1300.htm", "Kiv1300", make<p1300::KIV1300F1>},
    {"Kiv1400.htm", "Kiv1400", make<p1400::KIV1400F1>},
    {"Kiv1410.htm", "Kiv1410", make<p1410::Kiv1410F1>},
    {"Kiv1500.htm", "Kiv1500", make<p1500::KIV1500F1>},
    {"Kiv1600.htm", "Kiv1600", make<p1600::KIV1600F1>},
    {"Kiv1700.htm", "Kiv1700", make<p1700::KIV1700F1>},
    {"Kiv1800.htm", "Kiv1800", make<p1800::KIV1800F1>},
    {"Kiv1900.htm", "Kiv1900", make<p1900::KIV1900F1>},
    {"Kiv1A00.htm", "Kiv1A00", make<p1a00::KIV1A00F1>},
    {"Kiv2100.htm", "Kiv2100", make<p2100::KIV2100F1>},
    {"Kiv2200.htm", "Kiv2200", make<p2200::KIV2200F1>},
    {"Kiv2210.htm", "Kiv2210", make<p2210::KIV2210F1>},
    {"Kiv2300.htm", "Kiv2300", make<p2300::KIV2300F1>},
    {"Kiv2310.htm", "Kiv2310", make<p2310::KIV2310F1>},
    {"Kiv2320.htm", "Kiv2320", make<p2320::KIV2320F1>},
    {"Kiv2400.htm", "Kiv2400", make<p2400::KIV2400F1>},
    {"Kiv2500.htm", "Kiv2500", make<p2500::KIV2500F1>},
    {"Kiv2600.htm", "Kiv2600", make<p2600::KIV2600F1>},
    {"Kiv2700.htm", "Kiv2700", make<p2700::KIV2700F1>},
    {"Kiv2710.htm", "Kiv2710", make<p2710::KIV2710F1>},
    {"Kiv2800.htm", "Kiv2800", make<p2800::KIV2800F1>},
    {"Kiv2900.htm", "Kiv2900", make<p2900::KIV2900F1>},
    {"Kiv3100.htm", "Kiv3100", make<p3100::KIV3100F1>},
    {"Kiv3500.htm", "Kiv3500", make<p3500::KIV3500F1>},
    {"Kiv3600.htm", "Kiv3600", make<p3600::KIV3600F1>},
    {"Kiv3700.htm", "Kiv3700", make<p3700::KIV3700F1>},
    {"Kiv3800.htm", "Kiv3800", make<p3800::KIV3800F1>},
    {"Kiv3900.htm", "Kiv3900", make<p3900::KIV3900F1>},
    {"Kiv4100.htm", "Kiv4100", make<p4100::KIV4100F1>},
    {"Kiv4200.htm", "Kiv4200", make<p4200::KIV4200F1>},
    {"Kiv5100.htm", "Kiv5100", make<p5100::KIV5100F1>},
    {"Kiv5200.htm", "Kiv5200", make<p5200::KIV5200F1>},
    {"Kiv5300.htm", "Kiv5300", make<p5300::KIV5300F1>},
    {"Kiv6100.htm", "Kiv6100", make<p6100::KIV6100F1>},
    {"Kiv6110.htm", "Kiv6110", make<p6110::KIV6110F1>},
    {"Kiv6200.htm", "Kiv6200", make<p6200::KIV6200F1>},
    {"Kiv6300.htm", "Kiv6300", make<p6300::KIV6300F1>},
    {"Kiv6400.htm", "Kiv6400", make<p6400::KIV6400F1>},
    {"Kiv6500.htm", "Kiv6500", make<p6500::KIV6500F1>},
    {"Kiv6600.htm", "Kiv6600", make<p6600::KIV6600F1>},
    {"Kiv6700.htm", "Kiv6700", make<p6700::KIV6700F1>},
    {"Kiv6800.htm", "Kiv6800", make<p6800::KIV6800F1>},
    {"Kiv6900.htm", "Kiv6900", make<p6900::KIV6900F1>},
    {"Kiv_chgacc.htm", "Kiv_chgacc", make<pchgacc::KIV_chgaccF1>},
    {"Kiv_Statal.htm", "Kiv_Statal", make<pstatal::KIV_StatalF1>},
};

class HelpCaptions : public test::ProgramTest<p0000::Kiv001> {
protected:
    // Runs before the test body, so the menu and every window of the table are built with this
    // user signed in and the school rows present.
    void SetUp() override {
        test::sign_in(QStringLiteral("BOSS1"), QStringLiteral("AB12"), QStringLiteral("1"));
        test::seed_school();
        // Boxes a window may show as it opens answer by their default button.
        script_.answer_by_default();
    }
};

TEST_F(HelpCaptions, EveryQuoteOfAProgramsPageIsATextOfItsWindowOrItsMessages) {
    const QString root = repo_root();
    const QDir pages(root + QStringLiteral("/resources/help/HELP"));
    QStringList listed;
    for (const Page& p : kPages) listed << QLatin1String(p.page);
    // A new program page is checked too: it needs its line in the table.
    for (const QString& name : pages.entryList({QStringLiteral("Kiv*.htm")}, QDir::Files))
        EXPECT_TRUE(listed.contains(name)) << name.toStdString() << " has no window in the table";

    // What every page may quote, whichever program it describes.
    QSet<QString> shared;
    for (const QString& b : kBoxButtons) add_text(shared, b);
    shared.unite(control_texts(open()));  // the menu: pages name other programs by their items
    // The menu window goes before the programs' windows are built; its texts are already in the
    // set.
    w_.reset();

    int checked = 0;
    // Misses are gathered and reported together, so one run shows every quote to mend.
    QStringList misses;
    for (const Page& p : kPages) {
        const QString html = read_text(pages.filePath(QLatin1String(p.page)));
        // An empty page has no quotes and would otherwise pass unnoticed.
        ASSERT_FALSE(html.isEmpty()) << p.page;
        // Starts afresh from the shared texts for each page, so that one program's texts cannot
        // vouch for a quote on another's page.
        QSet<QString> texts = shared;
        texts.unite(source_texts(root, QLatin1String(p.folder)));
        {
            // The inner block destroys each window before the next is built.
            const std::unique_ptr<QWidget> window = p.window();
            texts.unite(control_texts(window.get()));
        }
        for (const QString& q : quotes(html)) {
            ++checked;
            // Both values go in with one arg() call, so a "%1" inside a quote is not itself
            // replaced.
            const QString entry = QStringLiteral("%1 「%2」").arg(QLatin1String(p.page), q);
            if (!found(q, texts)) misses << entry;
        }
    }
    EXPECT_TRUE(misses.isEmpty()) << misses.join(QLatin1Char('\n')).toStdString();
    // Guards against a pattern that stops matching: with no quotes found there would be no misses
    // either.
    EXPECT_GT(checked, 300);
}

// The comparison itself, on texts of its own.
TEST(HelpCaptionMatch, BlanksMarksKeysAndPlaceholdersAsTheClerkSeesThem) {
    QSet<QString> texts;
    for (const char* t :
         {"查詢 &Q", "存 檔 成 功", "共 %1 筆 資 料 匯 出 成 功", "找 不 到 檔 案 ( ", " )", "檔 案 不 符\r\n\r\n請 確 認"})
        add_text(texts, QString::fromUtf8(t));
    // "查詢" is found because the key was cut from the stored text. A quote's own key is never cut,
    // so "確認 S" is compared as "確認S" and fails.
    const struct {
        const char* quote;
        bool found;
    } cases[] = {
        {"查詢 Q", true},
        {"查詢", true},
        {"存檔成功", true},
        {"存 檔", false},
        {"共 N 筆 資 料 匯 出 成 功", true},
        {"共 N 筆 資 料 匯 入 成 功", false},
        {"找 不 到 檔 案 ( 路徑 )", true},
        {"檔 案 不 符 請 確 認", true},
        {"錯誤:檔 案 不 符", true},
        {"錯誤:確認", false},
        {"請 確 認", true},
        {"確認 S", false},
    };
    for (const auto& c : cases) EXPECT_EQ(found(QString::fromUtf8(c.quote), texts), c.found) << c.quote;
}

}  // namespace
