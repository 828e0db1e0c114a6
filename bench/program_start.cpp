// The start of a program, from its process's start until its window is shown
// (viewable on the X server), for the launcher (its login, no user) and three
// programs (the set-up account of an empty user table), on a new root and on
// a database of about 150 MB (eight school years, 40 collections of 3,000
// students with 15 items each). Each is held against a bare Qt window shown
// maximized the same way (the floor), and a start must not grow with the
// database: a program's two starts differ by under 50 ms. Each is also set
// beside a second floor, a window of a few captions in the Ming regular and
// bold faces and one button, which every window must draw; the two floors
// show how much of a start is the fonts.
// Without a DISPLAY the benchmark starts its own Xvfb and openbox; without
// Xvfb its roads say so and are skipped.
#include "support/temp_root.h"

#include "bare.h"
#include "reporter.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <poll.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRounds = 7;
constexpr int kYears = 8;
constexpr int kCollectionsPerYear = 5;
constexpr int kStudents = 3000;
constexpr int kItems = 15;
constexpr qint64 kLeastBigBytes = 140LL * 1024 * 1024;
// Every window of the suite is titled "郵政Morvane..."; its message boxes are not.
const QByteArray kTitle = QByteArrayLiteral("郵政Morvane");

struct Starter {
    const char* program;  // file in exe/
    bool with_user;       // started as another program starts it, with the set-up account
};
const Starter kPrograms[] = {{"Kiv0000P1", false}, {"Kiv1300P1", true}, {"Kiv2200P1", true}, {"Kiv5200P1", true}};

// ---- The X server ----------------------------------------------------------

// Our own Xvfb and window manager when no display is given, ended with the benchmark.
class Screen {
public:
    ~Screen() {
        for (QProcess* p : {&wm_, &server_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(3000)) p->kill();
            p->waitForFinished(3000);
        }
    }

    // Empty when the display is up, else why not ("needs Xvfb" when it cannot be had).
    QString open(const QString& work) {
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) return connect();
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString xauth = QStandardPaths::findExecutable(QStringLiteral("xauth"));
        if (xvfb.isEmpty() || xauth.isEmpty()) return QStringLiteral("needs Xvfb");
        // Clients get in by a cookie of this run alone.
        const QString auth = work + QStringLiteral("/Xauthority");
        QFile auth_file(auth);
        if (!auth_file.open(QIODevice::WriteOnly) || !auth_file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            return QStringLiteral("no X authority file");
        auth_file.close();
        // 32 hex digits: xauth refuses a key of an odd length, so no leading zero is dropped.
        const auto hex = [] {
            return QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
        };
        const QString cookie = hex() + hex();
        if (QProcess::execute(xauth, {QStringLiteral("-q"), QStringLiteral("-f"), auth, QStringLiteral("add"),
                                      QStringLiteral(":0"), QStringLiteral("."), cookie}) != 0)
            return QStringLiteral("no X authority file");
        qputenv("XAUTHORITY", QFile::encodeName(auth));
        // The server picks a free display itself and writes its number once it takes clients.
        server_.start(
            xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-auth"), auth, QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")});
        QByteArray number;
        QElapsedTimer t;
        t.start();
        while (!number.contains('\n') && t.elapsed() < 30000 && server_.waitForReadyRead(1000))
            number += server_.readAllStandardOutput();
        number = number.trimmed();
        if (number.isEmpty()) return QStringLiteral("the X server did not come up");
        const QString display = QStringLiteral(":") + QString::fromLatin1(number);
        QProcess::execute(xauth, {QStringLiteral("-q"), QStringLiteral("-f"), auth, QStringLiteral("add"), display,
                                  QStringLiteral("."), cookie});
        qputenv("DISPLAY", display.toLatin1());
        if (QString why = connect(); !why.isEmpty()) return why;
        // The programs are shown maximized by the window manager, as on a desk.
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (!openbox.isEmpty()) {
            wm_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            wm_.start(openbox, {QStringLiteral("--sm-disable")});
            t.restart();
            while (!wm_ready() && t.elapsed() < 30000 && wm_.state() != QProcess::NotRunning) QThread::msleep(20);
            if (!wm_ready()) return QStringLiteral("the window manager did not come up");
        }
        return {};
    }

    xcb_connection_t* connection() const { return c_.get(); }
    xcb_window_t root() const { return root_; }

    xcb_atom_t atom(const char* name) const {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> r(
            xcb_intern_atom_reply(c_.get(), xcb_intern_atom(c_.get(), 0, uint16_t(std::strlen(name)), name), nullptr), &free);
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

private:
    QString connect() {
        c_.reset(xcb_connect(nullptr, nullptr));
        if (!c_ || xcb_connection_has_error(c_.get())) return QStringLiteral("cannot connect to the X server");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_.get())).data->root;
        // Windows mapped on the root wake the wait; a window manager's frames too.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_.get(), root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_.get());
        return {};
    }

    bool wm_ready() const {
        const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> r(
            xcb_get_property_reply(c_.get(), xcb_get_property(c_.get(), 0, root_, check, XCB_ATOM_WINDOW, 0, 1), nullptr), &free);
        return r && xcb_get_property_value_length(r.get()) >= 4;
    }

    struct Disconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };
    std::unique_ptr<xcb_connection_t, Disconnect> c_;
    xcb_window_t root_ = 0;
    QProcess server_, wm_;
};

// Whether a window of process `pid` titled as the suite's is viewable: a top
// window of the root, or one a window manager's frame holds.
class ShownWindow {
public:
    explicit ShownWindow(const Screen& s)
        : s_(s), pid_atom_(s.atom("_NET_WM_PID")), name_atom_(s.atom("_NET_WM_NAME")), utf8_(s.atom("UTF8_STRING")) {}

    bool of(pid_t pid) const {
        for (xcb_window_t top : children(s_.root())) {
            if (is_shown(top, pid)) return true;
            for (xcb_window_t inner : children(top))
                if (is_shown(inner, pid)) return true;
        }
        return false;
    }

private:
    template <class T>
    using Reply = std::unique_ptr<T, decltype(&free)>;

    std::vector<xcb_window_t> children(xcb_window_t w) const {
        xcb_connection_t* c = s_.connection();
        Reply<xcb_query_tree_reply_t> r(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &free);
        if (!r) return {};
        const xcb_window_t* first = xcb_query_tree_children(r.get());
        return std::vector<xcb_window_t>(first, first + xcb_query_tree_children_length(r.get()));
    }

    bool is_shown(xcb_window_t w, pid_t pid) const {
        xcb_connection_t* c = s_.connection();
        const auto pid_cookie = xcb_get_property(c, 0, w, pid_atom_, XCB_ATOM_CARDINAL, 0, 1);
        const auto name_cookie = xcb_get_property(c, 0, w, name_atom_, utf8_, 0, 64);
        const auto attr_cookie = xcb_get_window_attributes(c, w);
        Reply<xcb_get_property_reply_t> p(xcb_get_property_reply(c, pid_cookie, nullptr), &free);
        Reply<xcb_get_property_reply_t> n(xcb_get_property_reply(c, name_cookie, nullptr), &free);
        Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, attr_cookie, nullptr), &free);
        if (!p || !n || !a || xcb_get_property_value_length(p.get()) < 4) return false;
        if (*static_cast<const uint32_t*>(xcb_get_property_value(p.get())) != uint32_t(pid)) return false;
        const QByteArray title(static_cast<const char*>(xcb_get_property_value(n.get())), xcb_get_property_value_length(n.get()));
        return title.startsWith(kTitle) && a->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    const Screen& s_;
    xcb_atom_t pid_atom_, name_atom_, utf8_;
};

// ---- The roots ---------------------------------------------------------------

// The programs of the build laid into a root's exe folder, as make-root.sh lays them.
bool lay_programs(const QString& root) {
    for (const QString& name :
         {QStringLiteral("Kiv0000P1"), QStringLiteral("Kiv1300P1"), QStringLiteral("Kiv2200P1"), QStringLiteral("Kiv5200P1")}) {
        const QString from = QStringLiteral(KIV_EXE_DIR "/") + name;
        const QString to = root + QStringLiteral("/exe/") + name;
        if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0 && !QFile::copy(from, to)) {
            std::fprintf(stderr, "cannot lay %s into the root\n", qPrintable(from));
            return false;
        }
    }
    return true;
}

// Several school years of collections, written by bare prepared statements.
bool fill_years(const QString& database) {
    kiv::bench::Bare db(QFile::encodeName(database));
    if (!db.exec("PRAGMA journal_mode = OFF") || !db.exec("PRAGMA synchronous = OFF") ||
        !db.exec("PRAGMA cache_size = -262144") || !db.exec("BEGIN"))
        return false;
    auto group = db.prepare("INSERT INTO KIV6_Group (GrpID, GrpName, Can_del) VALUES (?, ?, '1')");
    auto item = db.prepare("INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (?, ?)");
    auto student = db.prepare(
        "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdNo, Giro, DelMark, Deposit, OffNo, AcctNo, AcctID) "
        "VALUES (?, ?, ?, ?, ?, ?, 0, 0, 'P', '0001234', ?, ?)");
    auto agency = db.prepare("INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas) VALUES (?, ?, 1)");
    auto payment = db.prepare(
        "INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas, Unequal, FailFac) "
        "VALUES (?, ?, ?, ?, 15, '1', 1, 0, '08')");
    auto pay_item = db.prepare("INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES (?, ?, ?, ?, ?)");
    bool ok = true;
    for (int g = 1; g <= kCollectionsPerYear; ++g)
        ok = ok && group.integer(1, g).text(2, QStringLiteral("費別%1").arg(g).toUtf8()).run();
    for (int i = 1; i <= kItems; ++i) ok = ok && item.integer(1, i).text(2, QStringLiteral("費用%1").arg(i).toUtf8()).run();
    for (int y = 0; y < kYears && ok; ++y) {
        std::vector<QByteArray> ids;
        for (int s = 0; s < kStudents && ok; ++s) {
            ids.push_back(QByteArray::number(10000 + y * kStudents + s));
            const QByteArray name = QStringLiteral("學生%1").arg(y * kStudents + s).toUtf8();
            const QByteArray acct = QByteArray::number(1000000 + s), acct_id = "A" + QByteArray::number(100000000 + s);
            ok = student.text(1, ids.back())
                     .integer(2, 1 + s % 12)
                     .integer(3, 1 + (s / 12) % 10)
                     .integer(4, 1 + s / 120)
                     .text(5, name)
                     .text(6, ids.back())
                     .text(7, acct)
                     .text(8, acct_id)
                     .run();
        }
        for (int g = 1; g <= kCollectionsPerYear && ok; ++g) {
            const QByteArray day = QDate(2017 + y, 2 * g, 10).toString(Qt::ISODate).toLatin1();
            ok = agency.text(1, day).integer(2, g).run();
            for (int s = 0; s < kStudents && ok; ++s) {
                qint64 total = 0;
                for (int k = 1; k <= kItems && ok; ++k) {
                    ok = pay_item.text(1, ids[s]).text(2, day).integer(3, g).integer(4, k).integer(5, 100 * k).run();
                    total += 100 * k;
                }
                ok = ok && payment.text(1, ids[s]).text(2, day).integer(3, g).integer(4, total).run();
            }
        }
    }
    return ok && db.exec("COMMIT");
}

// ---- The starts --------------------------------------------------------------

// Milliseconds from the start of `program` until its window is shown; 0 when it never was.
double shown_ms(const Screen& screen, const ShownWindow& shown, const QString& program, const QStringList& arguments,
                const std::vector<std::string>& environment) {
    xcb_connection_t* c = screen.connection();
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) free(e);
    std::vector<std::string> args{QFile::encodeName(program).toStdString()};
    for (const QString& a : arguments) args.push_back(a.toStdString());
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return 0;
    double ms = 0;
    int status = 0;
    bool ended = false;
    while (clock.elapsed() < 30000) {
        if (shown.of(pid)) {
            ms = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        // Woken by a window mapped on the screen, or after 2 ms.
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&p, 1, 2);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) free(e);
    }
    if (!ended) {
        ::kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    if (ms <= 0) std::fprintf(stderr, "%s showed no window\n", qPrintable(program));
    return ms;
}

double median(std::vector<double> v) {
    if (v.empty() || *std::min_element(v.begin(), v.end()) <= 0) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string road(const char* program, const char* what) {
    return std::string("start to window shown, ") + what + " (" + program + ")";
}

const char* const kFloorRoad = "start to window shown, bare window (floor)";
const char* const kSecondFloorRoad = "start to window shown, captions and a button (second floor)";

void needs(const QString& why) {
    for (const char* r : {kFloorRoad, kSecondFloorRoad}) std::printf("@road\t%s\t-\t-\t0.00\t0\t%s\n", r, qPrintable(why));
    for (const Starter& s : kPrograms) {
        for (const char* what : {"new root", "150 MB database"}) {
            std::printf("@road\t%s\t-\t-\t1.50\t0\t%s\n", road(s.program, what).c_str(), qPrintable(why));
            std::printf("@road\t%s\t-\t-\t0.00\t0\t%s\n",
                        road(s.program, (std::string(what) + " against second floor").c_str()).c_str(), qPrintable(why));
        }
        std::printf("@road\t%s\t-\t-\t0.00\t50\t%s\n", road(s.program, "150 MB database against new root").c_str(),
                    qPrintable(why));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    Screen screen;
    if (const QString why = screen.open(work.path()); !why.isEmpty()) {
        std::fprintf(stderr, "program start: %s\n", qPrintable(why));
        needs(why);
        return why == QLatin1String("needs Xvfb") ? 0 : 1;
    }
    const ShownWindow shown(screen);

    kiv::test::TempRoot fresh;
    kiv::test::TempRoot big;
    const QString big_database = big.file(QStringLiteral("mdb/KIV.mdb"));
    if (!lay_programs(fresh.path()) || !lay_programs(big.path()) || !fill_years(big_database)) {
        std::fprintf(stderr, "program start: the roots could not be laid out\n");
        return 1;
    }
    const qint64 bytes = QFileInfo(big_database).size();
    std::fprintf(stderr, "program start: the big database holds %.0f MB\n", double(bytes) / 1048576.0);

    // The programs' own X windows, their lock and runtime files in a folder of this run.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v(*e);
        bool ours = false;
        for (const char* name : {"QT_QPA_PLATFORM=", "TMPDIR=", "XDG_RUNTIME_DIR=", "KIV_PASSWORD="})
            ours = ours || v.rfind(name, 0) == 0;
        if (!ours) env.push_back(v);
    }
    const std::string folder = QFile::encodeName(work.path()).toStdString();
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("TMPDIR=" + folder);
    env.push_back("XDG_RUNTIME_DIR=" + folder);
    std::vector<std::string> user_env = env;
    user_env.push_back("KIV_PASSWORD=8647");

    // Rounds taken in turn, so a change of the machine's load falls on all of them alike.
    const QString bare = QStringLiteral(KIV_BARE_WINDOW);
    const QString captions = QStringLiteral(KIV_CAPTION_WINDOW);
    std::vector<double> floor, second_floor;
    std::map<std::string, std::vector<double>> fresh_ms, big_ms;
    for (int round = 0; round <= kRounds; ++round) {
        // Round 0 brings the files into the cache and is not counted.
        const bool counted = round > 0;
        const double f = shown_ms(screen, shown, bare, {QString::fromUtf8(kTitle) + QStringLiteral("(bare)")}, env);
        const double g = shown_ms(screen, shown, captions, {QString::fromUtf8(kTitle) + QStringLiteral("(captions)")}, env);
        if (counted) {
            floor.push_back(f);
            second_floor.push_back(g);
        }
        for (const Starter& s : kPrograms) {
            const QStringList args = s.with_user ? QStringList{QStringLiteral("58203//1")} : QStringList{};
            const auto& e = s.with_user ? user_env : env;
            const double a = shown_ms(screen, shown, fresh.path() + QStringLiteral("/exe/") + s.program, args, e);
            const double b = shown_ms(screen, shown, big.path() + QStringLiteral("/exe/") + s.program, args, e);
            if (counted) {
                fresh_ms[s.program].push_back(a);
                big_ms[s.program].push_back(b);
            }
        }
    }
    // The goals stay on the bare window; the second floor's rows are there to be read.
    const double floor_ms = median(floor);
    const double second_floor_ms = median(second_floor);
    kiv::bench::row(kFloorRoad, floor_ms, 0, 0, 0);
    kiv::bench::reading(kSecondFloorRoad, second_floor_ms, floor_ms);
    for (const Starter& s : kPrograms) {
        const double a = median(fresh_ms[s.program]);
        const double b = median(big_ms[s.program]);
        kiv::bench::row(road(s.program, "new root"), a, floor_ms, 1.5, 0);
        kiv::bench::reading(road(s.program, "new root against second floor"), a, second_floor_ms);
        kiv::bench::row(road(s.program, "150 MB database"), b, floor_ms, 1.5, 0, bytes >= kLeastBigBytes);
        kiv::bench::reading(road(s.program, "150 MB database against second floor"), b, second_floor_ms, bytes >= kLeastBigBytes);
        // The difference either way; a start that failed gives none.
        kiv::bench::row(road(s.program, "150 MB database against new root"), std::max(0.1, std::abs(b - a)), 0, 0, 50,
                        a > 0 && b > 0 && bytes >= kLeastBigBytes);
    }
    return kiv::bench::exit_code();
}
