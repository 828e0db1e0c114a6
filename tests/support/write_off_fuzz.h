#pragma once
// The fuzz fixture of the write-off imports (the result file, the counter file):
// damaged copies of a sample are each imported on the same seeded database; a
// refusal leaves the database byte for byte as it was, a file that is read is
// judged by the test, and both roads must be taken.

#include "app/clock.h"
#include "app/ending.h"
#include "support/mutate.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <functional>

namespace kiv::test {

template <typename Window>
class WriteOffFuzz : public ProgramTest<Window> {
protected:
    void TearDown() override { app::clock::reset(); }

    // The end of SetUp: the seeded database every import starts from.
    void keep_pristine() {
        database_ = this->root_.file(QStringLiteral("mdb/KIV.mdb"));
        pristine_ = this->root_.file(QStringLiteral("pristine.mdb"));
        ASSERT_TRUE(QFile::copy(database_, pristine_));
    }
    void restore() {
        QFile::remove(database_);
        ASSERT_TRUE(QFile::copy(pristine_, database_));
    }
    // The seeded database with `bytes` at `path`.
    void put(const QString& path, const QByteArray& bytes) {
        restore();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Imports each mutant from `path` within two seconds. A refused one shows a text, one of
    // `refusals` unless it is the error box, and leaves the database as it was; one that is
    // read goes to `judge`.
    template <typename Result>
    void import_each(const QList<Mutant>& mutants, const QString& path, const std::function<Result(const QString&)>& import,
                     const QStringList& refusals, const std::function<void(const Result&)>& judge) {
        int refused = 0, read = 0;
        for (const Mutant& m : mutants) {
            SCOPED_TRACE(m.how.toStdString());
            put(path, m.bytes);
            const QByteArray before = file_digest(database_);
            QElapsedTimer clock;
            clock.start();
            const Result r = import(path);
            EXPECT_LT(clock.elapsed(), 2000);
            if (r.ending.failed) {
                ++refused;
                EXPECT_FALSE(r.ending.text.isEmpty());
                if (r.ending.box == app::Ending::Box::Information) {
                    EXPECT_TRUE(refusals.contains(r.ending.text)) << r.ending.text.toStdString();
                }
                EXPECT_EQ(file_digest(database_), before);
                continue;
            }
            ++read;
            judge(r);
        }
        // Both roads are taken: the damage is not all caught by the first check.
        EXPECT_GT(refused, 0);
        EXPECT_GT(read, 0);
    }

    QString database_, pristine_;
};

}  // namespace kiv::test
