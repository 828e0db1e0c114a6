// The work tables are read back for a print by a fixed list of columns: a column
// a layout binds that the read-back leaves out would print empty. Every layout
// printed from a work table binds only columns read back.
#include "slips/receipt_rows.h"
#include "slips/rows.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

using namespace kiv::slips;

// The text boxes' columns of a layout file, its derived overrides included, in lower case.
void fields_in(const QJsonValue& v, QSet<QString>& out) {
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.key() == QLatin1String("field") && it.value().isString() && !it.value().toString().isEmpty())
                out.insert(it.value().toString().toLower());
            fields_in(it.value(), out);
        }
    } else if (v.isArray()) {
        for (const QJsonValue& x : v.toArray()) fields_in(x, out);
    }
}

QSet<QString> lower(const QStringList& names) {
    QSet<QString> s;
    for (const QString& n : names) s.insert(n.toLower());
    return s;
}

TEST(PrintedColumns, EveryColumnAWorkTableLayoutPrintsIsReadBack) {
    // The test folder is tests/common/report; the layouts live under src/.
    const QString src =
        QDir(qEnvironmentVariable("KIV_TEST_DATA", QDir::currentPath()) + QStringLiteral("/../../../src")).absolutePath();
    const struct {
        const char* layouts;  // file names, as a pattern
        QStringList read;
    } cases[] = {
        {"^Kiv2800R[1-9](-\\d+)?\\.json$", ReceiptWriter::printed_columns(ReceiptColumns::Standard)},
        {"^Kiv2800R[1-9]0\\.json$", ReceiptWriter::printed_columns(ReceiptColumns::Itemized)},
        {"^Kiv4200R\\d(-\\d+)?\\.json$", ReceiptWriter::printed_columns(ReceiptColumns::Standard)},
        {"^Kiv(2310|2900|3500|3600|3900)R\\d+\\.json$", SlipWriter::printed_columns()},
    };
    for (const auto& c : cases) {
        const QRegularExpression pattern(QLatin1String(c.layouts));
        const QSet<QString> read = lower(c.read);
        int seen = 0;
        QDirIterator it(src, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!pattern.match(it.fileName()).hasMatch()) continue;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            QSet<QString> fields;
            fields_in(QJsonDocument::fromJson(f.readAll()).object(), fields);
            ++seen;
            for (const QString& field : fields)
                EXPECT_TRUE(read.contains(field)) << it.fileName().toStdString() << ": " << field.toStdString();
        }
        EXPECT_GT(seen, 0) << c.layouts;
    }
}

}  // namespace
